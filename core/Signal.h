#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zr7 {

namespace signal_detail {

// What a connection needs of its signal, whatever the signal's arguments.
class Listeners {
public:
    virtual ~Listeners() = default;
    virtual void Remove(uint64_t id) = 0;
};

}  // namespace signal_detail

// A follower's place in a signal: connected for as long as this object
// lives, disconnected when it is destroyed or Disconnect is called, so that
// no owner has to unhook its callbacks by hand. A connection may outlive
// its signal; it then does nothing.
class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept : listeners_(std::move(other.listeners_)), id_(other.id_) {}
    Connection& operator=(Connection&& other) noexcept
    {
        if (this != &other) {
            Disconnect();
            listeners_ = std::move(other.listeners_);
            id_ = other.id_;
        }
        return *this;
    }
    ~Connection() { Disconnect(); }

    void Disconnect()
    {
        if (const auto listeners = listeners_.lock())
            listeners->Remove(id_);
        listeners_.reset();
    }
    bool Connected() const { return !listeners_.expired(); }

private:
    template <typename...>
    friend class Signal;
    Connection(std::weak_ptr<signal_detail::Listeners> listeners, uint64_t id)
        : listeners_(std::move(listeners)), id_(id)
    {
    }

    std::weak_ptr<signal_detail::Listeners> listeners_;
    uint64_t id_ = 0;
};

// A notification of a model: the model's own handler, which its owner sets
// by assignment as a window binds a control's one event handler and which
// always runs first, then any number of followers, each connected with a
// Connection that ends it, in the order they connected. A follower never
// replaces another. Everything runs synchronously inside the call, on the
// caller's thread; an exception from a listener ends the call there, as an
// error ends the action that raised it. Listeners may connect and disconnect
// while the signal runs: one connected then is first called by the next
// call, one disconnected then is not called any more.
template <typename... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;

    Signal() = default;
    // A copy of a model is a model of its own: it keeps the handler, and no
    // follower of the original follows it. A moved model takes its
    // followers along.
    Signal(const Signal& other) : handler_(other.handler_) {}
    Signal& operator=(const Signal& other)
    {
        if (this != &other) {
            handler_ = other.handler_;
            followers_.reset();
        }
        return *this;
    }
    Signal(Signal&&) noexcept = default;
    Signal& operator=(Signal&&) noexcept = default;

    // Sets or clears the model's own handler.
    Signal& operator=(Slot handler)
    {
        handler_ = std::move(handler);
        return *this;
    }
    Signal& operator=(std::nullptr_t)
    {
        handler_ = nullptr;
        return *this;
    }

    // Adds a follower after those connected so far. Following a model does
    // not change it: a const model can be followed.
    [[nodiscard]] Connection Connect(Slot follower) const
    {
        if (!followers_)
            followers_ = std::make_shared<Followers>();
        const uint64_t id = ++followers_->LastId;
        followers_->Entries.push_back(std::make_unique<Entry>(Entry{id, std::move(follower), true}));
        ++followers_->Live;
        return Connection(followers_, id);
    }

    // Whether anything listens: the handler or a follower.
    explicit operator bool() const { return handler_ || (followers_ && followers_->Live > 0); }

    void operator()(Args... args) const
    {
        if (handler_)
            handler_(args...);
        if (!followers_ || followers_->Live == 0)
            return;
        Followers& followers = *followers_;
        const Running running(followers);
        // By index, up to those connected before the call: a follower
        // connected meanwhile lands at the end, and an entry stays where it
        // is until no call runs.
        const size_t count = followers.Entries.size();
        for (size_t i = 0; i < count; ++i) {
            const Entry* entry = followers.Entries[i].get();
            if (entry->Connected)
                entry->Call(args...);
        }
    }

private:
    struct Entry {
        uint64_t Id;
        Slot Call;
        // False once disconnected; the call itself may be running and stays
        // until no call runs.
        bool Connected = true;
    };
    struct Followers : signal_detail::Listeners {
        std::vector<std::unique_ptr<Entry>> Entries;
        uint64_t LastId = 0;
        size_t Live = 0;
        int Depth = 0;  // calls running
        bool Dropped = false;

        Followers() = default;
        void Remove(uint64_t id) override
        {
            for (size_t i = 0; i < Entries.size(); ++i) {
                if (Entries[i]->Id != id || !Entries[i]->Connected)
                    continue;
                --Live;
                if (Depth > 0) {
                    // Running, maybe this very follower: taken out when the
                    // call ends.
                    Entries[i]->Connected = false;
                    Dropped = true;
                } else {
                    Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(i));
                }
                return;
            }
        }
        void Compact()
        {
            std::erase_if(Entries, [](const std::unique_ptr<Entry>& entry) { return !entry->Connected; });
            Dropped = false;
        }
    };
    // Counts a running call, also when a listener throws.
    struct Running {
        explicit Running(Followers& followers) : Of(followers) { ++Of.Depth; }
        ~Running()
        {
            if (--Of.Depth == 0 && Of.Dropped)
                Of.Compact();
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
        Followers& Of;
    };

    Slot handler_;
    mutable std::shared_ptr<Followers> followers_;
};

}  // namespace zr7
