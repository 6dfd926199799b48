/*
 * Draws the value grid lines across the plot for the pen picked by the first scale panel's
 * up-down. GridOf reads that pen's scale and minor step, plus the strip Picture4 covers in the
 * plot's coordinates. GridValues lists the values, and the two draw functions map them onto that
 * strip and send all lines in a single call.
 */
#include <cmath>
#include <vector>

#include "core/state.h"
#include "trend/detail.h"
#include "trend/render.h"

namespace trend {
namespace {

struct Grid {
  detail::RawScale s;
  std::int32_t sub = 1;
  // g0 and g1 bound the strip along the value axis; length is the plot's extent along time.
  double g0 = 0, g1 = 0;
  double length = 0;
  platform::Color colour = 0;
};

bool GridOf(bool horizontal, Grid& out) {
  TrendWindow& w = detail::Win();
  const core::DispGroupRec& grp = detail::CurGroup();
  // Only panel 0's pen sets the grid, whatever the other panels show.
  std::int16_t slot = GetGroupSlot(w.UpDown3[0]->Value());
  if (slot < 1 || slot > core::kMaxPens) return false;
  if (!detail::ScaleOf(grp.GrpPos[slot], out.s)) return false;
  out.sub = GetSubStep(std::abs(out.s.hi - out.s.lo));
  const platform::Picture& p1 = *w.Picture1;
  const platform::Picture& p4 = *w.Picture4;
  if (horizontal) {
    out.length = detail::Round32(p1.ScaleWidth());
    // As in ScaleDraw: Picture4's top, less the plot's top and half the difference between its
    // outer and inner height, plus 20, all rounded.
    out.g0 = detail::Round32(p4.Top() - (p1.Top() + (p1.Height() - p1.ScaleHeight()) / 2) + 20);
    out.g1 = detail::Round32(p4.Height() + out.g0);
  } else {
    out.length = detail::Round32(p1.ScaleHeight());
    out.g0 = detail::Round32(p4.Left() - p1.Left());
    out.g1 = detail::Round32(p4.Width() + out.g0);
  }
  out.colour = platform::ColorFromText(core::CurDisplay().GridColor);
  return true;
}

// The values of the lines at the minor steps, then on a logarithmic scale
// the line at five of every decade.
std::vector<double> GridValues(const Grid& gr) {
  std::vector<double> v;
  const auto& s = gr.s;
  const std::int32_t sub = gr.sub;
  // Multiples of sub strictly past lo, up to and including hi, in the scale's own direction. A log
  // scale from 0 to 3 gives 1, 2, 3, then 0.699, 1.699 and 2.699.
  if (s.hi >= s.lo) {
    std::int64_t first = (detail::FloorDiv(s.lo, sub) + 1) * sub;
    for (std::int64_t t = first; t <= s.hi; t += sub) v.push_back(static_cast<double>(t));
  } else {
    std::int64_t first = (detail::CeilDiv(s.lo, sub) - 1) * sub;
    for (std::int64_t t = first; t >= s.hi; t -= sub) v.push_back(static_cast<double>(t));
  }
  if (s.log) {
    const double five = std::log10(5.0);
    if (s.hi >= s.lo)
      for (std::int64_t e = s.lo; e <= s.hi - 1; ++e) v.push_back(static_cast<double>(e) + five);
    else
      for (std::int64_t e = s.lo - 1; e >= s.hi; --e) v.push_back(static_cast<double>(e) + five);
  }
  return v;
}

}  // namespace

void WidthLineDraw() {
  Grid gr;
  if (!GridOf(true, gr)) return;
  platform::Surface& g = detail::Win().Picture1->g();
  std::vector<QLineF> lines;
  // The first line is at g1, where lo sits; values then map lo to g1 and hi to g0.
  lines.emplace_back(0, gr.g1, gr.length, gr.g1);
  for (double v : GridValues(gr)) {
    double y = gr.g1 - (gr.g1 - gr.g0) * (v - gr.s.lo) / (gr.s.hi - gr.s.lo);
    lines.emplace_back(0, y, gr.length, y);
  }
  g.Lines(lines, gr.colour);
}

void WidthLineDraw_Ver() {
  Grid gr;
  if (!GridOf(false, gr)) return;
  platform::Surface& g = detail::Win().Picture1->g();
  std::vector<QLineF> lines;
  // Here g1 is where hi maps, since x runs from g0 at lo.
  lines.emplace_back(gr.g1, 0, gr.g1, gr.length);
  for (double v : GridValues(gr)) {
    double x = gr.g0 + (gr.g1 - gr.g0) * (v - gr.s.lo) / (gr.s.hi - gr.s.lo);
    lines.emplace_back(x, 0, x, gr.length);
  }
  g.Lines(lines, gr.colour);
}

}  // namespace trend
