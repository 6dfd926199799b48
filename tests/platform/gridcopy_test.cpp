// The copy that the table windows share: header rows and selected rows as
// tab-ended cells and carriage-return-ended lines.
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "platform/grid.h"
#include "platform/gridcopy.h"

namespace {

using platform::DataRows;
using platform::GridCopy;

// A grid of `header` fixed rows and `data` rows; cell (r, c) reads "r.c",
// except an empty cell at (0, 1) to show that empty fields keep their tab.
void Fill(platform::FlexGrid& g, int header, int data, int cols = 3) {
  g.SetCols(cols);
  g.SetRows(header + data);
  g.SetFixedRows(header);
  // Fixed rows are filled too, since SetTextMatrix counts them in its row addresses.
  for (int r = 0; r < g.Rows(); ++r)
    for (int c = 0; c < cols; ++c) g.SetTextMatrix(r, c, r == 0 && c == 1 ? QString() : QString("%1.%2").arg(r).arg(c));
}

// Expected text of one three-column row: each cell ends with a tab and the line with a lone CR.
// Row 0's empty second cell leaves two tabs together.
QString Line(int r) { return r == 0 ? QString("0.0\t\t0.2\t\r") : QString("%1.0\t%1.1\t%1.2\t\r").arg(r); }

QString Lines(std::vector<int> rows) {
  QString s;
  for (int r : rows) s += Line(r);
  return s;
}

TEST(GridClipboardText, EveryCellEndsWithATabAndEveryLineWithACarriageReturnAlone) {
  platform::FlexGrid g;
  Fill(g, 1, 2);
  g.SetTextMatrix(2, 2, "a b,\"c\"");  // copied as shown, nothing quoted
  const QString text = platform::GridClipboardText(g, 0, 2);
  EXPECT_EQ(text, QString("0.0\t\t0.2\t\r1.0\t1.1\t1.2\t\r2.0\t2.1\ta b,\"c\"\t\r"));
  EXPECT_FALSE(text.contains('\n'));
  // A first row past the last gives empty text rather than lines.
  EXPECT_EQ(platform::GridClipboardText(g, 1, 0), "");
}

TEST(GridCopy, HeaderRowsThenTheSelectedRowsInAscendingOrder) {
  struct Case {
    const char* what;
    int header, data;
    DataRows rule;
    int selRow, selRowSel;  // as recorded by the last selection change
    std::vector<int> lines;
  } cases[] = {
      {"empty list: its header alone", 1, 0, DataRows::WhenGridHasRows, 0, 0, {0}},
      {"list row 3", 1, 5, DataRows::WhenGridHasRows, 3, 3, {0, 3}},
      {"list dragged upwards", 1, 9, DataRows::WhenGridHasRows, 8, 3, {0, 3, 4, 5, 6, 7, 8}},
      {"instant values before any selection: the five header rows", 5, 20, DataRows::WhenSelectionBelow, 0, 0,
       {0, 1, 2, 3, 4}},
      {"instant values rows 7..9", 5, 20, DataRows::WhenSelectionBelow, 9, 7, {0, 1, 2, 3, 4, 7, 8, 9}},
      {"totalizer before any selection", 4, 3, DataRows::WhenSelectionBelow, 0, 0, {0, 1, 2, 3}},
      {"totalizer row 6", 4, 3, DataRows::WhenSelectionBelow, 6, 6, {0, 1, 2, 3, 6}},
  };
  // The header rows are always copied. SelRow and SelRowSel are set as SelChange would have
  // recorded them. In the upward drag, 8 and 3 are exchanged, so rows 3 through 8 follow header
  // row 0.
  for (const Case& c : cases) {
    platform::FlexGrid g;
    Fill(g, c.header, c.data);
    GridCopy copy;
    copy.SelRow = c.selRow;
    copy.SelRowSel = c.selRowSel;
    EXPECT_EQ(copy.Text(g, c.header, c.rule), Lines(c.lines)) << c.what;
    EXPECT_LE(copy.SelRow, copy.SelRowSel) << c.what;  // the exchange sticks
  }
}

TEST(GridCopy, RecordsTheGridsRowsAndCopiesWholeRowsWhateverColumnsAreSelected) {
  platform::FlexGrid g;
  Fill(g, 1, 6, 4);
  g.SetRangeSelection(true);
  g.SetRow(5);
  g.SetCol(3);
  g.SetRowSel(2);
  g.SetColSel(2);
  GridCopy copy;
  // SelChange records Row (the anchor, 5) and RowSel (the end, 2). Only columns 2 and 3 are
  // selected, yet each copied line has all four cells.
  copy.SelChange(g);
  EXPECT_EQ(copy.SelRow, 5);
  EXPECT_EQ(copy.SelRowSel, 2);
  // SkipEmptyParts drops the empty piece after the final CR, leaving the header and rows 2 to 5.
  QStringList lines = copy.Text(g, 1, DataRows::WhenGridHasRows).split('\r', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[1], "2.0\t2.1\t2.2\t2.3\t");
  EXPECT_EQ(lines[4], "5.0\t5.1\t5.2\t5.3\t");
}

TEST(GridCopy, CopiesWhenCtrlAndCWentDownBeforeTheFirstRelease) {
  struct Case {
    const char* what;
    std::vector<int> events;  // key down as the code, key up as minus the code
    std::vector<bool> copies;  // per key up
  } cases[] = {
      {"Ctrl, C, C up", {17, 67, -67, -17}, {true, false}},
      {"C, Ctrl, Ctrl up", {67, 17, -17, -67}, {true, false}},
      {"Ctrl released before C", {17, -17, 67, -67}, {false, false}},
      {"Shift, C: no Ctrl", {16, 67, -67, -16}, {false, false}},
      {"Ctrl held, C twice: the first release forgets Ctrl", {17, 67, -67, 67, -67, -17}, {true, false, false}},
  };
  for (const Case& c : cases) {
    GridCopy copy;
    std::vector<bool> copies;
    // KeyUp reports whether this release should copy: true only when Ctrl (17) and C (67) were
    // both down before it. Any release clears both, which the last two checks confirm.
    for (int e : c.events) {
      if (e > 0) copy.KeyDown(e);
      else copies.push_back(copy.KeyUp());
    }
    EXPECT_EQ(copies, c.copies) << c.what;
    EXPECT_EQ(copy.CtrlKey, 0) << c.what;
    EXPECT_EQ(copy.CKey, 0) << c.what;
  }
}

TEST(GridCopy, AnyReleaseMakesTheSlotCurrentAndTheRightButtonThenShowsTheMenu) {
  QStringList calls;
  static QStringList* log = nullptr;
  // The hook lambda captures nothing, so it reaches calls through this static pointer.
  log = &calls;
  platform::PopupCopyMenuHook = [](platform::CopyMenu m) { *log << QString("menu %1").arg(static_cast<int>(m)); };
  // Buttons 1 and 4 only make the slot current. Button 2 does that first and then calls the hook,
  // which logs CopyMenu::Instant as 1.
  for (int button : {1, 2, 4}) platform::GridMouseUp(button, [&] { calls << "current"; }, platform::CopyMenu::Instant);
  EXPECT_EQ(calls.join(", "), "current, current, menu 1, current");
  // Cleared so that no later call logs into calls after it is gone.
  platform::PopupCopyMenuHook = nullptr;
}

}  // namespace
