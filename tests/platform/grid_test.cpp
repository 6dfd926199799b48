// The grid: cells addressed with the fixed rows and columns counted in.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <functional>
#include <memory>
#include <ostream>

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

namespace {

// 100 data rows under one fixed row, 29 data columns of 80 pixels right of
// one fixed column: far more than the 400 x 300 pixels of the grid show.
platform::FlexGrid* WideGrid() {
  auto* g = new platform::FlexGrid;
  g->SetCols(30);
  g->SetRows(1);
  g->SetFixedRows(1);
  g->SetFixedCols(1);
  for (int c = 0; c < g->Cols(); ++c) {
    g->SetColWidth(c, 1200);
    g->SetTextMatrix(0, c, QString("C%1").arg(c));
  }
  for (int r = 1; r <= 100; ++r) g->AddItem(QString("R%1").arg(r));
  g->SetRangeSelection(true);
  g->resize(400, 300);
  g->show();
  return g;
}

struct Bars {
  int h, v;
  bool operator==(const Bars& o) const { return h == o.h && v == o.v; }
};
std::ostream& operator<<(std::ostream& os, const Bars& b) { return os << "h " << b.h << ", v " << b.v; }
Bars BarsOf(const platform::FlexGrid& g) { return {g.horizontalScrollBar()->value(), g.verticalScrollBar()->value()}; }

void Key(platform::FlexGrid& g, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&g, &press);
  QCoreApplication::sendEvent(&g, &release);
}

}  // namespace

// As on the original's grid, the current cell and the selection that code
// sets are not scrolled into view: only TopRow scrolls, and only up and
// down. A table that selects a whole row (anchored in its last column) keeps
// its first columns in view.
TEST(FlexGrid, ACurrentCellOrSelectionSetByCodeLeavesBothScrollBars) {
  std::unique_ptr<FlexGrid> g(WideGrid());
  ASSERT_GT(g->horizontalScrollBar()->maximum(), 0);
  ASSERT_GT(g->verticalScrollBar()->maximum(), 0);
  const int lastCol = g->Cols() - 1;
  // From the start, and from where the user scrolled the bars to.
  for (Bars at : {Bars{0, 0}, Bars{g->horizontalScrollBar()->maximum() / 2, g->verticalScrollBar()->maximum() / 2}}) {
    SCOPED_TRACE(::testing::Message() << "from " << at);
    g->horizontalScrollBar()->setValue(at.h);
    g->verticalScrollBar()->setValue(at.v);
    ASSERT_EQ(BarsOf(*g), at);
    struct Step {
      const char* what;
      std::function<void()> run;
    } steps[] = {
        {"Col", [&] { g->SetCol(lastCol); }},
        {"Row", [&] { g->SetRow(90); }},
        {"ColSel", [&] { g->SetColSel(1); }},
        {"RowSel", [&] { g->SetRowSel(95); }},
        {"SelectRow", [&] { g->SelectRow(100); }},
        {"SelectRow back", [&] { g->SelectRow(1); }},
        {"the whole row", [&] {
           g->SetCol(lastCol);
           g->SetRow(70);
           g->SetColSel(0);
           g->SetRowSel(70);
         }},
        {"while hidden", [&] {
           g->hide();
           g->SetCol(lastCol);
           g->SetRow(99);
           g->SetColSel(0);
           g->SetRowSel(99);
           g->show();
         }},
        {"a row removed under the current cell", [&] {
           g->SelectRow(100);
           g->RemoveItem(100);
           g->AddItem("R100");
         }},
    };
    for (const Step& s : steps) {
      s.run();
      QCoreApplication::processEvents();
      EXPECT_EQ(BarsOf(*g), at) << s.what;
    }
    EXPECT_EQ(g->Row(), 99);
    EXPECT_EQ(g->Col(), 1);  // SelectRow's
  }
}

TEST(FlexGrid, TopRowScrollsOnlyUpAndDown) {
  std::unique_ptr<FlexGrid> g(WideGrid());
  for (int left : {0, g->horizontalScrollBar()->maximum() / 3}) {
    SCOPED_TRACE(left);
    g->horizontalScrollBar()->setValue(left);
    // The current cell in the last column, as the tables leave it.
    g->SetCol(g->Cols() - 1);
    g->SetRow(40);
    g->SetColSel(0);
    g->SetRowSel(40);
    g->SetTopRow(40);
    EXPECT_EQ(g->TopRow(), 40);
    EXPECT_EQ(g->horizontalScrollBar()->value(), left);
    g->SetTopRow(3);
    EXPECT_EQ(g->TopRow(), 3);
    EXPECT_EQ(g->horizontalScrollBar()->value(), left);
    // A row too near the end to stand at the top: as far down as it goes.
    g->SetTopRow(100);
    EXPECT_EQ(g->verticalScrollBar()->value(), g->verticalScrollBar()->maximum());
    EXPECT_EQ(g->horizontalScrollBar()->value(), left);
    EXPECT_EQ(g->Row(), 40);  // TopRow moves no cell
  }
}

// What the user does in the grid still brings the cell into view: the arrow
// keys, a click (on the cell where it is shown, also when code had put the
// current cell out of view), a drag past the grid's edge.
TEST(FlexGrid, TheUsersKeysClicksAndDragsStillBringTheCellIntoView) {
  std::unique_ptr<FlexGrid> g(WideGrid());
  g->setFocus();
  g->SelectRow(90);  // by code: out of view, not scrolled to
  ASSERT_EQ(BarsOf(*g), (Bars{0, 0}));
  Mouse(*g, QEvent::MouseButtonPress, Qt::LeftButton, CellCentre(*g, 2, 1));
  Mouse(*g, QEvent::MouseButtonRelease, Qt::LeftButton, CellCentre(*g, 2, 1));
  EXPECT_EQ(g->Row(), 2);
  EXPECT_EQ(g->Col(), 1);
  EXPECT_EQ(BarsOf(*g), (Bars{0, 0}));
  // Arrow keys from there: right past the last column shown, down past the
  // last row shown, home to the first column.
  for (int i = 0; i < 12; ++i) Key(*g, Qt::Key_Right);
  EXPECT_EQ(g->Col(), 13);
  EXPECT_GT(g->horizontalScrollBar()->value(), 0);
  EXPECT_TRUE(g->viewport()->rect().contains(CellCentre(*g, 2, 13)));
  for (int i = 0; i < 30; ++i) Key(*g, Qt::Key_Down);
  EXPECT_EQ(g->RowSel(), 32);
  EXPECT_GT(g->TopRow(), 1);
  EXPECT_TRUE(g->viewport()->rect().contains(CellCentre(*g, 32, 13)));
  Key(*g, Qt::Key_Home);
  EXPECT_EQ(g->Col(), 1);
  EXPECT_EQ(g->horizontalScrollBar()->value(), 0);
  // A drag to the bottom edge scrolls on while the button is held.
  g->verticalScrollBar()->setValue(0);
  Mouse(*g, QEvent::MouseButtonPress, Qt::LeftButton, CellCentre(*g, 3, 2));
  const QPoint edge(CellCentre(*g, 3, 2).x(), g->viewport()->height() - 3);
  Mouse(*g, QEvent::MouseMove, Qt::LeftButton, edge);
  QElapsedTimer clock;
  clock.start();
  while (g->verticalScrollBar()->value() == 0 && clock.elapsed() < 3000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  Mouse(*g, QEvent::MouseButtonRelease, Qt::LeftButton, edge);
  EXPECT_GT(g->verticalScrollBar()->value(), 0);
  EXPECT_EQ(g->Row(), 3);
}
