// The columns of the real-time trend and its curves.
#include <algorithm>
#include <cmath>
#include <cstring>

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
  // One sample a column or more: the columns move by the new samples.
  RealColShift = RealDrawnSlot != 0 ? ((S - RealDrawnSlot) % kRingSlots + kRingSlots) % kRingSlots : 0;
  if (!rebuild) {
    newSamples = Wrap(static_cast<std::int64_t>(S) - RealColEndSlot);
    const std::int32_t full = (newSamples - 1) / zi;
    const std::int32_t shift = RealDrawnSlot == RealColEndSlot ? full + 1 : full;
    RealColShift = shift;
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
  if (!RealRing.empty() && S != 0 && RealZoomIdx <= 3) {
    // A sample a column: each sample's values go to their channels' columns.
    const std::int32_t kFrom = std::max({k0, 0, firstK}), kTo = std::min(g.w, RealColCount - 1);
    std::int32_t slot = Wrap(static_cast<std::int64_t>(S) - g.w + kFrom);
    const std::size_t stride = static_cast<std::size_t>(RealColCount);
    for (std::int32_t k = kFrom; k <= kTo; ++k) {
      const std::vector<std::int32_t>* v = slot <= static_cast<int>(RealRing.size()) ? &RealRing[slot - 1].Values : nullptr;
      const int have = v ? std::min<int>(n, static_cast<int>(v->size())) : 0;
      std::int32_t* mx = RealColMax.data() + k;
      std::int32_t* mn = RealColMin.data() + k;
      for (int ch = 0; ch < n; ++ch) mx[ch * stride] = mn[ch * stride] = ch < have ? (*v)[ch] : 0;
      if (++slot > kRingSlots) slot = 1;
    }
  } else if (!RealRing.empty() && S != 0) {
    for (int ch = 0; ch < n; ++ch) {
      std::int32_t* mx = RealColMax.data() + static_cast<std::size_t>(ch) * RealColCount;
      std::int32_t* mn = RealColMin.data() + static_cast<std::size_t>(ch) * RealColCount;
      for (std::int32_t k = std::max(k0, 0); k <= g.w; ++k) {
        if (k < firstK) continue;
        const std::int32_t slot = Wrap(static_cast<std::int64_t>(S) - g.w + k);
        const std::int32_t v = ValueAt(slot, ch);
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

namespace {

// A drawn channel: its pen and the ends of its scale.
struct CurvePen {
  int ch = 0;
  platform::Color colour = 0;
  double lo = 0, hi = 0;
  bool operator==(const CurvePen&) const = default;
};

// What the curves' points depend on besides the columns.
struct CurveFrame {
  RealColumns g;
  double sh = 0, margin = 0, plotH = 0, bottomClamp = 0;
  std::int32_t cols = 0;
  std::vector<CurvePen> pens;
};

CurveFrame GetCurveFrame(const platform::Picture& p1) {
  CurveFrame f;
  f.g = GetRealColumns(p1.ScaleWidth());
  f.sh = p1.ScaleHeight();
  f.margin = static_cast<double>(RoundToInt(f.sh / 24));
  f.plotH = static_cast<double>(RoundToInt(f.sh - 2 * f.margin));
  f.bottomClamp = static_cast<double>(RoundToInt(f.sh - 10));
  f.cols = std::min(f.g.cols, RealColCount - 1);
  std::vector<int> chans;
  if (RealSelGroup == 8) {
    for (int ch = 0; ch < RealChCount; ++ch) chans.push_back(ch);
  } else if (RealSelGroup >= 0 && RealSelGroup < static_cast<int>(RealGroups.size())) {
    for (std::uint8_t m : RealGroups[RealSelGroup].Members)
      if (m != 0 && m <= RealChCount) chans.push_back(m - 1);
  }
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
    if (std::fabs(hi - lo) == 0) continue;
    f.pens.push_back({ch, platform::ColorFromText(colour), lo, hi});
  }
  return f;
}

// The strokes and joins of a pen's columns c0 .. c1 (of those drawn), dx
// twips to the left.
void CurveSegments(const CurveFrame& f, const CurvePen& pen, std::int32_t c0, std::int32_t c1, double dx,
                   std::vector<QLineF>& seg) {
  // Locals, not the frame's fields: the segments' stores would make the
  // compiler read those again for every column.
  const double lo = pen.lo, hi = pen.hi, span = std::fabs(hi - lo);
  const double plotH = f.plotH, margin = f.margin, clampAbove = f.sh - 10, bottom = f.bottomClamp;
  const RealColumns g = f.g;
  const std::int32_t first = RealColFirst;
  auto y = [=](double v) {
    double r = hi >= lo ? (1 - (v - lo) / span) * plotH + margin : (v - hi) / span * plotH + margin;
    r = static_cast<double>(RoundToInt(r));
    if (r < 0) r = 0;
    if (r > clampAbove) r = bottom;
    return r;
  };
  const std::int32_t* mx = RealColMax.data() + static_cast<std::size_t>(pen.ch) * RealColCount;
  const std::int32_t* mn = RealColMin.data() + static_cast<std::size_t>(pen.ch) * RealColCount;
  auto mid = [=](std::int32_t c, double& yMax, double& yMin) {
    yMax = y(mx[c]);
    yMin = mn[c] == mx[c] ? yMax : y(mn[c]);
    if (yMax == 0 || yMax == bottom) return yMax;
    if (yMin == 0 || yMin == bottom) return yMin;
    return static_cast<double>(RoundToInt((yMax + yMin) / 2));
  };
  c0 = std::max(c0, first);
  c1 = std::min(c1, f.cols);
  double prevX = 0, prevMid = 0;
  bool havePrev = false;
  if (c0 > first && c0 <= c1) {
    double a, b;
    prevMid = mid(c0 - 1, a, b);
    prevX = g.X(c0 - 1) - dx;
    havePrev = true;
  }
  seg.reserve(seg.size() + 2 * static_cast<std::size_t>(std::max(0, c1 - c0 + 1)));
  for (std::int32_t c = c0; c <= c1; ++c) {
    double yMax, yMin;
    const double m = mid(c, yMax, yMin);
    const double x = g.X(c) - dx;
    // A stroke of no length is a point that the join covers anyway.
    if (yMax != yMin || !havePrev) seg.emplace_back(x, yMax, x, yMin);
    if (havePrev) seg.emplace_back(x, m, prevX, prevMid);
    prevX = x;
    prevMid = m;
    havePrev = true;
  }
}

bool SameBits(const std::vector<QLineF>& a, const std::vector<QLineF>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(QLineF)) == 0);
}

std::vector<QLineF> Shifted(const std::vector<QLineF>& lines, double dx) {
  std::vector<QLineF> out;
  out.reserve(lines.size());
  for (const QLineF& l : lines) out.emplace_back(l.x1() - dx, l.y1(), l.x2() - dx, l.y2());
  return out;
}

}  // namespace

void subRealDrawLines() {
  if (!RealTrendDraw) return;
  platform::Picture& p1 = *RealTrendDraw->Picture1;
  const CurveFrame f = GetCurveFrame(p1);
  std::vector<QLineF> seg;
  for (const CurvePen& pen : f.pens) {
    seg.clear();
    CurveSegments(f, pen, RealColFirst, f.cols, 0, seg);
    p1.g().Lines(seg, pen.colour);
  }
}

// The plot's pixels between ticks. Pixel column x of the plot shows the grid
// lines through it and the strokes and joins of the columns whose lines
// reach it; with P pixels a column, column c's stroke lies on pixel cP and
// its join spans pixels (c - 1)P .. cP. When the curves move s columns left
// and the columns around x hold what the columns s further right held, pixel
// x holds what pixel x + sP held: those pixels are moved, and the rest are
// drawn in strips of their own, with the lines that reach them, exactly as
// a full redraw draws them (a line's pixels in a column do not depend on
// where the picture starts, the lines' ends being whole pixels).
class RealPlotLayer {
 public:
  void Draw(platform::Picture& p1, const std::vector<QLineF>& valueGrid, const std::vector<QLineF>& timeGrid);
  int painted = 0;  // pixel columns painted by the last Draw

 private:
  struct Frame {
    int w = 0, h = 0;
    double widthTw = 0, heightTw = 0;
    platform::Color back = 0;
    double z = 0;
    int perCol = 0;
    CurveFrame curves;
    std::vector<QLineF> valueGrid;
    bool Same(const Frame& o) const {
      return w == o.w && h == o.h && widthTw == o.widthTw && heightTw == o.heightTw && back == o.back && z == o.z &&
             perCol == o.perCol && curves.sh == o.curves.sh && curves.cols == o.curves.cols &&
             curves.g.cols == o.curves.g.cols && curves.pens == o.curves.pens && SameBits(valueGrid, o.valueGrid);
    }
  };
  void Paint(const Frame& f, const std::vector<QLineF>& timeGrid, int x0, int x1);

  bool valid_ = false;
  Frame last_;
  std::vector<QLineF> timeGrid_;
  std::int32_t first_ = 0;
  std::vector<std::int32_t> mx_, mn_;  // the drawn pens' columns, pen by pen
  // The plot's pixel columns as a ring: column x at (origin_ + x) mod width.
  QImage image_;
  int origin_ = 0;
  platform::RasterSurface strip_;
  std::vector<QLineF> seg_;
  std::vector<std::uint8_t> dirty_;
};

void RealPlotLayer::Paint(const Frame& f, const std::vector<QLineF>& timeGrid, int x0, int x1) {
  strip_.BackColor = f.back;
  strip_.Resize((x1 - x0 + 1) * 15.0, f.heightTw);
  strip_.Cls();
  const double dx = 15.0 * x0;
  strip_.Lines(Shifted(f.valueGrid, dx), kRealGridColour);
  strip_.Lines(Shifted(timeGrid, dx), kRealGridColour);
  const std::int32_t c0 = x0 / f.perCol, c1 = x1 / f.perCol + 1;
  for (const CurvePen& pen : f.curves.pens) {
    seg_.clear();
    CurveSegments(f.curves, pen, c0, c1, dx, seg_);
    strip_.Lines(seg_, pen.colour);
  }
  const QImage& im = strip_.Image();
  const int n = std::min(x1 - x0 + 1, im.width());
  // Where the columns lie in the ring: up to its end, then from its start.
  const int at = (origin_ + x0) % f.w, first = std::min(n, f.w - at);
  for (int y = 0; y < f.h && y < im.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
    const QRgb* from = reinterpret_cast<const QRgb*>(im.constScanLine(y));
    std::memcpy(row + at, from, first * sizeof(QRgb));
    std::memcpy(row, from + first, (n - first) * sizeof(QRgb));
  }
  painted += n;
}

void RealPlotLayer::Draw(platform::Picture& p1, const std::vector<QLineF>& valueGrid,
                         const std::vector<QLineF>& timeGrid) {
  platform::Surface& surface = p1.g();
  Frame f;
  f.widthTw = surface.Width();
  f.heightTw = surface.Height();
  f.w = std::max(1, static_cast<int>(std::lround(f.widthTw / platform::kTwipsPerPixel)));
  f.h = std::max(1, static_cast<int>(std::lround(f.heightTw / platform::kTwipsPerPixel)));
  f.back = surface.BackColor;
  f.curves = GetCurveFrame(p1);
  f.z = f.curves.g.z;
  f.valueGrid = valueGrid;
  // Whole pixels a column, the same for every column; otherwise every tick
  // is drawn anew.
  const std::int32_t cols = f.curves.cols;
  f.perCol = f.curves.g.X(1) % 15 == 0 ? f.curves.g.X(1) / 15 : 0;
  for (std::int32_t c = 0; f.perCol > 0 && c <= cols + 1; ++c)
    if (f.curves.g.X(c) != 15 * f.perCol * c) f.perCol = 0;
  const std::size_t count = static_cast<std::size_t>(cols + 1);
  painted = 0;

  const std::int32_t s = RealColShift;
  const std::int64_t shiftPx = static_cast<std::int64_t>(s) * f.perCol;
  bool full = !valid_ || f.perCol == 0 || !f.Same(last_) || s < 0 || shiftPx >= f.w || image_.width() != f.w ||
              image_.height() != f.h;
  const int P = f.perCol, W = f.w;
  if (!full) {
    const int S = static_cast<int>(shiftPx);
    dirty_.assign(static_cast<std::size_t>(W), 0);
    // Pixels moved in from beyond the right edge.
    std::fill(dirty_.begin() + (W - S), dirty_.end(), 1);
    // A column differs from the one s to its right when it is drawn and that
    // was not, or its stroke is the first's and that one's was not, or a
    // pen's extremes differ.
    auto kind = [](std::int32_t c, std::int32_t first) { return c < first ? 0 : c == first ? 1 : 2; };
    std::vector<std::uint8_t> colDirty(count, 0);
    for (std::int32_t c = 0; c <= cols; ++c) {
      const std::int32_t o = c + s;
      colDirty[c] = o > cols || kind(c, RealColFirst) != kind(o, first_);
    }
    const std::int32_t from = std::max(RealColFirst, 0);
    for (std::size_t i = 0; s <= cols && i < f.curves.pens.size(); ++i) {
      const int ch = f.curves.pens[i].ch;
      const std::int32_t* nx = RealColMax.data() + static_cast<std::size_t>(ch) * RealColCount;
      const std::int32_t* nn = RealColMin.data() + static_cast<std::size_t>(ch) * RealColCount;
      const std::int32_t* ox = mx_.data() + i * count + s;
      const std::int32_t* on = mn_.data() + i * count + s;
      for (std::int32_t c = from; c <= cols - s; ++c) colDirty[c] |= (nx[c] != ox[c]) | (nn[c] != on[c]);
    }
    for (std::int32_t c = 0; c <= cols; ++c)
      if (colDirty[c]) {
        const std::int64_t a = std::max<std::int64_t>(0, std::int64_t{c - 1} * P);
        const std::int64_t b = std::min<std::int64_t>(W - 1, std::int64_t{c + 1} * P);
        for (std::int64_t x = a; x <= b; ++x) dirty_[x] = 1;
      }
    // Time-grid lines that did not move with the curves: the pixels of
    // both places are drawn anew.
    const double dx = 15.0 * S;
    const std::vector<QLineF> old = Shifted(timeGrid_, dx);
    auto mark = [&](const QLineF& l) {
      const double a = std::floor(std::min(l.x1(), l.x2()) / 15) - 1, b = std::floor(std::max(l.x1(), l.x2()) / 15) + 1;
      for (double x = std::max(a, 0.0); x <= std::min(b, W - 1.0); ++x) dirty_[static_cast<std::size_t>(x)] = 1;
    };
    auto in = [](const QLineF& l, const std::vector<QLineF>& v) {
      return std::any_of(v.begin(), v.end(), [&](const QLineF& o) { return std::memcmp(&o, &l, sizeof l) == 0; });
    };
    for (const QLineF& l : timeGrid)
      if (!in(l, old)) mark(l);
    for (const QLineF& l : old)
      if (!in(l, timeGrid)) mark(l);
    if (std::count(dirty_.begin(), dirty_.end(), 1) * 2 > W) full = true;
    else {
      origin_ = (origin_ + S) % W;
      // Strips of the pixels to draw; short gaps are drawn too, rather than
      // a strip for each.
      for (int x = 0; x < W;) {
        if (!dirty_[x]) {
          ++x;
          continue;
        }
        int e = x, gap = 0;
        for (int k = x + 1; k < W && gap <= 8; ++k) {
          if (dirty_[k]) e = k, gap = 0;
          else ++gap;
        }
        Paint(f, timeGrid, x, e);
        x = e + 1;
      }
    }
  }
  if (full) {
    // Drawn straight into the picture, then kept.
    surface.Cls();
    surface.Lines(f.valueGrid, kRealGridColour);
    surface.Lines(timeGrid, kRealGridColour);
    for (const CurvePen& pen : f.curves.pens) {
      seg_.clear();
      CurveSegments(f.curves, pen, RealColFirst, cols, 0, seg_);
      surface.Lines(seg_, pen.colour);
    }
    painted = W;
    const auto* raster = dynamic_cast<const platform::RasterSurface*>(&surface);
    const QImage* drawn = raster ? &raster->Image() : nullptr;
    if (!drawn || drawn->width() != W || drawn->height() != f.h || drawn->format() != QImage::Format_RGB32) {
      valid_ = false;
      return;
    }
    if (image_.size() != drawn->size()) image_ = QImage(W, f.h, QImage::Format_RGB32);
    for (int y = 0; y < f.h; ++y) std::memcpy(image_.scanLine(y), drawn->constScanLine(y), W * sizeof(QRgb));
    origin_ = 0;
  } else {
    // The ring's two parts, without a copy of their pixels.
    const uchar* bits = image_.constBits();
    const qsizetype stride = image_.bytesPerLine();
    const double tw = platform::kTwipsPerPixel;
    surface.PaintPicture(QImage(bits + origin_ * sizeof(QRgb), W - origin_, f.h, stride, QImage::Format_RGB32), 0,
                         0, (W - origin_) * tw, f.h * tw);
    if (origin_ > 0)
      surface.PaintPicture(QImage(bits, origin_, f.h, stride, QImage::Format_RGB32), (W - origin_) * tw, 0,
                           origin_ * tw, f.h * tw);
  }

  last_ = std::move(f);
  timeGrid_ = timeGrid;
  first_ = RealColFirst;
  mx_.resize(count * last_.curves.pens.size());
  mn_.resize(mx_.size());
  for (std::size_t i = 0; i < last_.curves.pens.size(); ++i) {
    const std::size_t at = static_cast<std::size_t>(last_.curves.pens[i].ch) * RealColCount;
    std::copy_n(RealColMax.data() + at, count, mx_.data() + i * count);
    std::copy_n(RealColMin.data() + at, count, mn_.data() + i * count);
  }
  valid_ = true;
}

RealPlotLayer& RealTrendPictures::PlotLayer() {
  if (!plotLayer_) plotLayer_ = std::make_unique<RealPlotLayer>();
  return *plotLayer_;
}

RealTrendPictures::~RealTrendPictures() {
  if (RealTrendDraw == this) RealTrendDraw = nullptr;
}

int RealTrendPictures::PlotColumnsPainted() const { return plotLayer_ ? plotLayer_->painted : 0; }

void subRealDrawPlotLayer(const std::vector<QLineF>& valueGrid, const std::vector<QLineF>& timeGrid) {
  if (!RealTrendDraw) return;
  RealTrendDraw->PlotLayer().Draw(*RealTrendDraw->Picture1, valueGrid, timeGrid);
}

}  // namespace realtime
