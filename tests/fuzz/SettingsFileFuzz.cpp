// The settings file read, written and read back, in memory: any input reads
// into the table or fails with a designer error; a table read from a file
// writes bytes that read back into a table of the same rows, and where no
// cell holds a double quote, into one that writes the same bytes again.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/CellTable.h"
#include "core/DesignerError.h"
#include "files/SettingsFile.h"
#include "FuzzCheck.h"

namespace {

zr7::CellTable NewSettingsTable()
{
    return zr7::CellTable(2, 13, 1, 1);
}

bool HoldsAQuote(const zr7::CellTable& table)
{
    for (int r = 0; r < table.RowCount(); ++r)
        for (int c = 0; c < table.ColCount(); ++c)
            if (table.Cell(c, r).find('"') != std::string::npos)
                return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zr7::CellTable first = NewSettingsTable();
    first.SetRowCount(0);
    try {
        zr7::LoadGridFromBytes(first, std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const zr7::DesignerError&) {
        return 0;
    }
    const std::string written = zr7::GridCsvBytes(first);

    zr7::CellTable second = NewSettingsTable();
    second.SetRowCount(0);
    zr7::LoadGridFromBytes(second, written);  // a written file always reads
    FUZZ_CHECK(second.RowCount() == first.RowCount());
    if (!HoldsAQuote(first))
        FUZZ_CHECK(zr7::GridCsvBytes(second) == written);
    return 0;
}
