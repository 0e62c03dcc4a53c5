#pragma once

// Where things are in the three tables: the one place that knows the column
// and row numbers. Every reader and writer of a table goes through these.

namespace zr7 {

// ---- Generator sets --------------------------------------------------------
// The five sets: 0 "1955", 1 "1961", 2 "1972", 3 "Recap", 4 "Test". A set's
// column is the same in both level tables.
inline constexpr int kSetCount = 5;
inline constexpr int kFirstSetColumn = 3;
inline constexpr int kSet1955 = 0;
inline constexpr int kSet1961 = 1;
inline constexpr int kSet1972 = 2;
inline constexpr int kSetRecap = 3;
inline constexpr int kTestSet = 4;
// The sets written by "Save All" (all but "Test").
inline constexpr int kSavedSetCount = 4;

inline constexpr int SetColumn(int set) { return kFirstSetColumn + set; }
// The set shown in a column: columns left of the first set column hold none.
inline constexpr bool IsSetColumn(int col) { return col >= kFirstSetColumn; }
inline constexpr int SetOfColumn(int col) { return col - kFirstSetColumn; }

// Row 0 of both level tables holds the headers; the data starts below it.
inline constexpr int kHeaderRow = 0;
inline constexpr int kFirstDataRow = 1;

// ---- Generator table: one row per TG, the row number is the TG number ------
// Column 0 holds "TG#", shown only.
inline constexpr int kGeneratorColumns = 8;
inline constexpr int kReferenceColumn = 1;     // "Ref B3"
inline constexpr int kFilterFactorColumn = 2;  // "FiltC"
inline constexpr int GeneratorRow(int tg) { return tg; }

// ---- Taper table: one row per wire, wire n in row n + 1 --------------------
inline constexpr int kTaperColumns = 8;
inline constexpr int kWireColumn = 0;
inline constexpr int kTgColumn = 1;
inline constexpr int kDivisorColumn = 2;
// Columns 0 to 2 of both level tables are fixed.
inline constexpr int kLevelTableFixedColumns = 3;

// Drawbar blocks of the taper table: drawbar d's key k is at row 64*d + k + 1.
// Drawbars 0 to 8 are the manual's (16' to 1'), 9 the pedal's 16'.
inline constexpr int kDrawbarCount = 10;
inline constexpr int kManualDrawbarCount = 9;
inline constexpr int kPedalDrawbar = 9;
inline constexpr int kShowAllDrawbars = 10;  // the drawbar selector's "Show All"
inline constexpr int kKeysPerDrawbar = 61;
inline constexpr int kRowsPerDrawbar = 64;
inline constexpr int TaperRow(int drawbar, int key) { return kRowsPerDrawbar * drawbar + key + 1; }
inline constexpr int WireOfRow(int row) { return row - 1; }

// ---- Settings table: the persistent control values in column 1 -------------
inline constexpr int kSettingsValueColumn = 1;
inline constexpr int kFirstSliderRow = 1;       // rows 1 to 6: the six sliders
inline constexpr int kFirstFieldRow = 7;        // rows 7 to 11: the scales of sets 0 to 3, the filter factor
inline constexpr int kFilterFactorRow = 11;
inline constexpr int kFilterSwitchRow = 12;     // "1" checked, "0" unchecked

}  // namespace zr7
