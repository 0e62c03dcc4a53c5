#include "cli/TaperCheck.h"

#include <algorithm>
#include <cstdint>

namespace zr7 {

namespace {

constexpr size_t kRecordSize = 4;

// Record k of a file as text: its little-endian signed 32-bit value, or
// "end of file" when fewer than four bytes are left.
std::string RecordText(std::string_view bytes, size_t record)
{
    const size_t at = record * kRecordSize;
    if (bytes.size() < at + kRecordSize)
        return "end of file";
    uint32_t bits = 0;
    for (size_t k = kRecordSize; k-- > 0;)
        bits = (bits << 8) | static_cast<unsigned char>(bytes[at + k]);
    return std::to_string(static_cast<int32_t>(bits));
}

}  // namespace

std::optional<std::string> FirstTaperDifference(std::string_view expected, std::string_view found, int wireCount)
{
    if (expected == found)
        return std::nullopt;
    const auto mismatch = std::mismatch(expected.begin(), expected.end(), found.begin(), found.end());
    const auto record = static_cast<size_t>(mismatch.first - expected.begin()) / kRecordSize;
    std::string where;
    if (record < static_cast<size_t>(std::max(wireCount, 0)))
        where = "wire " + std::to_string(record);
    else if (record * kRecordSize < expected.size())
        where = "record " + std::to_string(record) + " (fill)";
    else
        where = "record " + std::to_string(record);
    return where + ": expected " + RecordText(expected, record) + ", found " + RecordText(found, record);
}

}  // namespace zr7
