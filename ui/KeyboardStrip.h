#pragma once

#include <QWidget>
#include <cstdint>
#include <map>

namespace zr7 {

// The manual's 61 keys, C2 to C7, drawn as a piano keyboard with the octave
// names on the C keys. The mouse holds the key under it while its button is
// down (moving to another key moves the note there); with the keyboard focus,
// the computer keyboard plays as ComputerKeyStep lays it out, any number of
// keys at once, its bottom row from C3 on, or an octave lower or higher for
// each Page Down or Page Up. Keys sounding (set by the owner) are drawn
// pressed.
class KeyboardStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWhiteKeyWidth = 15;
    static constexpr int kWhiteKeyCount = 36;

    explicit KeyboardStrip(QWidget* parent = nullptr);
    ~KeyboardStrip() override;

    // The keys drawn pressed, as bits 0 to 60.
    void SetSounding(uint64_t keys);
    uint64_t Sounding() const { return sounding_; }

    // Lets go of every key the mouse or the computer keyboard holds.
    void ReleaseAll();

    // The key under a point of the strip, or -1.
    int KeyAt(const QPoint& point) const;
    // The middle of a key's visible part, where a click plays it.
    QPoint KeyCentre(int key) const;

signals:
    // A key 0 to 60 goes down or up, from the mouse or the computer keyboard.
    void keyDown(int key);
    void keyUp(int key);
    // The space bar: the owner switches between the sets A and B.
    void switchSets();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect KeyRect(int key) const;
    void MouseToKey(int key);
    // The key a computer key plays, or -1.
    int ComputerKeyOf(const QKeyEvent& event) const;
    void ComputerKeyUp(int step);
    void WatchReleases(bool watch);

    uint64_t sounding_ = 0;
    int mouseKey_ = -1;
    // The key the bottom row's Z plays: C3 at first.
    int firstComputerKey_ = 12;
    // The computer keys held, by their step, with the key each one plays:
    // a key lets go of the note it started, even after an octave shift.
    std::map<int, int> computerKeys_;
    bool watchingReleases_ = false;
};

}  // namespace zr7
