/*
 * Compares two taper files held as bytes, taking them as a row of four-byte little-endian records.
 * FirstTaperDifference puts the first mismatch into words and TaperDifferences lists all differing
 * records; both read the values through RecordAt, whose missing value stands for a side that has
 * ended. TrailingBytes covers the bytes that make up no whole record.
 */
#include "cli/TaperCheck.h"

#include <algorithm>

namespace zr7 {

namespace {

constexpr size_t kRecordSize = 4;

// Record k of a file: its little-endian signed 32-bit value, or none when
// fewer than four bytes are left there.
std::optional<int32_t> RecordAt(std::string_view bytes, size_t record)
{
    const size_t at = record * kRecordSize;
    if (bytes.size() < at + kRecordSize)
        return std::nullopt;
    uint32_t bits = 0;
    // Goes from the highest byte down: the hex bytes 2A 01 00 00 give 298. The cast to unsigned
    // char keeps a byte above 7F from spreading its sign over the higher bits.
    for (size_t k = kRecordSize; k-- > 0;)
        bits = (bits << 8) | static_cast<unsigned char>(bytes[at + k]);
    return static_cast<int32_t>(bits);
}

std::string RecordText(std::string_view bytes, size_t record)
{
    const auto value = RecordAt(bytes, record);
    return value ? std::to_string(*value) : "end of file";
}

}  // namespace

std::optional<std::string> FirstTaperDifference(std::string_view expected, std::string_view found, int wireCount)
{
    if (expected == found)
        return std::nullopt;
    // Stops at the end of the shorter side, so at equals expected.size() when found merely goes
    // on.
    const auto mismatch = std::mismatch(expected.begin(), expected.end(), found.begin(), found.end());
    const auto at = static_cast<size_t>(mismatch.first - expected.begin());
    // All records there, and less than one more after them.
    if (at == expected.size() && found.size() - at < kRecordSize) {
        const size_t extra = found.size() - at;
        return std::to_string(extra) + (extra == 1 ? " byte" : " bytes") + " after the last record";
    }
    // A first difference at byte 70 lies in record 17.
    const size_t record = at / kRecordSize;
    std::string where;
    if (record < static_cast<size_t>(std::max(wireCount, 0)))
        where = "wire " + std::to_string(record);
    else if (record * kRecordSize < expected.size())
        where = "record " + std::to_string(record) + " (fill)";
    else
        where = "record " + std::to_string(record);
    return where + ": expected " + RecordText(expected, record) + ", found " + RecordText(found, record);
}

std::vector<RecordDifference> TaperDifferences(std::string_view expected, std::string_view found)
{
    std::vector<RecordDifference> differences;
    // The longer side sets the range; a tail under four bytes is rounded away.
    const size_t records = std::max(expected.size(), found.size()) / kRecordSize;
    for (size_t record = 0; record < records; ++record) {
        const auto want = RecordAt(expected, record);
        const auto got = RecordAt(found, record);
        if (want != got)
            differences.push_back({record, want, got});
    }
    return differences;
}

size_t TrailingBytes(std::string_view bytes)
{
    return bytes.size() % kRecordSize;
}

}  // namespace zr7
