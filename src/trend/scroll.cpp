// The time scroll bar of a trend window. One step of the bar is about a
// quarter of the visible window, so its range follows the ratio of the file's
// length to the window's, capped at the 16-bit limit.
#include "trend/scroll.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/state.h"
#include "trend/detail.h"
#include "trend/render.h"

namespace trend {
namespace {

std::int64_t Period() {
  const std::int32_t p = core::SamplePeriod[core::CurFileNo];
  return p > 0 ? p : 1;
}

std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// What the two directions share: the range and the window's position in it.
struct BarSetup {
  bool scrolls = false;
  std::int16_t max = 0;
  std::int16_t large = 1;
  std::int64_t pos = 0;  // first record of the window
  std::int64_t d = 0;    // records the window can move through
};

BarSetup ComputeSetup() {
  const core::DisplayRec& disp = core::CurDisplay();
  const core::FileRec& f = core::CurFile();
  const std::int64_t p = Period();
  BarSetup s;
  const std::int64_t nWin = (static_cast<std::int64_t>(disp.ViewEnd) - disp.ViewStart) / p + 1;
  const std::int64_t nFile = platform::RoundToInt(f.RecCount - std::pow(10.0, disp.PlotLevel));
  // A window that ends before its start holds no record to scroll by: the
  // bar shows the whole file.
  if (nWin < 1 || nWin >= nFile) return s;
  s.scrolls = true;
  s.d = nFile - nWin;
  const std::int64_t steps = detail::CeilDiv(4 * s.d, nWin);
  s.max = static_cast<std::int16_t>(std::min<std::int64_t>(steps, 32767));
  s.large = s.max >= 4 ? 2 : 1;
  s.pos = (static_cast<std::int64_t>(disp.ViewStart) - f.FirstTime) / p;
  return s;
}

void Finish(platform::ScrollBar& bar) {
  core::CurDisplay().LastScroll = bar.Value();
  bar.SetSmallChange(1);
  bar.SetMin(0);
}

platform::ScrollBar* Bar(bool horizontal) {
  core::DisplayRec& d = core::CurDisplay();
  if (!d.TrendForm) return nullptr;
  return horizontal ? d.TrendForm->HScroll1.get() : d.TrendForm->VScroll1.get();
}

// A window that does not begin at the first record never shows its thumb at
// the start end of the bar.
std::int64_t AwayFromStart(std::int64_t v, BarSetup& s, platform::ScrollBar& bar) {
  if (v == 0 && core::CurDisplay().ViewStart != core::CurFile().FirstTime) {
    v = 1;
    if (s.max == 1) {
      s.max = 2;
      bar.SetMax(2);
    }
  }
  return v;
}

// The new start of the window after a move of the bar; horizontal: the start
// of the file at Min, vertical: at Max.
std::int64_t NewStart(const platform::ScrollBar& bar, std::int16_t step, bool horizontal) {
  const core::DisplayRec& disp = core::CurDisplay();
  const core::FileRec& f = core::CurFile();
  const std::int64_t p = Period();
  const std::int64_t span = static_cast<std::int64_t>(disp.ViewEnd) - disp.ViewStart;
  const std::int64_t half = detail::CeilDiv(span, 2 * p) * p;
  const std::int64_t quarter = detail::CeilDiv(span, 4 * p) * p;
  const std::int64_t start = disp.ViewStart;
  const int dir = horizontal ? 1 : -1;
  if (bar.Value() <= bar.Min()) return horizontal ? f.FirstTime : f.LastTime - span;
  if (bar.Value() >= bar.Max()) return horizontal ? f.LastTime - span : f.FirstTime;
  switch (step) {
    case -1: return start - dir * quarter;
    case 1: return start + dir * quarter;
    case -2: return start - dir * half;
    case 2: return start + dir * half;
    default: break;
  }
  double share = static_cast<double>(bar.Value()) / bar.Max();
  if (!horizontal) share = 1 - share;
  const std::int64_t x = platform::RoundToInt((static_cast<double>(f.LastTime) - f.FirstTime) * share);
  return f.FirstTime + (x / p) * p;
}

void Move(bool horizontal) {
  platform::ScrollBar* bar = Bar(horizontal);
  if (!bar) return;
  core::DisplayRec& disp = core::CurDisplay();
  const std::int32_t s32 = bar->Value() - disp.LastScroll;
  if (s32 == 0) return;
  const std::int16_t step = static_cast<std::int16_t>(std::clamp(s32, -3, 3));
  const std::int64_t span = static_cast<std::int64_t>(disp.ViewEnd) - disp.ViewStart;
  const std::int64_t start = NewStart(*bar, step, horizontal);
  disp.ViewStart = Clamp32(start);
  disp.ViewEnd = Clamp32(start + span);
  TrendRedrawAll();
  disp.LastScroll = bar->Value();
}

}  // namespace

void subScrollSet() {
  platform::ScrollBar* bar = Bar(true);
  if (!bar) return;
  BarSetup s = ComputeSetup();
  if (!s.scrolls) {
    bar->SetMax(0);
    bar->SetValue(0);
  } else {
    bar->SetMax(s.max);
    bar->SetLargeChange(s.large);
    const std::int64_t v = std::max<std::int64_t>(0, platform::RoundToInt(s.max * (static_cast<double>(s.pos) / s.d)));
    if (v > s.max) {
      bar->SetValue(s.max);
    } else {
      bar->SetValue(static_cast<std::int16_t>(AwayFromStart(v, s, *bar)));
    }
  }
  Finish(*bar);
}

void subScrollSet_Ver() {
  platform::ScrollBar* bar = Bar(false);
  if (!bar) return;
  BarSetup s = ComputeSetup();
  if (!s.scrolls) {
    bar->SetMax(0);
    bar->SetValue(0);
  } else {
    bar->SetMax(s.max);
    bar->SetLargeChange(s.large);
    const std::int64_t v = std::max<std::int64_t>(0, (static_cast<std::int64_t>(s.max) * s.pos) / s.d);
    if (v > s.max) {
      bar->SetValue(0);
    } else {
      const std::int64_t w = AwayFromStart(v, s, *bar);
      bar->SetValue(static_cast<std::int16_t>(s.max - w));
    }
  }
  Finish(*bar);
}

void subScrollMove() { Move(true); }
void subScrollMove_Ver() { Move(false); }

}  // namespace trend
