/*
 * Checks the layer that ties plain model objects to Qt widgets. A typical test binds a model to a
 * real widget, writes to the model to see the widget follow, then simulates input on the widget
 * and reads the model back, with counters telling the two directions apart. Whether a program's
 * write also runs the model's own handler differs by control, and the tests pin that down. The
 * others check the drawing box's picture and mouse coordinates, and how a file dialog's filter
 * text, index and default extension are turned into Qt's terms.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

#include "core/Controls.h"
#include "ui/ControlBindings.h"
#include "ui/DrawingBoxWidget.h"
#include "ui/FileDialogBinding.h"
#include "UiTestApp.h"

namespace zr7 {
namespace {

// Counts the user actions a binding runs; a program's write to a model must
// show in the widget without running one, and a user's change must run
// exactly one with one notification of the model.
class BindingTest : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is constructed, so this runs ahead
    // of the test bodies.
    BindingTest() { zr7test::UiTestApp(); }

    // Runs the action at once, so a test can check the model right after the input. The lambda
    // reaches the counter through this, so it does not matter that actions is declared below it.
    Actor actor = [this](const std::function<void()>& action) {
        ++actions;
        action();
        return true;
    };
    int actions = 0;
    // Raised by the handlers that the tests install on their models, not by the actor; comparing
    // it with actions shows who caused a change.
    int notified = 0;
};

// Delivers a key press straight to the widget, so no window has to be shown or active. A line edit
// inserts the event's text, not its key code: a character key needs text, while Backspace works
// without it.
void SendKey(QWidget* widget, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

TEST_F(BindingTest, SliderFollowsModelAndEveryUserStepSetsThePosition)
{
    Slider model(25, 150, 70, 0);
    QScrollBar bar;
    BindSlider(bar, model, actor);
    // Assigned after BindSlider on purpose: the bar must still follow the model once the program
    // has set its own handler.
    model.OnChange = [this](Slider&) { ++notified; };
    EXPECT_EQ(bar.minimum(), 25);
    EXPECT_EQ(bar.maximum(), 150);
    EXPECT_EQ(bar.value(), 70);
    EXPECT_EQ(bar.singleStep(), 1);
    EXPECT_EQ(bar.pageStep(), 1);

    model.SetPosition(200);  // the program: clamped, shown, one notification, no user action
    EXPECT_EQ(bar.value(), 150);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(actions, 0);

    // Both steps are 1, so the clamped 150 goes to 149 and then 148. Each step adds one action and
    // one notification, on top of the one from SetPosition.
    bar.triggerAction(QAbstractSlider::SliderSingleStepSub);  // arrow click
    bar.triggerAction(QAbstractSlider::SliderPageStepSub);    // click beside the thumb
    EXPECT_EQ(model.Position(), 148);
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(actions, 2);

    // With the slider down, setting its position acts as a drag, and each of the two positions
    // must arrive as an action of its own: 2 + 2 = 4.
    bar.setSliderDown(true);  // thumb dragged: every position on the way
    bar.setSliderPosition(100);
    bar.setSliderPosition(101);
    EXPECT_EQ(model.Position(), 101);
    EXPECT_EQ(actions, 4);

    model.SetEnabled(false);
    EXPECT_FALSE(bar.isEnabled());
}

TEST_F(BindingTest, EditAndMemoShowTheModelAndTypingSetsTheText)
{
    EditField field("0");
    EditField memoModel("Memo1");
    field.OnChange = [this] { ++notified; };
    QLineEdit edit;
    QPlainTextEdit memo;
    BindEdit(edit, field, actor);
    // The memo takes no actor: it is read-only, so changes come from the model alone.
    BindMemo(memo, memoModel);
    EXPECT_EQ(edit.text(), "0");
    EXPECT_EQ(memo.toPlainText(), "Memo1");
    EXPECT_TRUE(memo.isReadOnly());

    edit.setFocus();
    // Puts the caret behind the "0" without selecting it. The keys then give "05" and "0" again:
    // two edits and two notifications, although the text ends as it began.
    edit.end(false);
    SendKey(&edit, Qt::Key_5, "5");
    SendKey(&edit, Qt::Key_Backspace);
    EXPECT_EQ(field.Text(), "0");
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(actions, 2);

    field.SetText("1,25");
    memoModel.SetText("C:/levels/GeneratorLevels.csv");
    EXPECT_EQ(edit.text(), "1,25");
    EXPECT_EQ(memo.toPlainText(), "C:/levels/GeneratorLevels.csv");
    EXPECT_EQ(actions, 2);
}

// A single-line edit ends pasted text at its first line break, so no cell or
// settings text can hold one (it would split a row of a written file).
TEST_F(BindingTest, PastedTextEndsAtItsFirstLineBreak)
{
    struct Case {
        const char* before;
        int caret;
        const char* pasted;
        const char* after;
    };
    // In the second case the caret stands between a and b: "x" goes in, everything from the first
    // break on is dropped, and the b behind the caret stays, giving "axb". A paste that starts
    // with a break inserts nothing.
    const Case cases[] = {
        {"", 0, "1.05\r\n2", "1.05"},
        {"ab", 1, "x\ny\nz", "axb"},
        {"7", 1, "\r\n", "7"},
        {"", 0, "1\r2", "1"},
        {"", 0, "12.5", "12.5"},
    };
    for (const Case& c : cases) {
        EditField field(c.before);
        QLineEdit edit;
        BindEdit(edit, field, actor);
        // Must follow BindEdit, which fills in the model's text, since setting a line edit's text
        // moves the caret to its end.
        edit.setCursorPosition(c.caret);
        edit.insert(QString::fromLatin1(c.pasted));
        EXPECT_EQ(field.Text(), c.after) << c.pasted;
        EXPECT_EQ(edit.text().toStdString(), c.after) << c.pasted;
    }
}

// Unlike the combo box and the page control, a program's SetChecked does run the model's handler,
// here OnClick; it only bypasses the actor. Hence two notifications but one action.
TEST_F(BindingTest, CheckBoxClickSetsTheModelProgramStateIsOnlyShown)
{
    CheckBox model;
    model.OnClick = [this] { ++notified; };
    QCheckBox box;
    BindCheckBox(box, model, actor);
    box.click();
    EXPECT_TRUE(model.Checked());
    EXPECT_EQ(notified, 1);
    model.SetChecked(false);
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(actions, 1);
}

TEST_F(BindingTest, ComboBoxOnlyAUserPickNotifies)
{
    ComboBox model({"1955", "1961", "1972", "Recapped", "Test Levels"}, 2);
    model.OnChange = [this] { ++notified; };
    QComboBox combo;
    BindComboBox(combo, model, actor);
    ASSERT_EQ(combo.count(), 5);
    EXPECT_EQ(combo.itemText(3), "Recapped");
    EXPECT_EQ(combo.currentIndex(), 2);

    model.SetItemIndex(-1);  // no item chosen stays possible
    EXPECT_EQ(combo.currentIndex(), -1);
    model.SetItemIndex(4);
    EXPECT_EQ(combo.currentIndex(), 4);
    EXPECT_EQ(notified, 0);

    // On the closed list, Up moves from item 4 to item 3. This is the first change that notifies;
    // the two program writes above stayed silent.
    SendKey(&combo, Qt::Key_Up);  // the user picks the item above
    EXPECT_EQ(model.ItemIndex(), 3);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(actions, 1);
}

TEST_F(BindingTest, PageControlUserSwitchNotifiesProgramSwitchDoesNot)
{
    PageControl model({"Generator Levels", "Tapering Levels", "Tools"}, 1);
    model.OnChange = [this] { ++notified; };
    QTabWidget tabs;
    // The pages come before the binding because index 1 can only be shown once its page exists. Qt
    // also makes the first page added current, which could otherwise reach the model as a switch.
    // The tab widget takes ownership of the pages.
    for (const std::string& caption : model.Captions())
        tabs.addTab(new QWidget, QString::fromStdString(caption));
    BindPageControl(tabs, model, actor);
    EXPECT_EQ(tabs.currentIndex(), 1);

    model.SetTabIndex(0);
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_EQ(notified, 0);

    tabs.tabBar()->setCurrentIndex(2);  // what a click on the tab does
    EXPECT_EQ(model.TabIndex(), 2);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(actions, 1);
}

TEST_F(BindingTest, ModelForgetsItsViewWhenTheWidgetGoes)
{
    // Declared outside the block so that the model outlives the widget. Destroying the edit must
    // empty the OnViewChange callback that BindEdit installed, or the next SetText would call into
    // a dead object.
    EditField field("0");
    {
        QLineEdit edit;
        BindEdit(edit, field, actor);
        ASSERT_TRUE(field.OnViewChange);
    }
    EXPECT_FALSE(field.OnViewChange);
    field.SetText("2");  // must not reach the destroyed widget
}

TEST_F(BindingTest, DrawingBoxShowsItsCopyAndReportsTheMouseInGraphPixels)
{
    DrawingBoxWidget box;
    box.resize(481, 297);
    EXPECT_EQ(box.cursor().shape(), Qt::CrossCursor);

    QImage graph(481, 297, QImage::Format_RGB32);
    graph.fill(Qt::black);
    box.ShowImage(graph);
    graph.fill(Qt::white);  // the graph draws on: the box keeps what it was given
    EXPECT_EQ(box.Image().pixelColor(10, 10), QColor(Qt::black));
    // Image() shows what the box stores, grab() what it paints; both must be unaffected by later
    // drawing in the caller's image.
    EXPECT_EQ(box.grab().toImage().pixelColor(10, 10), QColor(Qt::black));
    box.ShowImage(graph);  // into the picture it holds already
    graph.fill(Qt::red);
    EXPECT_EQ(box.grab().toImage().pixelColor(10, 10), QColor(Qt::white));

    std::vector<std::string> seen;
    QObject::connect(&box, &DrawingBoxWidget::mouseMoved, [&](bool left, int x, int y) {
        seen.push_back("move " + std::to_string(left) + " " + std::to_string(x) + "," + std::to_string(y));
    });
    QObject::connect(&box, &DrawingBoxWidget::mouseReleased,
                     [&](int x, int y) { seen.push_back("up " + std::to_string(x) + "," + std::to_string(y)); });
    // Follows Qt's convention: button is the one that caused the event, held the ones down
    // afterwards. A move therefore has no button, and a release no longer lists the released one.
    const auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(pos), box.mapToGlobal(QPointF(pos)), button, held, Qt::NoModifier);
        QApplication::sendEvent(&box, &event);
    };
    send(QEvent::MouseMove, {5, 6}, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseMove, {-3, 400}, Qt::NoButton, Qt::LeftButton);  // captured: outside the box
    send(QEvent::MouseButtonRelease, {7, 8}, Qt::RightButton, Qt::NoButton);
    // The move's flag comes from the held left button, coordinates outside the box are passed on
    // unclamped, and releasing the right button is reported like any other release.
    EXPECT_EQ(seen, (std::vector<std::string>{"move 0 5,6", "move 1 -3,400", "up 7,8"}));
}

// Under a fractional display scale the pointer sits between pixels: the graph
// gets the pixel it is in, never the next one that rounding would give.
TEST_F(BindingTest, DrawingBoxReportsThePixelAFractionalPointerIsIn)
{
    DrawingBoxWidget box;
    box.resize(481, 297);
    std::vector<std::string> seen;
    const auto record = [&](const char* what, int x, int y) {
        seen.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    QObject::connect(&box, &DrawingBoxWidget::mouseMoved, [&](bool, int x, int y) { record("move", x, y); });
    QObject::connect(&box, &DrawingBoxWidget::mouseReleased, [&](int x, int y) { record("up", x, y); });
    const auto send = [&](QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, pos, box.mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(&box, &event);
    };
    send(QEvent::MouseMove, {23.6, 0.6}, Qt::NoButton, Qt::NoButton);
    // Coordinates must be rounded down, not cut toward zero: -0.4 gives -1 and the -1.5 below
    // gives -2, where cutting would give 0 and -1.
    send(QEvent::MouseMove, {-0.4, 122.5}, Qt::NoButton, Qt::LeftButton);  // captured, left of the box
    send(QEvent::MouseButtonRelease, {28.99, -1.5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(seen, (std::vector<std::string>{"move 23,0", "move -1,122", "up 28,-2"}));
}

// At twice the display scale every graph pixel fills a 2 x 2 block of device
// pixels of its own colour: scaled without blurring.
TEST_F(BindingTest, DrawingBoxScalesThePictureByWholePixels)
{
    // Pixels with an odd x + y are white and the others take a colour from their position, so
    // blurring or a shift by one pixel changes the result.
    QImage picture(481, 297, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, (x + y) % 2 ? 0xFFFFFF : qRgb(x % 256, y % 256, 0x10));
    DrawingBoxWidget box;
    box.resize(481, 297);
    box.ShowImage(picture);

    QImage screen(962, 594, QImage::Format_RGB32);
    // Makes the 962 x 594 device pixels count as 481 x 297 logical ones, so the box fills the
    // whole image at scale 2.
    screen.setDevicePixelRatio(2);
    // Black does not occur in the picture, whose coloured pixels have blue 0x10, so any device
    // pixel left unpainted counts as wrong.
    screen.fill(Qt::black);
    box.render(&screen);
    int wrong = 0;
    // Device pixel (5, 7), for example, must match picture pixel (2, 3). Counting the differences
    // gives one failure message instead of one for each pixel.
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            wrong += screen.pixel(x, y) != picture.pixel(x / 2, y / 2);
    EXPECT_EQ(wrong, 0);
}

TEST(FileDialogBindingTest, FilterTextBecomesQtFiltersAndIndexes)
{
    // The text alternates descriptions and patterns. "*.*" becomes Qt's "*", semicolons between
    // patterns become spaces, and a last description without a pattern is dropped.
    EXPECT_EQ(QtNameFilters("Excel CSV|*.csv|Coeffiients COE|*.coe|All files (*.*)|*.*"),
              (QStringList{"Excel CSV (*.csv)", "Coeffiients COE (*.coe)", "All files (*.*) (*)"}));
    EXPECT_EQ(QtNameFilters("Text|*.txt;*.csv|odd"), (QStringList{"Text (*.txt *.csv)"}));
    EXPECT_TRUE(QtNameFilters("").isEmpty());

    struct IndexCase {
        int filterIndex, entries, entry;
    };
    // The filter index counts from 1 and the entry from 0, so 3 gives entry 2; indexes outside 1
    // to 3 fall back to the first entry.
    for (const IndexCase& c : {IndexCase{0, 3, 0}, IndexCase{1, 3, 0}, IndexCase{2, 3, 1}, IndexCase{3, 3, 2},
                               IndexCase{4, 3, 0}, IndexCase{-1, 3, 0}})
        EXPECT_EQ(FilterEntry(c.filterIndex, c.entries), c.entry) << c.filterIndex;

    EXPECT_EQ(DefaultSuffix("*.csv"), "csv");
    EXPECT_EQ(DefaultSuffix(".dat"), "dat");
    EXPECT_EQ(DefaultSuffix("coe"), "coe");
    EXPECT_EQ(DefaultSuffix("*.*"), "");
    EXPECT_EQ(DefaultSuffix(""), "");
}

// The filter list shows each entry's description as the window gives it; the
// entry chosen by the filter index is selected.
TEST(FileDialogBindingTest, FilterListShowsTheDescriptionsAlone)
{
    // These tests use no fixture, so the application needed by the dialog is set up here.
    zr7test::UiTestApp();
    struct Case {
        FileDialog::Kind kind;
        const char* filter;
        int filterIndex;
        QStringList shown;
        QString selected;
    };
    const Case cases[] = {
        {FileDialog::Kind::Open, "Excel CSV|*.csv|Coeffiients COE|*.coe|All files (*.*)|*.*", 3,
         {"Excel CSV", "Coeffiients COE", "All files (*.*)"}, "All files (*.*)"},
        {FileDialog::Kind::Save, "DAT Tapering Data|*.DAT|CSV Generator/Wiring Data|*.CSV|all|*.*", 0,
         {"DAT Tapering Data", "CSV Generator/Wiring Data", "all"}, "DAT Tapering Data"},
    };
    for (const Case& c : cases) {
        FileDialog model(c.kind, c.filter);
        model.FilterIndex = c.filterIndex;
        QFileDialog dialog;
        SetUpQtFileDialog(dialog, model);
        // This is the object name of the filter list inside Qt's own dialog. It is found only if
        // that dialog's widgets have been built, so the check below must stop the test before the
        // pointer is used.
        auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        QStringList shown;
        for (int i = 0; i < types->count(); ++i)
            shown << types->itemText(i);
        // "All files (*.*)" keeps its brackets because they belong to the description; only the
        // pattern added for Qt is hidden.
        EXPECT_EQ(shown, c.shown) << c.filter;
        EXPECT_EQ(types->currentText(), c.selected) << c.filter;
    }
}

}  // namespace
}  // namespace zr7
