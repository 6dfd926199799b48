/*
 * Maps pen colour numbers to decimal colour text, stores the chosen text for the current file, and
 * prints each shown scale panel's number beside its spin control on the second picture.
 */
#include "core/state.h"
#include "trend/detail.h"
#include "trend/render.h"

namespace trend {

std::string GetPenColor(std::int16_t colourNo) {
  // Index 0 holds null and is never returned, because the range check below lets through only
  // 1..14.
  static const char* const kColours[15] = {nullptr,    "255",     "16711680", "16711935", "65280",
                                           "16776960", "60138",   "12632256", "5920053",  "3227271",
                                           "8013447",  "4164424", "11116890", "4286582",  "9279142"};
  if (colourNo < 1 || colourNo > 14) return {};
  return kColours[colourNo];
}

void subColorSet(std::int16_t colourNo) {
  if (colourNo < 1 || colourNo > 14) return;
  core::PenColorStr[core::CurFileNo] = GetPenColor(colourNo);
}

void ScaleNoDraw() {
  TrendWindow& w = detail::Win();
  const core::DisplayRec& d = core::CurDisplay();
  platform::Surface& p2 = w.Picture2->g();
  platform::Color old = p2.ForeColor;
  p2.ForeColor = 0;
  // At most three panels exist, so a group's ScaleCount above three is capped.
  int count = std::min<int>(detail::CurGroup().ScaleCount, 3);
  for (int i = 0; i < count; ++i) {
    const platform::UpDown& u = *w.UpDown3[i];
    if (core::TrendHorizontal) {
      p2.CurrentX = u.Left() - 400;
      p2.CurrentY = u.Top() + 50;
    } else {
      p2.CurrentX = u.Left() - 50;
      p2.CurrentY = u.Top() - 200;
    }
    p2.Print(QStringLiteral("No") + QString::fromStdString(d.ScaleNo[i]));
  }
  p2.ForeColor = old;
}

}  // namespace trend
