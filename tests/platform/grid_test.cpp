// The grid: cells addressed with the fixed rows and columns counted in.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QItemSelectionModel>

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
