#include "ui/KeyboardStrip.h"

#include "ui/DetectableAutoRepeat.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <bit>

#include "graph/Colours.h"
#include "ui/ComputerKeys.h"
#include "ui/PixelLines.h"
#include "ui/QtText.h"
#include "ui/SmallPrint.h"

namespace zr7 {

namespace {

constexpr int kKeysPerOctave = 12;
constexpr int kWhitePerOctave = 7;
// The white key at or left of each semitone of an octave, and whether the
// semitone is a black key.
constexpr int kWhiteOf[kKeysPerOctave] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr bool kIsBlack[kKeysPerOctave] = {false, true, false, true, false, false,
                                           true,  false, true, false, true, false};
// The computer keyboard's two rows reach 32 keys from the bottom row's Z.
constexpr int kComputerKeySteps = 32;

bool IsBlack(int key)
{
    return kIsBlack[key % kKeysPerOctave];
}

// Counts white keys from the strip's left end; a black key gives the white one on its left. Key 43
// is octave 43 / 12 = 3 and semitone 7, so 3 * 7 + 4 = 25; key 60 gives 35, the last of the 36.
int WhiteIndex(int key)
{
    return key / kKeysPerOctave * kWhitePerOctave + kWhiteOf[key % kKeysPerOctave];
}

// The shifted 1 has to be 64 bits wide, as keys run up to 60, past what an int can be shifted by.
uint64_t Bit(int key)
{
    return uint64_t{1} << key;
}

// A black key three fifths of a white one wide: 9 pixels beside 15.
int BlackKeyWidth(int whiteKeyWidth)
{
    return (whiteKeyWidth * 3 + 2) / 5;
}

// X11 and Wayland report a key's place as its scan code; elsewhere (and for
// keys a program sends) the typed key serves.
bool ScanCodesArePlaces(const QKeyEvent& event)
{
    static const bool placesKnown =
        QGuiApplication::platformName() == "xcb" || QGuiApplication::platformName().startsWith("wayland");
    return placesKnown && event.nativeScanCode() != 0;
}

// Where a key lies on the keyboard, whatever modifiers come with it: its
// release must find the note its press started even when Shift or Ctrl went
// down in between.
unsigned int PlaceOf(const QKeyEvent& event)
{
    constexpr unsigned int kScanCodeFlag = 0x80000000u;
    return ScanCodesArePlaces(event) ? (event.nativeScanCode() | kScanCodeFlag) : static_cast<unsigned int>(event.key());
}

bool IsPlainKey(const QKeyEvent& event, int key)
{
    return event.key() == key && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

KeyboardStrip::KeyboardStrip(QWidget* parent, int whiteKeyWidth) : QWidget(parent), whiteKeyWidth_(whiteKeyWidth)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    LayOutOctaveNames(octaveNames_, false);
}

// The bold names wait for the strip's first focus, when they are first
// drawn.
void KeyboardStrip::LayOutOctaveNames(std::array<SmallPrint, 6>& names, bool bold)
{
    for (int octave = 0; octave < static_cast<int>(names.size()); ++octave)
        names[static_cast<size_t>(octave)] = SmallPrint(ToQt(KeyName(octave * kKeysPerOctave)), bold);
}

KeyboardStrip::~KeyboardStrip()
{
    WatchKeys(false);
}

void KeyboardStrip::SetWhiteKeyWidth(int width)
{
    if (width == whiteKeyWidth_ || width < 2)
        return;
    whiteKeyWidth_ = width;
    layout_.Height = -1;
    update();
}

const KeyboardStrip::KeyLayout& KeyboardStrip::Layout() const
{
    if (layout_.Height == height())
        return layout_;
    KeyLayout& l = layout_;
    l.Height = height();
    const int w = whiteKeyWidth_;
    const int whiteHeight = height() - 1;
    const int blackWidth = BlackKeyWidth(w);
    const int blackHeight = whiteHeight * 5 / 8;
    for (int key = 0; key < kKeyCount; ++key) {
        const int white = WhiteIndex(key);
        l.Keys[static_cast<size_t>(key)] =
            IsBlack(key) ? QRect((white + 1) * w - blackWidth / 2, 0, blackWidth, blackHeight)
                         : QRect(white * w, 0, w + 1, whiteHeight + 1);
    }
    // Each white key is outlined; neighbours share their edge.
    const int right = kWhiteKeyCount * w;
    l.WhiteArea = QRect(0, 0, right, whiteHeight);
    l.Edges.clear();
    l.Edges.emplace_back(0, 0, right, 0);
    l.Edges.emplace_back(0, whiteHeight, right, whiteHeight);
    for (int white = 0; white <= kWhiteKeyCount; ++white)
        l.Edges.emplace_back(white * w, 0, white * w, whiteHeight);
    return l;
}

int KeyboardStrip::KeyAt(const QPoint& point) const
{
    const KeyLayout& l = Layout();
    for (int key = 0; key < kKeyCount; ++key) {
        if (IsBlack(key) && l.Keys[static_cast<size_t>(key)].contains(point))
            return key;
    }
    for (int key = 0; key < kKeyCount; ++key) {
        if (!IsBlack(key) && l.Keys[static_cast<size_t>(key)].adjusted(0, 0, -1, 0).contains(point))
            return key;
    }
    return -1;
}

QPoint KeyboardStrip::KeyCentre(int key) const
{
    const QRect rect = Layout().Keys[static_cast<size_t>(key)];
    // A white key's lower part, below the black keys beside it.
    return IsBlack(key) ? rect.center() : QPoint(rect.center().x(), rect.bottom() - 6);
}

void KeyboardStrip::SetSounding(uint64_t keys)
{
    uint64_t changed = keys ^ sounding_;
    if (changed == 0)
        return;
    sounding_ = keys;
    // Only the keys that went down or came up are drawn again; a white
    // key's rectangle holds all it draws, under the black keys beside it
    // too, which are drawn again over it.
    const KeyLayout& l = Layout();
    QRegion keysChanged;
    for (; changed != 0; changed &= changed - 1)
        keysChanged += l.Keys[static_cast<size_t>(std::countr_zero(changed))];
    update(keysChanged);
}

void KeyboardStrip::paintEvent(QPaintEvent*)
{
    const KeyLayout& l = Layout();
    QPainter painter(this);
    const QRect keys(0, 0, l.WhiteArea.width() + 1, height());
    if (keys != rect()) {
        painter.fillRect(rect(), palette().window());
    }
    painter.fillRect(l.WhiteArea, kWhiteKey);
    for (int key = 0; key < kKeyCount; ++key) {
        if (!IsBlack(key) && (sounding_ & Bit(key)) != 0)
            painter.fillRect(l.Keys[static_cast<size_t>(key)].adjusted(0, 0, -1, -1), kPressedWhiteKey);
    }
    DrawPixelLines(painter, l.Edges, kKeyEdge);

    // The octave names, and with the focus the names of the keys the
    // computer keyboard's rows start on in the underline's colour.
    const bool focused = hasFocus();
    if (focused && boldOctaveNames_[0].Text().isEmpty())
        LayOutOctaveNames(boldOctaveNames_, true);
    for (int octave = 0; octave < static_cast<int>(octaveNames_.size()); ++octave) {
        const int key = octave * kKeysPerOctave;
        const bool rowStart = focused && (key == firstComputerKey_ || key == firstComputerKey_ + kKeysPerOctave);
        const SmallPrint& name = (rowStart ? boldOctaveNames_ : octaveNames_)[static_cast<size_t>(octave)];
        const QRect r = l.Keys[static_cast<size_t>(key)].adjusted(0, 0, -1, -3);
        const QSizeF size = name.Size();
        painter.setPen(rowStart ? kPressedBlackKey : kOctaveName);
        name.Draw(painter, QPointF(r.left() + (r.width() - size.width()) / 2, r.bottom() + 1 - size.height()));
    }
    for (int key = 0; key < kKeyCount; ++key) {
        if (IsBlack(key))
            painter.fillRect(l.Keys[static_cast<size_t>(key)], (sounding_ & Bit(key)) != 0 ? kPressedBlackKey : kBlackKey);
    }
    if (!focused)
        return;
    // The keys the computer keyboard reaches, underlined inside the frame.
    const int last = std::min(firstComputerKey_ + kComputerKeySteps - 1, kKeyCount - 1);
    const int left = l.Keys[static_cast<size_t>(firstComputerKey_)].left() + 2;
    const int right = l.Keys[static_cast<size_t>(last)].right() - 2;
    painter.fillRect(QRect(QPoint(left, height() - 5), QPoint(right, height() - 4)), kPressedBlackKey);
    // The focus frame, two pixels wide round the keys, in the colour the
    // style outlines a focused field with.
    const QColor frame = palette().color(QPalette::Highlight);
    const QRect inner = keys.adjusted(2, 2, -2, -2);
    painter.fillRect(QRect(keys.left(), keys.top(), keys.width(), 2), frame);
    painter.fillRect(QRect(keys.left(), inner.bottom() + 1, keys.width(), 2), frame);
    painter.fillRect(QRect(keys.left(), inner.top(), 2, inner.height()), frame);
    painter.fillRect(QRect(inner.right() + 1, inner.top(), 2, inner.height()), frame);
}

// ---- Mouse ---------------------------------------------------------------------

void KeyboardStrip::MouseToKey(int key)
{
    if (key == mouseKey_)
        return;
    const int before = mouseKey_;
    mouseKey_ = key;
    if (before >= 0)
        emit keyUp(before);
    if (key >= 0)
        emit keyDown(key);
}

void KeyboardStrip::ToggleLatch(int key)
{
    if (key < 0)
        return;
    latched_ ^= Bit(key);
    if ((latched_ & Bit(key)) != 0)
        emit keyDown(key);
    else
        emit keyUp(key);
}

void KeyboardStrip::ReleaseLatched()
{
    while (latched_ != 0) {
        const int key = std::countr_zero(latched_);
        latched_ &= ~Bit(key);
        emit keyUp(key);
    }
}

void KeyboardStrip::SetHold(bool hold)
{
    if (hold == hold_)
        return;
    hold_ = hold;
    if (!hold)
        ReleaseLatched();
}

void KeyboardStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int key = KeyAt(event->position().toPoint());
    if (hold_)
        ToggleLatch(key);
    else
        MouseToKey(key);
}

void KeyboardStrip::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) != 0 && mouseKey_ >= 0 && !hold_)
        MouseToKey(KeyAt(event->position().toPoint()));
}

void KeyboardStrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        MouseToKey(-1);
}

// ---- Computer keyboard -----------------------------------------------------------

int KeyboardStrip::ComputerKeyOf(const QKeyEvent& event) const
{
    if ((event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0)
        return -1;
    const std::optional<int> step = ComputerKeyStep(event.key(), event.nativeScanCode(), ScanCodesArePlaces(event));
    return step ? *step : -1;
}

// The keys the strip acts on while it has the focus; no shortcut takes them
// from it.
bool KeyboardStrip::UsesKey(const QKeyEvent& event) const
{
    return ComputerKeyOf(event) >= 0 || IsPlainKey(event, Qt::Key_Space) || IsPlainKey(event, Qt::Key_Escape) ||
           IsPlainKey(event, Qt::Key_PageUp) || IsPlainKey(event, Qt::Key_PageDown);
}

bool KeyboardStrip::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && UsesKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void KeyboardStrip::keyPressEvent(QKeyEvent* event)
{
    if (IsPlainKey(*event, Qt::Key_PageUp) || IsPlainKey(*event, Qt::Key_PageDown)) {
        const int shifted = firstComputerKey_ + (event->key() == Qt::Key_PageUp ? 12 : -12);
        firstComputerKey_ = std::clamp(shifted, 0, kKeyCount - 1);
        update();
        return;
    }
    if (IsPlainKey(*event, Qt::Key_Space)) {
        if (!event->isAutoRepeat())
            emit switchSets();
        return;
    }
    if (IsPlainKey(*event, Qt::Key_Escape)) {
        if (!event->isAutoRepeat()) {
            ReleaseAll();
            emit allOff();
        }
        return;
    }
    const int step = ComputerKeyOf(*event);
    if (step < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (!event->isAutoRepeat() && HeldIndex(*event) < 0)
        ComputerKeyDown(*event, step);
}

void KeyboardStrip::ComputerKeyDown(const QKeyEvent& event, int step)
{
    const int key = firstComputerKey_ + step;
    if (key >= kKeyCount)
        return;
    AskForDetectableAutoRepeat();
    computerKeys_.push_back({PlaceOf(event), key});
    WatchKeys(true);
    emit keyDown(key);
}

int KeyboardStrip::HeldIndex(const QKeyEvent& event) const
{
    const unsigned int place = PlaceOf(event);
    for (size_t index = 0; index < computerKeys_.size(); ++index) {
        if (computerKeys_[index].Place == place)
            return static_cast<int>(index);
    }
    return -1;
}

void KeyboardStrip::ComputerKeyUp(int index)
{
    const int key = computerKeys_[static_cast<size_t>(index)].Key;
    computerKeys_.erase(computerKeys_.begin() + index);
    if (computerKeys_.empty())
        WatchKeys(false);
    if (key >= 0)
        emit keyUp(key);
}

// The notes end; the keys stay the strip's until they come up.
void KeyboardStrip::SilenceComputerKeys()
{
    for (HeldComputerKey& held : computerKeys_) {
        const int key = held.Key;
        held.Key = -1;
        if (key >= 0)
            emit keyUp(key);
    }
}

void KeyboardStrip::ForgetComputerKeys()
{
    while (!computerKeys_.empty())
        ComputerKeyUp(static_cast<int>(computerKeys_.size()) - 1);
}

// While a computer key is down the strip watches every key event of the
// application, wherever the focus went, in any of its windows: the window's
// own delivery, the shortcut check before it and each widget the event would
// reach.
void KeyboardStrip::WatchKeys(bool watch)
{
    if (watch == watchingKeys_ || !qApp)
        return;
    watchingKeys_ = watch;
    if (watch)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool KeyboardStrip::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        // Presses of a key held here, auto-repeated or not, go nowhere; a
        // shortcut override is taken, so that no shortcut fires on them.
        if (HeldIndex(*static_cast<QKeyEvent*>(event)) >= 0) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int index = HeldIndex(*key);
        if (index >= 0) {
            // An auto-repeated release comes paired with the next press.
            if (!key->isAutoRepeat())
                ComputerKeyUp(index);
            return true;
        }
        break;
    }
    case QEvent::ApplicationDeactivate:
        // Another program has the keyboard: no release will come. (A window
        // of this one that takes it, a dialog, gets the release.)
        ForgetComputerKeys();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void KeyboardStrip::ReleaseAll()
{
    MouseToKey(-1);
    ReleaseLatched();
    SilenceComputerKeys();
}

}  // namespace zr7
