// The drawbar controllers' quantization against the real setBfree, run on a
// JACK server of the test's own: a controller set up for setBfree moves the
// designer's drawbars to the positions it moves setBfree's to.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "audio/JackTestClient.h"
#include "audio/MidiMessages.h"
#include "audio/SoundServers.h"

namespace zr7::testing {
namespace {

double RmsDecibels(const std::vector<float>& samples)
{
    double sum = 0;
    for (const float sample : samples)
        sum += static_cast<double>(sample) * sample;
    return 10 * std::log10(sum / static_cast<double>(samples.size()) + 1e-20);
}

// setBfree holds C4 with the 8' drawbar alone, moved by controller 72
// through the values on either side of every boundary of the designer's
// quantization: values the designer puts on one position sound alike in
// setBfree, and those on neighbouring positions do not.
TEST(SetBfreeControllers, MoveItsDrawbarsWhereTheDesignersGo)
{
    JackServer jack;
    ASSERT_TRUE(jack.Ready()) << jack.Log();
    PrivateFolder home("zr7-setbfree");
    // setBfree's JACK client name is fixed: no other test's setBfree is to
    // connect while this one does.
    std::optional<JackClientNameLock> clientName(std::in_place, "setBfree");
    // Without the Leslie, the reverb and the crosstalk, which would blur
    // the levels; without a configuration of the user's.
    ChildProcess organ({"setBfree", "-U", "008000000", "jack.connect=", "midi.driver=jack", "whirl.bypass=1",
                        "reverb.mix=0", "osc.compartment-crosstalk=0", "osc.transformer-crosstalk=0",
                        "osc.terminalstrip-crosstalk=0", "osc.wiring-crosstalk=0"},
                       {"HOME=" + home.Path().string(), "XDG_CONFIG_HOME=" + home / "config"}, home / "setBfree.log");
    if (!organ.Started())
        GTEST_SKIP() << "setBfree is not installed: scripts/install-deps.sh installs the package setbfree";
    ASSERT_TRUE(WaitFor([&] { return ReadFile(home / "setBfree.log").find("All systems go") != std::string::npos; },
                        std::chrono::seconds(15)))
        << ReadFile(home / "setBfree.log");
    clientName.reset();
    JackTestClient organist("zr7-organist", 1);
    ASSERT_TRUE(organist.Active());
    ASSERT_TRUE(organist.Connect(organist.MidiOut(), "setBfree:midi_in"));
    ASSERT_TRUE(organist.Connect("setBfree:out_left", organist.AudioIn(0)));
    ASSERT_NE(organist.Send({{0x90, 60, 100}}), 0u);

    const int values[] = {0, 7, 8, 23, 24, 39, 40, 55, 56, 71, 72, 87, 88, 103, 104, 119, 120, 127};
    std::map<int, std::vector<double>> levels;  // by the designer's position
    for (const int value : values) {
        ASSERT_NE(organist.Send({{0xB0, 72, static_cast<unsigned char>(value)}}), 0u);
        organist.WaitCycles(20);  // setBfree moves a drawbar over a few blocks
        const std::vector<std::vector<float>> recorded = organist.Record(4800);
        ASSERT_EQ(recorded.size(), 1u);
        levels[DrawbarPositionOfController(value)].push_back(RmsDecibels(recorded[0]));
    }
    ASSERT_EQ(levels.size(), 9u);
    double softer = -1000;
    for (const auto& [position, heard] : levels) {
        SCOPED_TRACE("position " + std::to_string(position));
        EXPECT_NEAR(heard.front(), heard.back(), 0.1) << "both ends of the range sound alike";
        if (position > 0) {
            EXPECT_GT(heard.front(), softer + 0.5) << "louder than the position below";
        }
        softer = heard.back();
    }
    EXPECT_LT(levels[0].front(), -100) << "position 0 is silent";
}

}  // namespace
}  // namespace zr7::testing
