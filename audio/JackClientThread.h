#pragma once

// For the device modules, which link JACK; the program itself does not.

#include <jack/jack.h>
#include <pthread.h>

namespace zr7 {

// Gives an active client's process thread a name of its own ("jack-output",
// at most 15 characters), so that a look at the process's threads (top -H,
// /proc/PID/task/*/comm) tells the thread that JACK wakes every period from
// the program's own, which would otherwise share the name of the thread
// that opened the client.
inline void NameJackProcessThread(jack_client_t* client, const char* name)
{
    pthread_setname_np(jack_client_thread_id(client), name);
}

}  // namespace zr7
