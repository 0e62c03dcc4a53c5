#pragma once

#include <QString>
#include <QWidget>

class QStatusBar;
class QTabWidget;

namespace zr7 {

class DrawingBoxWidget;
class GridView;
class TForm5;

// The designer's one window: every control at its fixed place, bound to its
// model in the form's state, the grids' draw-cell hooks, the file dialogs,
// the error box, the graph's paint surface and the buttons' handlers. Each
// widget's object name is its control name ("StringGridGeneratorLevels",
// "EditScale1", ...). The client area is fixed at 801 x 700.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 801;
    static constexpr int kClientHeight = 700;

    explicit MainWindow(TForm5& form, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The hint the status bar shows with the pointer over the widget: its own
    // hint, else that of the nearest container with one, whether or not the
    // control is enabled. Empty where none has a hint.
    static QString HintFor(const QWidget* widget);
    // The hint a control was given (empty for none).
    static QString OwnHint(const QWidget* widget);

    QString StatusText() const;
    // Shows a note in the status bar until the first hint replaces it.
    void ShowNote(const QString& note);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildTablesArea();
    void BuildSliderArea();
    void BuildGraphArea();
    void BuildSaveArea();
    void BindModels();
    void BindForm();
    void SetTabOrder();
    void ShowHint(const QWidget* widget);

    TForm5& form_;
    QTabWidget* pages_ = nullptr;
    GridView* generatorGrid_ = nullptr;
    GridView* taperGrid_ = nullptr;
    GridView* settingsGrid_ = nullptr;
    DrawingBoxWidget* drawingBox_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
};

}  // namespace zr7
