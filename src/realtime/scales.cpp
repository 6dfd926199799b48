// The value scale, the value and time grids and the texts around the
// real-time trend's curves.
#include <algorithm>
#include <cmath>

#include "core/logscale_draw.h"
#include "core/startup.h"
#include "core/texts.h"
#include "core/uitext.h"
#include "platform/codepage.h"
#include "platform/surface.h"
#include "platform/vbnum.h"
#include "realtime/state.h"
#include "realtime/trenddraw.h"
#include "trend/render.h"

namespace realtime {
namespace {

using platform::RoundToInt;
constexpr platform::Color kGridColour = kRealGridColour;

double Nearest(double v) { return static_cast<double>(RoundToInt(v)); }

// RealZoomIdx is 1-based and clamped to 1..6; a non-positive table entry falls back to 1, so the
// divisions by the zoom never divide by zero.
double Zoom() {
  const int i = std::clamp<int>(RealZoomIdx, 1, 6) - 1;
  return RealZoomTable[i] > 0 ? RealZoomTable[i] : 1;
}

// Multiples of step strictly beyond lo towards hi, up to and including hi.
template <class F>
void ForEachStep(std::int64_t lo, std::int64_t hi, std::int64_t step, F f) {
  // A non-positive step would never end the loop. E.g. lo 0, hi 100, step 20 visits 20..100; lo
  // 100, hi 0 visits 80..0; floor makes lo -30 start at -20.
  if (step <= 0) return;
  if (hi >= lo) {
    std::int64_t v = static_cast<std::int64_t>(std::floor(static_cast<double>(lo) / step)) * step + step;
    for (; v <= hi; v += step) f(v);
  } else {
    std::int64_t v = static_cast<std::int64_t>(std::ceil(static_cast<double>(lo) / step)) * step - step;
    for (; v >= hi; v -= step) f(v);
  }
}

// ch is set either way; a channel outside the table gives null, and each drawer then draws
// nothing.
const RealChRec* ScaleChannel(std::int32_t& ch) {
  ch = GetRealScaleChannel();
  if (ch < 0 || ch >= static_cast<int>(RealChTable.size())) return nullptr;
  return &RealChTable[ch];
}

// ScaleKind 1 marks a logarithmic scale; a channel without settings counts as linear.
bool IsLog(std::int32_t ch) { return ch < static_cast<int>(RealChSet.size()) && RealChSet[ch].ScaleKind == 1; }

}  // namespace

// Maps the 1-based selector value to a 0-based channel: for all channels it is n - 1, for a group
// the n-th non-empty member, stored 1-based. E.g. members {3, 0, 7} and n 2 give channel 6. An
// unknown group or too large an n gives 0.
std::int32_t GetRealScaleChannel() {
  const int n = RealTrendDraw ? RealTrendDraw->UpDown3_0->Value() : 1;
  if (RealSelGroup == 8) return n - 1;
  if (RealSelGroup < 0 || RealSelGroup >= static_cast<int>(RealGroups.size())) return 0;
  int seen = 0;
  for (std::uint8_t m : RealGroups[RealSelGroup].Members) {
    if (m == 0) continue;
    if (++seen == n) return m - 1;
  }
  return 0;
}

std::vector<QLineF> GetRealValueGrid() {
  std::vector<QLineF> seg;
  if (!RealTrendDraw) return seg;
  std::int32_t ch;
  const RealChRec* c = ScaleChannel(ch);
  if (!c) return seg;
  platform::Picture& p1 = *RealTrendDraw->Picture1;
  const double sh = p1.ScaleHeight();
  const double w = Nearest(p1.ScaleWidth());
  // The margin is 1/24 of the height at top and bottom, e.g. height 4800 gives m 200 and b 4600.
  const double m = Nearest(sh / 24);
  const double b = Nearest(sh - m);
  const std::int64_t lo = c->ScaleLow, hi = c->ScaleHigh;
  const std::int64_t span = std::llabs(hi - lo);
  if (span == 0) return seg;
  const std::int64_t step = trend::GetSubStep(static_cast<std::int32_t>(span));
  // Low maps to b and high to m; with hi below lo, v - lo is negative, so the sign flips to keep
  // low at the bottom.
  auto y = [&](double v) { return hi >= lo ? b - (v - lo) * (b - m) / span : b + (v - lo) * (b - m) / span; };
  seg.emplace_back(0, b, w, b);
  ForEachStep(lo, hi, step, [&](std::int64_t v) { seg.emplace_back(0, y(v), w, y(v)); });
  // On a log scale each step also gets a line at log10(5) of its height, where 5 falls inside the
  // decade; an inverted scale measures that fraction from the other end.
  if (IsLog(ch)) {
    const double f = std::log10(5.0);
    if (hi >= lo) {
      for (std::int64_t v = lo; v <= hi - 1; v += step) {
        const double y0 = y(v), y1 = y(v + step);
        seg.emplace_back(0, y0 - (y0 - y1) * f, w, y0 - (y0 - y1) * f);
      }
    } else {
      for (std::int64_t v = lo; v >= hi + 1; v -= step) {
        const double y0 = y(v), y1 = y(v - step);
        seg.emplace_back(0, y0 - (y0 - y1) * (1 - f), w, y0 - (y0 - y1) * (1 - f));
      }
    }
  }
  seg.emplace_back(0, m, w, m);
  return seg;
}

void subRealDrawValueGrid() {
  if (!RealTrendDraw) return;
  RealTrendDraw->Picture1->g().Lines(GetRealValueGrid(), kGridColour);
}

// Draws on Picture3_0 the axis at x 985, the ticks and labels for the scale channel, and its
// number, unit and tags. Picture1's height sets the margins so the ticks line up with the value
// grid.
void subRealDrawScales() {
  if (!RealTrendDraw) return;
  std::int32_t ch;
  const RealChRec* c = ScaleChannel(ch);
  if (!c) return;
  platform::Picture& p3 = *RealTrendDraw->Picture3_0;
  platform::Surface& g = p3.g();
  const platform::Color colour = platform::ColorFromText(GetPenColor(c->ColorNo));
  g.ForeColor = colour;
  const double sh = RealTrendDraw->Picture1->ScaleHeight();
  const double margin = Nearest(sh / 24);
  const double top = margin, bottom = sh - margin;
  // Labels get integers plus this multiplier; Decimals is clamped to 0..4, so mult is 1..10000.
  const std::int16_t mult = static_cast<std::int16_t>(RoundToInt(std::pow(10.0, std::clamp<int>(c->Decimals, 0, 4))));
  const bool log = IsLog(ch);
  const std::int16_t kind = log ? 1 : 0;
  g.Line(985, top, 985, bottom, colour);

  // The text block (yT to yT2, 500 apart) sits 800 twips above the middle, scaled by the window
  // height against 5500. When it comes within 150 twips of the bottom or top label, it moves above
  // or below that label.
  const double ratio = RealTrendDraw->WindowHeight() / 5500;
  double yT = Nearest(p3.Height() / 2 - ratio * 800);
  double yT2 = yT + 500;
  auto meets = [&](double y) { return !(y > yT2 + 150) && !(y < yT - 150); };
  if (meets(bottom - 70)) {
    yT2 = Nearest(bottom - 270);
    yT = yT2 - 500;
  }
  if (meets(top - 70)) {
    yT = Nearest(top + 130);
    yT2 = yT + 500;
  }

  const std::int64_t lo = c->ScaleLow, hi = c->ScaleHigh;
  const std::int64_t span = std::llabs(hi - lo);
  auto label = [&](double y, std::int64_t v) {
    // Each label from its own integer: no sum of fractions in between.
    core::subLogScaleDraw(g, 760, y - 70, static_cast<double>(v) / mult, mult, kind, 1);
  };
  g.Line(985, bottom, 780, bottom, colour);
  label(bottom, lo);
  if (span != 0) {
    const std::int64_t step = trend::GetSubStep(static_cast<std::int32_t>(span));
    const std::int64_t labelStep = trend::GetScaleStep(static_cast<std::int32_t>(span));
    // The denominator keeps the sign of hi - lo, so one formula serves both directions.
    auto y = [&](double v) { return bottom - (bottom - top) * (v - lo) / static_cast<double>(hi - lo); };
    ForEachStep(lo, hi, step, [&](std::int64_t v) {
      const double yy = y(static_cast<double>(v));
      // Label-step values get a long tick and a label, unless the label would sit within 140 twips
      // of an end, in the top 500 twips, or on the text block. Other steps get a short tick, or a
      // long one on a log scale.
      if (v % labelStep == 0) {
        g.Line(985, yy, 780, yy, colour);
        const bool hidden = yy >= bottom - 140 || yy <= top + 140 || yy <= 500 ||
                            (yy - 70 >= yT - 150 && yy - 70 <= yT2 + 150);
        if (!hidden) label(yy, v);
      } else {
        g.Line(985, yy, log ? 780 : 835, yy, colour);
      }
    });
    // Log scales get minor ticks at log10(k) for k 2..9 inside each step, drawn in one call.
    if (log) {
      std::vector<QLineF> sub;
      for (int k = 2; k <= 9; ++k) {
        const double f = std::log10(static_cast<double>(k));
        if (hi >= lo) {
          for (std::int64_t v = lo; v <= hi - 1; v += step) {
            const double y0 = y(v), y1 = y(v + step);
            sub.emplace_back(985, y0 - (y0 - y1) * f, 885, y0 - (y0 - y1) * f);
          }
        } else {
          for (std::int64_t v = lo; v >= hi + 1; v -= step) {
            const double y0 = y(v), y1 = y(v - step);
            sub.emplace_back(985, y0 - (y0 - y1) * (1 - f), 885, y0 - (y0 - y1) * (1 - f));
          }
        }
      }
      g.Lines(sub, colour);
    }
  }
  g.Line(985, top, 780, top, colour);
  label(top, hi);

  auto text = [&](double y, const QString& t) {
    g.CurrentX = 0;
    g.CurrentY = y;
    g.Print(t);
  };
  text(yT, QStringLiteral("CH:") + QString::number(ch + 1));
  QString unit;
  // The unit is shown only when the channel's common-decimals flag is clear and its unit number
  // indexes UnitTable; otherwise the brackets stay empty.
  if (ch < static_cast<int>(RealChSet.size()) && RealChSet[ch].CommonDecFlag == 0 && c->UnitNo >= 0 &&
      c->UnitNo < static_cast<int>(core::UnitTable.size()))
    unit = core::UnitTable[c->UnitNo].trimmed();
  // The unit goes at y 50 unless the top label line (top - 70) lies between -100 and 200; then it
  // goes below that label.
  text(top - 70 > 200 || top - 70 < -100 ? 50 : top + 130, QLatin1Char('[') + unit + QLatin1Char(']'));
  text(yT + 250, platform::FromCp932(c->Tag1));
  text(yT2, platform::FromCp932(c->Tag2));
}

// The previous fore colour is restored, so later prints on Picture2 keep their own colour.
void subRealTimeLabel(std::int32_t x, const std::string& colour, std::int32_t time) {
  if (!RealTrendDraw) return;
  platform::Surface& g = RealTrendDraw->Picture2->g();
  const platform::Color old = g.ForeColor;
  g.ForeColor = platform::ColorFromText(colour);
  const platform::Picture& p1 = *RealTrendDraw->Picture1;
  g.CurrentY = p1.Top() + p1.Height() + 10;
  g.CurrentX = x;
  g.Print(core::DateTextOfSeconds(time));
  g.ForeColor = old;
}

void subRealDrawTimeLabels() { subRealDrawTimeLabels(nullptr); }

// Picks the first DivTable entry 0..31 that splits the window into at most n steps, or entry 32
// when none does. n counts the 1700-twip label widths after the first, e.g. sw 10200 gives 5.
void subRealDrawTimeLabels(std::vector<QLineF>* gridOut) {
  if (!RealTrendDraw) return;
  platform::Picture& p1 = *RealTrendDraw->Picture1;
  const double sw = p1.ScaleWidth(), left = p1.Left();
  const double h = Nearest(p1.ScaleHeight());
  subRealTimeLabel(static_cast<std::int32_t>(RoundToInt(left)), "0", RealWinStart);
  subRealTimeLabel(static_cast<std::int32_t>(RoundToInt(left + sw - 1700 + 200)), "0", RealWinEnd);
  const std::int64_t n = RoundToInt(sw - 1700) / 1700;
  if (n <= 1 || RealCycleSec <= 0) return;
  const double z = Zoom();
  std::int64_t a = RealWinStart, e = RealWinEnd;
  // From zoom index 4 on, while the drawn slot differs from the column end slot, the end follows
  // that sample's time plus one zoomed cycle, and the start shifts by the same amount.
  if (RealZoomIdx >= 4 && RealDrawnSlot != RealColEndSlot && RealColEndSlot >= 1 &&
      RealColEndSlot <= static_cast<int>(RealRing.size())) {
    e = RoundToInt(RealRing[RealColEndSlot - 1].SampleTime + RealCycleSec * z);
    a = RealWinStart + e - RealWinEnd;
  }
  const std::int64_t span = static_cast<std::int64_t>(RealWinEnd) - RealWinStart;
  std::int64_t step = core::DivTable[32];
  for (int i = 0; i <= 31; ++i)
    if (core::DivTable[i] > 0 && span / core::DivTable[i] <= n) {
      step = core::DivTable[i];
      break;
    }
  const double limit = Nearest(sw - 3400 + 200);
  std::int64_t t = a - a % step + step;
  std::vector<QLineF> grid;
  for (std::int64_t i = 0; i <= n && t < e; ++i, t += step) {
    // 15 twips per cycle at zoom 1, e.g. 60 s after a at a 10 s cycle gives x 90.
    const double x = std::floor(static_cast<double>(t - a) * (15 / z) / RealCycleSec);
    grid.emplace_back(x, 0, x, h);
    // Each label is centred 750 twips left of its line and drawn only clear of the two end labels.
    if (x - 750 > 1700 && x - 750 < limit)
      subRealTimeLabel(static_cast<std::int32_t>(RoundToInt(left + x - 750)), "0", static_cast<std::int32_t>(t));
  }
  // With gridOut the lines are handed back for the plot layer instead of being drawn on Picture1.
  if (gridOut) *gridOut = std::move(grid);
  else p1.g().Lines(grid, kGridColour);
}

void subRealDrawZoomInfo() {
  if (!RealTrendDraw) return;
  platform::Surface& g = RealTrendDraw->Picture2->g();
  const platform::Picture& p1 = *RealTrendDraw->Picture1;
  g.ForeColor = 0;
  const int idx = std::clamp<int>(RealTrendDraw->UpDown1->Value(), 1, 6);
  g.CurrentX = p1.Width() + p1.Left() - 680;
  g.CurrentY = 170;
  g.Print(QStringLiteral("x ") + QString::fromStdString(platform::DoubleText(RealZoomTable[idx - 1])));
  g.CurrentX = p1.Width() + p1.Left() - 1360;
  g.CurrentY = 170;
  g.Print(QString::number(RealCycleSec) + QStringLiteral("sec"));
}

void subRealDrawChannelNo() {
  if (!RealTrendDraw) return;
  platform::Surface& g = RealTrendDraw->Picture2->g();
  const platform::UpDown& u = *RealTrendDraw->UpDown3_0;
  g.ForeColor = 0;
  g.CurrentX = u.Left() - 400;
  g.CurrentY = u.Top() + 50;
  // The selector value is printed with two digits, e.g. 5 gives No05.
  g.Print(QStringLiteral("No") + QStringLiteral("%1").arg(u.Value(), 2, 10, QLatin1Char('0')));
}

// Redraws in a fixed order: clear, scales, value grid, columns, time grid with labels, lines,
// channel number, zoom info. For a raster plot with thin solid pens and KeepPlotPixels, Picture1
// is not cleared; both grids go to the plot layer instead.
void subRealTrendDraw() {
  if (!RealTrendDraw) return;
  const platform::Surface& plot = RealTrendDraw->Picture1->g();
  if (RealTrendDraw->KeepPlotPixels && dynamic_cast<const platform::RasterSurface*>(&plot) &&
      plot.DrawWidth <= 1 && plot.DrawStyle == platform::kDrawSolid) {
    // The plot's pixels are painted by its layer, the texts around it as ever.
    RealTrendDraw->Picture2->Cls();
    RealTrendDraw->Picture3_0->Cls();
    subRealDrawScales();
    const std::vector<QLineF> valueGrid = GetRealValueGrid();
    subRealColumnBuild(RealDrawnSlot == 0 || RealZoomIdx < 4);
    std::vector<QLineF> timeGrid;
    subRealDrawTimeLabels(&timeGrid);
    subRealDrawPlotLayer(valueGrid, timeGrid);
    subRealDrawChannelNo();
    subRealDrawZoomInfo();
    return;
  }
  RealTrendDraw->Picture1->Cls();
  RealTrendDraw->Picture2->Cls();
  RealTrendDraw->Picture3_0->Cls();
  subRealDrawScales();
  subRealDrawValueGrid();
  subRealColumnBuild(RealDrawnSlot == 0 || RealZoomIdx < 4);
  subRealDrawTimeLabels();
  subRealDrawLines();
  subRealDrawChannelNo();
  subRealDrawZoomInfo();
}

}  // namespace realtime
