#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cli/TaperCheck.h"

namespace zr7 {

// A taper file that "check" found stale: missing, or other bytes than the
// tables give.
struct StaleTaperFile {
    std::string FileName;
    bool Missing = false;
    size_t Size = 0;
    size_t ExpectedSize = 0;
    std::string FirstDifference;
    std::vector<RecordDifference> Records;
    size_t TrailingBytes = 0;
};

struct CheckResult {
    int WireCount = 0;
    std::vector<StaleTaperFile> Stale;
};

// One line per stale file: "taper2.dat: wire 130: expected 255, found 87",
// "taper4.dat: missing".
std::string CheckReportText(const CheckResult& result);

// The same as a JSON object: {"stale": [...]}, each stale file with its name,
// whether it is missing, its size and the size expected, the bytes after its
// last whole record, and every differing record with its number, its wire
// (null for a fill record or one past the wires), the value expected and the
// value found (null where the file has no whole record).
std::string CheckReportJson(const CheckResult& result);

}  // namespace zr7
