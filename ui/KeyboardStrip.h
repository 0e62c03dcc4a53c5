#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

#include "sound/KeyNames.h"
#include "ui/SmallPrint.h"

namespace zr7 {

// The manual's 61 keys, C2 to C7, drawn as a piano keyboard with the octave
// names on the C keys. The mouse holds the key under it while its button is
// down (moving to another key moves the note there); with Hold on, a click
// latches a key instead, until a second click on it. With the keyboard focus
// the computer keyboard plays as ComputerKeyStep lays it out, any number of
// keys at once, its bottom row from FirstComputerKey on; the strip then draws
// a focus frame, underlines the keys it plays and marks the octave names its
// two rows start on. Escape lets go of every key and asks for all sound to
// end. Keys sounding (set by the owner) are drawn pressed.
//
// A computer key that holds a note belongs to the strip until its release,
// wherever the keyboard focus goes meanwhile, in a dialog too: its repeated
// presses (and the release and press pairs of X11's auto-repeat) reach no
// other control, and its release ends the note. The note ends at once when
// another program takes the keyboard.
class KeyboardStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWhiteKeyWidth = 15;
    static constexpr int kWhiteKeyCount = 36;

    explicit KeyboardStrip(QWidget* parent = nullptr, int whiteKeyWidth = kWhiteKeyWidth);
    ~KeyboardStrip() override;

    // The width of a white key in pixels; the keys take kWhiteKeyCount of
    // them and one pixel more. Their height is the strip's.
    void SetWhiteKeyWidth(int width);
    int WhiteKeyWidth() const { return whiteKeyWidth_; }
    static constexpr int KeysWidth(int whiteKeyWidth) { return kWhiteKeyCount * whiteKeyWidth + 1; }

    // The keys drawn pressed, as bits 0 to 60.
    void SetSounding(uint64_t keys);
    uint64_t Sounding() const { return sounding_; }

    // Hold: a click on a key latches it (keyDown) until a second click on it
    // (keyUp); a drag moves no note. Turning Hold off lets go of the latched
    // keys. The computer keyboard plays as ever.
    void SetHold(bool hold);
    bool Hold() const { return hold_; }
    // The keys latched by Hold, as bits 0 to 60.
    uint64_t Latched() const { return latched_; }

    // The key the bottom row's Z plays; Page Up and Page Down move it by an
    // octave. C3 at first.
    int FirstComputerKey() const { return firstComputerKey_; }

    // Lets go of every key the mouse, Hold or the computer keyboard holds. A
    // computer key still down stays the strip's until its release.
    void ReleaseAll();

    // The key under a point of the strip, or -1.
    int KeyAt(const QPoint& point) const;
    // The middle of a key's visible part, where a click plays it.
    QPoint KeyCentre(int key) const;

signals:
    // A key 0 to 60 goes down or up, from the mouse, Hold or the computer
    // keyboard; every keyDown is followed by its keyUp.
    void keyDown(int key);
    void keyUp(int key);
    // The space bar: the owner switches between the sets A and B.
    void switchSets();
    // Escape: the owner ends every sound (the strip has let go of its own
    // keys before).
    void allOff();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The keys' rectangles and edges for the strip's present height, worked
    // out when the size or key width changes.
    struct KeyLayout {
        int Height = -1;
        std::array<QRect, kKeyCount> Keys{};
        QRect WhiteArea;
        std::vector<QLine> Edges;
    };
    const KeyLayout& Layout() const;

    // A computer key that holds a note, by the place it was pressed at; Key
    // is -1 once the note has been let go while the key is still down.
    struct HeldComputerKey {
        unsigned int Place;
        int Key;
    };

    void MouseToKey(int key);
    void ToggleLatch(int key);
    void ReleaseLatched();
    // The step a computer key plays from the bottom row's Z, or -1; keys
    // with Ctrl, Alt or Meta play nothing.
    int ComputerKeyOf(const QKeyEvent& event) const;
    bool UsesKey(const QKeyEvent& event) const;
    void ComputerKeyDown(const QKeyEvent& event, int step);
    // Index into computerKeys_ of the key an event comes from, or -1.
    int HeldIndex(const QKeyEvent& event) const;
    void ComputerKeyUp(int index);
    void SilenceComputerKeys();
    void ForgetComputerKeys();
    void WatchKeys(bool watch);
    static void LayOutOctaveNames(std::array<SmallPrint, 6>& names, bool bold);

    int whiteKeyWidth_;
    mutable KeyLayout layout_;
    // The octave names C2 to C7, laid out once: plain, and bold where a row
    // of the computer keyboard starts (once the strip has had the focus).
    std::array<SmallPrint, 6> octaveNames_;
    std::array<SmallPrint, 6> boldOctaveNames_;

    uint64_t sounding_ = 0;
    bool hold_ = false;
    uint64_t latched_ = 0;
    int mouseKey_ = -1;
    int firstComputerKey_ = 12;
    std::vector<HeldComputerKey> computerKeys_;
    bool watchingKeys_ = false;
};

}  // namespace zr7
