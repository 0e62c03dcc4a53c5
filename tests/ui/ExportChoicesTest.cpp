// The window's choices of an export's options, built from the format's
// declarations: the command line's options, each at its default, what each
// choice does said beside it, and the settings the export takes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <string>
#include <vector>

#include "application/SetBfreeExport.h"
#include "core/DesignerState.h"
#include "core/FileDialog.h"
#include "core/TableLayout.h"
#include "files/FilesTestSupport.h"
#include "ui/DesignerForm.h"
#include "ui/ExportChoices.h"
#include "ui/UiFonts.h"
#include "ui/UiTestApp.h"

namespace zr7 {
namespace {

// Checks the choices widget against the format's own declarations. googletest builds a new fixture
// for each test, so a choice changed in one test does not carry over into the next.
class ExportChoicesTest : public ::testing::Test {
protected:
    template <typename Widget>
    Widget* Child(const char* name)
    {
        // Both the object name and the widget type have to match. A miss is recorded without
        // ending the test and null goes back to the caller, so a test that must not go on needs an
        // ASSERT of its own.
        auto* widget = choices.findChild<Widget*>(QString::fromUtf8(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    static std::vector<std::string> Items(const QComboBox& box)
    {
        std::vector<std::string> items;
        for (int i = 0; i < box.count(); ++i)
            items.push_back(box.itemText(i).toStdString());
        return items;
    }

    // Declared first because members are built in this order: a QWidget needs the application to
    // exist, and the choices are built from the format.
    QApplication& application = zr7test::UiTestApp();
    const ExportFormat& format = SetBfreeFormat();
    ExportChoices choices{format};
};

TEST_F(ExportChoicesTest, OffersEveryOptionOfTheFormatAtItsDefault)
{
    // One row for each of the four options: manuals, upper 16', pedal and level.
    EXPECT_EQ(choices.size(), QSize(ExportChoices::kWidth, 4 * ExportChoices::kRowHeight));
    const struct {
        const char* box;
        const char* label;
        std::vector<std::string> items;
        const char* current;
        bool editable;
    } cases[] = {
        {"ComboBoxExportManuals", "Manuals:", {"upper", "lower", "both"}, "both", false},
        {"ComboBoxExportUpper16", "Upper 16':", {"pedal-bus", "channel-swap", "none"}, "pedal-bus", false},
        {"ComboBoxExportLevel", "Level:", {"setbfree", "taper"}, "setbfree", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        const QComboBox* box = Child<QComboBox>(c.box);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Items(*box), c.items);
        EXPECT_EQ(box->currentText().toStdString(), c.current);
        EXPECT_EQ(box->isEditable(), c.editable);
        // The label's object name follows from the box's: "ComboBoxExportLevel" gives
        // "LabelExportLevel". Renaming only one of the two breaks this lookup.
        const QString label = QString::fromUtf8(c.box).replace("ComboBoxExport", "LabelExport");
        EXPECT_EQ(choices.findChild<QLabel*>(label)->text().toStdString(), c.label);
    }
    ASSERT_NE(Child<QCheckBox>("CheckBoxExportPedal"), nullptr);
    EXPECT_FALSE(Child<QCheckBox>("CheckBoxExportPedal")->isChecked());
    // An unchecked box stays in the settings with an empty text; it is not left out.
    EXPECT_EQ(choices.Settings(),
              (ExportSettings{{"manuals", "both"}, {"upper-16", "pedal-bus"}, {"pedal", ""}, {"level", "setbfree"}}));
    // What the default route does with the upper 16' is said where it is chosen.
    EXPECT_EQ(choices.HintOf("upper-16").toStdString(), format.Options[1].ChoiceHints[0]);
    EXPECT_EQ(choices.HintOf("pedal").toStdString(), "setBfree's own pedal plays");
}

TEST_F(ExportChoicesTest, EachChoiceSaysWhatItDoesAndReachesTheSettings)
{
    QSignalSpy changed(&choices, &ExportChoices::Changed);
    // On a box that is not editable, setCurrentText only picks a listed item, so the text here has
    // to match one exactly.
    Child<QComboBox>("ComboBoxExportUpper16")->setCurrentText("channel-swap");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(choices.Settings().at("upper-16"), "channel-swap");
    EXPECT_EQ(choices.HintOf("upper-16").toStdString(),
              "Silent; channel 1 plays the lower manual instead, 16' included, without percussion, programs or -U");
    Child<QComboBox>("ComboBoxExportManuals")->setCurrentText("upper");
    // Only the part that points to the upper 16' choice is pinned; the rest of the hint may be
    // reworded.
    EXPECT_NE(choices.HintOf("manuals").indexOf("16' as chosen below"), -1);

    Child<QCheckBox>("CheckBoxExportPedal")->setChecked(true);
    EXPECT_EQ(choices.Settings().at("pedal"), "on");
    EXPECT_EQ(choices.HintOf("pedal").toStdString(),
              "The pedal drawbar's taper on setBfree's pedal 16'; its pedal 8' is silenced");

    // A gain in dB is typed; a text the option does not take is not, and
    // gives way to the last one taken when the typing ends.
    QComboBox* level = Child<QComboBox>("ComboBoxExportLevel");
    // Sets the text as typing does, without ending the edit: the setting has to follow at once,
    // before any editingFinished.
    level->setEditText("-3.5");
    EXPECT_EQ(choices.Settings().at("level"), "-3.5");
    EXPECT_EQ(choices.HintOf("level").toStdString(), "A gain in dB on the taper levels / 255, -60 to 60");
    // Taken after the accepted text, so that the refused "-3.5x" has to leave the count as it is.
    const int before = changed.count();
    level->setEditText("-3.5x");
    EXPECT_EQ(choices.Settings().at("level"), "-3.5");
    EXPECT_EQ(changed.count(), before);
    // Emitted by hand because no key press or change of focus ends the typing here.
    emit level->lineEdit()->editingFinished();
    EXPECT_EQ(level->currentText().toStdString(), "-3.5");
    // On an editable box this replaces the typed text, so a listed word has to be accepted after a
    // number as well.
    level->setCurrentText("taper");
    EXPECT_EQ(choices.Settings().at("level"), "taper");
}

// Each hint is said in full: at the hint's font and width it fits its row.
TEST_F(ExportChoicesTest, EveryHintFitsItsRow)
{
    QLabel probe;
    // Font, wrapping and width decide the height together. Without word wrap a long hint would be
    // measured as a single line and pass at any length.
    probe.setFont(SmallFont());
    probe.setWordWrap(true);
    for (const ExportOption& option : format.Options) {
        // A copy, since the hint for other texts is added to it and the format is const.
        std::vector<std::string> hints = option.ChoiceHints;
        if (!option.OtherHint.empty())
            hints.push_back(option.OtherHint);
        for (const std::string& hint : hints) {
            SCOPED_TRACE(hint);
            probe.setText(QString::fromStdString(hint));
            EXPECT_LE(probe.heightForWidth(ExportChoices::kHintWidth), ExportChoices::kRowHeight);
        }
    }
}

// "Export for setBfree..." takes the window's choices.
TEST_F(ExportChoicesTest, TheWindowsExportTakesTheChoices)
{
    // The folder comes first so that it is destroyed last, after the object that works on its
    // path.
    testing::TempFolder folder;
    testing::WorkingDirectory here{folder.Path()};
    DesignerForm form;
    CellTable& taper = form.State.TaperTable;
    // Rows count from 0, so the table needs one more than the index of the row written below.
    taper.SetRowCount(TaperRow(0, 1) + 1);
    taper.SetCell(kTgColumn, TaperRow(0, 1), "14");
    taper.SetCell(SetColumn(kSet1955), TaperRow(0, 1), "255");
    form.State.SelectedSet = kSet1955;
    // Stands in for the user: it names the file and accepts, so no dialog opens.
    form.State.ExportDialog.Run = [&](FileDialog& dialog) {
        dialog.FileName = folder / "organ.cfg";
        return true;
    };
    Child<QComboBox>("ComboBoxExportUpper16")->setCurrentText("none");
    Child<QComboBox>("ComboBoxExportLevel")->setCurrentText("taper");
    // The form gets a copy of the fixture's settings, so both choices above have to be made before
    // this line.
    form.SetBfreeExportSettings = choices.Settings();
    EXPECT_EQ(form.ExportSetBfreeClick(),
              "Set 1955 exported for setBfree to organ.cfg; 1 entry left as comments, since setBfree refuses key 0 "
              "and bus 0: key 0 keeps setBfree's own taper, and the upper 16' is silent on keys 1 to 60");
    const std::string text = testing::ReadBytes(folder / "organ.cfg");
    // The line breaks on both sides pin the whole line, "# " included, so the entry cannot also
    // pass as an active one. The level cell's 255 comes out as 255 / 255 = 1.000000.
    EXPECT_NE(text.find("\n# osc.taper.k1.b0.t14=1.000000\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace zr7
