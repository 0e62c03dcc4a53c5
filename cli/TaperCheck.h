#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr7 {

// One record that differs between the taper file expected and the one
// found; a side without a whole record there has no value.
struct RecordDifference {
    size_t Record = 0;
    std::optional<int32_t> Expected;
    std::optional<int32_t> Found;

    bool operator==(const RecordDifference&) const = default;
};

// Compares the bytes a taper file should hold with those found, record by
// record. Returns nothing when they are equal, else the first difference as
// text: "wire 17: expected 42, found 40" for a wire's record, "record 900
// (fill)" for a fill record, "record 1024" past the expected end, "end of
// file" for the side that has no whole record left there; and "2 bytes after
// the last record" when the file found holds all records and a few bytes
// more.
std::optional<std::string> FirstTaperDifference(std::string_view expected, std::string_view found, int wireCount);

// Every record that differs, in order: those both files hold with other
// values, and those only one of them holds whole.
std::vector<RecordDifference> TaperDifferences(std::string_view expected, std::string_view found);

// The bytes after the last whole record of a file.
size_t TrailingBytes(std::string_view bytes);

}  // namespace zr7
