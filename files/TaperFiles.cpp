/*
 * Converts one column of the taper table into a binary data file. TaperFileBytes scales each cell
 * by a whole percentage, sums the results as it goes and derives the filler from that sum, so the
 * filler can only follow the wire records. TaperScale supplies the scale from the set's text
 * field, and WriteTaperFile wraps the bytes in a whole-file replacement.
 */
#include "files/TaperFiles.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "calc/Extended.h"
#include "calc/NumberText.h"
#include "core/CellTable.h"
#include "core/DesignerError.h"
#include "core/DesignerState.h"
#include "files/FileWriter.h"

namespace zr7 {

namespace {

// Records always fill the file up to this count.
constexpr int kTaperRecords = 1024;

constexpr std::array<const char*, kSetCount> kTaperFileNames = {"taper1.dat", "taper2.dat", "taper3.dat",
                                                             "taper4.dat", "taperX.dat"};

int32_t Wrap32(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

void AppendRecord(std::string& bytes, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>((bits >> shift) & 0xFF);
}

// Holds for sets 0 to 3 only; TaperScale handles the test set before calling this.
const EditField& ScaleField(const DesignerState& state, int set)
{
    const std::array<const EditField*, 4> fields = {&state.EditScale1, &state.EditScale2, &state.EditScale3,
                                                    &state.EditScale4};
    return *fields[static_cast<size_t>(set)];
}

}  // namespace

void WriteTaperFile(const CellTable& taper, const std::string& fileName, int column, double scale)
{
    ForFile(fileName, [&] {
        ReplaceFileWith(fileName, WriteErrors::InputOutput, [&] { return TaperFileBytes(taper, column, scale); });
    });
}

std::string TaperFileBytes(const CellTable& taper, int column, double scale)
{
    // A tie goes to the even number: a scale of 0.125 gives 12.5 and so 12 percent.
    const int32_t percent = Wrap32(RoundHalfEven(static_cast<Extended>(scale) * 100));
    const int rows = taper.RowCount();
    std::string bytes;
    bytes.reserve(static_cast<size_t>(std::max(rows - 1, kTaperRecords)) * 4);

    uint32_t sum = 0;
    for (int row = 1; row < rows; ++row) {
        const int32_t cell = TextToIntOr(taper.Cell(column, row), 0);
        // The product is formed in 64 bits and wrapped before the division, which cuts toward
        // zero. Cell 200 at 50 percent gives 100; cell 30000000 at 100 percent wraps to
        // -1294967296 and gives -12949672.
        const int32_t record = Wrap32(static_cast<int64_t>(cell) * percent) / 100;
        AppendRecord(bytes, record);
        // Summed unsigned because signed overflow would be undefined.
        sum += static_cast<uint32_t>(record);
    }
    // With 3 rows and the records 100 and 6, the filler is 106 / 53 = 2.
    const int32_t fill = static_cast<int32_t>(sum) / (rows + 50);
    // Starting at rows completes the count: 3 rows give 2 wire records and 1022 fillers. Above
    // 1024 rows nothing is added.
    for (int i = rows; i <= kTaperRecords; ++i)
        AppendRecord(bytes, fill);
    return bytes;
}

std::string TaperFileName(int set)
{
    return kTaperFileNames.at(static_cast<size_t>(set));
}

double ScaleFromText(const std::string& text)
{
    return StoreDouble(TextToReal(TrimText(text)));
}

double TaperScale(const DesignerState& state, int set)
{
    return set == kTestSet ? 1.0 : ScaleFromText(ScaleField(state, set).Text());
}

}  // namespace zr7
