#pragma once

#include <memory>
#include <string>

#include "audio/AudioDevice.h"

namespace zr7 {

// A JACK client of the designer's own with two output ports, "out_left" and
// "out_right", that both carry the mono sound, at the server's rate and
// period. Opened with its ports registered; Start activates it and
// connects the ports to the first two physical playback ports when asked.
// Nothing, with the reason, when no server takes the client.
std::unique_ptr<AudioStream> OpenJackStream(const AudioStreamSetup& setup, std::string& problem);

// Whether a JACK server runs that a client can join, without starting one.
bool JackServerRuns();

}  // namespace zr7
