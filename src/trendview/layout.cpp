/*
 * Lays out a slot's trend window after a resize or a change of the number of scale panels, with
 * time along the horizontal or the vertical axis. A resize hides and clears the pictures, then
 * moves the tab strip, the frame Picture2, the plot Picture1 and the scale panels in that order,
 * each sized from the one before. The marker Picture4 and every pen's band are scaled by the
 * plot's change along the value axis. The window is redrawn and the panels in use are shown again.
 * A negative extent stops the layout partway.
 */
#include "trendview/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/state.h"
#include "core/workfiles.h"
#include "platform/vbnum.h"
#include "trend/render.h"
#include "trend/scroll.h"
#include "trendview/state.h"
#include "trendview/trendform.h"

namespace trendview {
namespace {

// Layouts are skipped for a window whose height is exactly this value.
constexpr double kMinimizedHeight = 360;

core::DispGroupRec& CurGroup() {
  core::DisplayRec& d = core::CurDisplay();
  return d.DispGroups[d.GroupNo >= 1 && d.GroupNo <= 9 ? d.GroupNo : 1];
}

std::int32_t Round32(double v) { return static_cast<std::int32_t>(platform::RoundToInt(v)); }

// A control's new box; false when an extent is negative, which ends the
// layout at that step (the pictures it hid stay hidden until a later layout
// succeeds).
bool Place(platform::Control& c, double left, double top, double width, double height) {
  if (width < 0 || height < 0) return false;
  c.Move(left, top, width, height);
  return true;
}

// The extent and position of a band along the value axis after the plot went
// from e0 to e1 at position p: the band keeps its share of the plot and its
// relative place in the room the plot leaves it, never below 500.
struct Band {
  double span, base;
};
// Example: span 1000, base 2000, p 1000, e0 4000, e1 6000 give span 1500 and base 1000 + 1000/3000
// × 4500 = 2500. A span that would drop below 500 becomes 500, and a band filling the whole plot
// sits at p.
Band Rescale(double span, double base, double p, double e0, double e1, bool round) {
  const double r = e1 / e0;
  double s = span * r < 500 ? 500 : span * r;
  if (round) s = platform::RoundHalfEven(s);
  const double room0 = e0 - span;
  double b = room0 != 0 ? p + (base - p) / room0 * (e1 - s) : p;
  if (round) b = platform::RoundHalfEven(b);
  return {s, b};
}

std::int32_t Clamp32(double v) {
  // Clamped first, since converting an out-of-range double to an integer is undefined.
  return static_cast<std::int32_t>(std::clamp(v, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// Picture4 along the value axis: its extent first, then its position from
// the extent as it reads back.
void MoveBandMarker(platform::Picture& p4, bool horizontal, double b, double q, double p, double e0, double e1) {
  // A plot of no extent leaves the marker as it is rather than dividing by zero.
  if (e0 <= 0) return;
  const double span = Rescale(b, q, p, e0, e1, false).span;
  if (horizontal)
    p4.SetHeight(span);
  else
    p4.SetWidth(span);
  // The position uses the extent the control reports, which may differ from the one set.
  const double now = horizontal ? p4.Height() : p4.Width();
  const double pos = e0 - b != 0 ? p + (q - p) / (e0 - b) * (e1 - now) : p;
  if (horizontal)
    p4.SetTop(pos);
  else
    p4.SetLeft(pos);
}

void RescalePens(double p, double e0, double e1) {
  if (e0 <= 0) return;
  core::DisplayRec& d = core::CurDisplay();
  auto pens = [&](core::DispGroupRec& g, int count) {
    for (int k = 1; k <= count && k <= core::kMaxPens; ++k) {
      Band b = Rescale(g.PenSpan[k], g.PenBase[k], p, e0, e1, true);
      g.PenSpan[k] = Clamp32(b.span);
      g.PenBase[k] = Clamp32(b.base);
    }
  };
  const int groups = std::clamp<int>(core::CurFile().GroupCount, 0, 8);
  // Groups 1 to GroupCount, at most 8, scale all ten pens; the whole-file group scales only its
  // GrpCount pens.
  for (int g = 1; g <= groups; ++g) pens(d.DispGroups[g], 10);
  pens(d.DispGroups[9], d.DispGroups[9].GrpCount);
}

// The redraw after a layout. The scroll bar set-up writes its value while
// Drawing is True, so that the bar's change handler does not take the new
// value for a move of the user's.
void Redraw(TrendForm& w, bool horizontal) {
  core::DisplayRec& d = core::CurDisplay();
  const std::int32_t length = Round32(horizontal ? w.Picture1->ScaleWidth() : w.Picture1->ScaleHeight());
  if (!w.IsMonitor()) {
    core::subOplRangeRead(length);
    const bool was = d.Drawing;
    d.Drawing = true;
    horizontal ? trend::subScrollSet() : trend::subScrollSet_Ver();
    d.Drawing = was;
    trend::TrendDraw(1, 3);
    return;
  }
  // Integer division gives the number of whole columns, e.g. 6000 / 40 = 150; a zero width gives
  // 0.
  core::ComCols = d.ColWidth > 0 ? length / d.ColWidth : 0;
  const int n = std::clamp<int>(CurGroup().ScaleCount, 0, 3);
  for (std::int16_t k = 0; k < n; ++k) trend::ScaleDraw(k);
  trend::WidthLineDraw();
  if (ComTrendDrawHook) ComTrendDrawHook();
  trend::ScaleNoDraw();
}

void HideForLayout(TrendForm& w) {
  w.Picture1->SetVisible(false);
  w.Picture2->SetVisible(false);
  w.Picture1->Cls();
  w.Picture2->Cls();
  // All three panels are hidden, while ShowAfterLayout shows only the ScaleCount in use.
  for (auto& p : w.Picture3) {
    p->Cls();
    p->SetVisible(false);
  }
}

void ShowAfterLayout(TrendForm& w) {
  w.Picture1->SetVisible(true);
  w.Picture2->SetVisible(true);
  const int n = std::clamp<int>(CurGroup().ScaleCount, 0, 3);
  for (int i = 0; i < n; ++i) w.Picture3[i]->SetVisible(true);
}

}  // namespace

void subScaleArrange() {
  TrendForm* form = TrendFormOf(core::CurFileNo);
  if (!form) return;
  TrendForm& w = *form;
  core::DispGroupRec& g = CurGroup();
  // The panel count is the smaller of the group's pen count and the setting; at most three panels
  // are shown.
  const std::int16_t n = g.GrpCount < core::ScalesSetting ? g.GrpCount : core::ScalesSetting;
  g.ScaleCount = n;
  for (int i = 0; i < 3; ++i) {
    w.Picture3[i]->SetVisible(false);
    w.UpDown3[i]->SetVisible(false);
  }
  for (int i = 0; i < n && i < 3; ++i) {
    w.Picture3[i]->SetVisible(true);
    w.UpDown3[i]->SetVisible(true);
  }
  if (w.Height() == kMinimizedHeight) return;
  const platform::Picture& p30 = *w.Picture3[0];
  platform::Picture& p1 = *w.Picture1;
  if (w.Horizontal()) {
    // The plot starts 10 past the last panel and loses one panel's width for each panel beyond the
    // first: panels at 100 of width 900 with n 2 give left 1910, and Picture2 8000 wide gives
    // width 8000 − 1840 − 900 = 5260.
    const double left = p30.Left() + p30.Width() * n + 10;
    const double width = w.Picture2->Width() - 1840 - p30.Width() * (n - 1);
    Place(p1, left, p1.Top(), width, p1.Height());
  } else {
    const double top = p30.Top() + p30.Height() * n + 10;
    const double height = w.Picture2->Height() - 1340 - p30.Height() * (n - 1);
    if (!Place(p1, p1.Left(), top, p1.Width(), height)) return;
    platform::ScrollBar& bar = *w.VScroll1;
    Place(bar, bar.Left(), p1.Top(), bar.Width(), p1.Height());
  }
}

void subTrendResize() {
  TrendForm* form = TrendFormOf(core::CurFileNo);
  if (!form) return;
  TrendForm& w = *form;
  const double W = w.Width(), H = w.Height();
  if (H == kMinimizedHeight) return;
  HideForLayout(w);
  platform::Picture& p1 = *w.Picture1;
  platform::Picture& p2 = *w.Picture2;
  platform::Picture& p4 = *w.Picture4;
  const platform::Picture& p30 = *w.Picture3[0];
  // The plot's and marker's old extent and position are captured before anything moves, for the
  // rescaling.
  const double e0 = p1.Height(), p = p1.Top();
  const double b = p4.Height(), q = p4.Top();
  const int n = CurGroup().ScaleCount;

  platform::TabStrip& tabs = *w.TabStrip1;
  // Each step uses the size set by the one before; a negative extent returns with the pictures
  // still hidden.
  if (!Place(tabs, tabs.Left(), tabs.Top(), W - 120, std::max(H - 400, 2085.0))) return;
  if (!Place(p2, p2.Left(), p2.Top(), W - 300, std::max(H - 820, 1695.0))) return;
  if (!Place(p1, p30.Left() + p30.Width() * n + 10, p1.Top(), p2.Width() - 1840 - p30.Width() * (n - 1),
             std::max(p2.Height() - 1110, 695.0)))
    return;
  // Panels are sized up to the setting, at most three, not just the ones in use.
  for (int i = 0; i < core::ScalesSetting && i < 3; ++i) {
    platform::Picture& p3 = *w.Picture3[i];
    p3.Move(p3.Left(), p3.Top(), p3.Width(), std::max(p2.Height() - 1110, 695.0));
  }
  const double e1 = p1.Height();
  MoveBandMarker(p4, true, b, q, p, e0, e1);
  const double bottom = p1.Top() + p1.Height();
  w.UpDown1->SetTop(bottom);
  w.UpDown2->SetTop(bottom);
  w.Label1->SetTop(bottom + w.UpDown1->Height());
  w.Label2->SetTop(bottom + w.UpDown2->Height());
  w.Command1->SetTop(bottom + 30);
  platform::ScrollBar& bar = *w.HScroll1;
  if (!Place(bar, bar.Left(), p2.Height() - 225, p2.ScaleWidth(), bar.Height())) return;

  // Pens are rescaled only after the plot reached its final height.
  RescalePens(p, e0, e1);
  Redraw(w, true);
  ShowAfterLayout(w);
}

void subTrendResize_Ver() {
  TrendForm* form = TrendFormOf(core::CurFileNo);
  if (!form) return;
  TrendForm& w = *form;
  const double W = w.Width(), H = w.Height();
  if (H == kMinimizedHeight) return;
  HideForLayout(w);
  platform::Picture& p1 = *w.Picture1;
  platform::Picture& p2 = *w.Picture2;
  platform::Picture& p4 = *w.Picture4;
  const platform::Picture& p30 = *w.Picture3[0];
  const double e0 = p1.Width(), p = p1.Left();
  const double b = p4.Width(), q = p4.Left();
  const int n = CurGroup().ScaleCount;

  platform::TabStrip& tabs = *w.TabStrip1;
  if (!Place(tabs, tabs.Left(), tabs.Top(), std::max(W - 200, 2085.0), H - 500)) return;
  if (!Place(p2, p2.Left(), p2.Top(), std::max(W - 440, 1695.0), H - 980)) return;
  if (!Place(p1, p1.Left(), p30.Top() + p30.Height() * n + 10, std::max(p2.Width() - 840, 695.0),
             p2.Height() - 1340 - p30.Height() * (n - 1)))
    return;
  for (int i = 0; i < core::ScalesSetting && i < 3; ++i) {
    platform::Picture& p3 = *w.Picture3[i];
    p3.Move(p3.Left(), p3.Top(), std::max(p2.Width() - 840, 695.0), p3.Height());
  }
  const double e1 = p1.Width();
  MoveBandMarker(p4, false, b, q, p, e0, e1);
  for (int i = 0; i < 3; ++i) {
    const platform::Picture& p3 = *w.Picture3[i];
    // Each spin box sits 65 to the right of its panel.
    w.UpDown3[i]->SetLeft(p3.Left() + p3.Width() + 65);
  }
  w.chkSingle->SetLeft(p30.Left() + p30.Width());
  w.chkAll->SetLeft(p30.Left() + p30.Width());
  platform::ScrollBar& bar = *w.VScroll1;
  // The scroll bar runs along the plot's far edge; if it cannot be placed, the redraw goes on
  // anyway.
  Place(bar, p1.Left() + p1.Width(), p1.Top(), bar.Width(), p1.Height());

  RescalePens(p, e0, e1);
  Redraw(w, false);
  ShowAfterLayout(w);
}

}  // namespace trendview
