#pragma once

#include <string>

namespace zr7 {

class CellTable;
struct DesignerState;

// Writes one set column of the taper table as a taper data file: for each
// wire (rows 1 to RowCount - 1) the record (cell × P) div 100, with
// P = RoundHalfEven(scale × 100) and the cell read as an integer (0 if it is
// none), then the fill value S div (RowCount + 50) up to record 1023, S being
// the sum of the wire records. Records are little-endian signed 32-bit
// integers in wrapping arithmetic. The file is created first and replaced as a
// whole at the end; a failure raises the input/output error for its cause (or
// the arithmetic error of the rounding) and leaves an existing file as it was.
void WriteTaperFile(const CellTable& taper, const std::string& fileName, int column, double scale);

// The bytes that WriteTaperFile writes for the same arguments.
std::string TaperFileBytes(const CellTable& taper, int column, double scale);

// The file name of a set (0 "1955" to 3 "Recap": "taper1.dat" to
// "taper4.dat", 4 "Test": "taperX.dat").
std::string TaperFileName(int set);

// A scale field's text as a scale: trimmed, converted strictly ("'%s' ist
// kein gültiger Gleitkommawert" for a text that is not a number) and stored
// as a 64-bit real.
double ScaleFromText(const std::string& text);

// The scale a set is written with: the text of EditScale1 to EditScale4
// for sets 0 to 3 read by ScaleFromText, and 1.0 for "Test".
double TaperScale(const DesignerState& state, int set);

}  // namespace zr7
