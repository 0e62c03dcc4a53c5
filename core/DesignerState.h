#pragma once

#include <string>
#include <vector>

#include "core/CellTable.h"
#include "core/Controls.h"
#include "core/FileDialog.h"
#include "core/Gestures.h"
#include "core/TableLayout.h"

namespace zr7 {

// Pages of Pages.
inline constexpr int kPageGeneratorLevels = 0;
inline constexpr int kPageTaperingLevels = 1;
inline constexpr int kPageTools = 2;

// Everything the designer holds: the three tables, the values of the controls
// that the logic reads and writes, and the graph interaction values. There is
// no other store; every routine reads its inputs here and writes results back
// here as text.
struct DesignerState {
    DesignerState();
    DesignerState(const DesignerState&) = delete;
    DesignerState& operator=(const DesignerState&) = delete;

    CellTable GeneratorTable{8, 2, 3, 1};
    CellTable TaperTable{8, 2, 0, 1};
    CellTable SettingsTable{2, 13, 1, 1};

    Slider Range1955{25, 150, 70, 0};
    Slider Variance1955{0, 50, 30, 0};
    Slider Range1961{25, 150, 80, 1};
    Slider Variance1961{0, 50, 20, 1};
    Slider RangeRecap{25, 150, 105, 3};
    Slider VarianceRecap{0, 50, 20, 3};

    EditField EditScale1{"0"};
    EditField EditScale2{"0"};
    EditField EditScale3{"0"};
    EditField EditScale4{"0"};
    EditField EditFilterFac{"0"};
    EditField EditTGnum{"0"};
    EditField EditTGlevel{"0"};
    EditField LoadedFileField{"Memo1"};

    CheckBox CheckBoxFilterCorr;

    ComboBox ComboBoxShowSet{{"1955", "1961", "1972", "Recapped", "Test Levels"}, 2};
    ComboBox ComboBoxDrawbarSelect{{"Drawbar 16'", "Drawbar 5 1/3'", "Drawbar 8'", "Drawbar 4'",
                                    "Drawbar 2 2/3'", "Drawbar 2'", "Drawbar 1 3/5'", "Drawbar 1 1/3'",
                                    "Drawbar 1'", "Pedal 16'", "Show All"},
                                   10};

    PageControl Pages{{"Generator Levels", "Tapering Levels", "Tools"}, kPageTaperingLevels};

    // "Coeffiients" is the filter text users have always seen; kept as it is.
    FileDialog OpenDialog{FileDialog::Kind::Open, "Excel CSV|*.csv|Coeffiients COE|*.coe|All files (*.*)|*.*"};
    FileDialog SaveDialog{FileDialog::Kind::Save, "DAT Tapering Data|*.DAT|CSV Generator/Wiring Data|*.CSV|all|*.*"};
    // The exports have a save dialog of their own, so that the filter it
    // shows never changes the one the taper saves remember. Each export
    // gives it its format's title, filter and name before it is shown.
    FileDialog ExportDialog{FileDialog::Kind::Save, ""};
    // The recording to measure: a sound file of the kinds libsndfile reads.
    FileDialog RecordingDialog{FileDialog::Kind::Open,
                               "Sound files|*.wav;*.flac;*.ogg;*.oga;*.opus;*.aif;*.aiff;*.aifc;*.caf;*.w64;*.rf64;"
                               "*.au;*.snd;*.mp3|All files (*.*)|*.*"};

    // The cell edit or drag the user is in the middle of.
    Gestures UserGestures;

    int SelectedSet = 0;
    int SelectedTg = 0;
    int HoverX = 0;
    int DragY = 0;

    // True once the last reset has filled the controls from the settings
    // file; shutdown writes the settings file only then, so that a failed
    // reset never replaces the user's values with design values.
    bool SettingsApplied = false;

    // The six sliders in the order of settings rows 1 to 6.
    std::vector<Slider*> SettingsSliders();
    // The five fields in the order of settings rows 7 to 11.
    std::vector<EditField*> SettingsFields();
};

}  // namespace zr7
