#include "ui/GridView.h"
#include "ui/ControlBindings.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "graph/Colours.h"
#include "ui/QtText.h"

namespace zr7 {

namespace {

constexpr int kPitch = GridView::kRowHeight + GridView::kLineWidth;
constexpr int kDefaultColumnWidth = 64;
constexpr int kAutoScrollMs = 60;
// Distinct texts kept laid out: a few screens full of cells.
constexpr size_t kLaidOutLimit = 4096;


}  // namespace

GridView::GridView(CellTable& table, Kind kind, std::vector<int> columnWidths, QWidget* parent)
    : QAbstractScrollArea(parent), table_(table), kind_(kind), widths_(std::move(columnWidths))
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setTracking(true);

    editor_ = new QLineEdit(viewport());
    editor_->setObjectName("InplaceEditor");
    editor_->setFrame(false);
    editor_->setFocusPolicy(Qt::ClickFocus);  // reached by the grid, not by the tab key
    editor_->setTextMargins(0, 0, 0, 0);  // the line edit's own 2 px put the text where the cell shows it
    editor_->hide();
    editor_->installEventFilter(this);
    connect(editor_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!editorOpen_)
            return;
        const int col = editorCol_;
        const int row = editorRow_;
        const std::string value = KeepSingleLine(*editor_, text).toStdString();
        Act([this, col, row, &value] { table_.UserSetEditText(col, row, value); });
    });

    autoScroll_.setInterval(kAutoScrollMs);
    connect(&autoScroll_, &QTimer::timeout, this, [this] { AutoScrollStep(); });

    // The table outlives its view (shutdown still writes cells): the
    // connections end with the view.
    tableChanges_ = table_.OnViewChange.Connect([this](TableChange change) { OnTableChange(change); });
    cellChanges_ = table_.OnCellChange.Connect([this](int col, int row) { OnCellChange(col, row); });
    UpdateScrollRange();
}

GridView::~GridView() = default;

// --- geometry ---------------------------------------------------------------

int GridView::ColumnWidth(int col) const
{
    if (col >= 0 && static_cast<size_t>(col) < widths_.size())
        return widths_[static_cast<size_t>(col)];
    return kDefaultColumnWidth;
}

int GridView::ColumnLeft(int col) const
{
    int x = 0;
    for (int c = 0; c < col; ++c)
        x += ColumnWidth(c) + kLineWidth;
    return x;
}

int GridView::RowTop(int row) const
{
    const int fixed = table_.FixedRows();
    if (row < fixed)
        return row * kPitch;
    if (row < table_.TopRow())
        return -1;
    return (fixed + row - table_.TopRow()) * kPitch;
}

QRect GridView::CellRect(int col, int row) const
{
    if (col < 0 || col >= table_.ColCount() || row < 0 || row >= table_.RowCount())
        return {};
    // The row first: of a long table most rows are out of sight.
    const int top = RowTop(row);
    if (top < 0 || top >= viewport()->height())
        return {};
    const int left = ColumnLeft(col);
    if (left >= viewport()->width())
        return {};
    return QRect(left, top, ColumnWidth(col), kRowHeight);
}

bool GridView::CellAt(const QPoint& pos, int& col, int& row) const
{
    if (pos.x() < 0 || pos.y() < 0)
        return false;
    const int fixedHeight = table_.FixedRows() * kPitch;
    if (pos.y() < fixedHeight)
        row = pos.y() / kPitch;
    else
        row = table_.TopRow() + (pos.y() - fixedHeight) / kPitch;
    if (row >= table_.RowCount())
        return false;
    int x = 0;
    for (int c = 0; c < table_.ColCount(); ++c) {
        x += ColumnWidth(c) + kLineWidth;
        if (pos.x() < x) {
            col = c;
            return true;
        }
    }
    return false;
}

int GridView::VisibleRows() const
{
    const int avail = viewport()->height() - table_.FixedRows() * kPitch;
    return std::max(1, (avail + kLineWidth) / kPitch);
}

int GridView::MaxTopRow() const
{
    return std::max(table_.FixedRows(), table_.RowCount() - VisibleRows());
}

bool GridView::IsDataCell(int col, int row) const
{
    return col >= table_.FixedCols() && col < table_.ColCount() && row >= table_.FixedRows() &&
           row < table_.RowCount();
}

bool GridView::HasFocusWithin() const
{
    return hasFocus() || editor_->hasFocus();
}

// --- scrolling --------------------------------------------------------------

void GridView::UpdateScrollRange()
{
    const int fixed = table_.FixedRows();
    const int maxTop = MaxTopRow();
    const int top = std::clamp(table_.TopRow(), fixed, maxTop);
    // The range change may clamp the bar's value; the table's top row, read
    // above, is what counts. (The bar's signals must flow: the scroll area
    // shows or hides the bar on its range change.)
    syncingScroll_ = true;
    verticalScrollBar()->setRange(0, maxTop - fixed);
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(VisibleRows());
    syncingScroll_ = false;
    SetTop(top);
}

void GridView::SetTop(int top)
{
    const int fixed = table_.FixedRows();
    top = std::clamp(top, fixed, MaxTopRow());
    table_.SetTopRow(top);
    if (verticalScrollBar()->value() != top - fixed)
        verticalScrollBar()->setValue(top - fixed);
    PlaceEditor();
    viewport()->update();
}

void GridView::scrollContentsBy(int, int)
{
    // The bar moved (thumb dragged, arrows, wheel or SetTop): the view follows.
    if (syncingScroll_)
        return;
    table_.SetTopRow(table_.FixedRows() + verticalScrollBar()->value());
    PlaceEditor();
    viewport()->update();
}

void GridView::ScrollIntoView(int row)
{
    if (row < table_.FixedRows() || row >= table_.RowCount())
        return;
    int top = table_.TopRow();
    const int visible = VisibleRows();
    if (row < top)
        top = row;
    else if (row >= top + visible)
        top = row - visible + 1;
    SetTop(top);
}

void GridView::resizeEvent(QResizeEvent* event)
{
    // Called for the view's resizes and its viewport's alike.
    QAbstractScrollArea::resizeEvent(event);
    viewportHeight_ = viewport()->height();
    UpdateScrollRange();
}

// --- model changes ----------------------------------------------------------

void GridView::OnTableChange(TableChange change)
{
    // The program moving the current cell away from an open editor closes it
    // with its edit-text event, as a key would, inside the program's write: an
    // error there stops the running action.
    switch (change) {
    case TableChange::Leaving:
        if (editorOpen_)
            ReportEditorEnd(HideEditor());
        break;
    case TableChange::Cells:
        SyncEditorText();
        viewport()->update();
        break;
    case TableChange::Layout:
        UpdateScrollRange();
        viewport()->update();
        break;
    case TableChange::Current:
        ScrollIntoView(table_.Row());
        viewport()->update();
        break;
    case TableChange::Selection:
        viewport()->update();
        break;
    case TableChange::RepaintNow:
        // Drawn with the rest of the event's changes, in its one repaint: a
        // handler asks for it several times in a row (selection, reset).
        viewport()->update();
        break;
    }
}

void GridView::OnCellChange(int col, int row)
{
    if (editorOpen_ && col == editorCol_ && row == editorRow_)
        SyncEditorText();
    // A load or a recalculation of a long table changes cells by the
    // hundred thousand, nearly all of them out of sight: those are told
    // apart by their row alone.
    const int top = RowTop(row);
    if (top < 0 || top >= viewportHeight_)
        return;
    const QRect rect = CellRect(col, row);
    if (rect.isEmpty())
        return;
    // The cell with its grid lines right of and below it, as far as it is
    // shown: a paint covers no more than the view, so a part outside it would
    // never be painted and would keep the cell's later changes from asking
    // for a paint.
    const QRect area = rect.adjusted(0, 0, kLineWidth, kLineWidth) & viewport()->rect();
    if (dirty_.contains(area))
        return;
    dirty_ |= area;
    viewport()->update(dirty_);
}

// --- painting ---------------------------------------------------------------

void GridView::paintEvent(QPaintEvent* event)
{
    if ((QRegion(dirty_) - event->region()).isEmpty())
        dirty_ = QRect();
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, palette().color(QPalette::Base));
    painter.setFont(font());
    PaintCells(painter, area);
}

void GridView::PaintCells(QPainter& painter, const QRect& area)
{
    CellLines lines;
    const int width = std::min(viewport()->width(), area.right() + 1);
    const auto paintRow = [&](int row) {
        const int top = RowTop(row);
        if (top > area.bottom() || top + kPitch <= area.top())
            return;
        int left = 0;
        for (int col = 0; col < table_.ColCount() && left < width; ++col) {
            const int columnWidth = ColumnWidth(col);
            if (left + columnWidth + kLineWidth > area.left())
                PaintCell(painter, col, row, QRect(left, top, columnWidth, kRowHeight), lines);
            left += columnWidth + kLineWidth;
        }
    };
    for (int row = 0; row < table_.FixedRows() && row < table_.RowCount(); ++row)
        paintRow(row);
    // The scrolled rows from the first one that reaches into the area.
    const int fixedHeight = table_.FixedRows() * kPitch;
    const int skipped = std::max(0, (area.top() - fixedHeight) / kPitch);
    const int height = std::min(viewport()->height(), area.bottom() + 1);
    for (int row = table_.TopRow() + skipped; row < table_.RowCount() && RowTop(row) < height; ++row)
        paintRow(row);
    DrawLines(painter, lines);
}

void GridView::PaintCell(QPainter& painter, int col, int row, const QRect& rect, CellLines& lines)
{
    const QPalette& pal = palette();
    const bool fixed = col < table_.FixedCols() || row < table_.FixedRows();
    const GridRect sel = table_.Selection();
    const bool selected = !fixed && col >= sel.Left && col <= sel.Right && row >= sel.Top && row <= sel.Bottom;
    const bool focused = !fixed && col == table_.Col() && row == table_.Row() && HasFocusWithin();

    QColor background;
    QColor text;
    if (fixed) {
        background = pal.color(QPalette::Button);
        text = pal.color(QPalette::ButtonText);
    } else if (selected && !focused) {
        background = pal.color(QPalette::Highlight);
        text = pal.color(QPalette::HighlightedText);
    } else {
        background = pal.color(QPalette::Base);
        text = pal.color(QPalette::Text);
    }

    painter.fillRect(rect, background);
    painter.setPen(text);
    // The text 2 pixels right of and below the corner, clipped to the cell
    // only where it does not fit.
    const QRect textArea = rect.adjusted(2, 2, 0, 0);
    const QStaticText& laidOut = LaidOut(table_.Cell(col, row));
    const QSizeF size = laidOut.size();
    if (size.width() > textArea.width() || size.height() > textArea.height()) {
        painter.save();
        painter.setClipRect(textArea, Qt::IntersectClip);
        painter.drawStaticText(textArea.topLeft(), laidOut);
        painter.restore();
    } else {
        painter.drawStaticText(textArea.topLeft(), laidOut);
    }

    if (drawCell_) {
        painter.save();
        painter.setClipRect(rect);
        painter.setPen(text);
        painter.setBrush(background);
        drawCell_(painter, col, row, rect);
        painter.restore();
    }

    if (fixed) {
        // Raised edge: light top and left, shadow bottom and right.
        lines.light.emplace_back(rect.left(), rect.top(), rect.right(), rect.top());
        lines.light.emplace_back(rect.left(), rect.top(), rect.left(), rect.bottom());
        lines.dark.emplace_back(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        lines.dark.emplace_back(rect.right(), rect.top(), rect.right(), rect.bottom());
    } else if (focused && !editorOpen_) {
        QPen pen(pal.color(QPalette::Text));
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }

    // Grid lines right of and below the cell. No two cells' lines share a
    // pixel, so drawing them after all cells changes no pixel.
    std::vector<QLine>& gridLines = fixed ? lines.fixed : lines.data;
    const int lineX = rect.right() + kLineWidth;
    const int lineY = rect.bottom() + kLineWidth;
    gridLines.emplace_back(lineX, rect.top(), lineX, lineY);
    gridLines.emplace_back(rect.left(), lineY, lineX, lineY);
}

void GridView::DrawLines(QPainter& painter, const CellLines& lines) const
{
    const QPalette& pal = palette();
    const std::pair<const std::vector<QLine>*, QColor> batches[] = {
        {&lines.light, pal.color(QPalette::Light)},
        {&lines.dark, pal.color(QPalette::Dark)},
        {&lines.fixed, kGridFixedLine},
        {&lines.data, kGridDataLine},
    };
    for (const auto& [batch, colour] : batches) {
        if (batch->empty())
            continue;
        painter.setPen(colour);
        painter.drawLines(batch->data(), static_cast<int>(batch->size()));
    }
}

const QStaticText& GridView::LaidOut(const std::string& text)
{
    const auto found = laidOut_.find(text);
    if (found != laidOut_.end())
        return found->second;
    if (laidOut_.size() >= kLaidOutLimit)
        laidOut_.clear();
    // On one line, as the grid has always drawn it: line breaks and tabs
    // show as blanks.
    QString single = ToQt(text);
    for (QChar& ch : single) {
        if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r') || ch == QLatin1Char('\t'))
            ch = QLatin1Char(' ');
    }
    QStaticText laidOut(single);
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.prepare(QTransform(), font());
    return laidOut_.emplace(text, std::move(laidOut)).first->second;
}

void GridView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void GridView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void GridView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        laidOut_.clear();
    QAbstractScrollArea::changeEvent(event);
}

// --- in-place editor --------------------------------------------------------

void GridView::OpenEditor(bool selectAll)
{
    if (kind_ != Kind::Editable || !IsDataCell(table_.Col(), table_.Row()))
        return;
    emit editorOpened();
    editorCol_ = table_.Col();
    editorRow_ = table_.Row();
    editorOpen_ = true;
    editor_->setText(ToQt(table_.Cell(editorCol_, editorRow_)));
    PlaceEditor();
    editor_->setFocus(Qt::OtherFocusReason);
    if (selectAll)
        editor_->selectAll();
    else
        editor_->end(false);
    viewport()->update();
}

bool GridView::CloseEditor()
{
    if (!editorOpen_)
        return true;
    const EditorEnd end = HideEditor();
    return Act([this, &end] { ReportEditorEnd(end); });
}

void GridView::ReportEditorEnd(const EditorEnd& end)
{
    try {
        table_.UserSetEditText(end.col, end.row, end.text);
    } catch (...) {
        emit editorClosed();
        throw;
    }
    emit editorClosed();
}

GridView::EditorEnd GridView::HideEditor()
{
    EditorEnd end{editorCol_, editorRow_, editor_->text().toStdString()};
    editorOpen_ = false;
    if (editor_->hasFocus())
        setFocus(Qt::OtherFocusReason);
    editor_->hide();
    viewport()->update();
    return end;
}

void GridView::PlaceEditor()
{
    if (!editorOpen_)
        return;
    const QRect rect = CellRect(editorCol_, editorRow_);
    if (rect.isEmpty()) {
        // Scrolled out of sight: the editor stays open and shows again.
        if (editor_->hasFocus())
            setFocus(Qt::OtherFocusReason);
        editor_->hide();
        return;
    }
    editor_->setGeometry(rect);
    if (!editor_->isVisible()) {
        editor_->show();
        if (hasFocus())
            editor_->setFocus(Qt::OtherFocusReason);
    }
}

void GridView::SyncEditorText()
{
    // A cell written by the program while it is being edited: the editor shows
    // the new text, so that closing it cannot write the old text back.
    if (!editorOpen_)
        return;
    const QString text = ToQt(table_.Cell(editorCol_, editorRow_));
    if (editor_->text() != text)
        editor_->setText(text);
}

bool GridView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != editor_ || event->type() != QEvent::KeyPress)
        return QAbstractScrollArea::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        MoveByKey(key->key(), key->modifiers());
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        CloseEditor();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (CloseEditor())
            focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
        return true;
    default:
        return false;
    }
}

// --- mouse ------------------------------------------------------------------

void GridView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // First of all an open editor closes and reports its text once more.
    if (!CloseEditor())
        return;
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    int col = 0;
    int row = 0;
    if (!CellAt(pos, col, row) || !IsDataCell(col, row))
        return;

    if (kind_ == Kind::Editable) {
        if (col == table_.Col() && row == table_.Row()) {
            OpenEditor(true);
            Act([this] { table_.UserClick(); });
        } else {
            Act([this, col, row] { table_.UserSelectCell(col, row); });
        }
        return;
    }

    selecting_ = true;
    heldCol_ = col;
    heldRow_ = row;
    heldPos_ = pos;
    if (!Act([this, col, row] { table_.UserSelectCell(col, row, false); })) {
        selecting_ = false;
        return;
    }
    autoScroll_.start();
}

void GridView::mouseMoveEvent(QMouseEvent* event)
{
    if (!selecting_)
        return;
    heldPos_ = event->position().toPoint();
    SelectWhileHeld(heldPos_);
}

void GridView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!selecting_ || event->button() != Qt::LeftButton)
        return;
    heldPos_ = event->position().toPoint();
    SelectWhileHeld(heldPos_);
    if (!selecting_)
        return;
    selecting_ = false;
    autoScroll_.stop();
    Act([this] { table_.UserClick(); });
}

void GridView::SelectWhileHeld(const QPoint& pos)
{
    int col = 0;
    int row = 0;
    if (!selecting_ || !CellAt(pos, col, row) || !IsDataCell(col, row) || !viewport()->rect().contains(pos))
        return;
    if (col == heldCol_ && row == heldRow_)
        return;
    heldCol_ = col;
    heldRow_ = row;
    if (!Act([this, col, row] { table_.UserSelectCell(col, row, false); })) {
        selecting_ = false;
        autoScroll_.stop();
    }
}

void GridView::AutoScrollStep()
{
    if (!selecting_) {
        autoScroll_.stop();
        return;
    }
    const int top = table_.TopRow();
    int row = -1;
    if (heldPos_.y() < table_.FixedRows() * kPitch && top > table_.FixedRows()) {
        SetTop(top - 1);
        row = table_.TopRow();
    } else if (heldPos_.y() >= viewport()->height() && top < MaxTopRow()) {
        SetTop(top + 1);
        row = std::min(table_.RowCount() - 1, table_.TopRow() + VisibleRows() - 1);
    }
    if (row < 0)
        return;
    int col = heldCol_;
    int hitCol = 0;
    int hitRow = 0;
    if (CellAt(QPoint(heldPos_.x(), 0), hitCol, hitRow) && hitCol >= table_.FixedCols())
        col = hitCol;
    if (!IsDataCell(col, row) || (col == heldCol_ && row == heldRow_))
        return;
    heldCol_ = col;
    heldRow_ = row;
    if (!Act([this, col, row] { table_.UserSelectCell(col, row, false); })) {
        selecting_ = false;
        autoScroll_.stop();
    }
}

// --- keys -------------------------------------------------------------------

bool GridView::MoveByKey(int key, Qt::KeyboardModifiers modifiers)
{
    int col = table_.Col();
    int row = table_.Row();
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_Left: --col; break;
    case Qt::Key_Right: ++col; break;
    case Qt::Key_PageUp: row -= VisibleRows(); break;
    case Qt::Key_PageDown: row += VisibleRows(); break;
    case Qt::Key_Home:
        col = table_.FixedCols();
        if (ctrl)
            row = table_.FixedRows();
        break;
    case Qt::Key_End:
        col = table_.ColCount() - 1;
        if (ctrl)
            row = table_.RowCount() - 1;
        break;
    default:
        return false;
    }
    if (table_.FixedCols() >= table_.ColCount() || table_.FixedRows() >= table_.RowCount())
        return true;
    col = std::clamp(col, table_.FixedCols(), table_.ColCount() - 1);
    row = std::clamp(row, table_.FixedRows(), table_.RowCount() - 1);
    if (col == table_.Col() && row == table_.Row())
        return true;
    if (!CloseEditor())
        return true;
    Act([this, col, row] { table_.UserSelectCell(col, row); });
    return true;
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    if (MoveByKey(event->key(), event->modifiers()))
        return;
    // The editor opens on the first press of a key only: the repeats of a
    // key held for something else (a note played, a key that moved the
    // focus here) type nothing into a cell.
    if (kind_ == Kind::Editable && IsDataCell(table_.Col(), table_.Row()) && !event->isAutoRepeat()) {
        switch (event->key()) {
        case Qt::Key_F2:
            OpenEditor(false);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OpenEditor(true);
            return;
        default:
            break;
        }
        const QString typed = event->text();
        const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!typed.isEmpty() && typed.front().isPrint() && !command) {
            // Typing on a cell starts editing it with the typed text, typed
            // over the cell's text: the editor's undo takes it back as the
            // first insertion, and the edit reaches the cell as typing does.
            OpenEditor(true);
            editor_->insert(typed);
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

}  // namespace zr7
