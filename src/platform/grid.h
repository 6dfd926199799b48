#pragma once
// A grid of text cells addressed like the original's grid control: rows and
// columns counted from 0 including the fixed (header) rows and columns,
// TextMatrix(row, col), a current Row and Col, column widths in twips.
// The fixed rows are shown as the column header and the fixed columns as the
// row header, so they stay in view while the rest scrolls; the cells that are
// both fill the corner between them.
#include <QAbstractTableModel>
#include <QString>
#include <QTableView>
#include <vector>

namespace platform {

class FlexGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  int FixedRows() const { return fixedRows_; }
  int FixedCols() const { return fixedCols_; }
  // Cells outside the grid read as empty.
  QString Text(int row, int col) const;
  void SetText(int row, int col, const QString& text);
  void Resize(int rows, int cols);
  void SetFixed(int fixedRows, int fixedCols);
  void InsertRow(int row);
  void RemoveRow(int row);
  // Rows fixedRows..rows-1 ordered by the number in col (stable).
  void SortNumericAscending(int col);
  // The fixed cells of the fixed columns: a row's texts side by side, one
  // line a row, as the headers show theirs.
  QString CornerText() const;
  Qt::Alignment ColAlignment(int col) const;
  void SetColAlignment(int col, Qt::Alignment align);
  // While a batch is open, cell texts change without a notification each;
  // closing it tells the view once about everything.
  void BeginBatch();
  void EndBatch();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  void CornerChanged();

 private:
  int rows_ = 0;
  int cols_ = 0;
  int fixedRows_ = 0;
  int fixedCols_ = 0;
  std::vector<QString> cells_;                // row-major, rows_ x cols_
  std::vector<int> align_;                    // per column; 0 = general
  bool batch_ = false;
  bool dirty_ = false;
};

class FlexGrid : public QTableView {
  Q_OBJECT
 public:
  explicit FlexGrid(QWidget* parent = nullptr);

  int Rows() const { return model_->Rows(); }
  void SetRows(int rows);
  int Cols() const { return model_->Cols(); }
  void SetCols(int cols);
  int FixedRows() const { return model_->FixedRows(); }
  void SetFixedRows(int n);
  int FixedCols() const { return model_->FixedCols(); }
  void SetFixedCols(int n);

  QString TextMatrix(int row, int col) const { return model_->Text(row, col); }
  void SetTextMatrix(int row, int col, const QString& text) { model_->SetText(row, col, text); }

  // The current cell. Row stays where it is set, clamped into the grid, as
  // rows come and go; with no row below the fixed rows it is 0. Setting Row
  // or Col collapses the selection onto the current cell.
  int Row() const { return row_; }
  void SetRow(int row);
  int Col() const { return col_; }
  void SetCol(int col);
  // Row becomes row and the whole row is highlighted.
  void SelectRow(int row);

  // The other end of the selected range: Row and Col stay where a selection
  // started, RowSel and ColSel follow where it ends (above Row when it was
  // dragged upwards). Without a range both equal Row and Col.
  int RowSel() const { return rowSel_; }
  void SetRowSel(int row);
  int ColSel() const { return colSel_; }
  void SetColSel(int col);
  // Lets the user select a range of whole rows by dragging or with Shift.
  void SetRangeSelection(bool on);
  // Off: the selected cells look like the others; the selection stays.
  bool HighLight() const { return highlight_; }
  void SetHighLight(bool on);

  // Scrolling follows the original's grid: a current cell or a selection set
  // by code (Row, Col, RowSel, ColSel, SelectRow, and the cell kept as rows
  // come and go) is not scrolled into view, so a table that selects a whole
  // row, anchored in its last column, keeps its columns where they were. Only
  // TopRow scrolls, and only up and down. What the user does in the grid (the
  // arrow keys, a drag past its edge) still brings the cell into view.

  // The first data row shown at the top; setting it scrolls vertically.
  int TopRow() const;
  void SetTopRow(int row);
  // Off: changes are neither painted nor announced cell by cell until it is
  // switched on again (a table of thousands of cells fills in one batch).
  void SetRedraw(bool on);

  int ColWidth(int col) const;  // twips
  void SetColWidth(int col, int twips);
  // Default (0): text left, numbers right.
  Qt::Alignment ColAlignment(int col) const { return model_->ColAlignment(col); }
  void SetColAlignment(int col, Qt::Alignment align) { model_->SetColAlignment(col, align); }

  // Appends a row (at `row` when given) with the tab-separated texts.
  void AddItem(const QString& tabbedText, int row = -1);
  // The same with the texts of the cells given one by one, so that no text
  // (a TAB in it) can split the row.
  void AddRow(const QStringList& cells, int row = -1);
  void RemoveItem(int row);
  // Empties every cell; the size stays.
  void Clear();
  void SortNumericAscending(int col);

 signals:
  void Click();
  void DblClick();
  // The user changed the current cell or the selected range (not raised for
  // changes made by code).
  void SelChange();
  // Key codes and shift states as the original's key events report them
  // (platform/keys.h); an auto-repeated key reports no release.
  void KeyDown(int keyCode, int shift);
  void KeyUp(int keyCode, int shift);
  // After the grid has handled the release; button 1 left, 2 right, 4
  // middle; x and y in twips inside the grid.
  void MouseUp(int button, int shift, double x, double y);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void SyncFromView();
  void ClampCurrent();
  void ShowCurrent();
  void UpdateHeaders();
  void PaintCorner();

  FlexGridModel* model_;
  QWidget* corner_ = nullptr;  // the view's corner button, painted as a header
  std::vector<int> widths_;  // twips, per column; -1 = default
  int row_ = 0;
  int col_ = 0;
  int rowSel_ = 0;
  int colSel_ = 0;
  bool syncing_ = false;
  bool highlight_ = true;
};

}  // namespace platform
