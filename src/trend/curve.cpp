/*
 * Draws one pen's curve of the current display. Each plotted column holds a minimum and a maximum
 * raw value for the pen; both are mapped onto the value axis, optionally joined by a stroke per
 * column, and the columns are linked by a polyline through their midpoints. EndsOf gives the scale
 * ends, Mapper the clamped mapping, and Draw collects everything into two batched surface calls.
 */
#include <algorithm>
#include <limits>
#include <vector>

#include "core/logscale.h"
#include "core/state.h"
#include "trend/detail.h"
#include "trend/render.h"

namespace trend {
namespace {

// The pen's scale ends in raw units.
bool EndsOf(std::int16_t pos, double& low, double& high) {
  if (const core::ChannelRec* ch = detail::AnalogAt(pos)) {
    std::int32_t lo = ch->ScaleLowRaw, hi = ch->ScaleHighRaw;
    // For a log scale the ends become log positions; when both land on the same position one is
    // moved by one, so the range stays non-zero.
    if (ch->ScaleKind == 1) {
      lo = core::GetLogPosition(ch->LogParam1, ch->LogParam2, ch->Exp1, ch->Exp2, ch->Decimals, ch->ScaleLowRaw);
      hi = core::GetLogPosition(ch->LogParam1, ch->LogParam2, ch->Exp1, ch->Exp2, ch->Decimals, ch->ScaleHighRaw);
      if (lo == hi) {
        if (lo < -8)
          hi += 1;
        else
          lo -= 1;
      }
    }
    low = lo;
    high = hi;
    return true;
  }
  detail::RawScale s;
  if (!detail::ScaleOf(pos, s)) return false;
  low = s.lo;
  high = s.hi;
  return true;
}

// Raw value to position along the value axis, with the clamps of the plot.
struct Mapper {
  bool horizontal, upright;
  double low, high, range, span;
  // b is the base shifted by 381, E the far edge 30 units in from the plot's extent, d the offset
  // of the value origin when vertical, and t1, t2 the raw values beyond which a point is pinned to
  // an edge.
  std::int32_t b, E, d, t1, t2;

  std::int32_t operator()(std::int32_t v) const {
    if (horizontal) {
      if (upright) {
        if (v > t1) return 0;
        if (v < t2) return E;
        return detail::Round32((1 - (v - low) / range) * span + b);
      }
      if (v > t1) return E;
      if (v < t2) return 0;
      return detail::Round32((b + span) - (1 - (v - high) / range) * span);
    }
    if (upright) {
      if (v > t1) return E;
      if (v < t2) return 30;
      return detail::Round32((v - low) / range * span + d);
    }
    if (v > t1) return 30;
    if (v < t2) return E;
    return detail::Round32((1 - (v - high) / range) * span + d);
  }
  bool Clamped(std::int32_t p) const { return p == E || p == (horizontal ? 0 : 30); }
};

void Draw(bool horizontal, std::int16_t position, double span, double base, const std::string& colour) {
  const core::DisplayRec& disp = core::CurDisplay();
  double low, high;
  if (!EndsOf(position, low, high)) return;
  if (disp.PlotPoints < 1 || disp.ColWidth <= 0) return;
  // Each pen position owns two PlotData entries per row, the minimum at 2*position-1 and the
  // maximum at 2*position; rows too short for them skip the pen.
  const std::size_t maxIdx = 2 * static_cast<std::size_t>(position);
  if (disp.PlotData.UBound2() < maxIdx) return;
  const std::int32_t cols = std::min<std::int32_t>(disp.PlotPoints, static_cast<std::int32_t>(disp.PlotData.UBound1()));
  if (cols < 1) return;

  TrendWindow& w = detail::Win();
  platform::Picture& p1 = *w.Picture1;
  Mapper m;
  m.horizontal = horizontal;
  m.low = low;
  m.high = high;
  m.upright = high >= low;
  m.range = m.upright ? high - low : low - high;
  if (!(m.range > 0) || !(span > 0)) return;
  m.span = span;
  m.b = detail::Round32(base - 381);
  m.E = detail::Round32((horizontal ? p1.ScaleHeight() : p1.ScaleWidth()) - 30);
  m.d = horizontal ? 0 : static_cast<std::int32_t>(w.Picture4->Left() - p1.Left());
  const double ref = m.upright ? low : high;
  m.t1 = detail::Round32((m.b / span + 1) * m.range + ref);
  m.t2 = detail::Round32(((m.b - m.E) / span + 1) * m.range + ref);

  const std::int64_t n = disp.PlotWidth / disp.ColWidth;
  const std::int64_t denom = disp.PlotCols - 1;
  // The static buffers keep their capacity between pens and redraws; clearing them first makes
  // each call draw only its own lines.
  static std::vector<QLineF> strokes;
  static std::vector<QPointF> joins;
  strokes.clear();
  joins.clear();
  const bool bands = disp.PenMode == 1;
  // A pen's values repeat from column to column: each raw value is mapped
  // once (the last few hundred are remembered).
  constexpr std::size_t kSeen = 256;
  std::int32_t seenRaw[kSeen], seenPos[kSeen];
  std::fill(seenRaw, seenRaw + kSeen, std::numeric_limits<std::int32_t>::min());
  auto map = [&](std::int16_t v) {
    // Slots are chosen by the low byte of the raw value and a collision only recomputes; seenRaw
    // starts at the int32 minimum, which no int16 equals, so empty slots always miss.
    const std::size_t k = static_cast<std::uint16_t>(v) % kSeen;
    if (seenRaw[k] != v) {
      seenRaw[k] = v;
      seenPos[k] = m(v);
    }
    return seenPos[k];
  };
  // n * (c - 1) / denom, stepped from column to column rather than divided.
  std::int64_t q = 0, r = 0;
  // Quotient and remainder advance together, carrying when the remainder reaches denom, so each
  // column gets n*(c-1)/denom without a division. E.g. n 10, denom 4 gives 2, 5, 7, 10.
  const std::int64_t qStep = denom > 0 ? n / denom : 0, rStep = denom > 0 ? n % denom : 0;
  for (std::int32_t c = 1; c <= cols; ++c) {
    std::int64_t t;
    if (c == 1) {
      t = -static_cast<std::int64_t>(disp.PlotOffset);
    } else if (denom > 0) {
      if (n >= 0) {
        q += qStep;
        r += rStep;
        if (r >= denom) {
          ++q;
          r -= denom;
        }
        t = q * disp.ColWidth;
      } else {
        t = (n * (c - 1)) / denom * disp.ColWidth;
      }
    } else {
      // With PlotCols of one or less only the first column is drawn.
      break;
    }
    if (!horizontal) t = disp.PlotWidth - (c == 1 ? disp.PlotOffset : t);
    const std::int16_t* row = disp.PlotData.Row(c);
    const std::int32_t pMin = map(row[maxIdx - 1]);
    const std::int32_t pMax = map(row[maxIdx]);
    std::int32_t mid;
    // A pinned end wins, so the link runs along the edge instead of halfway into the plot.
    if (m.Clamped(pMax))
      mid = pMax;
    else if (m.Clamped(pMin))
      mid = pMin;
    else
      mid = detail::Round32((pMin + pMax) / 2.0);
    const double tt = static_cast<double>(t);
    if (horizontal) {
      if (bands) strokes.emplace_back(tt, pMin, tt, pMax);
      joins.emplace_back(tt, mid);
    } else {
      if (bands) strokes.emplace_back(pMin, tt, pMax, tt);
      joins.emplace_back(mid, tt);
    }
  }
  const platform::Color c = platform::ColorFromText(colour);
  platform::Surface& g = p1.g();
  g.Lines(strokes, c);
  g.Polyline(joins, c);
}

}  // namespace

// Each column's stroke and the joins are drawn as two batched calls per pen,
// which paint the same pixels as one call per line.
void WaveDraw2(std::int16_t position, double span, double base, const std::string& colour) {
  Draw(true, position, span, base, colour);
}

void WaveDraw2_Ver(std::int16_t position, double span, double base, const std::string& colour) {
  Draw(false, position, span, base, colour);
}

}  // namespace trend
