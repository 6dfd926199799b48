// The value scales of a page: columns left of the chart (horizontal layout)
// and rows above it (vertical layout).
#include <cmath>
#include <cstdlib>

#include "core/logscale_draw.h"
#include "core/startup.h"
#include "core/uitext.h"
#include "platform/codepage.h"
#include "print/pagedetail.h"
#include "print/state.h"
#include "trend/detail.h"
#include "trend/render.h"

namespace print {

using detail::R32;

namespace {

// Holds what one scale needs: the pen's channel position and colour, its raw scale, whether it is
// analog, and the tag and unit (the unit stays empty for a digital input).
struct ScaleChannel {
  std::int32_t pos = 0;
  platform::Color colour = 0;
  trend::detail::RawScale sc;
  bool analog = false;
  std::string tag;
  QString unit;
};

// The channel of scale i: the member the trend window's selector i shows.
bool ChannelOf(std::int16_t i, ScaleChannel& out) {
  const core::DisplayRec& d = core::CurDisplay();
  const core::DispGroupRec& grp = detail::CurGroup();
  // Selectors 0..2 are read from the trend window when there is one; otherwise scale i uses group
  // member i + 1.
  const std::int16_t n = d.TrendForm && i >= 0 && i <= 2 ? d.TrendForm->UpDown3[i]->Value() : i + 1;
  const std::int16_t slot = trend::GetGroupSlot(n);
  // A member with no valid slot gets no scale.
  if (slot < 1 || slot > core::kMaxPens) return false;
  out.pos = grp.GrpPos[slot];
  out.colour = platform::ColorFromText(grp.PenColor[slot]);
  // A digital input's scale is its two scale numbers, as on the screen.
  if (!trend::detail::ScaleOf(out.pos, out.sc)) return false;
  // A position that is neither analog nor digital keeps an empty tag and is still drawn.
  if (const core::ChannelRec* a = trend::detail::AnalogAt(out.pos)) {
    out.analog = true;
    out.tag = a->Tag;
    out.unit = detail::UnitText(*a);
  } else if (const core::DiChannelRec* di = trend::detail::DigitalAt(out.pos)) {
    out.tag = di->Tag;
  }
  return true;
}

QString Num(double v) { return trend::detail::NumberText(v); }

// Tells whether v has a fractional part; label widths depend on it.
bool Fractional(double v) { return v != std::floor(v); }

}  // namespace

// ---- Scale columns of the horizontal layout ---------------------------------------

void ScalePrint(Page& p, std::int16_t i) {
  ScaleChannel ch;
  if (!ChannelOf(i, ch)) return;
  platform::Surface& s = p.s;
  const double k = p.k;
  const double H = p.H;
  // c is the column offset: scale i stands i column widths of L(15138) - L(15135) further right.
  const double c = static_cast<double>((L(15138) - L(15135)) * i);
  const double xAxis = c * k + L(15137) * k;
  const double xShort = c * k + L(15136) * k;
  // Minor ticks run from the axis to xShort, cw long, and major ticks to xLong, twice as long.
  // With L(15136) = 300 and L(15137) = 400, the axis sits at 400, xShort at 300 and xLong at 200
  // before k.
  const double xLong = c * k + (L(15136) * k - (L(15137) * k - L(15136) * k));
  const double cw = L(15137) * k - L(15136) * k;
  const double yTop = PrnPlotTop * k;
  // yLow works out to H - L(15133)*k, the plot bottom.
  const double yLow = (H - (L(15133) + PrnPlotTop) * k) + PrnPlotTop * k;
  const platform::Color colour = ch.colour;

  s.DrawWidth = core::PrnScaleLine + 1;
  s.SetFontBold(true);
  s.Line(xAxis, PrnChartTop * k, xAxis, H - L(15132) * k, colour);

  const std::int64_t lo = ch.sc.lo, hi = ch.sc.hi;
  const std::int64_t span = std::llabs(hi - lo);
  const double pdiv = ch.sc.mult;
  const std::int16_t kind = ch.sc.log ? 1 : 0;

  // The captions sit above the middle of the plot: the channel line four L(15128) rows up, the
  // second tag half three rows up. When the plot top less 70 falls inside their band, they move to
  // just under it, with the tag half two rows below the channel line.
  std::int32_t yCh = R32((H - (L(15133) + PrnPlotTop) * k) / 2 + PrnPlotTop * k - 4 * L(15128) * k);
  std::int32_t yTag2 = R32((H - (L(15134) + PrnPlotTop) * k) / 2 + PrnPlotTop * k - 3 * L(15128) * k);
  const double t = PrnPlotTop * k - 70;
  if (yCh - 150 <= t && t <= yTag2 + 250) {
    yCh = R32(t + 150);
    yTag2 = R32(2 * L(15128) * k + yCh);
  }

  auto label = [&](double a, double y) {
    const QString txt = Num(a);
    std::int16_t w;
    // Gives the label width in characters: "5" takes 3 on paper and preview, "10" takes 3 on paper
    // and 4 on the preview, and "2.5" takes 3 and 4.
    if (p.preview) w = static_cast<std::int16_t>(txt.size() + (Fractional(a) ? 1 : 2));
    else if (Fractional(a)) w = static_cast<std::int16_t>(txt.size());
    else w = static_cast<std::int16_t>(txt.size() + (txt.size() == 1 ? 2 : 1));
    core::subLogScalePrint(s, xShort, y, a, w, cw, k, ch.sc.mult, kind);
  };

  s.ForeColor = colour;
  s.Line(xAxis, yLow, xLong, yLow, colour);
  label(lo / pdiv, yLow - 70 * k);

  if (span > 0) {
    const bool upright = hi >= lo;
    const std::int64_t sub = trend::GetSubStep(static_cast<std::int32_t>(span));
    const std::int64_t lab = trend::GetScaleStep(static_cast<std::int32_t>(span));
    // u is the page length of one raw unit; y puts lo at yLow and, for a reversed scale, counts
    // the other way.
    const double u = (yLow - yTop) / static_cast<double>(span);
    auto y = [&](double v) { return upright ? yLow - (v - lo) * u : yLow + (v - lo) * u; };
    std::int64_t first, l0, counter;
    if (upright) {
      first = (trend::detail::FloorDiv(lo, sub) + 1) * sub;
      l0 = (trend::detail::FloorDiv(lo, lab) + 1) * lab;
      // counter reaches 4 at a labelled tick. For lo = 0, sub = 10 and lab = 50: first = 10, l0 =
      // 50, counter = 4 - FloorDiv(49, 10) = 0, ticks 10..40 raise it to 4, and 50 gets the label.
      counter = 4 - trend::detail::FloorDiv(l0 - lo - 1, sub);
    } else {
      first = (trend::detail::CeilDiv(lo, sub) - 1) * sub;
      l0 = (trend::detail::CeilDiv(lo, lab) - 1) * lab;
      counter = 4 - trend::detail::FloorDiv(lo - l0 - 1, sub);
    }
    std::int64_t running = l0;  // the running label value in raw units
    for (std::int64_t v = first; upright ? v <= hi : v >= hi; v += upright ? sub : -sub) {
      const double yv = y(static_cast<double>(v));
      if (counter == 4) {
        s.Line(xAxis, yv, xLong, yv, colour);
        // Labels are skipped within 140 of either end, which have their own labels, and inside the
        // caption band.
        const bool nearEnd = yv >= yLow - 140 || yv <= yTop + 140;
        const bool onCaption = yCh - 150 <= yv - 70 * k && yv - 70 * k <= yTag2 + 150;
        if (!nearEnd && !onCaption) label(running / pdiv, yv - 70 * k);
        running += upright ? lab : -lab;
        // Restarting at 4, 3 or 0 labels every tick for lab 1, every second tick for lab 2, and
        // every fifth tick otherwise.
        counter = lab == 1 ? 4 : (lab == 2 ? 3 : 0);
      } else {
        // On a logarithmic scale, every sub step gets a long tick.
        s.Line(xAxis, yv, kind == 1 ? xLong : xShort, yv, colour);
        ++counter;
      }
    }
    if (kind == 1) {
      if (upright) {
        for (std::int64_t v = lo; v <= hi - 1; v += sub)
          for (int j = 1; j <= 8; ++j) {
            // Adds eight short ticks inside each sub step at log10(2..9): j = 1 falls 0.301 of the
            // way from y(v).
            const double sy = y(v) - (y(v) - y(v + sub)) * std::log10(j + 1.0);
            s.Line(xAxis, sy, xShort, sy, colour);
          }
      } else {
        for (std::int64_t v = lo; v >= hi + 1; v -= sub)
          for (int j = 1; j <= 8; ++j) {
            const double sy = y(v) - (y(v) - y(v - sub)) * (1 - std::log10(j + 1.0));
            s.Line(xAxis, sy, xShort, sy, colour);
          }
      }
    }
  }

  s.Line(xAxis, yTop, xLong, yTop, colour);
  // The top end always gets a tick and its label, whatever the span.
  label(hi / pdiv, yTop - 70 * k);

  s.SetFontSize(L(15200) * k);
  s.SetFontBold(false);
  s.ForeColor = colour;
  // The captions are drawn in the pen's colour, not bold, at L(15200)*k, and are offset by the
  // column like the scale.
  detail::TextAt(p, L(15144) * k + c * k, L(15200) * k + PrnChartTop * k, core::UiText(15055));
  if (ch.analog) detail::TextAt(p, L(15146) * k + c * k, L(15128) * k + PrnChartTop * k, ch.unit);
  detail::TextAt(p, L(15144) * k + c * k, yCh, core::UiText(ch.analog ? 15057 : 15056));
  detail::TextAt(p, L(15147) * k + c * k, yCh, QString::fromStdString(core::CurDisplay().ScaleCh[static_cast<std::size_t>(i)]));
  QString t1, t2;
  // TagHalves trims trailing blanks on paper only.
  detail::TagHalves(ch.tag, !p.preview, t1, t2);
  detail::TextAt(p, L(15144) * k + c * k, L(15128) * k + yCh, t1);
  const double bottomLabel = yLow - 70 * k;
  // On the preview, the second tag half is left out when it falls within 150 of the bottom label.
  if (!p.preview || yTag2 - 150 > bottomLabel || yTag2 + 150 < bottomLabel)
    detail::TextAt(p, L(15144) * k + c * k, yTag2, t2);
  s.DrawWidth = 1;
}

// ---- Scale rows of the vertical layout --------------------------------------------

void ScalePrint_Ver(Page& p, std::int16_t i) {
  ScaleChannel ch;
  if (!ChannelOf(i, ch)) return;
  platform::Surface& s = p.s;
  const double k = p.k;
  // r is the row offset: scale i stands i rows of L(15152) lower.
  const double r = static_cast<double>(L(15152) * i);
  const double yA = (L(15153) + PrnChartTop) * k;
  const double yB = (L(15154) + PrnChartTop) * k;
  const double yAxis = yA + r * k;
  const double yMinor = yB + r * k;
  // Measured from the axis, yMajor lies two minor tick lengths up and yNum four: with yA - yB =
  // 50, yMajor = yA - 100 and yNum = yA - 200.
  const double yMajor = yB - (yA - yB) + r * k;
  const double yNum = yB - 3 * (yA - yB) + r * k;
  const double yCap = R32((L(15200) + PrnChartTop) * k) + r * k;
  const double xL = L(15155) * k, xR = p.W - L(15156) * k;
  const platform::Color c = ch.colour;

  s.DrawWidth = core::PrnScaleLine + 1;
  s.SetFontBold(true);
  s.Line(L(15150) * k, yAxis, p.W - L(15140) * k, yAxis, c);

  const std::int64_t lo = ch.sc.lo, hi = ch.sc.hi;
  const std::int64_t span = std::llabs(hi - lo);
  const std::int16_t div = ch.sc.mult;
  const std::int16_t kind = ch.sc.log ? 1 : 0;
  // h = 35*k is handed to subLogScalePrint along with each number.
  const double h = k * 70 / 2;
  auto number = [&](double x, double v) {
    const QString txt = Num(v);
    core::subLogScalePrint(s, x, yNum, v, static_cast<std::int16_t>(txt.size()), h, k, div, kind);
  };

  s.ForeColor = c;
  s.Line(xL, yAxis, xL, yMajor, c);
  number(xL, static_cast<double>(lo) / div);
  if (span > 0) {
    const std::int64_t sub = trend::GetSubStep(static_cast<std::int32_t>(span));
    const std::int64_t lab = trend::GetScaleStep(static_cast<std::int32_t>(span));
    const double sc = (xR - xL) / static_cast<double>(span);
    auto xt = [&](double x) { return xL + std::abs(x - lo) * sc; };
    // Equal ends cannot reach here, because span > 0.
    const bool upright = hi > lo;
    const std::int64_t first = upright ? (trend::detail::FloorDiv(lo, sub) + 1) * sub
                                       : (trend::detail::CeilDiv(lo, sub) - 1) * sub;
    for (std::int64_t x = first; upright ? x <= hi : x >= hi; x += upright ? sub : -sub) {
      const double px = xt(static_cast<double>(x));
      // Major ticks fall where x is a multiple of lab; a zero remainder also holds for negative
      // multiples.
      if (x % lab == 0) {
        s.Line(px, yAxis, px, yMajor, c);
        const double v = static_cast<double>(x) / div;
        const double m = Num(v).size();
        // A number is drawn only if its estimated width (35*k per character on each side of px)
        // clears xL + 250 and xR - 300. For example, "100" reaches 105*k on each side.
        if (px - m * 35 * k > xL + 250 && px + m * 35 * k < xR - 300) number(px, v);
      } else {
        s.Line(px, yAxis, px, kind == 1 ? yMajor : yMinor, c);
      }
    }
    if (kind == 1) {
      // w is the page length of one sub step. Each step gets eight ticks at the log10(2..9)
      // fractions, measured back from xR.
      const double w = sub * sc;
      for (std::int64_t x = lo; upright ? x <= hi - 1 : x >= hi + 1; x += upright ? sub : -sub)
        for (int j = 1; j <= 8; ++j) {
          const double f = std::log10(j + 1.0);
          const double u = std::abs(static_cast<double>(x - lo)) * sc;
          const double xd = upright ? xR - u - w * (1 - f) : xR - u - w * f;
          s.Line(xd, yAxis, xd, yMinor, c);
        }
    }
  }
  s.Line(xR, yAxis, xR, yMajor, c);
  number(xR, static_cast<double>(hi) / div);

  s.SetFontSize(L(15200) * k);
  s.SetFontBold(false);
  s.ForeColor = c;
  detail::TextAt(p, L(15157) * k, yCap, core::UiText(15055));
  if (ch.analog) detail::TextAt(p, L(15158) * k, yCap, ch.unit);
  detail::TextAt(p, L(15159) * k, yCap, core::UiText(ch.analog ? 15057 : 15056));
  detail::TextAt(p, L(15160) * k, yCap, QString::fromStdString(core::CurDisplay().ScaleCh[static_cast<std::size_t>(i)]));
  QString t1, t2;
  detail::TagHalves(ch.tag, !p.preview, t1, t2);
  // The halves are centred on the page at 100 units per character. With W = 10000 and an
  // 8-character first half, it starts at 4600 and the second half at 5450.
  detail::TextAt(p, (p.W - 100.0 * t1.size()) / 2, yCap, t1);
  detail::TextAt(p, (p.W + 100.0 * (t1.size() + 1)) / 2, yCap, t2);
  s.DrawWidth = 1;
}

}  // namespace print
