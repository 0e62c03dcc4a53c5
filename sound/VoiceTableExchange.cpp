#include "sound/VoiceTableExchange.h"

namespace zr7 {

void VoiceTableExchange::Publish()
{
    // Release: the table's content is seen by the reader that takes it.
    const uint8_t before = waiting_.exchange(static_cast<uint8_t>(writing_ | kNewBit), std::memory_order_acq_rel);
    writing_ = before & kIndexBits;
}

const VoiceTable* VoiceTableExchange::TakeNewest()
{
    if ((waiting_.load(std::memory_order_relaxed) & kNewBit) != 0) {
        // Acquire: the writer's content of the table taken is seen here.
        const uint8_t before = waiting_.exchange(static_cast<uint8_t>(reading_), std::memory_order_acq_rel);
        reading_ = before & kIndexBits;
        anyTaken_ = true;
    }
    return anyTaken_ ? &tables_[reading_] : nullptr;
}

}  // namespace zr7
