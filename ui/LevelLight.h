#pragma once

#include <QTimer>
#include <QWidget>

namespace zr7 {

// A small round light, dark until flashed: each Flash lights it red, and it
// stays lit for kLitMilliseconds after the last one, then goes dark. The
// owner gives its hint.
class LevelLight : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLitMilliseconds = 1000;

    explicit LevelLight(QWidget* parent = nullptr);

    void Flash();
    bool Lit() const { return lit_; }

    QSize sizeHint() const override { return {12, 12}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void SetLit(bool lit);

    QTimer darken_;
    bool lit_ = false;
};

}  // namespace zr7
