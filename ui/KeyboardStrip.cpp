#include "ui/KeyboardStrip.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "graph/Colours.h"
#include "sound/KeyNames.h"
#include "ui/ComputerKeys.h"
#include "ui/QtText.h"
#include "ui/UiFonts.h"

namespace zr7 {

namespace {

constexpr int kKeysPerOctave = 12;
constexpr int kWhitePerOctave = 7;
// The white key at or left of each semitone of an octave, and whether the
// semitone is a black key.
constexpr int kWhiteOf[kKeysPerOctave] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr bool kIsBlack[kKeysPerOctave] = {false, true, false, true, false, false,
                                           true,  false, true, false, true, false};
constexpr int kBlackKeyWidth = 9;

bool IsBlack(int key)
{
    return kIsBlack[key % kKeysPerOctave];
}

int WhiteIndex(int key)
{
    return key / kKeysPerOctave * kWhitePerOctave + kWhiteOf[key % kKeysPerOctave];
}

uint64_t Bit(int key)
{
    return uint64_t{1} << key;
}

// X11 and Wayland report a key's place as its scan code; elsewhere (and for
// keys a program sends) the typed key serves.
bool ScanCodesArePlaces(const QKeyEvent& event)
{
    static const bool placesKnown =
        QGuiApplication::platformName() == "xcb" || QGuiApplication::platformName().startsWith("wayland");
    return placesKnown && event.nativeScanCode() != 0;
}

}  // namespace

KeyboardStrip::KeyboardStrip(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

KeyboardStrip::~KeyboardStrip()
{
    WatchReleases(false);
}

QRect KeyboardStrip::KeyRect(int key) const
{
    const int whiteHeight = height() - 1;
    const int white = WhiteIndex(key);
    if (!IsBlack(key))
        return QRect(white * kWhiteKeyWidth, 0, kWhiteKeyWidth + 1, whiteHeight + 1);
    const int blackHeight = whiteHeight * 5 / 8;
    return QRect((white + 1) * kWhiteKeyWidth - kBlackKeyWidth / 2, 0, kBlackKeyWidth, blackHeight);
}

int KeyboardStrip::KeyAt(const QPoint& point) const
{
    for (int key = 0; key < kKeyCount; ++key) {
        if (IsBlack(key) && KeyRect(key).contains(point))
            return key;
    }
    for (int key = 0; key < kKeyCount; ++key) {
        if (!IsBlack(key) && KeyRect(key).adjusted(0, 0, -1, 0).contains(point))
            return key;
    }
    return -1;
}

QPoint KeyboardStrip::KeyCentre(int key) const
{
    const QRect rect = KeyRect(key);
    // A white key's lower part, below the black keys beside it.
    return IsBlack(key) ? rect.center() : QPoint(rect.center().x(), rect.bottom() - 6);
}

void KeyboardStrip::SetSounding(uint64_t keys)
{
    if (keys == sounding_)
        return;
    sounding_ = keys;
    update();
}

void KeyboardStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(kKeyEdge);
    painter.setFont(UiFont(9, false));
    for (int key = 0; key < kKeyCount; ++key) {
        if (IsBlack(key))
            continue;
        const QRect r = KeyRect(key).adjusted(0, 0, -1, -1);
        painter.fillRect(r, (sounding_ & Bit(key)) != 0 ? kPressedWhiteKey : kWhiteKey);
        painter.drawRect(r);
        if (key % kKeysPerOctave == 0) {
            painter.setPen(kOctaveName);
            painter.drawText(r.adjusted(0, 0, 0, -2), Qt::AlignHCenter | Qt::AlignBottom, ToQt(KeyName(key)));
            painter.setPen(kKeyEdge);
        }
    }
    for (int key = 0; key < kKeyCount; ++key) {
        if (!IsBlack(key))
            continue;
        const QRect r = KeyRect(key);
        painter.fillRect(r, (sounding_ & Bit(key)) != 0 ? kPressedBlackKey : kBlackKey);
    }
    if (hasFocus()) {
        // The keys the computer keyboard reaches, underlined.
        const int last = std::min(firstComputerKey_ + 31, kKeyCount - 1);
        const int left = KeyRect(firstComputerKey_).left() + 1;
        const int right = KeyRect(last).right() - 1;
        painter.fillRect(QRect(QPoint(left, height() - 2), QPoint(right, height() - 1)), kPressedBlackKey);
    }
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

void KeyboardStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        MouseToKey(KeyAt(event->position().toPoint()));
}

void KeyboardStrip::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) != 0 && mouseKey_ >= 0)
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

void KeyboardStrip::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        const int shifted = firstComputerKey_ + (event->key() == Qt::Key_PageUp ? 12 : -12);
        firstComputerKey_ = std::clamp(shifted, 0, kKeyCount - 1);
        update();
        return;
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            emit switchSets();
        return;
    }
    const int step = ComputerKeyOf(*event);
    if (step < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->isAutoRepeat() || computerKeys_.count(step) != 0)
        return;
    const int key = firstComputerKey_ + step;
    if (key >= kKeyCount)
        return;
    computerKeys_[step] = key;
    WatchReleases(true);
    emit keyDown(key);
}

void KeyboardStrip::keyReleaseEvent(QKeyEvent* event)
{
    const int step = ComputerKeyOf(*event);
    if (step < 0 || event->isAutoRepeat()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    ComputerKeyUp(step);
}

void KeyboardStrip::ComputerKeyUp(int step)
{
    const auto held = computerKeys_.find(step);
    if (held == computerKeys_.end())
        return;
    const int key = held->second;
    computerKeys_.erase(held);
    if (computerKeys_.empty())
        WatchReleases(false);
    emit keyUp(key);
}

// A computer key held here is let go wherever its release goes: the focus
// may have moved on (to another page's control) while it was held. When the
// window loses the keyboard altogether no release will come, so all go.
void KeyboardStrip::WatchReleases(bool watch)
{
    if (watch == watchingReleases_ || !qApp)
        return;
    watchingReleases_ = watch;
    if (watch)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool KeyboardStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease && watched != this) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int step = key->isAutoRepeat() ? -1 : ComputerKeyOf(*key);
        if (step >= 0 && computerKeys_.count(step) != 0) {
            ComputerKeyUp(step);
            return true;
        }
    } else if (event->type() == QEvent::ApplicationDeactivate ||
               (event->type() == QEvent::WindowDeactivate && watched == window())) {
        while (!computerKeys_.empty())
            ComputerKeyUp(computerKeys_.begin()->first);
    }
    return QWidget::eventFilter(watched, event);
}

void KeyboardStrip::ReleaseAll()
{
    MouseToKey(-1);
    while (!computerKeys_.empty())
        ComputerKeyUp(computerKeys_.begin()->first);
}

}  // namespace zr7
