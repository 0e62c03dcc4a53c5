/*
 * Turns the result of a taper file check into text: one line per stale file, or one JSON object.
 * Both forms walk the same list, so they name the same files in the same order, but only the JSON
 * lists every differing record, through the helpers for a record and its numbers.
 */
#include "cli/CheckReport.h"

#include <optional>

#include "cli/ReportText.h"

namespace zr7 {

namespace {

// An empty optional prints as null, so a record absent on one side still gives valid JSON.
template <typename Number>
std::string JsonNumber(const std::optional<Number>& value)
{
    return value ? std::to_string(*value) : "null";
}

std::string JsonRecord(const RecordDifference& difference, int wireCount)
{
    // A negative wire count is taken as 0 before the cast, which would otherwise make it a huge
    // size_t and every record a wire. With 5 wires, record 4 gives wire 4 and record 5 gives null.
    const bool isWire = difference.Record < static_cast<size_t>(wireCount > 0 ? wireCount : 0);
    return "{\"record\": " + std::to_string(difference.Record) +
           ", \"wire\": " + (isWire ? std::to_string(difference.Record) : "null") +
           ", \"expected\": " + JsonNumber(difference.Expected) + ", \"found\": " + JsonNumber(difference.Found) + "}";
}

}  // namespace

std::string CheckReportText(const CheckResult& result)
{
    std::string text;
    for (const StaleTaperFile& file : result.Stale)
        text += file.FileName + ": " + (file.Missing ? "missing" : file.FirstDifference) + "\n";
    return text;
}

std::string CheckReportJson(const CheckResult& result)
{
    std::string json = "{\"stale\": [";
    for (size_t i = 0; i < result.Stale.size(); ++i) {
        const StaleTaperFile& file = result.Stale[i];
        json += i == 0 ? "\n  " : ",\n  ";
        json += "{\"file\": " + JsonString(file.FileName) + ", \"missing\": " + (file.Missing ? "true" : "false") +
                ", \"size\": " + (file.Missing ? "null" : std::to_string(file.Size)) +
                ", \"expected_size\": " + std::to_string(file.ExpectedSize) +
                ", \"trailing_bytes\": " + std::to_string(file.TrailingBytes) + ", \"records\": [";
        for (size_t k = 0; k < file.Records.size(); ++k)
            json += (k == 0 ? "\n    " : ",\n    ") + JsonRecord(file.Records[k], result.WireCount);
        json += file.Records.empty() ? "]}" : "\n  ]}";
    }
    json += result.Stale.empty() ? "]}\n" : "\n]}\n";
    return json;
}

}  // namespace zr7
