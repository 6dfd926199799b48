/*
 * Ties times and records together for the current file slot, whose records lie every SamplePeriod
 * from FirstTime. GetSnapTime puts a time on the nearest record inside the file, and subCursorJump
 * moves a cursor there and brings it into view. subInstantSync then shows that record in the
 * instant-value window, and the hooks declared in snap.h reach the windows that follow the cursor.
 */
#include "trend/snap.h"

#include <algorithm>

#include "core/state.h"
#include "trend/detail.h"
#include "trend/render.h"

namespace trend {
namespace {

std::int64_t Period() {
  const std::int32_t p = core::SamplePeriod[core::CurFileNo];
  // A period of 0 or less counts as 1, so the divisions and remainders below never divide by zero.
  return p > 0 ? p : 1;
}

constexpr std::int32_t kPageRows = 1202;  // records on one instant-value page

}  // namespace

std::int32_t GetSnapTime(std::int32_t& t) {
  const core::FileRec& f = core::CurFile();
  if (t <= f.FirstTime) {
    t = f.FirstTime;
  } else if (t >= f.LastTime) {
    t = f.LastTime;
  } else {
    const std::int64_t p = Period();
    const std::int64_t r = (static_cast<std::int64_t>(t) - f.FirstTime) % p;
    // With period 10 from time 0, 16 goes to 20 and 15 goes to 10.
    if (r != 0) t = static_cast<std::int32_t>(t - r + (r > p / 2 ? p : 0));
  }
  return t;
}

void subCursorJump(std::int32_t& t, std::int16_t cursorNo, std::int16_t syncFlag) {
  GetSnapTime(t);
  core::DisplayRec& d = core::CurDisplay();
  const core::FileRec& f = core::CurFile();
  (cursorNo == 1 ? d.Cursor1Time : d.Cursor2Time) = t;
  if (t < d.ViewStart || t > d.ViewEnd) {
    const std::int64_t p = Period();
    const std::int64_t span = static_cast<std::int64_t>(d.ViewEnd) - d.ViewStart;
    // Half the span, trimmed to whole periods; span 100 with period 30 gives 30. The window is
    // placed so that t lies that far from its start, the span is kept, and the two ends checked
    // first keep it inside the file.
    std::int64_t h = span / 2;
    h -= h % p;
    if (t - h < f.FirstTime) {
      d.ViewStart = f.FirstTime;
      d.ViewEnd = static_cast<std::int32_t>(f.FirstTime + span);
    } else if (t + h > f.LastTime) {
      d.ViewEnd = f.LastTime;
      d.ViewStart = static_cast<std::int32_t>(f.LastTime - span);
    } else {
      d.ViewStart = static_cast<std::int32_t>(t - h);
      d.ViewEnd = static_cast<std::int32_t>(d.ViewStart + span);
    }
    TrendRedrawAll();
  } else if (d.TrendForm) {
    TrendWindow& w = *d.TrendForm;
    w.Picture1->Cls();
    w.Picture2->Cls();
    TrendDraw(1, 3);
    w.Picture1->SetVisible(true);
    w.Picture2->SetVisible(true);
  }
  // The record number counts whole periods from FirstTime.
  if (syncFlag == 1) subInstantSync(static_cast<std::int32_t>((static_cast<std::int64_t>(t) - f.FirstTime) / Period()));
  if (core::CurDataOpen[core::CurFileNo] && CurComputeHook) CurComputeHook();
}

void subInstantSync(std::int32_t rec) {
  const std::int16_t slot = core::CurFileNo;
  if (!core::InstantOpen[slot]) return;
  const core::FileRec& f = core::CurFile();
  if (rec < 0 || rec > (static_cast<std::int64_t>(f.LastTime) - f.FirstTime) / Period()) return;
  const std::int64_t b = core::InstRowBase[slot];
  std::int32_t& first = core::InstPageFirst[slot];
  std::int32_t& last = core::InstPageLast[slot];
  // Grid rows are record + b + 1, so a record outside first..last needs a new page.
  if (rec < first - b - 1 || rec > last - b - 1) {
    // The page is placed around the record, kept inside the file at both
    // ends; a file shorter than one page gets one page of all its records.
    std::int64_t nf = static_cast<std::int64_t>(rec) - 601;
    // With b 0 and 500 records, record 300 gives nf -301, which is raised to 1, and last becomes
    // 500.
    if (nf < b + 1) {
      nf = b + 1;
    } else if (nf + kPageRows - 1 > f.RecCount + b) {
      nf = std::max<std::int64_t>(f.RecCount + b - (kPageRows - 1), b + 1);
    }
    const std::int32_t shownFirst = first, shownLast = last;
    first = static_cast<std::int32_t>(nf);
    last = static_cast<std::int32_t>(std::min<std::int64_t>(nf + kPageRows - 1, f.RecCount + b));
    if (InstantPageLoadHook && !InstantPageLoadHook(first)) {
      // The page on show stays, and with it its bounds and its selection.
      first = shownFirst;
      last = shownLast;
      return;
    }
  }
  if (InstantRowSelectHook)
    InstantRowSelectHook(static_cast<std::int32_t>(rec - (first - b - 1) + 5));
}

}  // namespace trend
