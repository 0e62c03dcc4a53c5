#pragma once

// For the device modules, which link JACK; the program itself does not.

#include <jack/jack.h>

#include <string>

namespace zr7 {

// The reason for the bits of a failed jack_client_open.
inline std::string JackOpenProblem(jack_status_t status)
{
    struct Reason {
        int Bit;
        const char* Text;
    };
    static constexpr Reason kReasons[] = {
        {JackServerFailed, "no JACK server runs that a client can join"},
        {JackServerError, "the JACK server refused the client"},
        {JackVersionError, "the JACK server speaks another version of its protocol than the JACK library"},
        {JackShmFailure, "the JACK server's shared memory cannot be reached"},
        {JackInitFailure, "the JACK client could not be set up"},
        {JackNameNotUnique, "the JACK client's name is taken"},
        {JackInvalidOption, "the JACK server refused the client's options"},
    };
    for (const Reason& reason : kReasons) {
        if ((status & reason.Bit) != 0)
            return reason.Text;
    }
    return "the JACK client could not be opened (status " + std::to_string(static_cast<int>(status)) + ")";
}

// What a client reports when its server shut down, with the server's own
// reason where it gives one.
inline std::string JackShutdownProblem(const char* reason)
{
    std::string problem = "the JACK server shut down";
    if (reason != nullptr && *reason != '\0')
        problem += std::string(": ") + reason;
    return problem;
}

}  // namespace zr7
