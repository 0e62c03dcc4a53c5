#pragma once

#include <QWidget>
#include <array>

#include "core/TableLayout.h"
#include "sound/Registration.h"
#include "ui/SmallPrint.h"

class QPainter;

namespace zr7 {

// The manual's nine drawbars, 16′ to 1′, in one widget drawn in the level
// graph's style: each a bar in its drawbar's graph colour, pulled out
// downwards as on the organ from 0 (in) to 8 (all out), its handle at the
// end showing the position; the scale 0 to 8 beside them, the footages
// below and under them a line naming the drawbar law.
//
// A press or drag on a bar sets it to the position under the pointer, the
// wheel over a bar moves it a step (up pushes it in). With the keyboard
// focus Left and Right choose a bar (framed), Up and Down move it, the
// digits 0 to 8 set it.
class DrawbarBank : public QWidget {
    Q_OBJECT

public:
    using DrawbarPositions = std::array<int, kManualDrawbarCount>;
    static constexpr int kLastPosition = kFullDrawbarPosition;

    explicit DrawbarBank(QWidget* parent = nullptr);

    // Shows the positions (clamped to 0 to 8) without drawbarChanged.
    void SetPositions(const DrawbarPositions& positions);
    const DrawbarPositions& Positions() const { return positions_; }

    // The law the positions sound with, drawn small under the bars.
    void SetLawText(const QString& text);
    QString LawText() const { return law_.Text(); }

    // The tooltip of a bar: its footage and position.
    QString ToolTip(int drawbar) const;

    // The bar that the keys move.
    int ChosenDrawbar() const { return chosen_; }

    // Where a bar's handle lies at a position: a press there sets it. Tests
    // and the picture agree through it.
    QPoint HandleCentre(int drawbar, int position) const;
    // The column a bar takes, where the pointer reaches it.
    QRect BarColumn(int drawbar) const;

    QSize sizeHint() const override { return {230, 140}; }

signals:
    // The user moved a drawbar; SetPositions does not emit it.
    void drawbarChanged(int drawbar, int position);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The bank's geometry for its present size, worked out when it changes.
    struct BankLayout {
        QSize Size;
        int Top = 0;
        int Step = 0;
        int HandleHeight = 0;
        int HandleWidth = 0;
        int ShaftWidth = 0;
        int Pitch = 0;
        int NamesTop = 0;
        int LawTop = 0;
    };
    const BankLayout& Layout() const;
    int DrawbarAt(const QPoint& point) const;
    int PositionAt(int y) const;
    // A footage laid out in its parts: the whole feet and, where there is
    // one, the fraction's digits, drawn small.
    struct Footage {
        SmallPrint Whole;
        SmallPrint Numerator;
        SmallPrint Denominator;
    };
    void DrawFootage(QPainter& painter, const Footage& footage, int middle, int top) const;
    void UserSets(int drawbar, int position);
    void Describe();

    DrawbarPositions positions_{};
    int chosen_ = 0;
    int dragged_ = -1;
    int wheelAngle_ = 0;
    mutable BankLayout layout_;
    // Laid out once: the digits 0 to 8 (the scale and the handles), the
    // footages and the law.
    std::array<SmallPrint, kLastPosition + 1> digits_;
    std::array<Footage, kManualDrawbarCount> footages_;
    SmallPrint slash_;
    SmallPrint prime_;
    SmallPrint law_;
};

}  // namespace zr7
