/*
 * Draws the two time cursors of the current display: each set cursor whose time lies in the
 * visible window gets a line across the plot, its number beside the plot and its date label, with
 * one routine serving both orientations.
 */
#include "core/state.h"
#include "core/uitext.h"
#include "trend/detail.h"
#include "trend/render.h"

namespace trend {
namespace {

constexpr platform::Color kCyan = 0xFFFF00;

QString CursorText(std::int16_t cursor, std::int32_t time) {
  return core::UiText(cursor == 1 ? 15148 : 15149) + detail::DateLabel(time);
}

void DrawCursors(bool horizontal) {
  TrendWindow& w = detail::Win();
  const core::DisplayRec& d = core::CurDisplay();
  platform::Picture& p1 = *w.Picture1;
  platform::Surface& p2 = w.Picture2->g();
  const platform::Color oldColour = p2.ForeColor;
  for (std::int16_t k = 1; k <= 2; ++k) {
    const bool set = k == 1 ? d.Cursor1Set : d.Cursor2Set;
    const std::int32_t t = k == 1 ? d.Cursor1Time : d.Cursor2Time;
    if (!set || t < d.ViewStart || t > d.ViewEnd) continue;
    // Fraction of the window from its start; a zero-length window puts the cursor at the start
    // instead of dividing by zero. E.g. start 100, end 300, time 150 gives 0.25.
    const double r =
        d.ViewEnd == d.ViewStart ? 0.0 : static_cast<double>(t - d.ViewStart) / (d.ViewEnd - d.ViewStart);
    const QString number = QString::number(k);
    if (horizontal) {
      const std::int32_t x = detail::Round32(r * d.PlotWidth);
      p1.Line(x, 0, x, p1.ScaleHeight(), kCyan);
      p2.ForeColor = 0;
      p2.CurrentX = x + p1.Left();
      p2.CurrentY = p1.Top() - 150;
      p2.Print(number);
      p2.ForeColor = oldColour;
      CursorDataDraw(x, "0", k);
    } else {
      // Vertical time runs from bottom to top, so the fraction is flipped: r 0.25 on a PlotWidth
      // of 4000 gives y 3000.
      const std::int32_t y = detail::Round32((1 - r) * d.PlotWidth);
      p1.Line(0, y, p1.ScaleWidth(), y, kCyan);
      p2.ForeColor = 0;
      p2.CurrentX = p1.Left() - 150;
      p2.CurrentY = y + p1.Top() - 50;
      p2.Print(number);
      p2.ForeColor = oldColour;
      CursorDataDraw_Ver(y, "0", k);
    }
  }
}

}  // namespace

void CursorLineDraw() { DrawCursors(true); }
void CursorLineDraw_Ver() { DrawCursors(false); }

void CursorDataDraw(std::int32_t x, const std::string& colour, std::int16_t cursor) {
  TrendWindow& w = detail::Win();
  const core::DisplayRec& d = core::CurDisplay();
  platform::Surface& p2 = w.Picture2->g();
  const platform::Color old = p2.ForeColor;
  p2.ForeColor = platform::ColorFromText(colour);
  const double left = w.Picture1->Left();
  // Labels of cursors in the left half start just right of the line; in the right half they move
  // 1980 units left so the text stays on the plot.
  p2.CurrentX = x <= d.PlotWidth / 2.0 ? x + left - 100 : x + left - 1980;
  p2.CurrentY = w.HScroll1->Top() - (cursor == 1 ? 340 : 190);
  p2.Print(CursorText(cursor == 1 ? 1 : 2, cursor == 1 ? d.Cursor1Time : d.Cursor2Time));
  p2.ForeColor = old;
}

void CursorDataDraw_Ver(std::int32_t y, const std::string& colour, std::int16_t cursor) {
  TrendWindow& w = detail::Win();
  const core::DisplayRec& d = core::CurDisplay();
  platform::Surface& p1 = w.Picture1->g();
  const platform::Color old = p1.ForeColor;
  p1.ForeColor = platform::ColorFromText(colour);
  p1.CurrentX = w.Picture1->Width() - 2300;
  // Near the top edge the label goes just below the line, otherwise 200 above it.
  p1.CurrentY = y <= 200 ? y + 50 : y - 200;
  p1.Print(CursorText(cursor == 1 ? 1 : 2, cursor == 1 ? d.Cursor1Time : d.Cursor2Time));
  p1.ForeColor = old;
}

}  // namespace trend
