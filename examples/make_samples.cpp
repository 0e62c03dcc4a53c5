// Makes the sample working folder: "GeneratorLevels.csv", "WiringData.csv"
// and "ZR75_tapering.ini", written exactly as the designer writes its files.
//
//   make_samples <folder>          writes the three files into the folder
//   make_samples --check <folder>  exits 1 if the folder's files differ
//
// Generator levels: TGs 1 to 91 with reference levels on a smooth curve that
// rises from about 8 mV at TG 1 to 24 mV at TG 40 and falls to 4 mV at TG 91;
// filter factor 1; the five sets synthesized from the reference levels with
// every variance at 0 and the range positions 70, 80 and 105.
//
// Wiring: ten blocks of 64 wires, one per drawbar. Key k (0 to 60) of the 16'
// drawbar is fed by TG k + 1, the other footages a fixed number of semitones
// above it (5 1/3' +19, 8' +12, 4' +24, 2 2/3' +31, 2' +36, 1 3/5' +40,
// 1 1/3' +43, 1' +48); TGs above 91 fold down by octaves, the 16' drawbar's
// lowest octave folds up onto TGs 13 to 24. The pedal block feeds its first 32
// keys from TGs 1 to 32. Unused keys and the last three rows of each block are
// not fed (TG 0). Each wire's divisor makes its "1972" taper level follow a
// line that falls from the drawbar's lowest key to its highest (from about
// 220 on the pedal and 200 on the 16' down to about 55 on the 1'), so that
// every set's taper levels lie between about 40 and 230, inside the graph.
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "calc/GeneratorSets.h"
#include "calc/NumberText.h"
#include "core/DesignerState.h"
#include "files/CommaText.h"
#include "files/FileWriter.h"
#include "files/SettingsFile.h"
#include "files/TextFile.h"

namespace {

using zr7::IntText;
using zr7::LevelText;

constexpr int kTgCount = 91;
constexpr int kPeakTg = 40;

double ReferenceLevel(int tg)
{
    const double pi = std::numbers::pi;
    double level;
    if (tg <= kPeakTg)
        level = 8.0 + 16.0 * (1.0 - std::cos(pi * (tg - 1) / (kPeakTg - 1))) / 2.0;
    else
        level = 4.0 + 20.0 * (1.0 + std::cos(pi * (tg - kPeakTg) / (kTgCount - kPeakTg))) / 2.0;
    return std::round(level * 100.0) / 100.0;
}

std::string GeneratorLevelsText()
{
    zr7::DesignerState state;
    state.GeneratorTable.SetRowCount(kTgCount + 1);
    const std::vector<std::string> header{"TG#", "Ref B3", "FiltC", "1955", "1961", "1972", "Recap", "Test"};
    for (int col = 0; col < 8; ++col)
        state.GeneratorTable.SetCell(col, 0, header[static_cast<size_t>(col)]);
    for (int tg = 1; tg <= kTgCount; ++tg) {
        state.GeneratorTable.SetCell(0, tg, IntText(tg));
        state.GeneratorTable.SetCell(1, tg, LevelText(ReferenceLevel(tg)));
        state.GeneratorTable.SetCell(2, tg, "1");
    }
    state.Range1955.SetPosition(70);
    state.Range1961.SetPosition(80);
    state.RangeRecap.SetPosition(105);
    state.Variance1955.SetPosition(0);
    state.Variance1961.SetPosition(0);
    state.VarianceRecap.SetPosition(0);
    zr7::CalcGeneratorSets(state);

    std::vector<std::string> lines;
    for (int row = 0; row <= kTgCount; ++row)
        lines.push_back(zr7::CommaText(state.GeneratorTable.RowTexts(row)));
    return zr7::EncodeTextLines(lines);
}

// Semitones above the 16' drawbar, by drawbar index 0 to 8.
constexpr int kFootageOffsets[] = {0, 19, 12, 24, 31, 36, 40, 43, 48};
constexpr int kPedalBlock = 9;
constexpr int kPedalKeys = 32;

int FeedingTg(int drawbar, int key)
{
    if (key >= zr7::kKeysPerDrawbar)
        return 0;
    if (drawbar == kPedalBlock)
        return key < kPedalKeys ? key + 1 : 0;
    int tg = key + 1 + kFootageOffsets[drawbar];
    if (drawbar == 0 && key < 12)
        tg += 12;
    while (tg > kTgCount)
        tg -= 12;
    return tg;
}

// The "1972" taper level of each drawbar's lowest and highest key, by
// drawbar index 0 to 9. The ranged sets scale the levels of TGs from 49 on
// by 0.78 to 1.17, which keeps them all between about 40 and 230.
struct TaperLine {
    double lowest, highest;
};
constexpr TaperLine kTaperLines[] = {
    {200, 110}, {190, 95}, {195, 100}, {180, 85}, {170, 75},
    {165, 70},  {150, 60}, {145, 55},  {140, 55}, {225, 175},
};
constexpr int kTaperUnit = 90;

// The divisor that brings the feeding TG's reference level to the key's
// point on its drawbar's line.
std::string Divisor(int drawbar, int key)
{
    const int tg = FeedingTg(drawbar, key);
    if (tg == 0)
        return "1";
    const TaperLine line = kTaperLines[drawbar];
    const double lastKey = drawbar == kPedalBlock ? kPedalKeys - 1 : zr7::kKeysPerDrawbar - 1;
    const double level = line.lowest + (line.highest - line.lowest) * key / lastKey;
    const double divisor = ReferenceLevel(tg) * kTaperUnit / level;
    return LevelText(std::round(divisor * 100.0) / 100.0);
}

std::string WiringText()
{
    std::vector<std::string> lines{"TG,Div"};
    for (int drawbar = 0; drawbar < zr7::kDrawbarCount; ++drawbar)
        for (int key = 0; key < zr7::kRowsPerDrawbar; ++key)
            lines.push_back(IntText(FeedingTg(drawbar, key)) + "," + Divisor(drawbar, key));
    return zr7::EncodeTextLines(lines);
}

void WriteSettings(const std::string& fileName)
{
    const char* const rows[][2] = {
        {"Setting", "Value"},       {"Range1955", "70"},     {"Variance1955", "30"},
        {"Range1961", "80"},        {"Variance1961", "20"},  {"RangeRecap", "105"},
        {"VarianceRecap", "20"},    {"EditScale1", "1"},     {"EditScale2", "1"},
        {"EditScale3", "1"},        {"EditScale4", "1"},     {"EditFilterFac", "0.95"},
        {"CheckBoxFilterCorr", "0"},
    };
    zr7::CellTable table(2, 13, 1, 1);
    for (int row = 0; row < 13; ++row)
        for (int col = 0; col < 2; ++col)
            table.SetCell(col, row, rows[row][col]);
    zr7::SaveGridToCsv(table, fileName);
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv)
{
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::cerr << "usage: make_samples [--check] <folder>\n";
        return 2;
    }
    zr7::SetDecimalSeparator(".");
    const std::string folder = argv[argc - 1];
    try {
        if (!check) {
            zr7::ReplaceFile(folder + "/GeneratorLevels.csv", GeneratorLevelsText(), zr7::WriteErrors::Create);
            zr7::ReplaceFile(folder + "/WiringData.csv", WiringText(), zr7::WriteErrors::Create);
            WriteSettings(folder + "/ZR75_tapering.ini");
            return 0;
        }
        int differing = 0;
        auto compare = [&](const std::string& name, const std::string& expected) {
            if (ReadBytes(folder + "/" + name) != expected) {
                std::cerr << name << " differs from what make_samples writes\n";
                ++differing;
            }
        };
        compare("GeneratorLevels.csv", GeneratorLevelsText());
        compare("WiringData.csv", WiringText());
        const std::string scratch = folder + "/../.make_samples_check.ini";
        WriteSettings(scratch);
        compare("ZR75_tapering.ini", ReadBytes(scratch));
        std::remove(scratch.c_str());
        return differing == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
