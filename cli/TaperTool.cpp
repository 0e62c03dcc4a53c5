#include "cli/TaperTool.h"

#include <filesystem>
#include <optional>

#include "application/WorkingFolder.h"
#include "calc/NumberText.h"
#include "cli/SetBfreeArguments.h"
#include "cli/SetBfreeCommand.h"
#include "cli/SoundArguments.h"
#include "cli/SoundCommands.h"
#include "cli/TaperArguments.h"
#include "cli/TaperCommands.h"
#include "core/DesignerError.h"
#include "core/ErrorBox.h"
#include "files/TaperFiles.h"

#ifndef ZR7_VERSION
#define ZR7_VERSION "unknown"
#endif

namespace zr7 {

namespace {

constexpr const char* kProgramName = "zr7-taper";

constexpr const char* kHelp = R"(Usage: zr7-taper COMMAND [OPTIONS]

Writes and checks the taper files of a ZR7 working folder without a window,
and lets you hear them, with the numbers of the ZR7 Tapering Designer: the
tables are loaded as the designer loads them at start-up, from
GeneratorLevels.csv, WiringData.csv and ZR75_tapering.ini. ZR75_tapering.ini
is only read, never written.

Commands:
  save-all             write taper1.dat to taper4.dat as "Save All" does
  save SET             write one set: 1955, 1961, 1972, recap or test
                       (to taper1.dat to taper4.dat or taperX.dat unless -o)
  check                compare taper1.dat to taper4.dat with the tables;
                       prints each stale file and its first differing record
  show                 print the taper table as CSV: wire, TG, divisor and
                       the levels of the five sets, one line per wire
  fir INPUT            convert FIR coefficients, a COE file or a text of
                       one integer per line, to fir_coeff.dat (or -o FILE)
  render -o FILE       play keys of a set one after another into a sound
                       file, WAV or FLAC by FILE's extension (.wav, .flac)
  loudness             print the level of every key as CSV: key,name,level_db
  export-setbfree      write a set's taper as a configuration file of
                       setBfree, the tonewheel organ (setBfree-SET.cfg
                       unless -o)

Options:
  --dir DIR            work in the folder DIR instead of the current one
  --generator FILE     read the generator levels from FILE instead of
                       GeneratorLevels.csv (all commands but fir)
  --filter on|off      override the filter switch of ZR75_tapering.ini
  --scale S            scale for save (default: the set's scale field in
                       ZR75_tapering.ini; 1.0 for test)
  -o, --output FILE    the file save, fir, render or export-setbfree writes
  -h, --help           show this help and exit
  --version            show the version and exit

Options of render and loudness:
  --set S              the set to hear: 1955 (default), 1961, 1972, recap
                       or test
  --drawbars DIGITS    the registration of the manual: nine drawbar
                       positions 0 to 8, 16' first (default 888000000);
                       8 is 0 dB, each step down 3 dB less, 0 off
  --keys KEYS          render: all (default), FROM-TO (downwards when FROM
                       is the higher key) or a list N[,N...] of at most 61;
                       a key is a number 0 to 60 or a name C2 to C7, sharps
                       as C#2 and flats as Db2
  --note SECONDS       render: how long each key is held, 0.01 to 10
                       (default 0.4); 0.1 s of silence follows each key
  --tuning gear|equal  TG frequencies from the tone wheels' gears (default)
                       or equal temperament with A = 440 Hz at TG 46
  --weighting a|none   loudness: A-weighting of IEC 61672 (default) or none

A key sounds the wires of its drawbars: drawbar d (0 is 16') at key k is
wire 64*d + k of the taper table, a sine at the frequency of the wire's TG
with the amplitude gain * level / 255, level being the wire's taper level in
the set. Wires of a key that reach the same TG add in phase; a wire without
a TG is silent. The pedal drawbar is not played.

render writes 48 kHz mono 24-bit sound, each key with a raised-cosine attack
and release of 4 ms. Every file is written at the same gain, at which nine
drawbars at level 255 just reach full scale, so that files can be compared;
only where levels above 255 would clip is a file written softer.

loudness prints per key 10*log10(sum over its TGs of (amplitude * W)^2 / 2),
W being the weighting at the TG's frequency: a sine of amplitude 1 at 1 kHz
is -3.01 dB, a silent key -inf. The levels always have a full stop.

Options of export-setbfree:
  --set S              the set to export: 1955 (default), 1961, 1972, recap
                       or test
  --manuals M          upper, lower or both (default); the pedal is always
                       written

export-setbfree writes osc.taper.k<key>.b<bus>.t<wheel>=<gain> lines:
drawbar d (0 is 16') at key k is setBfree's key k on bus d on the upper
manual and key 64 + k on bus 9 + d on the lower manual; the pedal drawbar at
key k (0 to 31) is key 128 + k on bus 18. The wheel is the wire's TG, the
gain its taper level / 255 with six decimals and a full stop. A wire without
a TG has no line. setBfree plays a key of the file only through its lines.
setBfree 0.8.11 refuses key 0 and bus 0: those entries become comments, so
key 0 keeps setBfree's own taper and the upper 16' is silent on keys 1 to
60 (use --manuals lower to keep setBfree's upper manual as it is). Use the
file with setBfree -c FILE, or config.read=FILE in another .cfg file.

Paths of --generator, -o and INPUT are taken from the current directory, not
from DIR. Numbers follow the decimal separator of the locale (LC_NUMERIC).
Files are replaced as a whole, never left half written.

Examples:
  zr7-taper render -o run.flac
  zr7-taper render --set 1961 --drawbars 008000000 --keys C4-C5 -o c4.wav
  zr7-taper loudness --drawbars 888888888 --weighting none
  zr7-taper export-setbfree --set 1961 --manuals lower -o organ.cfg

Exit status: 0 success, 1 data or file error or a stale file, 2 usage error.
)";

// Names on the command line are taken from the directory the tool was
// started in, also after it has moved into --dir.
void MakeAbsolute(std::optional<std::string>& path)
{
    if (path && !path->empty())
        path = std::filesystem::absolute(*path).string();
}

// Checks what can be checked before any file is touched; raises UsageError.
void CheckRequest(TaperRequest& request)
{
    if (request.Scale) {
        try {
            ScaleFromText(*request.Scale);
        } catch (const DesignerError& error) {
            throw UsageError(ErrorBoxText(error.Message()));
        }
    }
    MakeAbsolute(request.Generator);
    MakeAbsolute(request.Output);
    if (!request.Input.empty())
        request.Input = std::filesystem::absolute(request.Input).string();
    if (request.Dir) {
        const std::string problem = EnterWorkingFolder(*request.Dir);
        if (!problem.empty())
            throw UsageError(problem);
    }
}

// Runs the command; false when "check" found a stale file.
bool RunCommand(const TaperRequest& request, std::ostream& out)
{
    switch (request.Command) {
    case TaperCommand::SaveAll:
        RunSaveAll(request);
        return true;
    case TaperCommand::Save:
        RunSave(request);
        return true;
    case TaperCommand::Check:
        return RunCheck(request, out);
    case TaperCommand::Show:
        RunShow(request, out);
        return true;
    case TaperCommand::Fir:
        RunFir(request);
        return true;
    case TaperCommand::None:
        break;
    }
    return true;
}

bool RunSoundCommand(const SoundRequest& request, std::ostream& out)
{
    if (request.Command == SoundCommand::Render)
        RunRender(request);
    else
        RunLoudness(request, out);
    return true;
}

}  // namespace

int RunTaperTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    ReadDecimalSeparatorFromLocale();
    TaperRequest request;
    std::optional<SoundRequest> sound;
    std::optional<SetBfreeRequest> setBfree;
    try {
        sound = ReadSoundArguments(arguments);
        if (!sound)
            setBfree = ReadSetBfreeArguments(arguments);
        if (!sound && !setBfree)
            request = ReadTaperArguments(arguments);
        if (request.Help) {
            out << kHelp;
            return kExitSuccess;
        }
        if (request.Version) {
            out << kProgramName << " " << ZR7_VERSION << "\n";
            return kExitSuccess;
        }
        CheckRequest(sound ? sound->Folder : setBfree ? setBfree->Folder : request);
    } catch (const UsageError& error) {
        err << kProgramName << ": " << error.what() << "\n"
            << "Try '" << kProgramName << " --help' for more information.\n";
        return kExitUsageError;
    }

    ErrorBox box;
    box.Show = [&err](const std::string&, const std::string& text) { err << kProgramName << ": " << text << "\n"; };
    bool upToDate = true;
    const bool done = RunAction(box, [&] {
        if (sound)
            upToDate = RunSoundCommand(*sound, out);
        else if (setBfree)
            RunExportSetBfree(*setBfree, err);
        else
            upToDate = RunCommand(request, out);
    });
    if (!done)
        return kExitDataError;
    out.flush();
    if (!out) {
        err << kProgramName << ": cannot write to standard output\n";
        return kExitDataError;
    }
    return upToDate ? kExitSuccess : kExitDataError;
}

}  // namespace zr7
