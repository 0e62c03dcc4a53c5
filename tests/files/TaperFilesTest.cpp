/*
 * Checks the taper writer, which turns one column of the taper table into a file of signed 32-bit
 * records, least significant byte first. Each case builds a table with TaperWith, writes column 3
 * with a scale and reads the records back. Rows from 1 on become the wire records, and a fill
 * value pads short tables to 1024 records. The expected numbers also fix the rounding, the
 * wrapping at 32 bits and what a failed write leaves behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/CellTable.h"
#include "files/TaperFiles.h"
#include "FilesTestSupport.h"
#include "TaperSaveSupport.h"

namespace zr7 {
namespace {

using testing::ErrorOf;
using testing::ReadBytes;
using testing::ReadRecords;
using testing::TempFolder;
using testing::WriteBytes;
using Records = std::vector<int32_t>;

// A taper table whose column 3 holds the given texts in rows 1 on.
CellTable TaperWith(const std::vector<std::string>& cells)
{
    // One row more than there are cells, since row 0 is the header and gives no record.
    CellTable taper(8, static_cast<int>(cells.size()) + 1, 3, 0);
    for (size_t i = 0; i < cells.size(); ++i)
        taper.SetCell(3, static_cast<int>(i) + 1, cells[i]);
    return taper;
}

Records Expected(Records wires, int32_t fill)
{
    return testing::TaperRecords(std::move(wires), fill);
}

// The scale is first rounded to a whole percent, halves going to the even number: 0.125 gives 12
// and 0.375 gives 38. A record is then cell × percent / 100, cut toward zero, so 7 at 50 percent
// gives 3. The product wraps before the division: 21474837 × 100 becomes -2147483596, which gives
// -21474835. The fill is taken from the finished records: 600 / (3 + 51) = 11.
TEST(WriteTaperFile, WritesScaledRecordsAndTheFillValue)
{
    TempFolder folder;
    const struct {
        const char* name;
        std::vector<std::string> cells;
        double scale;
        Records records;
    } cases[] = {
        {"header row only", {}, 1.0, Expected({}, 0)},
        {"fill is the sum over wires plus 51", {"100", "200", "300"}, 1.0, Expected({100, 200, 300}, 11)},
        {"division truncates toward zero", {"7", "-7"}, 0.5, Expected({3, -3}, 0)},
        {"negative fill truncates toward zero", {"-60", "-40"}, 1.0, Expected({-60, -40}, -1)},
        {"0.125 rounds to 12", {"100"}, 0.125, Expected({12}, 0)},
        {"0.375 rounds to 38", {"100"}, 0.375, Expected({38}, 0)},
        {"1.005 lies below the half", {"100"}, 1.005, Expected({100}, 1)},
        {"scale 0", {"100", "-5"}, 0.0, Expected({0, 0}, 0)},
        {"negative scale", {"100"}, -2.0, Expected({-200}, -3)},
        {"unreadable cells count as 0", {"", "12.5", "abc", " 4", "$10"}, 1.0, Expected({0, 0, 0, 4, 16}, 0)},
        {"product wraps at 32 bits", {"21474837", "2147483647"}, 1.0, Expected({-21474835, -1}, -405185)},
        {"percent keeps its low 32 bits", {"1"}, 3e7, Expected({-12949672}, -249032)},
    };
    for (const auto& c : cases) {
        const std::string file = folder / "t.dat";
        WriteTaperFile(TaperWith(c.cells), file, 3, c.scale);
        EXPECT_EQ(ReadRecords(file), c.records) << c.name;
        EXPECT_EQ(ReadBytes(file).size(), 4096u) << c.name;
    }

    // The sum wraps too: 200 wires of 20000000 sum to 4e9, that is -294967296.
    WriteTaperFile(TaperWith(std::vector<std::string>(200, "20000000")), folder / "t.dat", 3, 1.0);
    // Record 200 is the first one after the wires, so it holds the fill: -294967296 / 251, cut
    // toward zero.
    EXPECT_EQ(ReadRecords(folder / "t.dat")[200], -1175168);

    // Exact bytes, least significant first.
    WriteTaperFile(TaperWith({"-2", "258"}), folder / "t.dat", 3, 1.0);
    // The explicit length keeps the zero bytes, at which a plain literal would end. The third
    // record is the fill, 256 / 53 = 4.
    EXPECT_EQ(ReadBytes(folder / "t.dat").substr(0, 12), std::string("\xFE\xFF\xFF\xFF\x02\x01\0\0\x04\0\0\0", 12));
}

// 1024 wires fill the file exactly, and 1500 make it longer instead of being cut off. In both
// cases the last record is the last wire's.
TEST(WriteTaperFile, ManyWiresGetNoFill)
{
    TempFolder folder;
    for (const int wires : {1024, 1500}) {
        std::vector<std::string> cells;
        for (int w = 0; w < wires; ++w)
            cells.push_back(std::to_string(w));
        WriteTaperFile(TaperWith(cells), folder / "t.dat", 3, 1.0);
        const Records records = ReadRecords(folder / "t.dat");
        ASSERT_EQ(records.size(), static_cast<size_t>(wires));
        EXPECT_EQ(records.back(), wires - 1);
        EXPECT_EQ(ReadBytes(folder / "t.dat").size(), static_cast<size_t>(wires) * 4);
    }
}

// A percent of 1e302 fits no integer, so the write fails before the old file is touched. The
// folder listing shows that no partial or temporary file stays behind either.
TEST(WriteTaperFile, AFailingRoundingLeavesTheOldFile)
{
    TempFolder folder;
    WriteBytes(folder / "t.dat", "old");
    EXPECT_EQ(ErrorOf([&] { WriteTaperFile(TaperWith({"1"}), folder / "t.dat", 3, 1e300); }),
              "Ungültige Gleitkommaoperation");
    EXPECT_EQ(ReadBytes(folder / "t.dat"), "old");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"t.dat"});
}

}  // namespace
}  // namespace zr7
