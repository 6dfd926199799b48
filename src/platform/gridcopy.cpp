/*
 * Builds a table window's clipboard text from its grid: SelChange records the selected rows,
 * KeyDown and KeyUp spot Ctrl+C, and Text joins header and selected rows via GridClipboardText.
 * GridMouseUp makes the slot current, then offers the copy menu on a right-button release.
 */
#include "platform/gridcopy.h"

#include <utility>

#include "platform/grid.h"

namespace platform {

QString GridClipboardText(const platform::FlexGrid& grid, int first, int last) {
  QString text;
  const int cols = grid.Cols();
  for (int r = first; r <= last; ++r) {
    for (int c = 0; c < cols; ++c) {
      text += grid.TextMatrix(r, c);
      text += QChar('\t');
    }
    text += QChar('\r');
  }
  return text;
}

void GridCopy::SelChange(const platform::FlexGrid& grid) {
  SelRow = grid.Row();
  SelRowSel = grid.RowSel();
}

void GridCopy::KeyDown(int keyCode) {
  if (keyCode == 17) CtrlKey = 17;
  if (keyCode == 67) CKey = 67;
}

bool GridCopy::KeyUp() {
  const bool copy = CtrlKey == 17 && CKey == 67;
  CtrlKey = 0;
  CKey = 0;
  return copy;
}

QString GridCopy::Text(const platform::FlexGrid& grid, int headerRows, DataRows rule) {
  if (SelRow > SelRowSel) std::swap(SelRow, SelRowSel);
  // With headerRows 0 the range is 0..-1, so no header text is added.
  QString text = GridClipboardText(grid, 0, headerRows - 1);
  // WhenSelectionBelow needs the larger recorded row, after the swap, to be 1 or more.
  const bool rows = rule == DataRows::WhenGridHasRows ? grid.Rows() > 1 : SelRowSel >= 1;
  if (rows) text += GridClipboardText(grid, SelRow, SelRowSel);
  return text;
}

void GridMouseUp(int button, const std::function<void()>& makeSlotCurrent, CopyMenu menu) {
  if (makeSlotCurrent) makeSlotCurrent();
  if (button == 2 && PopupCopyMenuHook) PopupCopyMenuHook(menu);
}

}  // namespace platform
