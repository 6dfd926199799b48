// The columns of the real-time trend and its curves.
#include <algorithm>
#include <cmath>

#include "core/logscale.h"
#include "platform/surface.h"
#include "platform/vbnum.h"
#include "realtime/state.h"
#include "realtime/trenddraw.h"
#include "trend/render.h"

namespace realtime {
namespace {

using platform::RoundToInt;

std::int32_t Wrap(std::int64_t slot) {
  while (slot <= 0) slot += kRingSlots;
  while (slot > kRingSlots) slot -= kRingSlots;
  return static_cast<std::int32_t>(slot);
}

double Zoom() {
  const int i = std::clamp<int>(RealZoomIdx, 1, 6) - 1;
  return RealZoomTable[i] > 0 ? RealZoomTable[i] : 1;
}

std::int32_t ValueAt(std::int32_t slot, int ch) {
  if (slot < 1 || slot > static_cast<int>(RealRing.size())) return 0;
  const auto& v = RealRing[slot - 1].Values;
  return ch < static_cast<int>(v.size()) ? v[ch] : 0;
}

}  // namespace

RealTrendPictures::RealTrendPictures(platform::ControlFactory& controls) {
  TabStrip1 = controls.NewTabStrip(nullptr);
  Picture2 = controls.NewPicture(nullptr, 0);
  Picture1 = controls.NewPicture(Picture2.get(), 15);
  Picture3_0 = controls.NewPicture(Picture2.get(), 15);
  UpDown3_0 = controls.NewUpDown(Picture2.get());
  UpDown1 = controls.NewUpDown(Picture2.get());
}

RealTrendPictures::~RealTrendPictures() {
  if (RealTrendDraw == this) RealTrendDraw = nullptr;
}

std::int32_t RealColumns::X(std::int32_t c) const {
  if (z < 1) return static_cast<std::int32_t>(RoundToInt(c * 15.0 / z));
  return c * 15;
}

RealColumns GetRealColumns(double scaleWidth) {
  RealColumns g;
  g.z = Zoom();
  const std::int64_t cols0 = RoundToInt(static_cast<double>(RoundToInt(scaleWidth)) / 15.0);
  if (RealZoomIdx <= 3) {
    g.cols = static_cast<std::int32_t>(RoundToInt(cols0 * g.z));
    g.w = g.cols;
  } else {
    g.cols = static_cast<std::int32_t>(cols0);
    g.w = static_cast<std::int32_t>(RoundToInt((g.cols + 1) * g.z - 1));
  }
  if (g.cols < 0) g.cols = 0;
  if (g.w < 0) g.w = 0;
  return g;
}

std::string GetPenColor(std::int16_t colourNo) { return trend::GetPenColor(colourNo); }

void subRealColumnBuild(bool rebuild) {
  if (!RealTrendDraw) return;
  const RealColumns g = GetRealColumns(RealTrendDraw->Picture1->ScaleWidth());
  const std::int32_t S = RealSampleSlot;
  const int n = RealChCount;
  const std::int32_t zi = static_cast<std::int32_t>(RoundToInt(g.z));
  std::int32_t k0 = 0, c0 = 0, newSamples = 0;
  if (!rebuild) {
    newSamples = Wrap(static_cast<std::int64_t>(S) - RealColEndSlot);
    const std::int32_t full = (newSamples - 1) / zi;
    const std::int32_t shift = RealDrawnSlot == RealColEndSlot ? full + 1 : full;
    // More new samples than the columns hold (a long gap), or buffers of
    // another size: build anew.
    if (shift > g.cols || RealColCount != g.cols + 1 || RealColMax.size() != static_cast<std::size_t>(n) * RealColCount)
      rebuild = true;
    else {
      if (shift != 0) {
        for (int ch = 0; ch < n; ++ch) {
          std::int32_t* mx = RealColMax.data() + static_cast<std::size_t>(ch) * RealColCount;
          std::int32_t* mn = RealColMin.data() + static_cast<std::size_t>(ch) * RealColCount;
          std::copy(mx + shift, mx + g.cols + 1, mx);
          std::copy(mn + shift, mn + g.cols + 1, mn);
          std::fill(mx + g.cols - shift + 1, mx + g.cols + 1, 0);
          std::fill(mn + g.cols - shift + 1, mn + g.cols + 1, 0);
        }
      }
      k0 = g.w - newSamples + 1 - zi;
      c0 = g.cols - full - 1;
    }
  }
  if (rebuild) {
    RealColCount = g.cols + 1;
    RealColMax.assign(static_cast<std::size_t>(n) * RealColCount, 0);
    RealColMin.assign(static_cast<std::size_t>(n) * RealColCount, 0);
    k0 = 0;
    c0 = 0;
    newSamples = 0;
  }
  // Samples older than the ring are not in it: their columns stay empty.
  const std::int32_t firstK = std::max<std::int32_t>(0, g.w - (kRingSlots - 1));
  RealColFirst = RealZoomIdx <= 3 ? firstK : std::max<std::int32_t>(0, g.cols + 1 - kRingSlots / zi);
  if (!RealRing.empty() && S != 0) {
    for (int ch = 0; ch < n; ++ch) {
      std::int32_t* mx = RealColMax.data() + static_cast<std::size_t>(ch) * RealColCount;
      std::int32_t* mn = RealColMin.data() + static_cast<std::size_t>(ch) * RealColCount;
      for (std::int32_t k = std::max(k0, 0); k <= g.w; ++k) {
        if (k < firstK) continue;
        const std::int32_t slot = Wrap(static_cast<std::int64_t>(S) - g.w + k);
        const std::int32_t v = ValueAt(slot, ch);
        if (RealZoomIdx <= 3) {
          if (k < RealColCount) mx[k] = mn[k] = v;
          continue;
        }
        const std::int32_t c = (k - k0) / zi + c0;
        if (c < 0 || c >= RealColCount) continue;
        if ((k - k0) % zi == 0) mx[c] = mn[c] = ValueAt(Wrap(static_cast<std::int64_t>(slot) - 1), ch);
        if (v > mx[c]) mx[c] = v;
        if (v < mn[c]) mn[c] = v;
      }
    }
  }
  RealDrawnSlot = S;
  RealColEndSlot = rebuild ? S : Wrap(static_cast<std::int64_t>(RealDrawnSlot) - newSamples % zi);
  RealWinEnd = S >= 1 && S <= static_cast<int>(RealRing.size()) ? RealRing[S - 1].SampleTime : 0;
  RealWinStart = static_cast<std::int32_t>(RealWinEnd - static_cast<std::int64_t>(RealCycleSec) * g.w);
}

void subRealDrawLines() {
  if (!RealTrendDraw) return;
  platform::Picture& p1 = *RealTrendDraw->Picture1;
  const RealColumns g = GetRealColumns(p1.ScaleWidth());
  const double sh = p1.ScaleHeight();
  const double margin = static_cast<double>(RoundToInt(sh / 24));
  const double plotH = static_cast<double>(RoundToInt(sh - 2 * margin));
  const double bottomClamp = static_cast<double>(RoundToInt(sh - 10));
  const std::int32_t cols = std::min(g.cols, RealColCount - 1);
  std::vector<int> chans;
  if (RealSelGroup == 8) {
    for (int ch = 0; ch < RealChCount; ++ch) chans.push_back(ch);
  } else if (RealSelGroup >= 0 && RealSelGroup < static_cast<int>(RealGroups.size())) {
    for (std::uint8_t m : RealGroups[RealSelGroup].Members)
      if (m != 0 && m <= RealChCount) chans.push_back(m - 1);
  }
  std::vector<QLineF> seg;
  for (int ch : chans) {
    if (ch >= static_cast<int>(RealChTable.size())) continue;
    const RealChRec& t = RealChTable[ch];
    if (t.InputType == 0) continue;
    const std::string colour = GetPenColor(t.ColorNo);
    if (colour.empty()) continue;  // a colour number without a pen: not drawn
    double lo = t.ScaleLow, hi = t.ScaleHigh;
    if (ch < static_cast<int>(RealChSet.size()) && RealChSet[ch].ScaleKind == 1) {
      const double p10 = std::pow(10.0, t.Decimals);
      lo = core::GetLogPosition(t.LogParam1 / p10, t.LogParam2 / p10, t.LogExp1, t.LogExp2, t.Decimals, t.ScaleLow);
      hi = core::GetLogPosition(t.LogParam1 / p10, t.LogParam2 / p10, t.LogExp1, t.LogExp2, t.Decimals, t.ScaleHigh);
      if (lo == hi) {
        if (lo >= -8) lo -= 1;
        else hi += 1;
      }
    }
    const double span = std::fabs(hi - lo);
    if (span == 0) continue;
    auto y = [&](double v) {
      double r = hi >= lo ? (1 - (v - lo) / span) * plotH + margin : (v - hi) / span * plotH + margin;
      r = static_cast<double>(RoundToInt(r));
      if (r < 0) r = 0;
      if (r > sh - 10) r = bottomClamp;
      return r;
    };
    const std::int32_t* mx = RealColMax.data() + static_cast<std::size_t>(ch) * RealColCount;
    const std::int32_t* mn = RealColMin.data() + static_cast<std::size_t>(ch) * RealColCount;
    seg.clear();
    double prevX = 0, prevMid = 0;
    bool havePrev = false;
    for (std::int32_t c = RealColFirst; c <= cols; ++c) {
      const double yMax = y(mx[c]), yMin = mn[c] == mx[c] ? yMax : y(mn[c]);
      double mid;
      if (yMax == 0 || yMax == bottomClamp) mid = yMax;
      else if (yMin == 0 || yMin == bottomClamp) mid = yMin;
      else mid = static_cast<double>(RoundToInt((yMax + yMin) / 2));
      const double x = g.X(c);
      // A stroke of no length is a point that the join covers anyway.
      if (yMax != yMin || !havePrev) seg.emplace_back(x, yMax, x, yMin);
      if (havePrev) seg.emplace_back(x, mid, prevX, prevMid);
      prevX = x;
      prevMid = mid;
      havePrev = true;
    }
    p1.g().Lines(seg, platform::ColorFromText(colour));
  }
}

}  // namespace realtime
