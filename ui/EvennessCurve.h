#pragma once

#include <QString>
#include <QWidget>
#include <array>

#include "sound/KeyNames.h"

namespace zr7 {

// The evenness of the taper as a curve in the level graph's style: each
// key's A-weighted level in dB, left to right from C2 to C7, for the set to
// hear (A, in the graph's set colour) and the comparison set (B, in its
// reference grey). The scale fits both curves; silent keys are left out.
class EvennessCurve : public QWidget {
    Q_OBJECT

public:
    using Levels = std::array<double, kKeyCount>;

    explicit EvennessCurve(QWidget* parent = nullptr);

    // The curves with their legends ("A 1955"), drawn at the next paint.
    void SetCurves(const Levels& a, const QString& legendA, const Levels& b, const QString& legendB);
    const Levels& CurveA() const { return a_; }
    const Levels& CurveB() const { return b_; }

    // Where a key's point lies; tests and the picture agree through it.
    int KeyX(int key) const;
    int LevelY(double db) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void FitScale();

    Levels a_{};
    Levels b_{};
    QString legendA_;
    QString legendB_;
    double bottom_ = -40;
    double top_ = -20;
    double step_ = 5;
};

}  // namespace zr7
