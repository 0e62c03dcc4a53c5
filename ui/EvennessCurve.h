#pragma once

#include <QColor>
#include <QLine>
#include <QPixmap>
#include <QPolygonF>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

#include "sound/KeyNames.h"
#include "ui/SmallPrint.h"

class QPainter;

namespace zr7 {

// The evenness of the taper as a curve in the level graph's style: each
// key's A-weighted level in dB, left to right from C2 to C7, for the set to
// hear (A, in the graph's set colour), the comparison set (B, in its
// reference grey) and, where there is one, a measured recording (in a colour
// of its own). The scale fits all curves; silent keys are left out.
//
// The pointer over the curve names the key under it and its levels in place
// of the legends, and marks the key; the key a run plays is marked too. The
// labels round the plot are laid out so that none covers another.
class EvennessCurve : public QWidget {
    Q_OBJECT

public:
    using Levels = std::array<double, kKeyCount>;

    explicit EvennessCurve(QWidget* parent = nullptr);

    // The curves with their legends ("A 1955"), drawn at the next paint.
    void SetCurves(const Levels& a, const QString& legendA, const Levels& b, const QString& legendB);
    const Levels& CurveA() const { return a_; }
    const Levels& CurveB() const { return b_; }

    // A measured curve beside the two sets', with its legend; nothing is
    // drawn of it while none of its keys has a level.
    void SetMeasuredCurve(const Levels& levels, const QString& legend);
    const Levels& MeasuredCurve() const { return measured_; }

    // The key a run plays now, marked on the curve; -1 for none.
    void SetRunKey(int key);
    int RunKey() const { return runKey_; }

    // The key under the pointer, or -1, and what the readout says of it
    // ("C4  A 1955 −12.3 dB  B 1972 silent"); empty without a key.
    int HoverKey() const { return hoverKey_; }
    QString Readout() const;

    // Where a key's point lies; tests and the picture agree through it.
    int KeyX(int key) const;
    int LevelY(double db) const;
    // The key a column of the widget belongs to, or -1 beside the plot.
    int KeyAtX(int x) const;
    // The dB of the lowest and highest scale line, and between lines.
    double ScaleBottom() const;
    double ScaleTop() const;
    double ScaleStep() const;

    // A text drawn round the plot, where it lies: the dB labels, the octave
    // names, the title and the legends, or the readout in their place.
    struct Label {
        QRect Rect;
        QString Text;
    };
    std::vector<Label> Labels() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // A text laid out once, with its place and colour.
    struct Text {
        SmallPrint LaidOut;
        QRect Rect;
        QColor Colour;
    };
    // A curve's lines between neighbouring keys that both sound, and its
    // points.
    struct Plot {
        std::vector<QPolygonF> Runs;
        std::vector<QPointF> Points;
        QColor Colour;
    };
    // What the picture needs for the present size and curves, worked out
    // when either changes.
    struct CurveLayout {
        bool Valid = false;
        // Only the curves' points moved since it was valid.
        bool OnlyPlotsStale = false;
        QSize Size;
        int Left = 0;
        double Bottom = -40;
        double Top = -20;
        double Step = 5;
        // The size the labels and grid were laid out for.
        QSize ScaleSize;
        std::vector<QLine> MinorLines;
        std::vector<QLine> MajorLines;
        std::vector<Text> Labels;
        std::vector<Text> Legends;
        // The legends name the measured curve.
        bool WithMeasured = false;
        std::vector<Plot> Plots;
    };
    const CurveLayout& Layout() const;
    int XOf(const CurveLayout& layout, int key) const;
    int YOf(const CurveLayout& layout, double db) const;
    void FitScale(CurveLayout& layout) const;
    void LayOutScale(CurveLayout& layout) const;
    void LayOutPlots(CurveLayout& layout) const;
    // Texts set right-aligned in the top row, in their colours.
    std::vector<Text> TopRow(const std::vector<std::pair<QString, QColor>>& parts) const;
    std::vector<std::pair<QString, QColor>> ReadoutParts() const;
    // The legends, or the readout while the pointer names a key.
    const std::vector<Text>& TopRowTexts() const;
    void DrawBackground(QPainter& painter) const;
    const QPixmap& Background() const;
    bool HasMeasured() const;
    // Repaints the widget.
    void Changed();
    // Repaints what changed from the levels before to those after, each
    // pair a curve's; the top row's texts were drawn in topRowBefore.
    void CurvesMoved(const std::vector<std::pair<const Levels*, const Levels*>>& curves, bool sameLegends,
                     const QRegion& topRowBefore);
    // Where the top row's texts are drawn, the legends or the readout.
    QRegion TopRowRegion() const;
    void SetHoverKey(int key);
    QRect MarkerRect(int key) const;
    QRect HoverRect(int key) const;

    Levels a_{};
    Levels b_{};
    Levels measured_{};
    QString legendA_;
    QString legendB_;
    QString legendMeasured_;
    int runKey_ = -1;
    int hoverKey_ = -1;
    mutable CurveLayout layout_;
    // The readout of the key under the pointer, laid out when it changes.
    mutable int readoutKey_ = -1;
    mutable std::vector<Text> readout_;
    mutable QPixmap background_;
    // The background of the scale as it stands has been painted once.
    mutable bool backgroundDrawn_ = false;
};

}  // namespace zr7
