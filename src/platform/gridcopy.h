#pragma once
// What the table windows (event list, instant values, totalizer, statistics
// between the cursors) share of their grids: the rows the user selected,
// Ctrl+C, the clipboard text and the copy menu on a right-button release.
#include <QString>
#include <cstdint>
#include <functional>

namespace platform {

class FlexGrid;

// Rows first..last of the grid as clipboard lines: each cell's text as
// shown followed by a tab (the last cell too), each line ended by a
// carriage return alone. Empty when last < first.
QString GridClipboardText(const platform::FlexGrid& grid, int first, int last);

// The main window's copy menus, one per kind of table window.
enum class CopyMenu { Event, Instant, Total, Math };
// Installed by the main window: shows its copy menu at the pointer.
inline void (*PopupCopyMenuHook)(CopyMenu menu) = nullptr;

// Which selected rows a window copies after its header rows.
enum class DataRows {
  WhenGridHasRows,    // the list: whenever it has a row below its header
  WhenSelectionBelow  // the instant-value and totalizer tables: when the end row is not row 0
};

// The bookkeeping of one window's grid. Each window keeps one and passes
// its grid events on.
struct GridCopy {
  std::int32_t SelRow = 0;     // the grid's Row at the last selection change
  std::int32_t SelRowSel = 0;  // its RowSel then
  std::int16_t CtrlKey = 0;    // 17 once Ctrl went down since the last key release
  std::int16_t CKey = 0;       // 67 once C went down since the last key release

  void SelChange(const platform::FlexGrid& grid);
  void KeyDown(int keyCode);
  // A key went up: True when Ctrl and C were both down, in either order, so
  // that the window copies now. Forgets both keys in every case.
  bool KeyUp();
  // Header rows 0..headerRows-1, then the selected rows in ascending order
  // (the recorded pair stays in that order afterwards).
  QString Text(const platform::FlexGrid& grid, int headerRows, DataRows rule);
};

// A mouse release in a table window's grid: makes the window's slot current,
// then, for the right button, pops up the window's copy menu.
void GridMouseUp(int button, const std::function<void()>& makeSlotCurrent, CopyMenu menu);

}  // namespace platform
