#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "sound/VoiceTable.h"

namespace zr7 {

// Hands voice tables from the thread that builds them to the audio thread
// without either ever waiting for the other: three tables, one being
// written, one waiting, one being played. The writer builds into its table
// and publishes it, which swaps it with the waiting one; the reader, at the
// start of a block, swaps the one it plays with the waiting one if that is
// newer. Each table stays unchanged from its publication until the reader
// lets it go at a later swap. Nothing is allocated after construction.
//
// One writing thread and one reading thread.
class VoiceTableExchange {
public:
    // Writer: the table to fill; all of it, since it may hold any older
    // table. It stays the writer's until Publish.
    VoiceTable& ToWrite() { return tables_[writing_]; }
    void Publish();

    // Reader: the newest published table, or nothing before the first.
    const VoiceTable* TakeNewest();

private:
    static constexpr uint8_t kIndexBits = 0x3;
    static constexpr uint8_t kNewBit = 0x4;

    std::array<VoiceTable, 3> tables_{};
    size_t writing_ = 0;
    // The waiting table's index, with kNewBit while the reader has not yet
    // taken it.
    std::atomic<uint8_t> waiting_{1};
    size_t reading_ = 2;
    bool anyTaken_ = false;
};

}  // namespace zr7
