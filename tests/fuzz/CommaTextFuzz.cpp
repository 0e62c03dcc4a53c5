// Comma text: a line splits into fields that join back into a line of the
// same fields, and any cells joined into a line split back into themselves.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/CommaText.h"
#include "FuzzCheck.h"

namespace {

// One empty field alone joins into the empty line, which has no field.
bool RoundTrips(const std::vector<std::string>& fields)
{
    return !(fields.size() == 1 && fields[0].empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const std::vector<std::string> fields = zr7::SplitFields(input);
    if (RoundTrips(fields))
        FUZZ_CHECK(zr7::SplitFields(zr7::CommaText(fields)) == fields);

    // The input as cells, NUL between them (no field holds a NUL: it ends a line).
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        const size_t nul = input.find('\0', start);
        cells.emplace_back(input.substr(start, nul == std::string_view::npos ? std::string_view::npos : nul - start));
        if (nul == std::string_view::npos)
            break;
        start = nul + 1;
    }
    if (RoundTrips(cells))
        FUZZ_CHECK(zr7::SplitFields(zr7::CommaText(cells)) == cells);
    return 0;
}
