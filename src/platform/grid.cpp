/*
 * Keeps every cell of the grid, fixed ones included, in one row-major model and shows it through a
 * Qt table view. Only the non-fixed part becomes Qt items: fixed rows and columns reach the view
 * as header data, and the fixed corner is painted over the view's corner button. FlexGrid keeps
 * its own Row, Col, RowSel and ColSel. ShowCurrent pushes them into Qt's selection model, and
 * SyncFromView reads them back after user actions. The syncing_ flag stops each direction from
 * feeding the other. Structural changes run the model call under syncing_, then UpdateHeaders,
 * ClampCurrent and ShowCurrent, in that order.
 */
#include "platform/grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QPalette>
#include <QScrollBar>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <algorithm>
#include <climits>
#include <numeric>

#include "platform/keys.h"

namespace platform {
namespace {
// Used for column widths and mouse positions, e.g. a 10 px offset reports as 150 twips.
constexpr int kTwipsPerPixel = 15;

// Text that is not a number (empty, "abc") counts as 0, so such rows sort among zeros; surrounding
// spaces are ignored, so " 12 " gives 12.
double NumberOf(const QString& text) {
  bool ok = false;
  double v = text.trimmed().toDouble(&ok);
  return ok ? v : 0.0;
}
}  // namespace

// ---- FlexGridModel ---------------------------------------------------------

QString FlexGridModel::Text(int row, int col) const {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return QString();
  return cells_[static_cast<std::size_t>(row) * cols_ + col];
}

void FlexGridModel::SetText(int row, int col, const QString& text) {
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return;
  // Row-major index, e.g. row 2, column 3 of a 5-column grid is cell 2*5+3 = 13.
  cells_[static_cast<std::size_t>(row) * cols_ + col] = text;
  // Inside a batch only the dirty flag is set; EndBatch announces everything at once.
  if (batch_) {
    dirty_ = true;
    return;
  }
  // Fixed cells are not items, so their change is reported as a header section, e.g. with one
  // fixed row and column, cell (0,3) is horizontal section 2.
  if (row < fixedRows_ || col < fixedCols_) {
    if (row < fixedRows_ && col < fixedCols_) emit CornerChanged();
    if (row < fixedRows_ && col >= fixedCols_) emit headerDataChanged(Qt::Horizontal, col - fixedCols_, col - fixedCols_);
    if (col < fixedCols_ && row >= fixedRows_) emit headerDataChanged(Qt::Vertical, row - fixedRows_, row - fixedRows_);
    return;
  }
  // Item coordinates are grid coordinates minus the fixed counts.
  QModelIndex i = index(row - fixedRows_, col - fixedCols_);
  emit dataChanged(i, i);
}

void FlexGridModel::Resize(int rows, int cols) {
  rows = std::max(rows, 0);
  cols = std::max(cols, 0);
  // Returning early avoids a model reset, which would drop the view's current index and selection
  // for nothing.
  if (rows == rows_ && cols == cols_) return;
  beginResetModel();
  // Only the overlapping top-left block survives, e.g. 3x4 resized to 2x5 keeps rows 0-1 and
  // columns 0-3; column 4 starts empty and row 2 is dropped.
  std::vector<QString> cells(static_cast<std::size_t>(rows) * cols);
  for (int r = 0; r < std::min(rows, rows_); ++r)
    for (int c = 0; c < std::min(cols, cols_); ++c)
      cells[static_cast<std::size_t>(r) * cols + c] = std::move(cells_[static_cast<std::size_t>(r) * cols_ + c]);
  cells_ = std::move(cells);
  rows_ = rows;
  cols_ = cols;
  // New columns get alignment 0 (general); removed columns lose theirs.
  align_.resize(static_cast<std::size_t>(cols), 0);
  // Fixed counts must not exceed the size, or rowCount and columnCount would go negative.
  fixedRows_ = std::min(fixedRows_, rows_);
  fixedCols_ = std::min(fixedCols_, cols_);
  endResetModel();
}

// A reset, because changing the fixed counts shifts every item index and header mapping.
void FlexGridModel::SetFixed(int fixedRows, int fixedCols) {
  beginResetModel();
  fixedRows_ = std::clamp(fixedRows, 0, rows_);
  fixedCols_ = std::clamp(fixedCols, 0, cols_);
  endResetModel();
}

void FlexGridModel::InsertRow(int row) {
  // Clamping lets row == rows_ (or anything larger) append at the end.
  row = std::clamp(row, 0, rows_);
  // A row inserted at fixedRows_ or below becomes an item; one inserted among the fixed rows only
  // changes header texts, so the model resets.
  bool visible = row >= fixedRows_;
  if (visible) beginInsertRows(QModelIndex(), row - fixedRows_, row - fixedRows_);
  else beginResetModel();
  cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(row) * cols_, static_cast<std::size_t>(cols_), QString());
  ++rows_;
  if (visible) endInsertRows();
  else endResetModel();
}

void FlexGridModel::RemoveRow(int row) {
  if (row < 0 || row >= rows_) return;
  bool visible = row >= fixedRows_;
  if (visible) beginRemoveRows(QModelIndex(), row - fixedRows_, row - fixedRows_);
  else beginResetModel();
  auto first = cells_.begin() + static_cast<std::ptrdiff_t>(row) * cols_;
  cells_.erase(first, first + cols_);
  --rows_;
  // fixedRows_ is lowered only when it would exceed the new row count.
  if (!visible) fixedRows_ = std::min(fixedRows_, rows_);
  if (visible) endRemoveRows();
  else endResetModel();
}

void FlexGridModel::SortNumericAscending(int col) {
  // With fewer than two data rows there is nothing to order.
  if (col < 0 || col >= cols_ || rows_ - fixedRows_ < 2) return;
  // order holds absolute row numbers, starting at the first data row.
  std::vector<int> order(static_cast<std::size_t>(rows_ - fixedRows_));
  std::iota(order.begin(), order.end(), fixedRows_);
  // Indexed by absolute row; entries of the fixed rows stay unused.
  std::vector<double> key(static_cast<std::size_t>(rows_));
  for (int r = fixedRows_; r < rows_; ++r) key[r] = NumberOf(Text(r, col));
  // Stable, so equal keys keep their order, e.g. texts "5", "x", "0" give keys 5, 0, 0 and end as
  // "x", "0", "5".
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key[a] < key[b]; });
  emit layoutAboutToBeChanged();
  // The fixed rows are copied unchanged, then the data rows are moved in sorted order.
  std::vector<QString> cells(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(fixedRows_) * cols_);
  cells.reserve(cells_.size());
  for (int r : order)
    for (int c = 0; c < cols_; ++c) cells.push_back(std::move(cells_[static_cast<std::size_t>(r) * cols_ + c]));
  cells_ = std::move(cells);
  // Persistent indexes (the view's current cell) stay at their row number,
  // as the current row of the grid does.
  emit layoutChanged();
  // Row headers show the fixed columns, which moved with their rows, so they are refreshed too.
  if (fixedCols_ > 0 && rows_ > fixedRows_) emit headerDataChanged(Qt::Vertical, 0, rows_ - fixedRows_ - 1);
}

void FlexGridModel::BeginBatch() { batch_ = true; }

// Changed cells are not tracked, so closing a dirty batch reports all items, both headers and the
// corner.
void FlexGridModel::EndBatch() {
  if (!batch_) return;
  batch_ = false;
  if (!dirty_) return;
  dirty_ = false;
  // These guards keep index ranges valid when there are no data rows or columns.
  if (rows_ > fixedRows_ && cols_ > fixedCols_)
    emit dataChanged(index(0, 0), index(rows_ - fixedRows_ - 1, cols_ - fixedCols_ - 1));
  if (cols_ > fixedCols_) emit headerDataChanged(Qt::Horizontal, 0, cols_ - fixedCols_ - 1);
  if (rows_ > fixedRows_) emit headerDataChanged(Qt::Vertical, 0, rows_ - fixedRows_ - 1);
  emit CornerChanged();
}

// The fixed-row by fixed-column block, e.g. two fixed rows and one fixed column with texts "A" and
// "B" give "A\nB".
QString FlexGridModel::CornerText() const {
  QStringList lines;
  for (int r = 0; r < fixedRows_; ++r) {
    QStringList parts;
    for (int c = 0; c < fixedCols_; ++c) parts << Text(r, c);
    lines << parts.join(' ');
  }
  return lines.join('\n');
}

Qt::Alignment FlexGridModel::ColAlignment(int col) const {
  if (col < 0 || col >= cols_) return {};
  return Qt::Alignment::fromInt(align_[col]);
}

void FlexGridModel::SetColAlignment(int col, Qt::Alignment align) {
  if (col < 0 || col >= cols_) return;
  align_[col] = static_cast<int>(align);
  // Only data columns have items; the alignment of column 0 is also read by headerData for the row
  // header.
  if (col >= fixedCols_ && rows_ > fixedRows_)
    emit dataChanged(index(0, col - fixedCols_), index(rows_ - fixedRows_ - 1, col - fixedCols_));
}

int FlexGridModel::rowCount(const QModelIndex& parent) const {
  // A flat table: any valid parent has no children.
  return parent.isValid() ? 0 : rows_ - fixedRows_;
}

int FlexGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : cols_ - fixedCols_;
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Back to grid coordinates, counting the fixed rows and columns.
  int row = index.row() + fixedRows_;
  int col = index.column() + fixedCols_;
  if (role == Qt::DisplayRole) return Text(row, col);
  if (role == Qt::TextAlignmentRole) {
    // An explicit alignment wins; otherwise "12.5" is right-aligned and "" or "abc" left-aligned,
    // both centred vertically.
    if (align_[col] != 0) return align_[col];
    bool number = false;
    Text(row, col).trimmed().toDouble(&number);
    return static_cast<int>((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  }
  return {};
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The row header shows the fixed column with the alignment set for it.
  if (role == Qt::TextAlignmentRole && orientation == Qt::Vertical && fixedCols_ > 0 && align_[0] != 0)
    return align_[0];
  // Roles other than display and this alignment fall back to the base class.
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  QStringList parts;
  // A column header stacks the texts of all fixed rows, one line each, which UpdateHeaders sizes
  // for; a row header joins the fixed columns with spaces.
  if (orientation == Qt::Horizontal) {
    for (int r = 0; r < fixedRows_; ++r) parts << Text(r, section + fixedCols_);
    return parts.join('\n');
  }
  for (int c = 0; c < fixedCols_; ++c) parts << Text(section + fixedRows_, c);
  return parts.join(' ');
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const {
  // Enabled and selectable, never editable.
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// ---- FlexGrid ----------------------------------------------------------------

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), model_(new FlexGridModel(this)) {
  setModel(model_);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(false);
  verticalHeader()->setHighlightSections(false);
  verticalHeader()->setSectionsClickable(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // At least 16 px per row, more for larger fonts.
  verticalHeader()->setDefaultSectionSize(std::max(16, fontMetrics().height() + 4));
  // A minimum of 1 px lets small twip widths take effect.
  horizontalHeader()->setMinimumSectionSize(1);
  // Both signals run SyncFromView, which ignores changes made while syncing_ is set.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { SyncFromView(); });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { SyncFromView(); });
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex&) { emit Click(); });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { emit DblClick(); });
  // Qt's corner button draws an empty section; the corner cells' texts are
  // painted over it instead.
  corner_ = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
  // When the button is found, its paint events go through eventFilter, and it repaints when the
  // corner texts change or the model resets (SetFixed resets it).
  if (corner_) {
    corner_->installEventFilter(this);
    auto repaint = [this] { corner_->update(); };
    connect(model_, &FlexGridModel::CornerChanged, corner_, repaint);
    connect(model_, &QAbstractItemModel::modelReset, corner_, repaint);
  }
  // With no fixed rows or columns yet, both headers start hidden.
  UpdateHeaders();
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* e) {
  // Returning true stops Qt's own empty drawing of the button.
  if (watched == corner_ && e->type() == QEvent::Paint) {
    PaintCorner();
    return true;
  }
  return QTableView::eventFilter(watched, e);
}

// Draws one horizontal header section with the header's style and font, so the corner looks like
// part of the header.
void FlexGrid::PaintCorner() {
  const QHeaderView* header = horizontalHeader();
  QStyleOptionHeader opt;
  opt.initFrom(header);
  opt.state = QStyle::State_Horizontal;
  if (isEnabled()) opt.state |= QStyle::State_Enabled;
  if (isActiveWindow()) opt.state |= QStyle::State_Active;
  opt.rect = corner_->rect();
  opt.orientation = Qt::Horizontal;
  opt.position = QStyleOptionHeader::OnlyOneSection;
  opt.text = model_->CornerText();
  opt.textAlignment = header->defaultAlignment();
  QPainter p(corner_);
  p.setFont(header->font());
  header->style()->drawControl(QStyle::CE_Header, &opt, &p, header);
}

void FlexGrid::SetRows(int rows) {
  // The model change runs under syncing_ so the view's selection signals cannot overwrite row_ and
  // col_; the current cell is clamped before ShowCurrent selects it.
  syncing_ = true;
  model_->Resize(rows, model_->Cols());
  syncing_ = false;
  UpdateHeaders();
  ClampCurrent();
  ShowCurrent();
}

void FlexGrid::SetCols(int cols) {
  syncing_ = true;
  model_->Resize(model_->Rows(), cols);
  syncing_ = false;
  // widths_ follows the column count; new columns start at -1, the default width.
  widths_.resize(static_cast<std::size_t>(std::max(cols, 0)), -1);
  UpdateHeaders();
  ClampCurrent();
  ShowCurrent();
}

void FlexGrid::SetFixedRows(int n) {
  syncing_ = true;
  model_->SetFixed(n, model_->FixedCols());
  syncing_ = false;
  UpdateHeaders();
  ClampCurrent();
  ShowCurrent();
}

void FlexGrid::SetFixedCols(int n) {
  syncing_ = true;
  model_->SetFixed(model_->FixedRows(), n);
  syncing_ = false;
  UpdateHeaders();
  ClampCurrent();
  ShowCurrent();
}

void FlexGrid::SetRow(int row) {
  row_ = row;
  // Setting Row collapses the selection onto the current cell.
  rowSel_ = row_;
  colSel_ = col_;
  ClampCurrent();
  ShowCurrent();
}

void FlexGrid::SetCol(int col) {
  col_ = col;
  rowSel_ = row_;
  colSel_ = col_;
  ClampCurrent();
  ShowCurrent();
}

void FlexGrid::SelectRow(int row) {
  row_ = row;
  // The column moves to the first data column; ShowCurrent highlights the whole row in any case.
  col_ = model_->FixedCols();
  rowSel_ = row_;
  colSel_ = col_;
  ClampCurrent();
  ShowCurrent();
}

void FlexGrid::SetRowSel(int row) {
  rowSel_ = row;
  ClampCurrent();
  ShowCurrent();
}

void FlexGrid::SetColSel(int col) {
  colSel_ = col;
  ClampCurrent();
  ShowCurrent();
}

void FlexGrid::SetRangeSelection(bool on) {
  setSelectionMode(on ? QAbstractItemView::ContiguousSelection : QAbstractItemView::SingleSelection);
  // Leaving range mode collapses the selection back to Row.
  if (!on) SetRow(row_);
}

void FlexGrid::SetHighLight(bool on) {
  if (on == highlight_) return;
  highlight_ = on;
  QPalette pal = palette();
  const QPalette base = QApplication::palette(this);
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    // Off paints selected cells with the normal base and text colours; on takes the highlight
    // colours back from the application palette.
    pal.setColor(g, QPalette::Highlight, on ? base.color(g, QPalette::Highlight) : pal.color(g, QPalette::Base));
    pal.setColor(g, QPalette::HighlightedText, on ? base.color(g, QPalette::HighlightedText) : pal.color(g, QPalette::Text));
  }
  setPalette(pal);
}

int FlexGrid::TopRow() const {
  // rowAt gives -1 when no row is at the top, which counts as the first data row.
  int r = rowAt(0);
  return (r < 0 ? 0 : r) + FixedRows();
}

void FlexGrid::SetTopRow(int row) {
  int r = row - FixedRows();
  // Rows outside the data rows, or a grid with no data columns, leave the scroll position alone.
  if (r < 0 || r >= model_->rowCount() || model_->columnCount() == 0) return;
  // Rows added just before must be laid out for the scroll range to hold them.
  executeDelayedItemsLayout();
  updateGeometries();
  // The vertical bar alone (a row too near the end stops at its maximum); the
  // horizontal one stays, whichever column is current.
  const QHeaderView* rows = verticalHeader();
  // Per-item scrolling counts rows, per-pixel scrolling counts pixels.
  verticalScrollBar()->setValue(verticalScrollMode() == QAbstractItemView::ScrollPerItem ? rows->visualIndex(r)
                                                                                         : rows->sectionPosition(r));
}

// Qt scrolls to a new current index; here only when the user moved it. A
// change made by code (syncing_) runs with Qt's auto-scroll off, which also
// keeps a hidden grid from scrolling to it when it is shown again.
void FlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (!syncing_) {
    QTableView::currentChanged(current, previous);
    return;
  }
  // The user's auto-scroll setting is restored after the change.
  const bool autoScroll = hasAutoScroll();
  setAutoScroll(false);
  QTableView::currentChanged(current, previous);
  setAutoScroll(autoScroll);
}

void FlexGrid::SetRedraw(bool on) {
  if (on) {
    // The batch is closed before updates resume, so a single repaint shows every change.
    model_->EndBatch();
    setUpdatesEnabled(true);
    viewport()->update();
  } else {
    model_->BeginBatch();
    setUpdatesEnabled(false);
  }
}

// The view reports the end that moves as its current index; the anchor is
// the other end of the selected rows.
void FlexGrid::SyncFromView() {
  if (syncing_) return;
  QModelIndex cur = currentIndex();
  if (!cur.isValid()) return;
  const int fr = FixedRows(), fc = FixedCols();
  const int curRow = cur.row() + fr, curCol = cur.column() + fc;
  int anchor = curRow;
  // In range mode the anchor is the end of the selected rows opposite the current row, e.g. one
  // fixed row, items 2 to 5 selected and current on item 2 give RowSel 3 and Row 6.
  if (selectionMode() == QAbstractItemView::ContiguousSelection) {
    int top = INT_MAX, bottom = -1;
    for (const QItemSelectionRange& r : selectionModel()->selection()) {
      top = std::min(top, r.top());
      bottom = std::max(bottom, r.bottom());
    }
    if (bottom >= 0 && top < bottom) anchor = (curRow == top + fr) ? bottom + fr : top + fr;
  }
  // Computed before the fields change. Col follows the current column only for a single row, so a
  // dragged range keeps Col where it started.
  const bool changed = row_ != anchor || rowSel_ != curRow || colSel_ != curCol || (anchor == curRow && col_ != curCol);
  if (anchor == curRow) col_ = curCol;
  row_ = anchor;
  rowSel_ = curRow;
  colSel_ = curCol;
  if (changed) emit SelChange();
}

void FlexGrid::keyPressEvent(QKeyEvent* e) {
  // KeyDown is raised for every press, Ctrl+C included, before the view handles it.
  emit KeyDown(VirtualKeyCode(e->key()), ShiftState(e->modifiers()));
  // Ctrl+C belongs to the window (it copies on the key release).
  if (e->matches(QKeySequence::Copy)) {
    e->accept();
    return;
  }
  QTableView::keyPressEvent(e);
}

void FlexGrid::keyReleaseEvent(QKeyEvent* e) {
  // Auto-repeated releases are dropped, so a held key reports one KeyUp.
  if (!e->isAutoRepeat()) emit KeyUp(VirtualKeyCode(e->key()), ShiftState(e->modifiers()));
  QTableView::keyReleaseEvent(e);
}

// The right button leaves the selection alone: its menu copies what was
// selected.
void FlexGrid::mousePressEvent(QMouseEvent* e) {
  // Accepted without the base class, so the current cell and selection stay as they were.
  if (e->button() == Qt::RightButton) {
    e->accept();
    return;
  }
  QTableView::mousePressEvent(e);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* e) {
  // The right release skips the view, yet MouseUp is still raised below.
  if (e->button() != Qt::RightButton) QTableView::mouseReleaseEvent(e);
  int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : e->button() == Qt::MiddleButton ? 4 : 0;
  // Viewport coordinates are mapped to the grid widget, so header space counts, then converted at
  // 15 twips per pixel.
  QPoint p = viewport()->mapTo(this, e->position().toPoint());
  emit MouseUp(button, ShiftState(e->modifiers()), p.x() * double(kTwipsPerPixel), p.y() * double(kTwipsPerPixel));
}

int FlexGrid::ColWidth(int col) const {
  if (col < 0 || col >= Cols()) return 0;
  // An explicit width wins; a fixed column otherwise gets an even share of the row header, e.g. 90
  // px over 2 fixed columns gives 675 twips.
  if (widths_[col] >= 0) return widths_[col];
  if (col < FixedCols()) return verticalHeader()->width() * kTwipsPerPixel / std::max(FixedCols(), 1);
  return columnWidth(col - FixedCols()) * kTwipsPerPixel;
}

void FlexGrid::SetColWidth(int col, int twips) {
  if (col < 0 || col >= Cols()) return;
  // Negative widths are stored as 0.
  widths_[col] = std::max(twips, 0);
  UpdateHeaders();
}

void FlexGrid::AddItem(const QString& tabbedText, int row) { AddRow(tabbedText.split('\t'), row); }

void FlexGrid::AddRow(const QStringList& parts, int row) {
  // A negative row appends after the last row.
  int at = row < 0 ? Rows() : row;
  syncing_ = true;
  model_->InsertRow(at);
  // Texts beyond the column count are dropped; cells without a text stay empty.
  for (int c = 0; c < parts.size() && c < Cols(); ++c) model_->SetText(at, c, parts[c]);
  syncing_ = false;
  UpdateHeaders();
  ClampCurrent();
  ShowCurrent();
}

void FlexGrid::RemoveItem(int row) {
  syncing_ = true;
  model_->RemoveRow(row);
  syncing_ = false;
  UpdateHeaders();
  ClampCurrent();
  ShowCurrent();
}

void FlexGrid::Clear() {
  // Each cell is reported on its own unless SetRedraw(false) has opened a batch.
  for (int r = 0; r < Rows(); ++r)
    for (int c = 0; c < Cols(); ++c) model_->SetText(r, c, QString());
}

void FlexGrid::SortNumericAscending(int col) {
  syncing_ = true;
  model_->SortNumericAscending(col);
  syncing_ = false;
  // The row counts are unchanged, so no clamp is needed; the same row numbers are reselected, now
  // holding other contents.
  ShowCurrent();
}

void FlexGrid::ClampCurrent() {
  int fr = FixedRows(), fc = FixedCols();
  // With no data rows or columns the value becomes 0.
  row_ = Rows() > fr ? std::clamp(row_, fr, Rows() - 1) : 0;
  col_ = Cols() > fc ? std::clamp(col_, fc, Cols() - 1) : 0;
  rowSel_ = Rows() > fr ? std::clamp(rowSel_, fr, Rows() - 1) : 0;
  colSel_ = Cols() > fc ? std::clamp(colSel_, fc, Cols() - 1) : 0;
}

void FlexGrid::ShowCurrent() {
  syncing_ = true;
  const int a = row_ - FixedRows(), r = rowSel_ - FixedRows(), c = colSel_ - FixedCols();
  const int rows = model_->rowCount(), cols = model_->columnCount();
  // Any end outside the items clears the selection entirely.
  if (a >= 0 && a < rows && r >= 0 && r < rows && c >= 0 && c < cols) {
    // The moving end is the view's current index, so that Shift extends
    // from the anchor.
    selectionModel()->setCurrentIndex(model_->index(r, c), QItemSelectionModel::NoUpdate);
    // Every column from the anchor row to the moving row is selected, e.g. anchor item 4 and
    // moving item 1 select items 1 to 4.
    QItemSelection range(model_->index(std::min(a, r), 0), model_->index(std::max(a, r), cols - 1));
    selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
  } else {
    selectionModel()->clear();
  }
  syncing_ = false;
}

void FlexGrid::UpdateHeaders() {
  int fr = FixedRows(), fc = FixedCols();
  // A header is shown only when fixed rows or columns feed it.
  horizontalHeader()->setVisible(fr > 0);
  verticalHeader()->setVisible(fc > 0);
  if (fr > 0) {
    int lineHeight = fontMetrics().height();
    // One font line per fixed row, plus 6 px.
    horizontalHeader()->setFixedHeight(lineHeight * fr + 6);
  }
  int fixedWidth = 0;
  for (int c = 0; c < Cols(); ++c) {
    // Twips become whole pixels, e.g. 1000 twips gives 66 px; -1 marks no explicit width.
    int px = widths_[c] >= 0 ? widths_[c] / kTwipsPerPixel : -1;
    if (c < fc) {
      // Fixed columns add up to the row header's width, 64 px each when unset.
      fixedWidth += px >= 0 ? px : 64;
    } else if (px >= 0) {
      // A data column without an explicit width keeps whatever width the view has.
      setColumnWidth(c - fc, px);
    }
  }
  if (fc > 0) verticalHeader()->setFixedWidth(fixedWidth);
}

}  // namespace platform
