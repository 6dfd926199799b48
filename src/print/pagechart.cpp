// The chart of a page: frame, curves, time axis and value grid.
#include <QLineF>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/logscale.h"
#include "core/startup.h"
#include "print/pagedetail.h"
#include "print/state.h"
#include "trend/detail.h"
#include "trend/render.h"

namespace print {

using detail::R32;

// ---- Chart frame ----------------------------------------------------------------

void WakuPrint(Page& p) {
  // The frame is drawn at a width of PrnWakuLine + 1, and the width goes back to 1 at the end so
  // that every later page part starts from 1.
  platform::Surface& s = p.s;
  const double k = p.k;
  s.DrawWidth = core::PrnWakuLine + 1;
  const double T = PrnChartTop * k;
  const double Lx = L(15135) * k, R = p.W - L(15140) * k, B = p.H - L(15132) * k;
  s.Line(Lx, T, Lx, B, 0);
  for (int i = 0; i < ScaleCount; ++i) {
    // Draws one separator per scale column, at L(15138) plus i column widths of L(15138) -
    // L(15135). With, say, L(15135) = 100, L(15138) = 1000 and three scales, the lines stand at
    // 1000, 1900 and 2800 before k.
    const double x = L(15138) * k + ((L(15138) - L(15135)) * i) * k;
    s.Line(x, T, x, B, 0);
  }
  s.Line(Lx, T, R, T, 0);
  s.Line(R, T, R, B, 0);
  s.Line(Lx, B, R, B, 0);
  s.DrawWidth = 1;
}

void WakuPrint_Ver(Page& p) {
  platform::Surface& s = p.s;
  const double k = p.k;
  s.DrawWidth = core::PrnWakuLine + 1;
  const double T = PrnChartTop * k;
  const double Lx = L(15150) * k, R = p.W - L(15140) * k, B = p.SH - L(15151) * k;
  s.Line(Lx, T, Lx, B, 0);
  for (int i = 0; i < ScaleCount; ++i) {
    // Each scale row of the vertical layout is L(15152) high and stacked under the chart top, and
    // this line closes row i + 1. With L(15152) = 400, the lines fall 400, 800 and 1200 below T
    // before k.
    const double y = (L(15152) * (i + 1)) * k + T;
    s.Line(Lx, y, R, y, 0);
  }
  s.Line(Lx, T, R, T, 0);
  s.Line(R, T, R, B, 0);
  s.Line(Lx, B, R, B, 0);
  s.DrawWidth = 1;
}

// ---- Curves ---------------------------------------------------------------------

namespace {

// The pen's range in raw units: an analog channel's scale (a logarithmic one
// by the positions of its decade exponents, widened by one where they meet);
// a digital input's two scale numbers as the screen draws them.
bool PenRange(std::int32_t pos, double& low, double& high) {
  if (const core::ChannelRec* ch = trend::detail::AnalogAt(pos)) {
    std::int32_t lo = ch->ScaleLowRaw, hi = ch->ScaleHighRaw;
    // A logarithmic scale (kind 1) turns its raw ends into decade positions. Equal positions are
    // pulled one apart: hi goes up when they lie below -8, otherwise lo goes down.
    if (ch->ScaleKind == 1) {
      lo = core::GetLogPosition(ch->LogParam1, ch->LogParam2, ch->Exp1, ch->Exp2, ch->Decimals, ch->ScaleLowRaw);
      hi = core::GetLogPosition(ch->LogParam1, ch->LogParam2, ch->Exp1, ch->Exp2, ch->Decimals, ch->ScaleHighRaw);
      if (lo == hi) {
        if (lo < -8) ++hi;
        else --lo;
      }
    }
    low = lo;
    high = hi;
    // A zero span reports no range, because WavePrint2 divides by r = |high - low|.
    return lo != hi;
  }
  // A channel that is not analog uses ScaleOf's two numbers; when it has no scale, the pen draws
  // no curve.
  trend::detail::RawScale s;
  if (!trend::detail::ScaleOf(pos, s)) return false;
  low = s.lo;
  high = s.hi;
  return true;
}

}  // namespace

void WavePrint2(Page& p, bool horizontal, std::int32_t pos, double extent, double origin, const std::string& colour) {
  const core::DisplayRec& d = core::CurDisplay();
  const std::int32_t n = d.PlotDataCols();
  if (n < 1) return;
  // Each column row holds two values per pen, at indexes 2*pos - 1 and 2*pos, and rows 1..n must
  // exist. A pen or table outside these bounds draws nothing.
  if (pos < 1 || d.PlotData.UBound2() < 2 * static_cast<std::size_t>(pos) ||
      d.PlotData.UBound1() < static_cast<std::size_t>(n))
    return;
  double low, high;
  if (!PenRange(pos, low, high)) return;
  const double k = p.k;
  const double r = std::abs(high - low);
  // m widens the range by the share of the extent that L(15139) makes up. For example, r = 1000,
  // extent = 5000 and L(15139) = 100 give m = 20: values up to 20 raw units past a scale end are
  // still scaled, and values farther out sit on the chart edge.
  const double m = L(15139) / extent * r;
  const bool upright = high >= low;
  // vHi and vLo are the larger and smaller scale ends widened by m, whichever way round the scale
  // runs.
  const std::int32_t vHi = upright ? R32(high + m) : R32(low + m);
  const std::int32_t vLo = upright ? R32(low - m) : R32(high - m);
  std::int32_t lowEdge, highEdge;
  if (horizontal) {
    highEdge = R32(PrnChartTop * k);
    lowEdge = R32(p.H - L(15132) * k);
  } else {
    lowEdge = R32(L(15150) * k);
    highEdge = R32(p.W - L(15140) * k);
  }
  const std::int32_t o = R32(origin);
  auto place = [&](std::int32_t v) -> std::int32_t {
    // A value beyond the widened range goes to the edge of the end it passes; a reversed scale
    // swaps the edges.
    if (v > vHi) return upright ? highEdge : lowEdge;
    if (v < vLo) return upright ? lowEdge : highEdge;
    std::int32_t q;
    // Horizontally the scale's high number sits at origin and its low number at origin + extent;
    // vertically low is at origin and high at origin + extent. For example, low 0, high 100, v 25,
    // extent 4000 and origin 500 give (1 - 0.25) * 4000 + 500 = 3500. The result is then clamped
    // between the two edges.
    if (horizontal)
      q = upright ? R32((1 - (v - low) / r) * extent + o) : R32((o + extent) - (1 - (v - high) / r) * extent);
    else
      q = upright ? R32((v - low) / r * extent + o) : R32((1 - (v - high) / r) * extent + o);
    const std::int32_t a = std::min(lowEdge, highEdge), b = std::max(lowEdge, highEdge);
    return q < a ? a : (q > b ? b : q);
  };
  auto edge = [&](std::int32_t q) { return q == lowEdge || q == highEdge; };
  // C is how many columns fit into PlotWidth, by integer division, and 0 without a column width.
  // Column c > 1 stands (C*(c-1))/denom columns in: PlotWidth 6000, ColWidth 10 and 301 plot
  // columns give C = 600 and denom = 300, so column 2 lies 2 columns, or 20 units, after L(15138).
  // Column 1 is set back by PlotOffset instead.
  const std::int64_t C = d.ColWidth > 0 ? d.PlotWidth / d.ColWidth : 0;
  const std::int64_t denom = static_cast<std::int64_t>(d.PlotColumns()) - 1;
  const double shift = ScaleAreaW * k;
  auto along = [&](std::int32_t c) -> double {
    if (horizontal) {
      if (c == 1) return R32((L(15138) - static_cast<double>(d.PlotOffset)) * k) + shift;
      return R32((L(15138) + ((C * (c - 1)) / denom) * d.ColWidth) * k) + shift;
    }
    // In the vertical layout time runs upward: column 1 lies lowest, and later columns rise by the
    // same column steps.
    if (c == 1) return R32((static_cast<double>(d.PlotWidth) - d.PlotOffset + PrnChartTop + L(15152)) * k) + shift;
    return R32((L(15152) + d.PlotWidth - ((C * (c - 1)) / denom) * d.ColWidth + PrnChartTop) * k) + shift;
  };
  // In PenMode 1 each column also gets a stroke between its two values.
  const bool strokes = d.PenMode == 1;
  std::vector<QLineF> lines;
  lines.reserve(static_cast<std::size_t>(n) * 2);
  auto line = [&](double t1, double v1, double t2, double v2) {
    if (horizontal) lines.emplace_back(t1, v1, t2, v2);
    else lines.emplace_back(v1, t1, v2, t2);
  };
  double prevT = 0, prevM = 0;
  for (std::int32_t c = 1; c <= n; ++c) {
    // With one plot column or fewer the divisor is zero, so only column 1 is read and no segment
    // is drawn.
    if (c >= 2 && denom <= 0) break;
    const std::int16_t* row = d.PlotData.Row(static_cast<std::size_t>(c));
    const std::int32_t A = place(row[2 * pos]);
    const std::int32_t B = place(row[2 * pos - 1]);
    // The joint between columns is the midpoint of the two values, unless one of them sits on an
    // edge; that value then pins the joint to the edge.
    const std::int32_t M = edge(A) ? A : (edge(B) ? B : R32((static_cast<double>(B) + A) / 2));
    const double t = along(c);
    if (strokes) line(t, B, t, A);
    if (c >= 2) line(prevT, prevM, t, M);
    prevT = t;
    prevM = M;
  }
  // All strokes and segments are collected first and handed to the surface in one call, in the
  // pen's colour.
  p.s.Lines(lines, platform::ColorFromText(colour));
}

namespace {

void Curves(Page& p, bool horizontal, WaveProc wave) {
  const core::DisplayRec& d = core::CurDisplay();
  const core::DispGroupRec& grp = detail::CurGroup();
  p.s.DrawWidth = core::PrnDataLine + 1;
  // Group 9 walks the file's channels and other groups ten pens, both capped at kMaxPens; pens not
  // shown are skipped.
  const int upper = d.GroupNo == 9 ? core::CurFile().TotalChannels : 10;
  const double k = p.k;
  for (int i = 1; i <= upper && i <= core::kMaxPens; ++i) {
    if (!grp.PenShown[i]) continue;
    if (horizontal)
      wave(p, true, grp.GrpPos[i], p.H - (L(15133) + PrnPlotTop) * k, PrnPlotTop * k, grp.PenColor[i]);
    else
      wave(p, false, grp.GrpPos[i], p.W - (L(15155) + L(15156)) * k, L(15155) * k, grp.PenColor[i]);
  }
  p.s.DrawWidth = 1;
}

}  // namespace

void BeforePrint(Page& p, WaveProc wave) { Curves(p, true, wave); }
void BeforePrint_Ver(Page& p, WaveProc wave) { Curves(p, false, wave); }

// ---- Time axis ------------------------------------------------------------------

void TimeDataPrint(Page& p, bool horizontal, std::int32_t at, std::int32_t time) {
  const double k = p.k;
  p.s.ForeColor = 0;
  p.s.SetFontBold(false);
  p.s.SetFontSize(L(15200) * k);
  // A horizontal label's top stands L(15200)*k below the chart bottom, the vertical layout's time
  // labels 100 units right of the chart's left edge.
  if (horizontal) detail::TextAt(p, at, p.H + (L(15200) - L(15132)) * k, detail::DateText(time));
  else detail::TextAt(p, (L(15150) + 100) * k, at - 200 * k, detail::DateText(time));
}

namespace {

// The grid step: the smallest division that gives at most n whole divisions
// over the span.
std::int64_t GridStep(std::int64_t span, std::int64_t n) {
  // Scans entries 0..31 in order and returns the first that gives at most n divisions; entry 32 is
  // the fallback when none does.
  for (int i = 0; i <= 31; ++i)
    if (span / core::DivTable[static_cast<std::size_t>(i)] <= n) return core::DivTable[static_cast<std::size_t>(i)];
  return core::DivTable[32];
}

void TimeAxis(Page& p, bool horizontal, TimeDataProc timeData) {
  const core::DisplayRec& d = core::CurDisplay();
  platform::Surface& s = p.s;
  const double k = p.k;
  const double shift = ScaleAreaW * k;
  s.DrawWidth = core::PrnMasuLine + 1;
  const std::int64_t pw = d.PlotWidth;
  auto label = [&](std::int32_t at, std::int32_t time) { timeData(p, horizontal, at, time); };
  // Places the start label 750 units before the plot start horizontally, and at the chart bottom
  // vertically, where TimeDataPrint lifts it by 200*k.
  if (horizontal) label(R32((L(15138) - 750) * k + shift), d.ViewStart);
  else label(R32(p.SH - L(15151) * k), d.ViewStart);
  // n counts the 1700-unit spaces after the first one: a PlotWidth of 6000 gives (6000 - 1700) /
  // 1700 = 2. One space adds the end label; two or more add the grid.
  const std::int64_t n = (pw - 1700) / 1700;
  if (n >= 1) {
    if (horizontal) label(R32((L(15138) + (pw - 1700) + 300) * k + shift), d.ViewEnd);
    else label(R32((L(15152) + PrnChartTop + 250) * k + shift), d.ViewEnd);
  }
  if (n >= 2) {
    const std::int64_t vs = d.ViewStart, ve = d.ViewEnd;
    const std::int64_t step = GridStep(ve - vs, n);
    // The first grid line is the step multiple after ViewStart, by integer division: start 1000
    // with step 300 gives 1200.
    std::int64_t t = (vs / step + 1) * step;
    const double yB = R32(p.H - L(15132) * k), yT = R32(PrnChartTop * k);
    const double xR = R32(p.W - L(15140) * k), xL = R32(L(15150) * k);
    // Draws at most n + 1 lines and stops before ViewEnd.
    for (std::int64_t i = 0; i <= n && t < ve; ++i, t += step) {
      const double f = static_cast<double>(t - vs) / static_cast<double>(ve - vs);
      if (horizontal) {
        const std::int64_t pp = R32(static_cast<double>(pw) * f);
        const double x = (L(15138) + pp) * k + shift;
        s.Line(x, yB, x, yT, 0);
        // A grid label starts 750 units before its line and is kept only when that start lies
        // between 950 and PlotWidth - 3100, so it clears the start and end labels. With PlotWidth
        // 6000, only lines at 1701..3649 units get labels.
        const std::int64_t q = pp - 750;
        if (q > 950 && q < pw - 3400 + 300)
          label(R32((L(15138) + q) * k + shift), static_cast<std::int32_t>(t));
      } else {
        // Using 1 - f puts later times higher. A label must also keep 250*k (plus 250) clear of
        // both chart ends.
        const std::int64_t pp = R32((1 - f) * static_cast<double>(pw));
        const double y = (L(15152) + PrnChartTop + pp) * k + shift;
        s.Line(xR, y, xL, y, 0);
        const double c = (L(15152) + PrnChartTop + pp) * k;
        if (c < p.SH - L(15151) * k - 250 && c > (L(15152) + PrnChartTop + 250) * k + 250)
          label(R32(c + shift), static_cast<std::int32_t>(t));
      }
    }
  }
  s.DrawWidth = 1;
}

}  // namespace

void LengthLinePrint(Page& p, TimeDataProc timeData) { TimeAxis(p, true, timeData); }
void LengthLinePrint_Ver(Page& p, TimeDataProc timeData) { TimeAxis(p, false, timeData); }

// ---- Value grid -----------------------------------------------------------------

namespace {

void ValueGrid(Page& p, bool horizontal) {
  const core::DisplayRec& d = core::CurDisplay();
  const core::DispGroupRec& grp = detail::CurGroup();
  platform::Surface& s = p.s;
  const double k = p.k;
  s.DrawWidth = core::PrnMasuLine + 1;
  // The grid follows the trend window's selector 0, or group member 1 when there is no window.
  const std::int16_t n = d.TrendForm ? d.TrendForm->UpDown3[0]->Value() : 1;
  const std::int16_t slot = trend::GetGroupSlot(n);
  trend::detail::RawScale sc;
  // A member without a channel has no grid.
  if (slot < 1 || slot > core::kMaxPens || !trend::detail::ScaleOf(grp.GrpPos[slot], sc)) {
    // The early return still resets the width, so the next part starts at 1.
    s.DrawWidth = 1;
    return;
  }
  const std::int64_t lo = sc.lo, hi = sc.hi;
  const std::int64_t range = std::llabs(hi - lo);
  const std::int64_t step = trend::GetSubStep(static_cast<std::int32_t>(range));
  double a, b, pitch;
  if (horizontal) {
    a = R32(p.H - L(15133) * k);
    b = R32(PrnPlotTop * k);
    // pitch is the page length of one raw unit. a is the chart bottom horizontally and the left
    // edge vertically.
    pitch = (a - b) / static_cast<double>(range);
  } else {
    a = R32(L(15155) * k);
    b = R32(p.W - L(15156) * k);
    pitch = (b - a) / static_cast<double>(range);
  }
  const double xL = L(15138) * k + ScaleAreaW * k, xR = p.W - L(15140) * k;
  const double yT = (L(15152) + PrnChartTop) * k + ScaleAreaW * k, yB = p.SH - L(15151) * k;
  // at(u) measures |u - lo| from a: upward in the horizontal layout, rightward in the vertical
  // one.
  auto at = [&](double u) { return horizontal ? a - std::abs(u - lo) * pitch : a + std::abs(u - lo) * pitch; };
  auto line = [&](double q, platform::Color c) {
    if (horizontal) s.Line(xL, q, xR, q, c);
    else s.Line(q, yT, q, yB, c);
  };
  // The two boundary lines are drawn first and last, around the inner lines.
  line(horizontal ? a : b, 0);
  if (hi >= lo) {
    // Inner lines fall at each step multiple strictly beyond lo, up to hi. For example, lo = -250,
    // hi = 1000 and step 200 give FloorDiv = -2, so lines at -200, 0, ... 1000. A reversed scale
    // counts down from CeilDiv instead.
    for (std::int64_t v = (trend::detail::FloorDiv(lo, step) + 1) * step; v <= hi; v += step) line(at(v), 0);
  } else {
    for (std::int64_t v = (trend::detail::CeilDiv(lo, step) - 1) * step; v >= hi; v -= step) line(at(v), 0);
  }
  if (sc.log) {
    // r = log10(5) ≈ 0.699, so a logarithmic scale gets an extra line at that fraction of every
    // step. That line takes GridColor only in the horizontal layout of an upright scale, and is
    // black otherwise.
    const double r = std::log(5.0) / std::log(10.0);
    const platform::Color c = horizontal && hi >= lo ? platform::ColorFromText(d.GridColor) : 0;
    for (std::int64_t w = std::min(lo, hi); w <= std::max(lo, hi) - step; w += step) line(at(w + r * step), c);
  }
  line(horizontal ? b : a, 0);
  s.DrawWidth = 1;
}

}  // namespace

void WidthLinePrint(Page& p) { ValueGrid(p, true); }
void WidthLinePrint_Ver(Page& p) { ValueGrid(p, false); }

}  // namespace print
