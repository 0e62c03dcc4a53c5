/*
 * Takes an export from a format's description to a written file. ExportWindowSet fills the dialog
 * from the format and, once the user has picked a file, hands a job to WriteExport, which has the
 * format's Make build the bytes before they are written. The small lookups supply set names,
 * option values and formats by name.
 */
#include "application/ExportFormat.h"

#include <array>
#include <filesystem>

#include "application/ProgramVersion.h"
#include "calc/NumberText.h"
#include "core/DesignerState.h"
#include "core/FileDialog.h"
#include "core/TableLayout.h"

namespace zr7 {

namespace {

// Indexed by set number, so the order matters. A name missing here would still compile and leave a
// null pointer at the end.
constexpr std::array<const char*, kSetCount> kSetNames = {"1955", "1961", "1972", "Recap", "Test"};
constexpr std::string_view kSetPlaceholder = "SET";

}  // namespace

std::string ExportFormat::FileName(int set) const
{
    const std::string setName = Lower(ExportSetName(set));
    std::string name = FileNamePattern;
    const size_t at = name.find(kSetPlaceholder);
    // Only the first "SET" is replaced: "setBfree-SET.cfg" becomes "setBfree-1972.cfg" for set 2.
    // A pattern without it is proposed unchanged.
    if (at != std::string::npos)
        name.replace(at, kSetPlaceholder.size(), setName);
    return name;
}

std::string ExportFormat::Value(const ExportSettings& settings, const std::string& option) const
{
    if (const auto given = settings.find(option); given != settings.end())
        return given->second;
    for (const ExportOption& declared : Options)
        if (declared.Name == option)
            return declared.Default;
    return "";
}

std::string ExportSetName(int set)
{
    // A negative set turns into a huge index, so at() throws std::out_of_range for it as for one
    // that is too large.
    return kSetNames.at(static_cast<size_t>(set));
}

ExportedFile WriteExport(const ExportFormat& format, const ExportJob& job,
                         const std::function<void(std::string_view bytes)>& write)
{
    // Made first, so that a Make that throws leaves an existing file untouched.
    const ExportedFile file = format.Make(job);
    if (write)
        write(file.Bytes);
    else
        ReplaceFile(job.FileName, file.Bytes, format.Errors);
    return file;
}

std::optional<std::string> ExportWindowSet(DesignerState& state, const ExportFormat& format,
                                           const ExportSettings& settings)
{
    // A selection outside the sets falls back to kSet1955, which keeps ExportSetName from
    // throwing.
    const int set = state.SelectedSet >= 0 && state.SelectedSet < kSetCount ? state.SelectedSet : kSet1955;
    FileDialog& dialog = state.ExportDialog;
    dialog.Title = format.DialogTitle;
    dialog.Filter = format.DialogFilter;
    dialog.DefaultExt = format.DefaultExt;
    dialog.FileName = format.FileName(set);
    if (!dialog.Execute())
        return std::nullopt;
    const ExportedFile file = WriteExport(format, {state, set, settings, DesignerProgramName(), dialog.FileName});
    const std::string note = "Set " + ExportSetName(set) + " " + format.Exported + " to " +
                             std::filesystem::path(dialog.FileName).filename().string();
    return file.Note.empty() ? note : note + "; " + file.Note;
}

std::string DesignerProgramName()
{
    return std::string("ZR7 Tapering Designer ") + ProgramVersion();
}

const ExportFormat* FindExportFormat(std::string_view name)
{
    for (const ExportFormat* format : ExportFormats())
        if (format->Name == name)
            return format;
    return nullptr;
}

}  // namespace zr7
