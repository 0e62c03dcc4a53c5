/*
 * Runs the audio stream on a thread of its own, so that opening a device does not hold up the
 * window. The window's methods change request_ under mutex_ and raise asked_; Run copies the
 * request, carries it out without the lock, publishes a new status_ and sets carried_ to the count
 * it had copied. A stream lost by itself takes the same way, through OnLost. The stream, the
 * device and problem_ belong to the output's thread, while other threads see status_.
 */
#include "audio/AudioOutput.h"

#include "audio/AudioModule.h"
#include "audio/KeptMessages.h"
#include "sound/SampleRate.h"

namespace zr7 {

namespace {

// Without a prepare callback the renderer renders at the sound's one rate.
bool OnlyTheSoundsRate(unsigned sampleRate, std::string& problem)
{
    if (sampleRate == static_cast<unsigned>(kDefaultSampleRate))
        return true;
    problem = "it runs at " + std::to_string(sampleRate) + " Hz, the sound at " + std::to_string(kDefaultSampleRate) + " Hz";
    return false;
}

// IsJack compares a stream's Name() with this table, so the spelling has to match what the streams
// return.
const char* ApiName(AudioApi api)
{
    switch (api) {
    case AudioApi::Jack:
        return "JACK";
    case AudioApi::PulseAudio:
        return "PulseAudio";
    case AudioApi::Alsa:
        return "ALSA";
    }
    return "";
}

// Whether an output's name (the stream's, or the status's) is JACK's.
bool IsJack(const std::string& name)
{
    return name == ApiName(AudioApi::Jack);
}

// Why an output could not be opened: "JACK: " and the library's reason.
std::string ApiProblem(AudioApi api, const std::string& reason)
{
    return std::string(ApiName(api)) + ": " + reason;
}

void Append(std::string& problems, const std::string& problem)
{
    // Joins the reasons as "JACK: a; PulseAudio: b". OpenChosen relies on this separator to cut
    // out the first one.
    problems += (problems.empty() ? "" : "; ") + problem;
}

}  // namespace

AudioOutput::AudioOutput(AudioRenderer renderer, AudioPrepare prepare)
    : renderer_(std::move(renderer)), prepare_(prepare ? std::move(prepare) : AudioPrepare(&OnlyTheSoundsRate))
{
    // setup_ points at members and its callbacks capture this, so the object has to stay at its
    // address while a stream lives. No thread starts here; the first Ask does that.
    setup_.Renderer = &renderer_;
    setup_.Counters = &counters_;
    setup_.Lost = [this](const std::string& reason) { OnLost(reason); };
    setup_.Message = [this](const std::string& message) { OnMessage(message); };
}

AudioOutput::~AudioOutput()
{
    {
        const std::lock_guard lock(mutex_);
        request_.Wanted = State::Closed;
        quit_ = true;
        // Raising the count wakes Run even when nothing else is pending. Run then closes the
        // stream on its own thread before it sees quit_ and ends.
        ++asked_;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

// ---- The window's thread ------------------------------------------------------

void AudioOutput::Ask(const std::function<void(Request&)>& change)
{
    {
        const std::lock_guard lock(mutex_);
        change(request_);
        ++asked_;
        if (!thread_.joinable())
            thread_ = std::thread([this] { Run(); });
    }
    changed_.notify_all();
}

void AudioOutput::Start(AudioOutputChoice choice)
{
    {
        const std::lock_guard lock(mutex_);
        // Playing what was chosen: nothing to ask. On the fallback while
        // JACK is chosen, the output's thread tries JACK again when it is time.
        const bool playingChoice = status_.Now == State::Playing && request_.Wanted == State::Playing &&
                                   request_.Choice == choice &&
                                   (choice == AudioOutputChoice::Default || IsJack(status_.Name));
        // With a loss reported but not yet carried, status_ still says Playing, so lost_ has to
        // rule out the shortcut.
        if (playingChoice && !lost_)
            return;
        // Shows Opening at once, before the output's thread gets to the request. The lock ends
        // with this block because Ask takes mutex_ itself.
        if (status_.Now == State::Closed || status_.Now == State::Lost)
            status_.Now = State::Opening;
    }
    Ask([choice](Request& request) {
        request.Wanted = State::Playing;
        request.Choice = choice;
    });
}

void AudioOutput::Pause()
{
    Ask([](Request& request) {
        // Changes a wish to play and nothing else, so a Pause after Close leaves the output
        // closed.
        if (request.Wanted == State::Playing)
            request.Wanted = State::Paused;
    });
}

void AudioOutput::Close()
{
    {
        const std::lock_guard lock(mutex_);
        // Without a thread no stream was ever opened, and there is no reason to start one just to
        // close nothing.
        if (!thread_.joinable())
            return;
    }
    Ask([](Request& request) { request.Wanted = State::Closed; });
}

void AudioOutput::SetConnectJackPorts(bool connect)
{
    {
        // Before the first Start: kept for it, no thread started.
        const std::lock_guard lock(mutex_);
        if (!thread_.joinable()) {
            request_.ConnectJackPorts = connect;
            return;
        }
    }
    Ask([connect](Request& request) { request.ConnectJackPorts = connect; });
}

void AudioOutput::CheckJackServer()
{
    // A count, not a flag: Carry compares it with the last one answered, so several requests made
    // before one pass share a single check.
    Ask([](Request& request) { ++request.JackChecks; });
}

AudioOutput::Status AudioOutput::TakeStatus()
{
    // Cleared before the status is read. The other way round, a status published between the two
    // steps would lose its signal and go unnoticed.
    ready_.Clear();
    const std::lock_guard lock(mutex_);
    Status status = status_;
    status.RealTime = counters_.RealTime.load(std::memory_order_relaxed);
    // Messages are handed over once: the copy keeps them and the next call starts with an empty
    // list.
    status_.Messages.clear();
    return status;
}

void AudioOutput::WaitUntilSettled()
{
    std::unique_lock lock(mutex_);
    if (!thread_.joinable())
        return;
    // Waits for the requests made up to now, not for later ones: with asked_ at 5 and carried_ at
    // 3, it returns once carried_ is 5 or more. The output's thread must not call this, since it
    // would wait for itself.
    const uint64_t asked = asked_;
    changed_.wait(lock, [&] { return carried_ >= asked; });
}

bool AudioOutput::Open(AudioOutputChoice choice)
{
    Start(choice);
    WaitUntilSettled();
    return IsOpen();
}

bool AudioOutput::IsOpen() const
{
    const std::lock_guard lock(mutex_);
    // A paused stream counts as open, as it can resume without being opened again.
    return status_.Now == State::Playing || status_.Now == State::Paused;
}

// Reports each published loss once: reading the flag clears it.
bool AudioOutput::CheckLost()
{
    const std::lock_guard lock(mutex_);
    const bool lost = lostUnreported_;
    lostUnreported_ = false;
    return lost;
}

std::string AudioOutput::OutputName() const
{
    const std::lock_guard lock(mutex_);
    return status_.Name;
}

std::string AudioOutput::OpenProblem() const
{
    const std::lock_guard lock(mutex_);
    return status_.Problem;
}

unsigned AudioOutput::BufferFrames() const
{
    const std::lock_guard lock(mutex_);
    return status_.BufferFrames;
}

long AudioOutput::LatencyFrames() const
{
    const std::lock_guard lock(mutex_);
    return status_.LatencyFrames;
}

bool AudioOutput::JackServerRuns()
{
    CheckJackServer();
    WaitUntilSettled();
    const std::lock_guard lock(mutex_);
    return status_.JackServerRuns;
}

// ---- The libraries' threads -----------------------------------------------------

void AudioOutput::OnLost(const std::string& reason)
{
    {
        const std::lock_guard lock(mutex_);
        // Just records the loss and wakes Run. The stream is closed there, on the output's thread,
        // and not from inside the library's callback.
        lost_ = true;
        lostReason_ = reason;
        ++asked_;
    }
    changed_.notify_all();
}

void AudioOutput::OnMessage(const std::string& message)
{
    {
        const std::lock_guard lock(mutex_);
        KeepMessage(status_.Messages, message);
    }
    // Signals the reader without raising asked_, since a message gives Run nothing to carry out.
    ready_.Signal();
}

// ---- The output's thread ---------------------------------------------------------

void AudioOutput::Run()
{
    for (;;) {
        Request request;
        uint64_t asked = 0;
        bool quit = false;
        bool lost = false;
        std::string lostReason;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return asked_ != carried_; });
            request = request_;
            // Copied together with the request, so that changes made during Carry count as not yet
            // carried. If 7 is copied and another request makes it 8, carried_ becomes 7 and the
            // next wait returns at once.
            asked = asked_;
            quit = quit_;
            lost = lost_;
            lostReason = lostReason_;
            lost_ = false;
            if (lost) {
                // A lost stream is closed, and opened again only when asked.
                request_.Wanted = State::Closed;
                request.Wanted = State::Closed;
            }
        }
        if (lost) {
            CloseStream();
            // Carrying Closed leaves problem_ alone, so this reason reaches the snapshot below.
            problem_ = lostReason;
        }
        // Runs without mutex_: opening can take long, and OnLost and OnMessage need the mutex when
        // a library calls them meanwhile.
        Carry(request);
        const Status carried = Snapshot();
        {
            const std::lock_guard lock(mutex_);
            Publish(carried);
            if (lost) {
                // Set after Publish, which has just overwritten Now with the snapshot's Closed.
                status_.Now = State::Lost;
                lostUnreported_ = true;
            }
            // Raised after the status is published, so whoever returns from WaitUntilSettled reads
            // a status that includes the request.
            carried_ = asked;
        }
        changed_.notify_all();
        ready_.Signal();
        if (quit)
            return;
    }
}

// Brings the stream to what the request asks for: first the JACK check, then the port setting,
// then closing, pausing or playing. Repeating a request that is already met changes nothing in a
// stream that plays the chosen output.
void AudioOutput::Carry(const Request& request)
{
    if (request.JackChecks != jackChecksDone_) {
        jackChecksDone_ = request.JackChecks;
        // A JACK stream is only ever opened for the JACK choice.
        const bool ours = stream_ && IsJack(stream_->Name());
        // An open JACK stream answers the question by itself; otherwise the device module is
        // loaded to ask.
        jackServerRuns_ = ours || (LoadDevice() && device_->JackServerRuns());
    }
    // The setup holds the last setting carried: the open stream has it, and
    // a stream opened later connects its ports by it when it starts.
    if (stream_ && request.ConnectJackPorts != setup_.ConnectJackPorts)
        stream_->ConnectPorts(request.ConnectJackPorts);
    setup_.ConnectJackPorts = request.ConnectJackPorts;

    switch (request.Wanted) {
    case State::Closed:
        CloseStream();
        return;
    case State::Paused:
        // Pausing without a stream does nothing: a device is opened for playing, not to be paused.
        if (stream_ && !paused_) {
            stream_->Pause();
            paused_ = true;
        }
        return;
    default:
        break;
    }

    const bool choiceChanged = request.Choice != lastCarriedChoice_;
    lastCarriedChoice_ = request.Choice;
    // A stream opened for the other choice is closed first, and the !stream_ branch below then
    // opens the new one.
    if (stream_ && request.Choice != openChoice_)
        CloseStream();
    // A fallback is playing for the JACK choice. While the choice stays the same, JACK is tried
    // again after kJackRetryInterval, so frequent Start calls do not each cost an attempt.
    if (stream_ && request.Choice == AudioOutputChoice::Jack && !IsJack(stream_->Name()) &&
        (choiceChanged || std::chrono::steady_clock::now() - lastJackAttempt_ >= kJackRetryInterval))
        TryJackAgain();
    if (!stream_) {
        OpenChosen(request.Choice);
        return;
    }
    // Reached with an open stream. If JACK was tried in vain and the fallback kept, the fallback
    // resumes here; a newly opened stream has paused_ false.
    if (paused_) {
        stream_->Resume();
        paused_ = false;
    }
}

bool AudioOutput::LoadDevice()
{
    if (device_)
        return true;
    // Takes ownership of the created device and keeps it for later streams. The reason for a
    // failure goes to loadProblem_, apart from problem_, because a JACK check also loads the
    // module.
    if (CreateAudioDeviceFunction create = LoadAudioModule(loadProblem_))
        device_.reset(create());
    return device_ != nullptr;
}

std::unique_ptr<AudioStream> AudioOutput::OpenAndStart(AudioApi api, std::string& problem)
{
    std::string reason;
    std::unique_ptr<AudioStream> stream = device_->Open(api, setup_, reason);
    // The order matters: the renderer is prepared for the stream's real rate before Start lets the
    // first block be rendered. If either step fails, the stream is closed on return and reason
    // says why.
    if (stream && prepare_(stream->SampleRate(), reason) && stream->Start(reason))
        return stream;
    problem = ApiProblem(api, reason);
    return nullptr;
}

// Tries the outputs in order until one plays: JACK first when chosen, then PulseAudio, then ALSA.
// Callers come here with no stream open, so two never render together.
bool AudioOutput::OpenChosen(AudioOutputChoice choice)
{
    problem_.clear();
    if (!LoadDevice()) {
        problem_ = loadProblem_;
        return false;
    }
    openChoice_ = choice;
    paused_ = false;
    std::vector<AudioApi> apis = {AudioApi::PulseAudio, AudioApi::Alsa};
    if (choice == AudioOutputChoice::Jack) {
        apis.insert(apis.begin(), AudioApi::Jack);
        lastJackAttempt_ = std::chrono::steady_clock::now();
    }
    std::string problems;
    for (AudioApi api : apis) {
        std::string problem;
        stream_ = OpenAndStart(api, problem);
        if (stream_) {
            // What the chosen output could not do, when another plays.
            if (api != apis.front())
                problem_ = problems.substr(0, problems.find("; "));
            return true;
        }
        Append(problems, problem);
    }
    problem_ = problems;
    return false;
}

// On the fallback while JACK is chosen: JACK's client is opened while the
// fallback still plays, and the fallback closed just before JACK starts, so
// that one stream renders at a time.
void AudioOutput::TryJackAgain()
{
    lastJackAttempt_ = std::chrono::steady_clock::now();
    std::string reason;
    std::unique_ptr<AudioStream> jack = device_->Open(AudioApi::Jack, setup_, reason);
    // Nothing has been touched yet, so the fallback plays on and just the reason changes.
    if (!jack) {
        problem_ = ApiProblem(AudioApi::Jack, reason);
        return;
    }
    // Closed before prepare_, which may set the renderer to another rate while the fallback would
    // still be calling it.
    CloseStream();
    if (prepare_(jack->SampleRate(), reason) && jack->Start(reason)) {
        stream_ = std::move(jack);
        openChoice_ = AudioOutputChoice::Jack;
        problem_.clear();
        return;
    }
    // The fallback is already closed, so the failed client is let go and the whole list is tried
    // again for something that plays.
    jack.reset();
    OpenChosen(AudioOutputChoice::Jack);
    problem_ = ApiProblem(AudioApi::Jack, reason);
}

void AudioOutput::CloseStream()
{
    stream_.reset();
    // Reset with the stream, or the next one would be taken for paused.
    paused_ = false;
}

// Reads what the output's thread owns, so it needs no lock there. Opening and Lost do not come
// from here; Start and Run set them.
AudioOutput::Status AudioOutput::Snapshot() const
{
    Status status;
    status.Now = !stream_ ? State::Closed : paused_ ? State::Paused : State::Playing;
    if (stream_) {
        status.Name = stream_->Name();
        status.SampleRate = stream_->SampleRate();
        status.BufferFrames = stream_->BufferFrames();
        status.LatencyFrames = stream_->LatencyFrames();
        status.LeftPort = stream_->PortName(0);
        status.RightPort = stream_->PortName(1);
    }
    status.Problem = problem_;
    status.JackServerRuns = jackServerRuns_ || IsJack(status.Name);
    return status;
}

// Under the mutex: all but the messages, which the libraries add.
void AudioOutput::Publish(const Status& carried)
{
    // The snapshot carries no messages, so those that OnMessage added during Carry are set aside
    // and put back after the assignment.
    std::vector<std::string> messages = std::move(status_.Messages);
    status_ = carried;
    status_.Messages = std::move(messages);
}

}  // namespace zr7
