#pragma once

// The sound servers of a benchmark program, each started once at its first
// use and kept until the program ends: JACK with its dummy driver at 48 kHz
// and 256 frames, with real-time scheduling as JACK users run it, and
// PulseAudio with a null sink. A server that does not start ends the program.

#include <cstdio>
#include <cstdlib>

#include "audio/SoundServers.h"

namespace zr7::bench {

inline testing::JackServer& Jack()
{
    static testing::JackServer server(48000, true);
    if (!server.Ready()) {
        fprintf(stderr, "jackd did not start:\n%s\n", server.Log().c_str());
        std::abort();
    }
    return server;
}

inline testing::PulseServer& Pulse()
{
    static testing::PulseServer server;
    if (!server.Ready()) {
        fprintf(stderr, "pulseaudio did not start:\n%s\n", server.Log().c_str());
        std::abort();
    }
    return server;
}

}  // namespace zr7::bench
