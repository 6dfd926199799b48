/*
 * Carries out the trend window's Edit and Time menu commands on the current slot's display record:
 * choosing a cursor, stepping a cursor to the nearest alarm, message or flag, jumping it by a
 * fixed time, setting and clearing flags, and zooming the shown time window. Each command reads
 * and writes the shared record through core::CurDisplay(), core::CurFile() and core::CurEvents().
 * It then asks the trend renderer to redraw. Cursor times are snapped to the sample grid counted
 * from the file's FirstTime, using the slot's sample period. New window spans pass through
 * SetView, which refuses values outside 32 bits.
 */
#include "trendview/commands.h"

#include <algorithm>

#include "core/state.h"
#include "core/uitext.h"
#include "platform/msgbox.h"
#include "platform/vbnum.h"
#include "trend/render.h"
#include "trend/snap.h"
#include "trendview/dialogs.h"
#include "trendview/state.h"
#include "trendview/trendform.h"

namespace trendview {
namespace {

// The slot's sample period, raised to at least 1 so that the divisions and remainders below never
// divide by zero.
std::int64_t Period() { return std::max<std::int32_t>(1, core::SamplePeriod[core::CurFileNo]); }

// Shows the UI text with this id in an OK-only message box; callers return straight after it, so
// the command does nothing more.
void Say(int id) { platform::MsgBox(core::UiText(id), platform::vbOKOnly); }

// May be null when the current display has no trend window; callers check before drawing.
trend::TrendWindow* Window() { return core::CurDisplay().TrendForm; }

void ClearPlotAndFrame() {
  if (trend::TrendWindow* w = Window()) {
    w->Picture1->Cls();
    w->Picture2->Cls();
  }
}

// The list shows a changed set of flags when it shows the flags.
void ReselectFlagTab() {
  // Tab code 3 is the flag tab, the same code Casol_Left_Click and Casol_Right_Click pass for a
  // flag; selecting it again makes the open list rebuild that tab.
  const std::int16_t slot = core::CurFileNo;
  if (core::EventListOpen[slot] && core::EventTab[slot] == 3)
    if (auto* v = dynamic_cast<TabbedView*>(core::EventListForm[slot])) v->SelectTabByCode(3);
}

// Row is a 1-based index into the alarm, message or flag table, and tab is 1, 2 or 3 for those
// kinds; nothing happens when the list is closed or no hook is set.
void EventListSelect(std::int32_t row, std::int16_t tab) {
  if (core::EventListOpen[core::CurFileNo] && EventListSelectHook) EventListSelectHook(row, tab);
}

// A window span that does not fit the 32-bit times is refused, as the
// overflow stopped the command before.
bool SetView(std::int64_t start, std::int64_t end) {
  // On refusal the view is left untouched and false is returned; mnuTimeAll_Click and
  // subBetweenCursorView ignore the result and redraw anyway.
  if (!platform::FitsInt32(start) || !platform::FitsInt32(end)) return false;
  core::DisplayRec& d = core::CurDisplay();
  d.ViewStart = static_cast<std::int32_t>(start);
  d.ViewEnd = static_cast<std::int32_t>(end);
  return true;
}

}  // namespace

// CursorSel is 0 for cursor 1 and 1 for cursor 2; any other value is treated as cursor 1 and
// becomes 1.
void mnuCursorChange_Click() {
  core::DisplayRec& d = core::CurDisplay();
  d.CursorSel = d.CursorSel == 1 ? 0 : 1;
}

void Casol_Left_Click(std::int16_t c) {
  core::DisplayRec& d = core::CurDisplay();
  const core::FileRec& f = core::CurFile();
  const core::EventListRec& ev = core::CurEvents();
  // r is the chosen cursor's time; best starts at the file's first time, so an event at FirstTime
  // itself, or none before r, leaves the cursor at FirstTime.
  const std::int32_t r = c == 1 ? d.Cursor1Time : d.Cursor2Time;
  std::int32_t best = f.FirstTime, index = 0;
  std::int16_t kind = 0;
  // Keeps the latest time strictly between best and r, remembering its 1-based index and kind (3
  // flag, 1 alarm, 2 message); on equal times the kind looked at first wins.
  auto consider = [&](std::int32_t t, std::int32_t i, std::int16_t k) {
    if (t < r && t > best) {
      best = t;
      index = i;
      kind = k;
    }
  };
  // Each loop stops at the table's count and also at its size, so a count larger than the table
  // never reads past its end.
  for (std::int32_t i = 1; i <= d.FlagCount && i < static_cast<std::int32_t>(d.FlagTime.size()); ++i) consider(d.FlagTime[i], i, 3);
  for (std::int32_t i = 1; i <= ev.AlarmCount && i < static_cast<std::int32_t>(ev.Alarms.size()); ++i) consider(ev.Alarms[i].EvTime, i, 1);
  for (std::int32_t i = 1; i <= ev.MessageCount && i < static_cast<std::int32_t>(ev.Messages.size()); ++i) consider(ev.Messages[i].EvTime, i, 2);
  if (best != f.FirstTime) {
    EventListSelect(index, kind);
    // Snaps down to the grid from FirstTime: with FirstTime 1000, period 60 and best 1130, (130 %
    // 60) = 10 gives 1120.
    best = static_cast<std::int32_t>(best - (static_cast<std::int64_t>(best) - f.FirstTime) % Period());
  }
  (c == 1 ? d.Cursor1Time : d.Cursor2Time) = best;
  trend::subCursorJump(best, c, 1);
}

void Casol_Right_Click(std::int16_t c) {
  core::DisplayRec& d = core::CurDisplay();
  const core::FileRec& f = core::CurFile();
  const core::EventListRec& ev = core::CurEvents();
  const std::int32_t r = c == 1 ? d.Cursor1Time : d.Cursor2Time;
  std::int32_t best = f.LastTime, index = 0;
  std::int16_t kind = 0;
  auto consider = [&](std::int32_t t, std::int32_t i, std::int16_t k) {
    // The mirror of the left step: the earliest time strictly after r and before the file's last
    // time; with no such event the cursor goes to LastTime.
    if (t > r && t < best) {
      best = t;
      index = i;
      kind = k;
    }
  };
  for (std::int32_t i = 1; i <= d.FlagCount && i < static_cast<std::int32_t>(d.FlagTime.size()); ++i) consider(d.FlagTime[i], i, 3);
  for (std::int32_t i = 1; i <= ev.AlarmCount && i < static_cast<std::int32_t>(ev.Alarms.size()); ++i) consider(ev.Alarms[i].EvTime, i, 1);
  for (std::int32_t i = 1; i <= ev.MessageCount && i < static_cast<std::int32_t>(ev.Messages.size()); ++i) consider(ev.Messages[i].EvTime, i, 2);
  if (best != f.LastTime) {
    EventListSelect(index, kind);
    // Snaps up to the next grid point unless already on it: FirstTime 1000, period 60, best 1130
    // gives m = 10, so 1130 - 10 + 60 = 1180.
    const std::int64_t m = (static_cast<std::int64_t>(best) - f.FirstTime) % Period();
    if (m != 0) best = static_cast<std::int32_t>(best - m + Period());
  }
  (c == 1 ? d.Cursor1Time : d.Cursor2Time) = best;
  trend::subCursorJump(best, c, 1);
}

namespace {
// A step of one cursor, as the edit menu's four step commands make it; the
// cursor must be on the plot.
void StepCursor(std::int16_t c, void (*step)(std::int16_t)) {
  core::DisplayRec& d = core::CurDisplay();
  // A cursor that is not set is refused with its message, and CursorSel is left as it was.
  if (!(c == 1 ? d.Cursor1Set : d.Cursor2Set)) return Say(c == 1 ? 11140 : 11141);
  // Selects the stepped cursor (0 for cursor 1, 1 for cursor 2) before stepping, so later commands
  // act on it.
  d.CursorSel = static_cast<std::int16_t>(c - 1);
  step(c);
}
}  // namespace

void mnuEditAcasolLeft_Click() { StepCursor(1, Casol_Left_Click); }
void mnuEditAcasolRight_Click() { StepCursor(1, Casol_Right_Click); }
void mnuEditBcasolLeft_Click() { StepCursor(2, Casol_Left_Click); }
void mnuEditBcasolRight_Click() { StepCursor(2, Casol_Right_Click); }

// CursorJumpNo tells the jump dialog which cursor to move; it must be set before the dialog loads.
void mnuEditCurJump1_Click() {
  if (!core::CurDisplay().Cursor1Set) return Say(11140);
  CursorJumpNo = 1;
  ShowJumpDialog();
}

void mnuEditCurJump2_Click() {
  if (!core::CurDisplay().Cursor2Set) return Say(11141);
  CursorJumpNo = 2;
  ShowJumpDialog();
}

// Jumps cursor 1 only, by a signed number of seconds; the four menu commands below pass one hour
// or one day either way.
void subCursor1JumpBy(std::int32_t seconds) {
  core::DisplayRec& d = core::CurDisplay();
  if (!d.Cursor1Set) return Say(11140);
  // Clamped into the file by the jump; kept inside 32 bits on the way.
  std::int32_t t = static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(d.Cursor1Time) + seconds,
                                                                      INT32_MIN, INT32_MAX));
  trend::subCursorJump(t, 1, 1);
}

void mnuEditCurJumpHago_Click() { subCursor1JumpBy(-3600); }
void mnuEditCurJumpHlate_Click() { subCursor1JumpBy(3600); }
void mnuEditCurJumpDago_Click() { subCursor1JumpBy(-86400); }
void mnuEditCurJumpDlate_Click() { subCursor1JumpBy(86400); }

// Clears both cursors and the drawn plot; the redraw runs only when a trend window exists.
void mnuEditKaxsoruDel_Click() {
  core::DisplayRec& d = core::CurDisplay();
  ClearPlotAndFrame();
  d.Cursor1Set = false;
  d.Cursor2Set = false;
  if (Window()) trend::TrendDraw(0, 3);
}

// Linear search of the 1-based flag times, bounded by both FlagCount and the table's size; used to
// keep one flag per time.
bool FuncFlagExists(std::int32_t time) {
  const core::DisplayRec& d = core::CurDisplay();
  for (std::int32_t i = 1; i <= d.FlagCount && i < static_cast<std::int32_t>(d.FlagTime.size()); ++i)
    if (d.FlagTime[i] == time) return true;
  return false;
}

// A new flag is a change of the display conditions: the window asks to save
// them when it closes.
void mnuEditMark_Click() {
  core::DisplayRec& d = core::CurDisplay();
  // Cursor 1 is marked when ShiftKeyState() equals CursorSel and cursor 2 otherwise, the same
  // choice Picture1_MouseDown makes for a click.
  const bool second = ShiftKeyState() != d.CursorSel;
  if (!(second ? d.Cursor2Set : d.Cursor1Set)) return;
  const std::int32_t t = second ? d.Cursor2Time : d.Cursor1Time;
  if (FuncFlagExists(t)) return;
  const std::int32_t n = d.FlagCount + 1;
  // The tables are resized before the count grows, so index n exists when it is written.
  d.ResizeFlags(n);
  d.FlagCount = n;
  d.FlagTime[n] = t;
  d.FlagText[n].clear();
  d.FlagShown[n] = false;
  d.FlagRow[n] = 9;
  d.FlagLabelLeft[n] = d.FlagLabelTop[n] = 0;
  // A box with right and bottom of -1 below left and top of 0 can never be hit, so the new flag's
  // label cannot be picked up until it is drawn and given a real box.
  d.FlagLabelRight[n] = d.FlagLabelBottom[n] = -1;
  d.Saved = false;
  if (Window()) core::TrendHorizontal ? trend::NineMarkDraw() : trend::NineMarkDraw_Ver();
  ReselectFlagTab();
}

void mnuEditMarkDel_Click() {
  core::DisplayRec& d = core::CurDisplay();
  ClearPlotAndFrame();
  // The unsaved state is set only when flags actually existed, so clearing an empty list does not
  // ask to save.
  if (d.FlagCount > 0) d.Saved = false;
  d.FlagCount = 0;
  d.ResizeFlags(0);
  if (Window()) trend::TrendDraw(0, 3);
  ReselectFlagTab();
}

void mnuTimeAll_Click() {
  const core::FileRec& f = core::CurFile();
  SetView(f.FirstTime, f.LastTime);
  trend::TrendRedrawAll();
}

void mnuTimeSet_Click() { ShowZoomSetting(); }

void mnuTimeI_Click() {
  const core::DisplayRec& d = core::CurDisplay();
  const std::int64_t span = static_cast<std::int64_t>(d.ViewEnd) - d.ViewStart;
  // Refuses to zoom in once the window holds 5 periods or fewer.
  if (span / Period() <= 5) return Say(11160);
  // Halves the window from its start and snaps the end down to the period: start 0, span 3600,
  // period 7 gives end 1800, then 1800 - (1800 % 7) = 1799.
  std::int64_t end = d.ViewStart + span / 2;
  end -= (end - d.ViewStart) % Period();
  if (SetView(d.ViewStart, end)) trend::TrendRedrawAll();
}

void mnuTimeO_Click() {
  const core::DisplayRec& d = core::CurDisplay();
  const core::FileRec& f = core::CurFile();
  const std::int64_t fileSpan = static_cast<std::int64_t>(f.LastTime) - f.FirstTime;
  if (fileSpan <= 0) return;  // one record: nothing to zoom out to
  const std::int64_t span = static_cast<std::int64_t>(d.ViewEnd) - d.ViewStart;
  // Refused once the window is already at least 100 times the file's span.
  if (span / fileSpan >= 100) return Say(11161);
  std::int64_t start = d.ViewStart;
  // Doubles the window from its start and snaps its end down to the period grid counted from the
  // start.
  std::int64_t end = start + 2 * span;
  end -= (end - start) % Period();
  // A window as long as the file or longer is moved to begin at FirstTime with its length kept:
  // file 0..1000, view 500..1100 doubles to 500..1700, then becomes 0..1200.
  if (end - start >= fileSpan) {
    end -= start - f.FirstTime;
    start = f.FirstTime;
  }
  if (SetView(start, end)) trend::TrendRedrawAll();
}

void subBetweenCursorView() {
  const core::DisplayRec& d = core::CurDisplay();
  if (!d.Cursor1Set || !d.Cursor2Set) return Say(11164);
  // Both cursors must be set and differ; the window then runs from the earlier cursor to the later
  // one, whichever is which.
  if (d.Cursor1Time == d.Cursor2Time) return Say(11163);
  SetView(std::min(d.Cursor1Time, d.Cursor2Time), std::max(d.Cursor1Time, d.Cursor2Time));
  trend::TrendRedrawAll();
}

}  // namespace trendview
