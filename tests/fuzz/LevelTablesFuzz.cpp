// Level table reading from memory: decoding, splitting and filling both
// tables, then the taper calculation over whatever they hold. Any input ends
// in filled tables or a designer error, never in a fault.
//
// Input: a 16-bit little-endian length, that many bytes of a generator-levels
// file, the rest a wiring file.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "calc/TaperLevels.h"
#include "core/DesignerError.h"
#include "core/DesignerState.h"
#include "files/LevelTableFiles.h"
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t generatorSize = std::min<size_t>(size - 2, data[0] | (data[1] << 8));
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string_view generatorBytes = bytes.substr(0, generatorSize);
    const std::string_view wiringBytes = bytes.substr(generatorSize);

    zr7::DesignerState state;
    try {
        zr7::FillGeneratorTable(state.GeneratorTable, generatorBytes);
        FUZZ_CHECK(state.GeneratorTable.FixedRows() == 1);
        FUZZ_CHECK(state.GeneratorTable.Cell(1, 0) == "Ref B3");
        zr7::FillTaperTable(state.TaperTable, wiringBytes);
        FUZZ_CHECK(state.TaperTable.Cell(0, state.TaperTable.RowCount() - 1) ==
                   std::to_string(state.TaperTable.RowCount() - 2));
        zr7::CalcTaperLevels(state);
    } catch (const zr7::DesignerError&) {
    }
    return 0;
}
