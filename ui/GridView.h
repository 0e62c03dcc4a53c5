#pragma once

#include <QAbstractScrollArea>
#include <QLine>
#include <QPoint>
#include <QStaticText>
#include <QTimer>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/CellTable.h"
#include "ui/Actor.h"

class QLineEdit;
class QPainter;

namespace zr7 {

// A string grid: the view of one CellTable. It draws the header rows and
// columns in the classic look, the cells, the current cell and the selection,
// scrolls vertically only, and turns mouse presses, key moves and in-place
// edits into the table's own user operations, in the order the window's
// handlers rely on. It holds no data of its own besides the column widths.
class GridView : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum class Kind {
        Editable,  // in-place editing; a press on a cell selects it at once
        ReadOnly,  // cells are selected while the button is held; click on release
    };

    static constexpr int kRowHeight = 18;
    static constexpr int kLineWidth = 1;

    GridView(CellTable& table, Kind kind, std::vector<int> columnWidths, QWidget* parent = nullptr);
    ~GridView() override;

    // Runs every user action; bound by the window to DesignerForm::Act.
    void SetActor(Actor actor) { actor_ = std::move(actor); }

    // Runs after the grid has drawn a cell its own way. The painter comes with
    // the grid's font, the cell's text colour as pen and its background colour
    // as brush; its state is restored afterwards.
    using DrawCellHook = std::function<void(QPainter&, int col, int row, const QRect&)>;
    void SetDrawCellHook(DrawCellHook hook) { drawCell_ = std::move(hook); }

    CellTable& Table() const { return table_; }

    // The rectangle of a cell in viewport coordinates, without its grid lines;
    // empty when the cell is not shown.
    QRect CellRect(int col, int row) const;
    // The cell under a viewport point; false outside all cells.
    bool CellAt(const QPoint& pos, int& col, int& row) const;
    // Number of scrollable rows that fit fully below the header rows.
    int VisibleRows() const;

    bool EditorOpen() const { return editorOpen_; }
    QLineEdit* Editor() const { return editor_; }

    // Closes an open editor; its text goes to the table once more as the
    // user's edit, run as an action of its own. False when that action failed.
    bool CloseEditor();

signals:
    // The in-place editor opened on a cell; it has closed after its last
    // edit-text event ran (also when that event failed).
    void editorOpened();
    void editorClosed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnTableChange(TableChange change);
    void OnCellChange(int col, int row);
    void UpdateScrollRange();
    void ScrollIntoView(int row);
    void SetTop(int top);
    int MaxTopRow() const;
    int ColumnWidth(int col) const;
    int ColumnLeft(int col) const;
    int RowTop(int row) const;
    bool IsDataCell(int col, int row) const;
    bool HasFocusWithin() const;

    // The lines of the cells painted so far, drawn after their cells: all
    // lines of one colour in one call.
    struct CellLines {
        std::vector<QLine> fixed;  // grid lines of header cells
        std::vector<QLine> data;   // grid lines of data cells
        std::vector<QLine> light;  // raised edge of header cells, top and left
        std::vector<QLine> dark;   // raised edge of header cells, bottom and right
    };
    void PaintCell(QPainter& painter, int col, int row, const QRect& rect, CellLines& lines);
    // The cells that reach into the area.
    void PaintCells(QPainter& painter, const QRect& area);
    void DrawLines(QPainter& painter, const CellLines& lines) const;
    // A cell's text laid out once in the grid's font, on one line.
    const QStaticText& LaidOut(const std::string& text);

    // In-place editor of the editable grid.
    void OpenEditor(bool selectAll);
    struct EditorEnd {
        int col;
        int row;
        std::string text;
    };
    EditorEnd HideEditor();
    // The closing edit-text event of a hidden editor, then editorClosed,
    // which comes also when the event fails.
    void ReportEditorEnd(const EditorEnd& end);
    void PlaceEditor();
    void SyncEditorText();

    bool MoveByKey(int key, Qt::KeyboardModifiers modifiers);
    void SelectWhileHeld(const QPoint& pos);
    void AutoScrollStep();

    bool Act(const std::function<void()>& action) { return RunWith(actor_, action); }

    CellTable& table_;
    Connection tableChanges_;
    Connection cellChanges_;
    Kind kind_;
    std::vector<int> widths_;
    Actor actor_;
    DrawCellHook drawCell_;

    QLineEdit* editor_ = nullptr;
    bool editorOpen_ = false;
    int editorCol_ = -1;
    int editorRow_ = -1;

    bool selecting_ = false;  // read-only grid: left button held after a press on a data cell
    int heldCol_ = -1;
    int heldRow_ = -1;
    QPoint heldPos_;
    QTimer autoScroll_;

    bool syncingScroll_ = false;
    // The viewport's height as of its last resize.
    int viewportHeight_ = 0;
    // The cells asked to be repainted since the last paint, as one rectangle:
    // one repaint covers all changed cells of an event.
    QRect dirty_;
    // Cell texts laid out for painting; emptied when full or the font changes.
    std::unordered_map<std::string, QStaticText> laidOut_;
};

}  // namespace zr7
