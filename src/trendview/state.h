#pragma once
// The state of the trend windows that is not per slot, and what the windows
// need from the main window and the recorder link, installed by them.
#include <cstdint>
#include <functional>

namespace trendview {

// One flag for all trend windows: False while a trend window loads, True once
// one has been activated; a window lays itself out on a resize only while it
// is True.
inline bool TrendResizeEnabled = false;

// The 16-bit state of the Shift key (platform::GetKeyState): negative while
// it is held down, its toggle in the low bit. Tests replace the reading.
std::int16_t ShiftKeyState();
void SetShiftKeyStateForTest(std::function<std::int16_t()> reader);  // empty: the keyboard again

// A view window of a slot whose tab strip code selects: the instant-value
// window, the alarm/message/flag list and the statistics window. Selecting a
// tab runs the window's own tab handling.
class TabbedView {
 public:
  virtual ~TabbedView() = default;
  virtual void SelectTabByCode(std::int16_t index) = 0;
};

// The scale panel 0..2 last double-clicked or whose channel selector changed;
// the scale range dialog works on it.
inline std::int16_t CurScaleNo = 0;
// The cursor 1 or 2 that the cursor time jump dialog moves.
inline std::int16_t CursorJumpNo = 1;

// Installed by the main window: pops its cursor menu up at the pointer and
// returns when it has closed.
inline void (*CursorMenuHook)() = nullptr;
// Installed by the alarm/message/flag list of the current slot: refills it
// for the kind it shows (FillCells2), and selects row `row` of tab `tab`
// (1 alarms, 2 messages, 3 flags) when the list is open (subEventListSelect).
inline void (*EventListFillHook)(std::int16_t kind) = nullptr;
inline void (*EventListSelectHook)(std::int32_t row, std::int16_t tab) = nullptr;

// A view window of a slot that the MDI area's activation reaches, as it
// reaches the trend windows, in the order the deactivated window first.
class ActivatedView {
 public:
  virtual ~ActivatedView() = default;
  virtual void Form_Activate() = 0;
  virtual void Form_Deactivate() = 0;
};

// Installed by the main window: recompute the menu and toolbar state.
inline void (*MenuStateSetHook)() = nullptr;
// Installed by the report window: close it when it shows this slot's file.
inline void (*ReportCloseHook)(std::int16_t slot) = nullptr;
// Installed by the detail dialog: close it when it is open.
inline void (*DetailCloseHook)() = nullptr;

// The on-line monitor (slot 17, DisplayMode 2) draws its live curves into
// its trend window through the recorder link, which installs these.
inline void (*ComTrendDrawHook)() = nullptr;    // subComTrendDraw
inline void (*ComViewRefreshHook)() = nullptr;  // subComViewRefresh

}  // namespace trendview
