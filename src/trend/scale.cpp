/*
 * Draws the value scale of one of the three side panels of a trend window. This is the ruler for
 * the pen picked by that panel's up-down control, with its end values, labelled major ticks, minor
 * ticks, decade sub-ticks on a logarithmic scale, and the channel title, unit and tag. PanelOf
 * gathers the panel's picture, pen slot, scale and colour, and GetSubStep and GetScaleStep size
 * the steps from the span. WalkTicks and WalkDecades hand each tick value to a drawing callback,
 * which maps it onto the strip that Picture4 covers. ScaleDraw serves the window where time runs
 * across, and ScaleDraw_Ver the window where time runs upward.
 */
#include <cmath>
#include <functional>

#include "core/logscale_draw.h"
#include "core/state.h"
#include "platform/codepage.h"
#include "trend/detail.h"
#include "trend/render.h"

namespace trend {
namespace {

using detail::CeilDiv;
using detail::FloorDiv;

// Walks the ticks strictly beyond lo up to and including hi. tick(v, major)
// draws one; label(v) is called after every major tick with its label value.
void WalkTicks(const detail::RawScale& s, std::int32_t sub, std::int32_t lab,
               const std::function<void(std::int64_t v, bool major)>& tick) {
  // The scale may run either way; with hi below lo (for example lo 100, hi 0) the walk counts
  // downward.
  const bool upright = s.hi >= s.lo;
  const std::int64_t step = upright ? sub : -sub;
  std::int64_t t, label;
  if (upright) {
    // These are the first minor and first labelled multiples strictly above lo; FloorDiv keeps
    // this right for a negative lo, so lo -7 with sub 5 gives -5.
    t = (FloorDiv(s.lo, sub) + 1) * sub;
    label = (FloorDiv(s.lo, lab) + 1) * lab;
  } else {
    // Mirror image of the case above: the first multiples strictly below lo.
    t = (CeilDiv(s.lo, sub) - 1) * sub;
    label = (CeilDiv(s.lo, lab) - 1) * lab;
  }
  const std::int64_t ratio = lab / sub;  // 5, 2 or 1 by the step tables
  // counter reaches 4 on the step where t meets label. With lo 0 and hi 100, sub is 10 and lab is
  // 50; t starts at 10, label at 50 and counter at 4 - 4 = 0, so 10 to 40 are minor ticks and 50
  // is major.
  std::int64_t counter = 4 - (upright ? (label - t) : (t - label)) / sub;
  for (; upright ? t <= s.hi : t >= s.hi; t += step) {
    if (counter == 4) {
      // The major tick is reported with the label value, which equals t on that step.
      tick(label, true);
      label += upright ? lab : -lab;
      // After a major tick, ratio - 1 minor ticks follow before counter is 4 again: four for ratio
      // 5, and none for ratio 1, where every step is major.
      counter = 5 - ratio;
    } else {
      tick(t, false);
      ++counter;
    }
  }
}

// The decade sub-ticks of a logarithmic scale: e + log10(k), k = 2..9, for
// every whole decade between the ends, walked from lo towards hi.
void WalkDecades(const detail::RawScale& s, const std::function<void(double v)>& at, int kFrom, int kTo) {
  // Here lo and hi are whole decade exponents; lo 0 and hi 2 give e 0 and 1, so sub-ticks fall at
  // 0.301 to 0.954 and 1.301 to 1.954 for k 2 to 9.
  if (s.hi >= s.lo) {
    for (std::int64_t e = s.lo; e <= s.hi - 1; ++e)
      for (int k = kFrom; k <= kTo; ++k) at(static_cast<double>(e) + std::log10(static_cast<double>(k)));
  } else {
    for (std::int64_t e = s.lo - 1; e >= s.hi; --e)
      for (int k = kFrom; k <= kTo; ++k) at(static_cast<double>(e) + std::log10(static_cast<double>(k)));
  }
}

// Everything one panel needs to draw, filled by PanelOf; pos is the pen's position in the group,
// which ScaleOf, AnalogAt and DigitalAt take.
struct Panel {
  platform::Picture* pic = nullptr;
  std::int32_t slot = 0;
  std::int32_t pos = 0;
  detail::RawScale s;
  platform::Color colour = 0;
};

// Fills out for panel p (0 to 2). It returns false, with out possibly part filled, when p is out
// of range, display mode 2 has an empty group, the up-down names no pen slot in 1..kMaxPens, or
// the pen has no scale; the callers then draw nothing.
bool PanelOf(std::int16_t p, Panel& out) {
  if (p < 0 || p > 2) return false;
  const core::DispGroupRec& grp = detail::CurGroup();
  if (core::DisplayMode == 2 && grp.GrpCount == 0) return false;
  TrendWindow& w = detail::Win();
  out.pic = w.Picture3[p].get();
  out.slot = GetGroupSlot(w.UpDown3[p]->Value());
  if (out.slot < 1 || out.slot > core::kMaxPens) return false;
  out.pos = grp.GrpPos[out.slot];
  if (!detail::ScaleOf(out.pos, out.s)) return false;
  out.colour = platform::ColorFromText(grp.PenColor[out.slot]);
  return true;
}

void Label(platform::Surface& g, double x, double y, double v, const detail::RawScale& s) {
  // The value goes in divided by the scale's multiplier, with the multiplier itself, a 1/0 log
  // flag, and -1 for a horizontal trend (else 0) passed alongside.
  core::subLogScaleDraw(g, x, y, v / s.mult, s.mult, s.log ? 1 : 0, core::TrendHorizontal ? -1 : 0);
}

// The unit without its padding, and the two halves of the tag.
QString UnitText(const core::ChannelRec& ch) {
  // At most 7 bytes of the unit, cut further to the length GetUnitLen gives, but never past the
  // string's end.
  std::string u = platform::CutBytes(ch.Unit, 7);
  std::int16_t len = GetUnitLen(u);
  return platform::FromCp932(u.substr(0, std::min<std::size_t>(len, u.size())));
}
void TagHalves(const std::string& tag, std::string& first, std::string& second) {
  // first holds up to 8 bytes of the tag; second holds whatever follows it within the first 16.
  first = platform::CutBytes(tag, 8);
  second = platform::CutBytes(tag, 16).substr(first.size());
}

QString ChannelTitle(std::int16_t p, const Panel& pn) {
  return QString::fromLatin1(pn.s.digital ? "DI:" : "CH:") +
         QString::fromStdString(core::CurDisplay().ScaleCh[p]);
}

}  // namespace

// Minor step for a span: span 100 gives 10, or ten steps, and span 250 gives 20. A negative span,
// and any span from 40000 up, gets 4000.
std::int32_t GetSubStep(std::int32_t span) {
  if (span < 0) return 4000;
  if (span <= 19) return 1;
  if (span <= 39) return 2;
  if (span <= 79) return 4;
  if (span <= 199) return 10;
  if (span <= 399) return 20;
  if (span <= 799) return 40;
  if (span <= 1999) return 100;
  if (span <= 3999) return 200;
  if (span <= 7999) return 400;
  if (span <= 19999) return 1000;
  if (span <= 39999) return 2000;
  return 4000;
}

// Labelled step, always 1, 2 or 5 times GetSubStep of the same span, which is what WalkTicks
// relies on. Span 100 gives 50, so labels fall at two multiples.
std::int32_t GetScaleStep(std::int32_t span) {
  if (span < 0) return 20000;
  if (span <= 3) return 1;
  if (span <= 7) return 2;
  if (span <= 19) return 5;
  if (span <= 39) return 10;
  if (span <= 79) return 20;
  if (span <= 199) return 50;
  if (span <= 399) return 100;
  if (span <= 799) return 200;
  if (span <= 1999) return 500;
  if (span <= 3999) return 1000;
  if (span <= 7999) return 2000;
  if (span <= 19999) return 5000;
  if (span <= 39999) return 10000;
  return 20000;
}

void ScaleDraw(std::int16_t p) {
  Panel pn;
  if (!PanelOf(p, pn)) return;
  TrendWindow& w = detail::Win();
  platform::Picture& p3 = *pn.pic;
  platform::Surface& g = p3.g();
  const detail::RawScale& s = pn.s;
  const platform::Color c = pn.colour;

  // y0 is the top of the Picture4 strip in this panel's coordinates: the strip's top, less the
  // panel's top and half the difference between its outer and inner height, plus 20. y maps lo to
  // the strip's bottom y1 and hi to y0.
  const double y0 = w.Picture4->Top() - (p3.Top() + (p3.Height() - p3.ScaleHeight()) / 2) + 20;
  const double y1 = y0 + w.Picture4->Height();
  auto y = [&](double v) { return y1 - (y1 - y0) * (v - s.lo) / (s.hi - s.lo); };
  g.Line(985, y0, 985, y1, c);

  // Follows the window height: 800 at the default height of 5500, 400 at 2750.
  const double K = 800 * w.Height() / 5500;
  const std::int32_t span = std::abs(s.hi - s.lo);
  const std::int32_t sub = GetSubStep(span), lab = GetScaleStep(span);
  g.ForeColor = c;

  // The title block T..B is 500 high and sits K above the panel's middle; nearTitle tells whether
  // a label position comes within 150 of it.
  std::int32_t T = detail::Round32(p3.Height() / 2 - K), B = T + 500;
  auto nearTitle = [&](double v) { return v >= T - 150 && v <= B + 150; };
  // If the lo label would touch the block, the block moves to end 200 above that label; if the hi
  // label would, it moves to start 200 below it. The second test runs last, so it wins when both
  // labels hit.
  if (nearTitle(y1 - 70)) {
    B = detail::Round32(y1 - 270);
    T = B - 500;
  }
  if (nearTitle(y0 - 70)) {
    T = detail::Round32(y0 + 130);
    B = T + 500;
  }

  g.Line(985, y1, 780, y1, c);
  Label(g, 760, y1 - 70, s.lo, s);
  WalkTicks(s, sub, lab, [&](std::int64_t v, bool major) {
    double yy = y(static_cast<double>(v));
    // On a log scale every walked tick is a whole decade, so all of them get the long line.
    if (major || s.log) {
      g.Line(985, yy, 780, yy, c);
    } else {
      g.Line(985, yy, 835, yy, c);
    }
    if (major) {
      // A major label is left out within 140 of either end label, when it lies 500 or less from
      // the top, or when it is near the title block.
      bool skip = yy >= y1 - 140 || yy <= y0 + 140 || yy <= 500 || nearTitle(yy - 70);
      if (!skip) Label(g, 760, yy - 70, static_cast<double>(v), s);
    }
  });
  if (s.log) WalkDecades(s, [&](double v) { g.Line(985, y(v), 885, y(v), c); }, 2, 9);
  g.Line(985, y0, 780, y0, c);
  Label(g, 760, y0 - 70, s.hi, s);

  g.CurrentX = 0;
  g.CurrentY = T;
  g.Print(ChannelTitle(p, pn));
  if (const core::ChannelRec* ch = detail::AnalogAt(pn.pos)) {
    g.CurrentX = 0;
    // The unit goes just under the hi label when that label sits near the panel's top; otherwise
    // it goes at 50.
    g.CurrentY = (y0 - 70 >= -100 && y0 - 70 <= 200) ? y0 + 80 : 50;
    g.Print(QStringLiteral("[") + UnitText(*ch) + QStringLiteral("]"));
  }
  std::string first, second;
  // The two tag halves print under the title and at the block's bottom B.
  TagHalves(pn.s.digital ? detail::DigitalAt(pn.pos)->Tag : detail::AnalogAt(pn.pos)->Tag, first, second);
  g.CurrentX = 0;
  g.CurrentY = T + 250;
  g.Print(platform::FromCp932(first));
  g.CurrentX = 0;
  g.CurrentY = B;
  g.Print(platform::FromCp932(second));
}

void ScaleDraw_Ver(std::int16_t p) {
  Panel pn;
  if (!PanelOf(p, pn)) return;
  TrendWindow& w = detail::Win();
  platform::Picture& p3 = *pn.pic;
  platform::Surface& g = p3.g();
  const detail::RawScale& s = pn.s;
  const platform::Color c = pn.colour;

  // x0 is where Picture4's strip starts, relative to the plot; x maps lo to x0 and hi to x1.
  const double x0 = w.Picture4->Left() - w.Picture1->Left();
  const double x1 = x0 + w.Picture4->Width();
  auto x = [&](double v) { return x0 + (x1 - x0) * (v - s.lo) / (s.hi - s.lo); };
  g.Line(x0, 1000, x1, 1000, c);
  // Follows the window width, giving 100 at the default width of 4950; it offsets the title.
  const double K = 100 * w.Width() / 4950;

  const std::int32_t span = std::abs(s.hi - s.lo);
  const std::int32_t sub = GetSubStep(span), lab = GetScaleStep(span);
  g.ForeColor = c;

  g.Line(x0, 1000, x0, 750, c);
  Label(g, x0, 550, s.lo, s);
  WalkTicks(s, sub, lab, [&](std::int64_t v, bool major) {
    double xx = x(static_cast<double>(v));
    if (major || s.log)
      g.Line(xx, 1000, xx, 750, c);
    else
      g.Line(xx, 1000, xx, 850, c);
    // A major label is left out within 250 of the lo end and within 300 of the hi end, where the
    // end labels stand.
    if (major && !(xx <= x0 + 250 || xx >= x1 - 300)) Label(g, xx, 550, static_cast<double>(v), s);
  });
  if (s.log) WalkDecades(s, [&](double v) { g.Line(x(v), 900, x(v), 1000, c); }, 2, 9);
  g.Line(x1, 1000, x1, 750, c);
  Label(g, x1, 550, s.hi, s);

  g.CurrentX = K;
  g.CurrentY = 250;
  g.Print(ChannelTitle(p, pn));
  if (const core::ChannelRec* ch = detail::AnalogAt(pn.pos)) {
    g.CurrentX = 0;
    g.CurrentY = 50;
    g.Print(QStringLiteral("[") + UnitText(*ch) + QStringLiteral("]"));
  }
  std::string first, second;
  TagHalves(pn.s.digital ? detail::DigitalAt(pn.pos)->Tag : detail::AnalogAt(pn.pos)->Tag, first, second);
  // The original counted 100 twips a byte; the halves are measured here: the
  // first centred, the second half a character after it.
  const QString a = platform::FromCp932(first), b = platform::FromCp932(second);
  // The first half is centred on the panel by its measured width; the second half starts 50 after
  // the first ends.
  const double left = (p3.Width() - g.TextWidth(a)) / 2;
  g.CurrentX = left;
  g.CurrentY = 250;
  g.Print(a);
  g.CurrentX = left + g.TextWidth(a) + 50;
  g.CurrentY = 250;
  g.Print(b);
}

}  // namespace trend
