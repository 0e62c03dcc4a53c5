/*
 * Keeps all use of the MIDI device in tasks on one thread, so device_ needs no lock, and reports
 * back through a mutex-guarded status that a wake-up announces. Played notes take a separate path:
 * the MIDI system's callback changes the held keys directly, then queues a command in a lock-free
 * ring for the window. The other callbacks change the status or post a task, and none calls the
 * device itself.
 */
#include "audio/MidiInput.h"

#include "audio/AudioModule.h"
#include "audio/KeptMessages.h"

namespace zr7 {

namespace {

constexpr const char* kNoMidiInput = "No MIDI input: ";

CreateMidiDeviceFunction LoadMidiModule(std::string& problem)
{
    return reinterpret_cast<CreateMidiDeviceFunction>(
        LoadModuleEntry(kMidiModuleName, kCreateMidiDeviceSymbol, problem));
}

}  // namespace

MidiInput::MidiInput(HeldKeys& keys) : keys_(keys), receiver_(*this, keys) {}

MidiInput::~MidiInput()
{
    // The device must be gone while tasks_ still exists: its callbacks post there, and tasks_ is
    // the first member destroyed.
    tasks_.Post([this] { CloseNow(); });
    tasks_.WaitUntilDone();
}

// ---- The window's thread ------------------------------------------------------

void MidiInput::Open(MidiSystem system)
{
    // Published before the task is posted, so that Opening cannot overwrite the task's own result.
    Changed([system](Status& status) {
        status.Now = State::Opening;
        status.System = system;
    });
    tasks_.Post([this, system] {
        std::string problem;
        if (!OpenNow(system, problem))
            Failed(system, problem);
    });
}

void MidiInput::OpenWhereAvailable()
{
    Changed([](Status& status) {
        status.Now = State::Opening;
        status.System = MidiSystem::Jack;
    });
    tasks_.Post([this] {
        std::string jackProblem;
        if (OpenNow(MidiSystem::Jack, jackProblem))
            return;
        std::string alsaProblem;
        // Two different reasons are joined as "A; B"; equal ones are given once.
        if (!OpenNow(MidiSystem::AlsaSequencer, alsaProblem))
            Failed(MidiSystem::AlsaSequencer,
                   alsaProblem == jackProblem ? alsaProblem : jackProblem + "; " + alsaProblem);
    });
}

void MidiInput::Close()
{
    tasks_.Post([this] { CloseNow(); });
}

void MidiInput::Connect(const std::string& source)
{
    Wire(source, &MidiDevice::Connect);
}

void MidiInput::Disconnect(const std::string& source)
{
    Wire(source, &MidiDevice::Disconnect);
}

void MidiInput::Wire(const std::string& source, WireFunction wire)
{
    tasks_.Post([this, source, wire] {
        std::string problem;
        // An empty problem replaces an earlier one after a success. Without a device the request
        // does nothing and Problem stays.
        if (device_) {
            (device_.get()->*wire)(source, problem);
            Changed([&](Status& status) { status.Problem = problem; });
        }
        ListNow();
    });
}

void MidiInput::Refresh()
{
    tasks_.Post([this] { ListNow(); });
}

size_t MidiInput::TakeEvents(MidiCommand* out, size_t count)
{
    // The order matters: clearing Events after the flag could erase a fresh signal, and clearing
    // the flag after Take would let a command pushed in between arrive unsignalled. Commands left
    // over when count is reached raise no new signal.
    receiver_.Events.Clear();
    receiver_.Signalled.store(false, std::memory_order_seq_cst);
    return receiver_.Ring.Take(out, count);
}

MidiInput::Status MidiInput::TakeStatus()
{
    // Cleared before the copy, so a change made meanwhile leaves the descriptor readable; at worst
    // the window wakes once for nothing new.
    statusReady_.Clear();
    const std::lock_guard lock(mutex_);
    Status status = status_;
    status_.LostSources.clear();
    status_.Messages.clear();
    return status;
}

void MidiInput::Changed(const std::function<void(Status&)>& change)
{
    {
        const std::lock_guard lock(mutex_);
        change(status_);
    }
    statusReady_.Signal();
}

// ---- The input's thread -------------------------------------------------------------

bool MidiInput::OpenNow(MidiSystem system, std::string& problem)
{
    CloseNow();
    CreateMidiDeviceFunction create = LoadMidiModule(problem);
    if (create != nullptr)
        device_.reset(create(system, &receiver_, &problem));
    // Covers both failures, since CloseNow left device_ null if the module gave no entry.
    if (!device_)
        return false;
    const std::string port = device_->PortName();
    Changed([&](Status& status) {
        status.Now = State::Open;
        status.System = system;
        status.PortName = port;
        status.Problem.clear();
    });
    ListNow();
    return true;
}

void MidiInput::Failed(MidiSystem system, const std::string& problem)
{
    Changed([&](Status& status) {
        status.Now = State::Closed;
        status.System = system;
        status.Problem = kNoMidiInput + problem;
    });
}

void MidiInput::CloseNow()
{
    if (!device_)
        return;
    // The port goes first, because a key-down received after ReleaseAll would stay held.
    device_.reset();
    // Nothing can release the keys the port held any more.
    keys_.ReleaseAll();
    Changed([](Status& status) {
        status.Now = State::Closed;
        status.PortName.clear();
        status.Sources.clear();
        status.Connected.clear();
    });
}

void MidiInput::ListNow()
{
    if (!device_)
        return;
    // Both lists are read before Changed takes the mutex, which the device's callbacks also need.
    std::vector<std::string> sources = device_->Sources();
    std::vector<std::string> connected = device_->Connected();
    Changed([&](Status& status) {
        status.Sources = std::move(sources);
        status.Connected = std::move(connected);
    });
}

// ---- The MIDI system's threads ------------------------------------------------------------

// Real-time: no allocation, no lock, no wait; one eventfd write at most per
// batch of commands the window takes.
void MidiInput::Receiver::Receive(const unsigned char* bytes, size_t size)
{
    using Kind = MidiCommand::Kind;
    const MidiCommand command = ReadMidiMessage(bytes, size, Channel.load(std::memory_order_relaxed));
    switch (command.What) {
    case Kind::None:
        return;
    case Kind::KeyDown:
    case Kind::KeyUp:
        keys_.Hold(command.Index, command.What == Kind::KeyDown);
        break;
    case Kind::AllOff:
        keys_.ReleaseAll();
        break;
    case Kind::NoteOutside:
        NotesOutside.fetch_add(1, std::memory_order_relaxed);
        break;
    case Kind::Drawbar:
    case Kind::Volume:
        break;
    }
    // The keys were set above, so a full ring costs the window a command but not the player a
    // note: with 4096 waiting, the next is dropped and counted.
    if (!Ring.Push(command))
        Dropped.fetch_add(1, std::memory_order_relaxed);
    // Three commands pushed before the window takes any cause one signal, from the first.
    if (!Signalled.exchange(true, std::memory_order_seq_cst))
        Events.Signal();
}

void MidiInput::Receiver::SourceLost(const std::string& source, bool asked)
{
    // Keys are not tracked by source, so those held from a source still connected are released
    // too.
    keys_.ReleaseAll();
    // Not connected any more, before the list is read again.
    input_.Changed([&](Status& status) {
        std::erase(status.Connected, source);
        if (!asked)
            status.LostSources.push_back(source);
    });
    input_.Refresh();
}

void MidiInput::Receiver::SourceConnected(const std::string&)
{
    input_.Refresh();
}

void MidiInput::Receiver::SourcesChanged()
{
    input_.Refresh();
}

void MidiInput::Receiver::SystemLost(const std::string& reason)
{
    keys_.ReleaseAll();
    input_.Changed([&](Status& status) {
        status.Now = State::Lost;
        status.Problem = kNoMidiInput + reason;
    });
    // Destroyed in a task because this callback comes from the device itself. CloseNow is not
    // used, as it would turn Lost into Closed.
    input_.tasks_.Post([&input = input_] {
        input.device_.reset();
        input.Changed([](Status& status) {
            status.PortName.clear();
            status.Sources.clear();
            status.Connected.clear();
        });
    });
}

void MidiInput::Receiver::Message(const std::string& message)
{
    input_.Changed([&](Status& status) { KeepMessage(status.Messages, message); });
}

}  // namespace zr7
