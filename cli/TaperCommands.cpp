#include "cli/TaperCommands.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "application/Lifecycle.h"
#include "application/SaveAll.h"
#include "calc/TaperLevels.h"
#include "calc/TaperTableView.h"
#include "cli/TaperCheck.h"
#include "core/DesignerState.h"
#include "core/TableLayout.h"
#include "files/CommaText.h"
#include "files/FirConverter.h"
#include "files/TaperFiles.h"

namespace zr7 {

// The tables as the window holds them after its start-up in the working
// folder (with the generator file in place of GeneratorLevels.csv when one
// is given), then, with --filter, after a click that sets the filter switch.
// No graph is drawn; the tables and control values are the window's.
void LoadDesigner(DesignerState& state, const TaperRequest& request)
{
    FixLevelTableColumns(state);
    ResetToDefaults(state, GraphSteps{}, request.Generator.value_or(kDefaultLevelsFileName));
    if (request.Filter) {
        state.CheckBoxFilterCorr.SetChecked(*request.Filter);
        CalcTaperLevels(state);
    }
}

namespace {

// A file's bytes; false with the reason when it is missing, no regular file
// or unreadable.
bool ReadFoundFile(const std::string& fileName, std::string& bytes, std::string& reason)
{
    std::error_code error;
    const auto status = std::filesystem::status(fileName, error);
    if (!std::filesystem::exists(status)) {
        reason = "missing";
        return false;
    }
    if (std::filesystem::is_directory(status)) {
        reason = "is a folder";
        return false;
    }
    // A pipe would wait for a writer and a device such as /dev/zero would
    // never end; neither is a taper file that the module could load.
    if (!std::filesystem::is_regular_file(status)) {
        reason = "is not a regular file";
        return false;
    }
    std::ifstream in(fileName, std::ios::binary);
    if (in)
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        reason = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

void RunSaveAll(const TaperRequest& request)
{
    DesignerState state;
    LoadDesigner(state, request);
    SaveAllTapers(state);
}

void RunSave(const TaperRequest& request)
{
    DesignerState state;
    LoadDesigner(state, request);
    const double scale = request.Scale ? ScaleFromText(*request.Scale) : TaperScale(state, request.Set);
    WriteTaperFile(state.TaperTable, request.Output.value_or(TaperFileName(request.Set)),
                   SetColumn(request.Set), scale);
}

bool RunCheck(const TaperRequest& request, std::ostream& out)
{
    DesignerState state;
    LoadDesigner(state, request);
    bool allMatch = true;
    for (int set = 0; set < kSavedSetCount; ++set) {
        const std::string expected =
            TaperFileBytes(state.TaperTable, SetColumn(set), TaperScale(state, set));
        const std::string fileName = TaperFileName(set);
        std::string found;
        std::string reason;
        if (!ReadFoundFile(fileName, found, reason)) {
            out << fileName << ": " << reason << "\n";
            allMatch = false;
        } else if (const auto difference =
                       FirstTaperDifference(expected, found, TaperTableView(state.TaperTable).WireCount())) {
            out << fileName << ": " << *difference << "\n";
            allMatch = false;
        }
    }
    return allMatch;
}

void RunShow(const TaperRequest& request, std::ostream& out)
{
    DesignerState state;
    LoadDesigner(state, request);
    const TaperTableView taper(state.TaperTable);
    out << CommaText(taper.Table().RowTexts(kHeaderRow)) << "\n";
    for (int row = kFirstDataRow; row <= taper.WireCount(); ++row)
        out << CommaText(taper.WireInRow(row).Texts()) << "\n";
}

void RunFir(const TaperRequest& request)
{
    ConvertFirFile(request.Input, request.Output.value_or(kFirFileName), nullptr, nullptr);
}

}  // namespace zr7
