/*
 * Draws the time axis of a trend window: the start and end time labels, then grid lines across the
 * plot at a round step from DivTable, with a date label for each line that has room. Divisions
 * sets how many lines fit the plot and StepFor picks the step. The _Ver pair does the same for the
 * window where time runs upward, with horizontal lines and labels printed on the plot itself.
 */
#include "core/startup.h"
#include "core/state.h"
#include "platform/vbnum.h"
#include "trend/detail.h"
#include "trend/render.h"

namespace trend {
namespace {

std::int32_t Divisions(std::int32_t plotWidth) {
  // One division for every 1700 twips beyond the first 1700; a width of 8500 gives 4.
  return static_cast<std::int32_t>(platform::IntDiv(plotWidth - 1700, 1700));
}

std::int32_t StepFor(std::int32_t span, std::int32_t n) {
  // Takes the first table entry, in table order, that splits the span into at most n parts; when
  // none does, it uses entry 32 or the fixed fallback.
  for (int k = 0; k <= 31; ++k) {
    std::int32_t d = core::DivTable[k];
    if (d > 0 && span / d <= n) return d;
  }
  return core::DivTable[32] > 0 ? core::DivTable[32] : 63072000;
}

}  // namespace

// The original placed the labels by the width of its font's date text (about
// 1500 twips); the labels are measured here and keep the same alignment:
// start label at the plot's start, end label ending at the plot's end, the
// others centred on their lines and kept 200 twips clear of the two ends.
void LengthLineDraw() {
  TrendWindow& w = detail::Win();
  const core::DisplayRec& d = core::CurDisplay();
  platform::Picture& p1 = *w.Picture1;
  platform::Surface& p2 = w.Picture2->g();
  const std::string black = "0";

  TimeDataDraw(static_cast<std::int32_t>(p1.Left()), black, d.ViewStart);
  const std::int32_t n = Divisions(d.PlotWidth);
  // With no division the end label is left out; with fewer than 2, no grid lines are drawn.
  if (n > 0) {
    double endWidth = p2.TextWidth(detail::DateLabel(d.ViewEnd));
    // The end label is right-aligned to the plot's end by its measured width.
    TimeDataDraw(detail::Round32(p1.Left() + p1.ScaleWidth() - endWidth), black, d.ViewEnd);
  }
  if (n < 2) return;

  const std::int32_t span = d.ViewEnd - d.ViewStart;
  const std::int32_t step = StepFor(span, n);
  // First multiple of step after ViewStart: 125 with step 60 gives 180.
  std::int64_t t = (static_cast<std::int64_t>(d.ViewStart) / step + 1) * step;
  const platform::Color grid = platform::ColorFromText(d.GridColor);
  const double startWidth = p2.TextWidth(detail::DateLabel(d.ViewStart));
  for (std::int32_t i = 0; i <= n && t < d.ViewEnd; ++i, t += step) {
    // x is the time's share of the span, laid across PlotWidth.
    std::int32_t x = detail::Round32(static_cast<double>(d.PlotWidth) * static_cast<double>(t - d.ViewStart) / span);
    p1.Line(x, 0, x, p1.ScaleHeight(), grid);
    double width = p2.TextWidth(detail::DateLabel(static_cast<std::int32_t>(t)));
    double left = x - width / 2;
    // A label is kept only when it starts 200 clear of the start label and lies left of PlotWidth
    // less twice its width and 200.
    if (left > startWidth + 200 && left < d.PlotWidth - 2 * width - 200)
      TimeDataDraw(detail::Round32(p1.Left() + left), black, static_cast<std::int32_t>(t));
  }
}

void TimeDataDraw(std::int32_t x, const std::string& colour, std::int32_t time) {
  TrendWindow& w = detail::Win();
  platform::Surface& p2 = w.Picture2->g();
  platform::Color old = p2.ForeColor;
  p2.ForeColor = platform::ColorFromText(colour);
  // Labels go 10 below the plot's bottom edge, in the frame.
  p2.CurrentY = w.Picture1->Top() + w.Picture1->Height() + 10;
  p2.CurrentX = x;
  p2.Print(detail::DateLabel(time));
  p2.ForeColor = old;
}

void LengthLineDraw_Ver() {
  TrendWindow& w = detail::Win();
  const core::DisplayRec& d = core::CurDisplay();
  platform::Picture& p1 = *w.Picture1;

  // The start time is labelled at the plot's bottom, and the end time at 250 from the top.
  TimeDataDraw_Ver(static_cast<std::int32_t>(p1.ScaleHeight()), d.GridColor, d.ViewStart);
  TimeDataDraw_Ver(250, d.GridColor, d.ViewEnd);
  const std::int32_t n = Divisions(d.PlotWidth);
  if (n < 2) return;

  const std::int32_t span = d.ViewEnd - d.ViewStart;
  const std::int32_t step = StepFor(span, n);
  std::int64_t t = (static_cast<std::int64_t>(d.ViewStart) / step + 1) * step;
  const platform::Color grid = platform::ColorFromText(d.GridColor);
  for (std::int32_t i = 0; i <= n && t < d.ViewEnd; ++i, t += step) {
    // y runs from PlotWidth at ViewStart down to 0 at ViewEnd, so later times sit higher.
    std::int32_t y = detail::Round32((1 - static_cast<double>(t - d.ViewStart) / span) * d.PlotWidth);
    p1.Line(0, y, p1.ScaleWidth(), y, grid);
    if (y > 500 && y < p1.Height() - 250) TimeDataDraw_Ver(y, d.GridColor, static_cast<std::int32_t>(t));
  }
}

void TimeDataDraw_Ver(std::int32_t y, const std::string& colour, std::int32_t time) {
  TrendWindow& w = detail::Win();
  platform::Surface& p1 = w.Picture1->g();
  double oldSize = p1.FontSize();
  p1.ForeColor = platform::ColorFromText(colour);
  p1.SetFontSize(w.Picture2->g().FontSize());
  p1.CurrentY = y - 200;
  p1.CurrentX = 50;
  p1.Print(detail::DateLabel(time));
  p1.ForeColor = 0;
  // Afterwards the fore colour is left at 0, and the font size goes back rounded to a whole
  // number.
  p1.SetFontSize(static_cast<double>(platform::RoundToInt(oldSize)));
}

}  // namespace trend
