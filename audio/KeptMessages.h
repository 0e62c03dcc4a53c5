#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zr7 {

// The audio and MIDI libraries' own messages are kept for the window up to
// this many, the newest.
inline constexpr size_t kKeptMessages = 16;

// Adds a message, dropping the oldest when kKeptMessages are kept.
inline void KeepMessage(std::vector<std::string>& messages, const std::string& message)
{
    if (messages.size() == kKeptMessages)
        messages.erase(messages.begin());
    messages.push_back(message);
}

}  // namespace zr7
