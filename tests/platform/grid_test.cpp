// The grid: cells addressed with the fixed rows and columns counted in.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <memory>

#include "platform/grid.h"

namespace {

using platform::FlexGrid;

TEST(FlexGrid, FixedRowsAndColumnsAreTheHeadersAndCountInTheAddresses) {
  FlexGrid g;
  g.SetCols(3);
  g.SetRows(4);
  g.SetFixedRows(1);
  g.SetFixedCols(1);
  g.SetTextMatrix(0, 1, "Tag");
  g.SetTextMatrix(0, 2, "Value");
  g.SetTextMatrix(2, 0, "CH2");
  g.SetTextMatrix(2, 2, "12.5");
  EXPECT_EQ(g.model()->rowCount(), 3);
  EXPECT_EQ(g.model()->columnCount(), 2);
  EXPECT_EQ(g.model()->headerData(1, Qt::Horizontal).toString(), "Value");
  EXPECT_EQ(g.model()->headerData(1, Qt::Vertical).toString(), "CH2");
  EXPECT_EQ(g.model()->index(1, 1).data().toString(), "12.5");
  EXPECT_EQ(g.TextMatrix(2, 2), "12.5");
  EXPECT_EQ(g.TextMatrix(9, 9), "");  // outside: empty
  // General alignment: numbers right, text left; a column alignment wins.
  EXPECT_EQ(g.model()->index(1, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  g.SetColAlignment(2, Qt::AlignCenter);
  EXPECT_EQ(g.model()->index(1, 1).data(Qt::TextAlignmentRole).toInt(), Qt::AlignCenter);
  // Two fixed rows are shown as a two-line header.
  g.SetFixedRows(2);
  g.SetTextMatrix(1, 1, "degC");
  EXPECT_EQ(g.model()->headerData(0, Qt::Horizontal).toString(), "Tag\ndegC");
  EXPECT_FALSE(g.horizontalHeader()->isHidden());
  g.SetFixedRows(0);
  EXPECT_TRUE(g.horizontalHeader()->isHidden());
  EXPECT_EQ(g.TextMatrix(0, 1), "Tag");  // the cells stay
}

TEST(FlexGrid, ColumnWidthsInTwips) {
  FlexGrid g;
  g.SetCols(2);
  g.SetRows(1);
  g.SetFixedRows(1);
  g.SetColWidth(0, 600);
  g.SetColWidth(1, 6000);
  EXPECT_EQ(g.columnWidth(0), 40);
  EXPECT_EQ(g.columnWidth(1), 400);
  EXPECT_EQ(g.ColWidth(1), 6000);
  g.SetRows(5);  // widths survive new rows
  EXPECT_EQ(g.columnWidth(1), 400);
}

TEST(FlexGrid, CurrentRowFollowsSelectionAndStaysInTheGrid) {
  FlexGrid g;
  g.SetCols(2);
  g.SetRows(1);
  g.SetFixedRows(1);
  EXPECT_EQ(g.Row(), 0);  // no data rows
  for (int i = 1; i <= 4; ++i) g.AddItem(QString::number(i) + "\tname" + QString::number(i));
  EXPECT_EQ(g.Rows(), 5);
  EXPECT_EQ(g.Row(), 1);
  EXPECT_EQ(g.TextMatrix(3, 1), "name3");
  g.SelectRow(4);
  EXPECT_EQ(g.selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(g.selectionModel()->selectedRows()[0].row(), 3);
  // A click elsewhere moves Row.
  g.setCurrentIndex(g.model()->index(1, 1));
  EXPECT_EQ(g.Row(), 2);
  EXPECT_EQ(g.Col(), 1);
  // Removing rows keeps Row where it was while that row exists.
  g.RemoveItem(1);
  EXPECT_EQ(g.Row(), 2);
  EXPECT_EQ(g.TextMatrix(2, 1), "name3");
  g.SelectRow(3);
  g.RemoveItem(3);
  EXPECT_EQ(g.Row(), 2);
  g.RemoveItem(1);
  g.RemoveItem(1);
  EXPECT_EQ(g.Rows(), 1);
  EXPECT_EQ(g.Row(), 0);
  EXPECT_TRUE(g.selectionModel()->selectedRows().isEmpty());
}

TEST(FlexGrid, NumericSortKeepsFixedRowsAndEqualKeysInPlace) {
  FlexGrid g;
  g.SetCols(2);
  g.SetRows(1);
  g.SetFixedRows(1);
  g.SetTextMatrix(0, 0, "Key");
  for (const char* row : {"10\ta", "9\tb", "002000\tc", "9\td", "1\te"}) g.AddItem(row);
  g.SortNumericAscending(0);
  QStringList order;
  for (int r = 1; r < g.Rows(); ++r) order << g.TextMatrix(r, 1);
  EXPECT_EQ(order.join(""), "ebdac");
  EXPECT_EQ(g.TextMatrix(0, 0), "Key");
}

}  // namespace

namespace {

QPoint CellCentre(const platform::FlexGrid& g, int row, int col) {
  return g.visualRect(g.model()->index(row - g.FixedRows(), col - g.FixedCols())).center();
}

void Mouse(platform::FlexGrid& g, QEvent::Type type, Qt::MouseButton button, QPoint at,
           Qt::KeyboardModifiers mods = Qt::NoModifier) {
  Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  if (type == QEvent::MouseMove) held = Qt::LeftButton;
  QMouseEvent e(type, QPointF(at), g.viewport()->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                held, mods);
  QCoreApplication::sendEvent(g.viewport(), &e);
}

platform::FlexGrid* TenRowGrid() {
  auto* g = new platform::FlexGrid;
  g->SetCols(3);
  g->SetRows(1);
  g->SetFixedRows(1);
  for (int i = 1; i <= 10; ++i) g->AddItem(QString("%1\ta%1\tb%1").arg(i));
  g->SetRangeSelection(true);
  g->resize(400, 600);
  g->show();
  return g;
}

}  // namespace

TEST(FlexGrid, RowKeepsWhereASelectionStartedAndRowSelWhereItEnds) {
  std::unique_ptr<FlexGrid> g(TenRowGrid());
  int changes = 0;
  QObject::connect(g.get(), &FlexGrid::SelChange, [&] { ++changes; });

  Mouse(*g, QEvent::MouseButtonPress, Qt::LeftButton, CellCentre(*g, 8, 1));
  Mouse(*g, QEvent::MouseButtonRelease, Qt::LeftButton, CellCentre(*g, 8, 1));
  EXPECT_EQ(g->Row(), 8);
  EXPECT_EQ(g->RowSel(), 8);
  EXPECT_GT(changes, 0);

  // Dragged upwards: the end lies above the anchor.
  Mouse(*g, QEvent::MouseButtonPress, Qt::LeftButton, CellCentre(*g, 8, 1));
  Mouse(*g, QEvent::MouseMove, Qt::LeftButton, CellCentre(*g, 5, 1));
  Mouse(*g, QEvent::MouseMove, Qt::LeftButton, CellCentre(*g, 3, 1));
  Mouse(*g, QEvent::MouseButtonRelease, Qt::LeftButton, CellCentre(*g, 3, 1));
  EXPECT_EQ(g->Row(), 8);
  EXPECT_EQ(g->RowSel(), 3);
  EXPECT_EQ(g->selectionModel()->selectedRows().size(), 6);

  // Shift extends from the anchor.
  Mouse(*g, QEvent::MouseButtonPress, Qt::LeftButton, CellCentre(*g, 10, 2), Qt::ShiftModifier);
  Mouse(*g, QEvent::MouseButtonRelease, Qt::LeftButton, CellCentre(*g, 10, 2), Qt::ShiftModifier);
  EXPECT_EQ(g->Row(), 8);
  EXPECT_EQ(g->RowSel(), 10);

  // The right button leaves the selection for its menu to copy, and reports
  // its release.
  int button = 0;
  QObject::connect(g.get(), &FlexGrid::MouseUp, [&](int b, int, double, double) { button = b; });
  Mouse(*g, QEvent::MouseButtonPress, Qt::RightButton, CellCentre(*g, 2, 1));
  Mouse(*g, QEvent::MouseButtonRelease, Qt::RightButton, CellCentre(*g, 2, 1));
  EXPECT_EQ(button, 2);
  EXPECT_EQ(g->Row(), 8);
  EXPECT_EQ(g->RowSel(), 10);

  // Code: Row collapses the range, RowSel extends it, and neither reports a
  // selection change.
  changes = 0;
  g->SetRow(2);
  EXPECT_EQ(g->RowSel(), 2);
  g->SetRowSel(5);
  EXPECT_EQ(g->Row(), 2);
  EXPECT_EQ(g->selectionModel()->selectedRows().size(), 4);
  EXPECT_EQ(changes, 0);
  for (int i = 11; i <= 40; ++i) g->AddItem(QString::number(i));
  g->SetTopRow(7);
  EXPECT_EQ(g->TopRow(), 7);
}

TEST(FlexGrid, KeysArriveAsVirtualKeyCodesAndCtrlCIsLeftToTheWindow) {
  std::unique_ptr<FlexGrid> g(TenRowGrid());
  QStringList seen;
  QObject::connect(g.get(), &FlexGrid::KeyDown, [&](int k, int s) { seen << QString("down %1/%2").arg(k).arg(s); });
  QObject::connect(g.get(), &FlexGrid::KeyUp, [&](int k, int s) { seen << QString("up %1/%2").arg(k).arg(s); });
  QGuiApplication::clipboard()->setText("before");
  auto key = [&](QEvent::Type t, int k, Qt::KeyboardModifiers m, bool repeat = false) {
    QKeyEvent e(t, k, m, QString(), repeat);
    QCoreApplication::sendEvent(g.get(), &e);
  };
  key(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);  // Qt adds the key's own bit
  key(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
  key(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier, true);  // auto-repeat: no release yet
  key(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier);
  key(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(seen.join(", ").toStdString(), "down 17/2, down 67/2, up 67/2, down 40/1");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}

TEST(FlexGrid, AFillWithRedrawOffIsAnnouncedOnce) {
  FlexGrid g;
  g.SetCols(145);
  g.SetRows(1207);
  g.SetFixedRows(5);
  g.SetFixedCols(1);
  int changes = 0, headers = 0;
  QObject::connect(g.model(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
  QObject::connect(g.model(), &QAbstractItemModel::headerDataChanged, [&] { ++headers; });
  g.SetRedraw(false);
  for (int r = 0; r < g.Rows(); ++r)
    for (int c = 0; c < g.Cols(); ++c) g.SetTextMatrix(r, c, QString::number(r * 1000 + c));
  EXPECT_EQ(changes, 0);
  g.SetRedraw(true);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(headers, 2);
  EXPECT_EQ(g.model()->index(1201, 143).data().toString(), "1206144");
  EXPECT_EQ(g.model()->headerData(0, Qt::Horizontal).toString().split('\n').first(), "1");
  // Redraw on again: cell by cell as before.
  g.SetTextMatrix(6, 1, "x");
  EXPECT_EQ(changes, 2);
}

namespace {

// Dark pixels in the corner between the two headers: the ink of its text.
int CornerInk(platform::FlexGrid& g) {
  const QImage shot = g.grab().toImage();
  const QRect corner(g.verticalHeader()->x(), g.horizontalHeader()->y(), g.verticalHeader()->width(),
                     g.horizontalHeader()->height());
  int ink = 0;
  for (int y = corner.top() + 2; y < corner.bottom() - 1; ++y)
    for (int x = corner.left() + 2; x < corner.right() - 1; ++x)
      if (qGray(shot.pixel(x, y)) < 100) ++ink;
  return ink;
}

}  // namespace

// The cells that are fixed both ways (the time column's title above the
// times, the number column's title) show like the other fixed cells.
TEST(FlexGrid, CornerCellsAreShown) {
  struct Case {
    int fixedRows, fixedCols, row, col;
    const char* text;
  };
  for (const Case& c : {Case{1, 1, 0, 0, "時刻"}, Case{2, 1, 1, 0, "NO"}, Case{5, 1, 4, 0, "時刻"}, Case{1, 2, 0, 1, "CH"}}) {
    SCOPED_TRACE(c.text);
    FlexGrid g;
    g.SetCols(4);
    g.SetRows(8);
    g.SetFixedRows(c.fixedRows);
    g.SetFixedCols(c.fixedCols);
    g.SetColWidth(0, 900);
    g.SetTextMatrix(c.fixedRows, 1, "1.0");
    g.resize(300, 240);
    g.show();
    EXPECT_EQ(CornerInk(g), 0);
    g.SetTextMatrix(c.row, c.col, QString::fromUtf8(c.text));
    EXPECT_GT(CornerInk(g), 5);
    // Filled in a batch as the windows fill their tables.
    g.SetRedraw(false);
    g.SetTextMatrix(c.row, c.col, QString());
    g.SetRedraw(true);
    EXPECT_EQ(CornerInk(g), 0);
  }
}
