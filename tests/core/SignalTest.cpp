#include "core/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Controls.h"
#include "core/Gestures.h"

namespace zr7 {
namespace {

// The handler runs first, then the followers in the order they connected;
// a connection that ends takes its follower out, and one that outlives its
// signal does nothing.
TEST(Signal, RunsTheHandlerFirstThenEachFollowerUntilItsConnectionEnds)
{
    std::vector<std::string> calls;
    auto signal = std::make_unique<Signal<int>>();
    Connection first = signal->Connect([&](int n) { calls.push_back("first " + std::to_string(n)); });
    *signal = [&](int n) { calls.push_back("handler " + std::to_string(n)); };
    {
        Connection second = signal->Connect([&](int n) { calls.push_back("second " + std::to_string(n)); });
        (*signal)(1);
    }
    (*signal)(2);
    first.Disconnect();
    (*signal)(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"handler 1", "first 1", "second 1", "handler 2", "first 2",
                                               "handler 3"}));

    *signal = nullptr;
    EXPECT_FALSE(*signal);
    Connection late = signal->Connect([](int) {});
    EXPECT_TRUE(*signal);
    signal.reset();
    EXPECT_FALSE(late.Connected());
    late.Disconnect();  // nothing left to leave
}

// Followers that connect or disconnect while the signal runs: a new one
// waits for the next call, one that leaves (itself or another) is not called
// again, and an error ends the call as it ends the action that raised it.
TEST(Signal, FollowersComingAndGoingWhileItRuns)
{
    Signal<> signal;
    std::vector<std::string> calls;
    std::vector<Connection> added;
    Connection later;
    Connection self;
    self = signal.Connect([&] {
        calls.push_back("self");
        self.Disconnect();
        later.Disconnect();
        added.push_back(signal.Connect([&] { calls.push_back("added"); }));
    });
    later = signal.Connect([&] { calls.push_back("later"); });
    signal();
    signal();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "added"}));

    Connection throws = signal.Connect([] { throw std::runtime_error("Gleitkommaüberlauf"); });
    Connection after = signal.Connect([&] { calls.push_back("after"); });
    EXPECT_THROW(signal(), std::runtime_error);
    EXPECT_EQ(calls.back(), "added");
    throws.Disconnect();
    signal();
    EXPECT_EQ(calls.back(), "after");
}

// A copy of a model keeps its handler but none of its followers; a moved
// one takes them along.
TEST(Signal, ACopiedModelKeepsItsHandlerAndAMovedOneItsFollowers)
{
    int handled = 0;
    int followed = 0;
    Slider original(0, 10, 5, 0);
    original.OnChange = [&](Slider&) { ++handled; };
    Connection follower = original.OnChange.Connect([&](Slider&) { ++followed; });

    Slider copy = original;
    copy.SetPosition(6);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(followed, 0);

    Slider moved = std::move(original);
    moved.SetPosition(7);
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(followed, 1);
}

// A gesture is told once when it begins and once when it ends; moving one
// that is not open tells nobody.
TEST(Gestures, TellEachBeginningAndEndOnce)
{
    Gestures gestures;
    std::vector<std::string> told;
    const auto name = [](Gesture g) { return std::string(g == Gesture::Drag ? "drag" : "edit"); };
    Connection a = gestures.Began.Connect([&](Gesture g) { told.push_back("begin " + name(g)); });
    Connection b = gestures.Moved.Connect([&](Gesture g) { told.push_back("move " + name(g)); });
    Connection c = gestures.Ended.Connect([&](Gesture g) { told.push_back("end " + name(g)); });

    gestures.Move(Gesture::Drag);
    gestures.Begin(Gesture::Drag);
    gestures.Begin(Gesture::Drag);
    gestures.Begin(Gesture::CellEdit);
    gestures.Move(Gesture::Drag);
    gestures.End(Gesture::CellEdit);
    EXPECT_TRUE(gestures.IsOpen(Gesture::Drag));
    gestures.End(Gesture::Drag);
    gestures.End(Gesture::Drag);
    EXPECT_FALSE(gestures.IsOpen(Gesture::Drag));
    EXPECT_EQ(told, (std::vector<std::string>{"begin drag", "begin edit", "move drag", "end edit", "end drag"}));
}

}  // namespace
}  // namespace zr7
