#include "platform/surface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace platform {
namespace {

constexpr int kDotsPerMeter96 = 3780;  // 96 dots an inch: 15 twips a pixel

// Fonts are measured for a 96-dpi device, the resolution the images use.
const QImage& MetricsDevice() {
  static const QImage img = [] {
    QImage i(1, 1, QImage::Format_RGB32);
    i.setDotsPerMeterX(kDotsPerMeter96);
    i.setDotsPerMeterY(kDotsPerMeter96);
    return i;
  }();
  return img;
}

inline QPointF Px(double x, double y) { return QPointF(x / kTwipsPerPixel, y / kTwipsPerPixel); }
inline QPointF Px(const QPointF& p) { return Px(p.x(), p.y()); }
inline QRectF Px(const QRectF& r) {
  return QRectF(r.x() / kTwipsPerPixel, r.y() / kTwipsPerPixel, r.width() / kTwipsPerPixel,
                r.height() / kTwipsPerPixel);
}

int PixelsOf(double twips) { return std::max(0, static_cast<int>(std::lround(twips / kTwipsPerPixel))); }

}  // namespace

QColor ToQColor(Color c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

Color ColorFromText(const std::string& text) {
  const char* s = text.c_str();
  char* end = nullptr;
  long long v = std::strtoll(s, &end, 10);
  if (end == s) return 0;
  return static_cast<Color>(v) & 0xFFFFFF;
}

QString DefaultFontName() { return QStringLiteral("Noto Sans CJK JP"); }

// ---- Surface ---------------------------------------------------------------

Surface::Surface() : font_(DefaultFontName()) {
  font_.setPointSizeF(fontSize_);
  font_.setStyleHint(QFont::SansSerif);
  FontChanged();
}

Surface::~Surface() = default;

void Surface::FontChanged() {
  QFontMetricsF m(font_, &MetricsDevice());
  // Glyphs start at the top of the text as on the original's fonts: the
  // baseline lies one ideographic em-box ascent (0.88 em) below it, or the
  // font's own ascent when that is smaller. The height stays the font's.
  ascent_ = std::min(m.ascent() * kTwipsPerPixel, 0.88 * fontSize_ * 20);
  lineHeight_ = m.height() * kTwipsPerPixel;
}

void Surface::SetFontName(const QString& name) {
  font_.setFamily(name);
  FontChanged();
}

void Surface::SetFontSize(double points) {
  if (!(points > 0)) return;
  fontSize_ = points;
  font_.setPointSizeF(points);
  FontChanged();
}

void Surface::SetFontBold(bool bold) {
  font_.setBold(bold);
  FontChanged();
}

double Surface::TextWidth(const QString& text) const {
  if (text.isEmpty()) return 0;
  QFontMetricsF m(font_, &MetricsDevice());
  return m.horizontalAdvance(text) * kTwipsPerPixel;
}

double Surface::TextHeight(const QString& text) const {
  int lines = 1 + static_cast<int>(text.count(QLatin1Char('\n')));
  return lineHeight_ * lines;
}

void Surface::Resize(double widthTwips, double heightTwips) {
  width_ = std::max(0.0, widthTwips);
  height_ = std::max(0.0, heightTwips);
}

void Surface::Cls() {
  DoClear(BackColor);
  CurrentX = CurrentY = 0;
  Changed();
}

void Surface::Line(double x1, double y1, double x2, double y2, Color c) {
  QLineF l(x1, y1, x2, y2);
  DoLines(&l, 1, c);
  CurrentX = x2;
  CurrentY = y2;
  Changed();
}

void Surface::Lines(const std::vector<QLineF>& segments, Color c) {
  if (segments.empty()) return;
  DoLines(segments.data(), segments.size(), c);
  CurrentX = segments.back().x2();
  CurrentY = segments.back().y2();
  Changed();
}

void Surface::Polyline(const std::vector<QPointF>& points, Color c) {
  if (points.size() < 2) return;
  DoPolyline(points.data(), points.size(), c);
  CurrentX = points.back().x();
  CurrentY = points.back().y();
  Changed();
}

void Surface::Box(double x1, double y1, double x2, double y2, Color c) {
  DoBox(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), c, false);
  CurrentX = x2;
  CurrentY = y2;
  Changed();
}

void Surface::FilledBox(double x1, double y1, double x2, double y2, Color c) {
  DoBox(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), c, true);
  CurrentX = x2;
  CurrentY = y2;
  Changed();
}

void Surface::Point(double x, double y, Color c) {
  DoPoint(QPointF(x, y), c);
  CurrentX = x;
  CurrentY = y;
  Changed();
}

void Surface::Print(const QString& text, bool newline) {
  if (!text.isEmpty()) DoText(QPointF(CurrentX, CurrentY), text, ForeColor);
  if (newline) {
    CurrentX = 0;
    CurrentY += TextHeight(text);
  } else {
    CurrentX += TextWidth(text);
  }
  Changed();
}

void Surface::PaintPicture(const QImage& picture, double x, double y, double w, double h) {
  DoPicture(picture, QRectF(x, y, w, h));
  Changed();
}

// ---- RasterSurface ---------------------------------------------------------

namespace {

inline int Pix(double twips) {
  double v = twips * (1.0 / kTwipsPerPixel);
  int i = static_cast<int>(v);
  return v < i ? i - 1 : i;
}

// The pixels of a line from (a, b) to (c, d), both ends included, as the
// runs it leaves in each pixel column (out(x, y0, y1), y0 <= y1), in the
// order of the classic integer line walk. In a column those pixels are
// always one run; long steps along y are taken at once rather than pixel by
// pixel.
template <class Emit>
void LineRuns(int a, int b, int c, int d, int xlo, int xhi, Emit&& out) {
  if (a == c) {
    out(a, std::min(b, d), std::max(b, d));
    return;
  }
  if (c - a == 1 || a - c == 1) {
    // Between neighbouring columns (a curve's joins): the first half of the
    // rows, rounded down, lies in the first column.
    if (b == d) {
      out(a, b, b);
      out(c, b, b);
      return;
    }
    const int j = static_cast<int>((std::abs(std::int64_t{d} - b) - 1) >> 1);
    if (b < d) {
      out(a, b, b + j);
      out(c, b + j + 1, d);
    } else {
      out(a, b - j, b);
      out(c, d, b - j - 1);
    }
    return;
  }
  if (b == d) {
    for (int x = std::max(std::min(a, c), xlo); x <= std::min(std::max(a, c), xhi); ++x) out(x, b, b);
    return;
  }
  const std::int64_t dx = std::abs(static_cast<std::int64_t>(c) - a), dy = -std::abs(static_cast<std::int64_t>(d) - b);
  const int sx = a < c ? 1 : -1, sy = b < d ? 1 : -1;
  std::int64_t err = dx + dy;
  int top = b;  // first row of the current column's run
  for (;;) {
    if (a == c && b == d) {
      out(a, std::min(top, b), std::max(top, b));
      return;
    }
    const std::int64_t e2 = 2 * err;
    if (e2 < dy) {
      // Steps along y only, up to the one where x moves again (or the end).
      // (a line between neighbouring columns, the most common, needs no division)
      std::int64_t k = dx == 1 ? (dy - e2 + 1) >> 1 : (dy - e2 + 2 * dx - 1) / (2 * dx);
      k = std::min<std::int64_t>(k, std::abs(static_cast<std::int64_t>(d) - b));
      err += k * dx;
      b += static_cast<int>(sy * k);
      continue;
    }
    out(a, std::min(top, b), std::max(top, b));
    err += dy;
    a += sx;
    if (e2 <= dx) {
      err += dx;
      b += sy;
    }
    top = b;
  }
}

}  // namespace

// Thin solid lines, hundreds of thousands of short ones a redraw for the
// curves, are painted as the runs of pixels they leave in each column. A call
// whose runs are short (a slow curve) is painted at once. A call of long runs
// (bands the height of a scale, most of them hidden again by the pens drawn
// after them) waits as runs, and so does every line after it, until something
// else is drawn or the picture is looked at; then each pixel is painted once,
// by the last run that covers it. Either way the picture is the one painting
// every line pixel by pixel in the order drawn gives.
namespace {

struct LineSeg {
  int a, b, c, d;  // pixels
};
static_assert(sizeof(LineSeg) == 4 * sizeof(int) && sizeof(QLineF) == 4 * sizeof(double) &&
              sizeof(QPointF) == 2 * sizeof(double));

// Twips to pixels, many at once (a loop the compiler turns into vector code).
void PixelsOf(const double* twips, std::size_t n, int* out) {
  for (std::size_t i = 0; i < n; ++i) out[i] = Pix(twips[i]);
}

// How many lines of a call are looked at to tell how long its runs are.
constexpr std::size_t kProbe = 64;

// One run of pixels in a column, y0 <= y1, and its colour (opaque).
struct Run {
  std::uint16_t y0, y1;
  QRgb rgb;
};

// The runs waiting in one column, in the order drawn, and the rows they span.
// A run that spans them all hides every run before it, which is then
// dropped; a run of the colour of the one before it that meets it joins it.
// So under a band the height of a scale only the last band waits.
struct Column {
  std::vector<Run> runs;
  int lo = 0, hi = -1;

  void Add(int y0, int y1, QRgb rgb) {
    if (y0 <= lo && y1 >= hi) {
      runs.clear();
    } else if (!runs.empty()) {
      Run& last = runs.back();
      if (last.rgb == rgb && y0 <= last.y1 + 1 && y1 + 1 >= last.y0) {
        last.y0 = static_cast<std::uint16_t>(std::min<int>(last.y0, y0));
        last.y1 = static_cast<std::uint16_t>(std::max<int>(last.y1, y1));
        lo = std::min(lo, y0);
        hi = std::max(hi, y1);
        return;
      }
    }
    runs.push_back({static_cast<std::uint16_t>(y0), static_cast<std::uint16_t>(y1), rgb});
    if (runs.size() == 1) {
      lo = y0;
      hi = y1;
    } else {
      lo = std::min(lo, y0);
      hi = std::max(hi, y1);
    }
  }
};

// The waiting runs are painted in tiles of 16 columns: a tile's rows fit the
// cache, and so do the bits of its pixels already painted.
constexpr int kTileCols = 16;

// Painting a pixel at once costs about what keeping a run and walking it back
// costs for this many pixels: a call whose runs are longer on average waits.
constexpr std::int64_t kLongRun = 8;

}  // namespace

struct RasterSurface::Pending {
  std::vector<LineSeg> segs;           // the lines of the call at hand
  std::vector<int> points;             // the points of the polyline at hand
  std::vector<Column> columns;         // the waiting runs
  bool waiting = false;
  std::int64_t waitingPixels = 0;      // about how many pixels the waiting runs hold
  std::vector<std::uint64_t> painted;  // per pixel of a tile: painted by a later run
  std::vector<QRgb> buf;               // a tile's pixels, row after row
};

RasterSurface::RasterSurface(double widthTwips, double heightTwips) : pending_(std::make_unique<Pending>()) {
  Resize(widthTwips, heightTwips);
}

RasterSurface::~RasterSurface() { EndPainting(); }

void RasterSurface::EndPainting() const {
  if (painter_) {
    painter_->end();
    delete painter_;
    painter_ = nullptr;
  }
}

namespace {
// Qt's AVX2 fill returns with the upper halves of the vector registers in
// use; until they are cleared every SSE instruction after it waits on them
// (the curves' arithmetic after a clear ran at half speed).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) void ZeroUpper() { _mm256_zeroupper(); }
void ClearVectorUpperHalves() {
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) ZeroUpper();
}
#else
void ClearVectorUpperHalves() {}
#endif
}  // namespace

void RasterSurface::Resize(double widthTwips, double heightTwips) {
  Surface::Resize(widthTwips, heightTwips);
  int w = PixelsOf(width_), h = PixelsOf(height_);
  if (!image_.isNull() && image_.width() == w && image_.height() == h) return;
  Flush();
  EndPainting();
  QImage img(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
  img.setDotsPerMeterX(kDotsPerMeter96);
  img.setDotsPerMeterY(kDotsPerMeter96);
  img.fill(ToQColor(BackColor));
  ClearVectorUpperHalves();
  if (!image_.isNull()) {
    QPainter p(&img);
    p.drawImage(0, 0, image_);
  }
  image_ = std::move(img);
}

const QImage& RasterSurface::Image() const {
  Flush();
  EndPainting();
  return image_;
}

QPainter& RasterSurface::Painter(Color c) {
  Flush();
  if (!painter_) {
    painter_ = new QPainter(&image_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
  }
  QPen pen(ToQColor(c));
  pen.setWidth(std::max(1, DrawWidth));
  pen.setCosmetic(true);
  pen.setStyle(DrawStyle == kDrawDot ? Qt::DotLine : Qt::SolidLine);
  pen.setCapStyle(Qt::FlatCap);
  painter_->setPen(pen);
  painter_->setBrush(Qt::NoBrush);
  return *painter_;
}

void RasterSurface::DoClear(Color back) {
  // Waiting runs are painted over anyway.
  if (pending_->waiting) {
    for (Column& col : pending_->columns) col.runs.clear();
    pending_->waiting = false;
  }
  EndPainting();
  image_.fill(ToQColor(back));
  ClearVectorUpperHalves();
}

// Rows are kept in 16 bits while they wait.
bool RasterSurface::Thin() const { return DrawWidth <= 1 && DrawStyle == kDrawSolid && image_.height() <= 65535; }

void RasterSurface::Flush() const {
  Pending& p = *pending_;
  if (!p.waiting) return;
  p.waiting = false;
  EndPainting();
  QRgb* bits = reinterpret_cast<QRgb*>(image_.bits());
  const std::ptrdiff_t stride = image_.bytesPerLine() / 4;
  const int w = image_.width(), h = image_.height();
  const int words = (h + 63) >> 6;
  p.painted.resize(static_cast<std::size_t>(words));
  p.buf.resize(static_cast<std::size_t>(h) * kTileCols);
  auto busy = [&p, w](int x0) {
    for (int x = x0; x < std::min(x0 + kTileCols, w); ++x)
      if (!p.columns[static_cast<std::size_t>(x)].runs.empty()) return true;
    return false;
  };
  bool here = busy(0);
  for (int x0 = 0; x0 < w; x0 += kTileCols) {
    const bool next = x0 + kTileCols < w && busy(x0 + kTileCols);
    if (!here) {
      here = next;
      continue;
    }
    // The tile is painted in a copy of its rows side by side, which the
    // cache holds; its rows in the picture are read and written whole, and
    // those of the next tile are asked for meanwhile.
    if (next)
      for (int y = 0; y < h; ++y) __builtin_prefetch(bits + x0 + kTileCols + y * stride, 1);
    const int cols = std::min(kTileCols, w - x0);
    QRgb* tileBits = bits + x0;
    QRgb* buf = p.buf.data();
    if (cols == kTileCols)
      for (int y = 0; y < h; ++y) std::memcpy(buf + y * kTileCols, tileBits + y * stride, kTileCols * sizeof(QRgb));
    else
      for (int y = 0; y < h; ++y)
        std::memcpy(buf + y * kTileCols, tileBits + y * stride, static_cast<std::size_t>(cols) * sizeof(QRgb));
    for (int col = 0; col < cols; ++col) {
      std::vector<Run>& runs = p.columns[static_cast<std::size_t>(x0 + col)].runs;
      if (runs.empty()) continue;
      // The last run drawn wins: the runs are walked back from the last one,
      // and each pixel is painted by the first run that reaches it. A run
      // inside the rows known to be painted, all of them, is passed over.
      std::fill(p.painted.begin(), p.painted.end(), 0);
      std::uint64_t* m = p.painted.data();
      int left = h, doneLo = 1, doneHi = 0;
      for (std::size_t i = runs.size(); i-- > 0 && left > 0;) {
        const Run r = runs[i];
        if (doneLo <= r.y0 && r.y1 <= doneHi) continue;
        const int w0 = r.y0 >> 6, w1 = r.y1 >> 6;
        for (int k = w0; k <= w1; ++k) {
          std::uint64_t want = ~std::uint64_t{0};
          if (k == w0) want &= ~std::uint64_t{0} << (r.y0 & 63);
          if (k == w1) want &= ~std::uint64_t{0} >> (63 - (r.y1 & 63));
          std::uint64_t todo = want & ~m[k];
          if (!todo) continue;
          m[k] |= todo;
          left -= __builtin_popcountll(todo);
          QRgb* row = buf + col + k * 64 * kTileCols;
          do {
            row[__builtin_ctzll(todo) * kTileCols] = r.rgb;
            todo &= todo - 1;
          } while (todo);
        }
        // Every row of the run is painted now; it joins the known rows when
        // it meets them, or replaces them when it is longer.
        if (r.y0 <= doneHi + 1 && r.y1 + 1 >= doneLo) {
          doneLo = std::min<int>(doneLo, r.y0);
          doneHi = std::max<int>(doneHi, r.y1);
        } else if (r.y1 - r.y0 > doneHi - doneLo) {
          doneLo = r.y0;
          doneHi = r.y1;
        }
      }
      runs.clear();
    }
    if (cols == kTileCols)
      for (int y = 0; y < h; ++y) std::memcpy(tileBits + y * stride, buf + y * kTileCols, kTileCols * sizeof(QRgb));
    else
      for (int y = 0; y < h; ++y)
        std::memcpy(tileBits + y * stride, buf + y * kTileCols, static_cast<std::size_t>(cols) * sizeof(QRgb));
    here = next;
  }
}

namespace {

// About how many pixels a line paints, in how many columns.
struct Tally {
  std::int64_t pixels = 0, cols = 0;
  int w, h;
  void Add(const LineSeg& g) {
    const int x0 = std::max(std::min(g.a, g.c), 0), x1 = std::min(std::max(g.a, g.c), w - 1);
    if (x0 > x1) return;
    cols += x1 - x0 + 1;
    pixels += std::max<std::int64_t>(x1 - x0 + 1, std::min<std::int64_t>(std::abs(std::int64_t{g.d} - g.b) + 1, h));
  }
};

// About how many pixels the lines of a call paint, in how many columns, as
// their first lines tell.
Tally Probe(const std::vector<LineSeg>& segs, int w, int h) {
  const std::size_t n = segs.size(), probe = std::min<std::size_t>(n, kProbe);
  Tally t{0, 0, w, h};
  for (std::size_t i = 0; i < probe; ++i) t.Add(segs[i]);
  if (probe < n && probe > 0) {
    t.pixels = t.pixels * static_cast<std::int64_t>(n) / static_cast<std::int64_t>(probe);
    t.cols = std::max<std::int64_t>(1, t.cols * static_cast<std::int64_t>(n) / static_cast<std::int64_t>(probe));
  }
  return t;
}

}  // namespace

void RasterSurface::PaintThin(Color c, std::int64_t pixels, std::int64_t cols) {
  Pending& p = *pending_;
  const int w = image_.width(), h = image_.height();
  const QRgb rgb = ToQColor(c).rgb();
  if (cols == 0) return;
  if (pixels <= kLongRun * cols) {
    // Short runs are painted at once. Runs that wait are painted first,
    // unless they are more than these lines: the pixels they may still hide
    // save more than the waiting of these lines costs.
    if (p.waiting && p.waitingPixels >= pixels) {
      AddRuns(rgb);
      p.waitingPixels += pixels;
      return;
    }
    Flush();
    EndPainting();
    QRgb* bits = reinterpret_cast<QRgb*>(image_.bits());
    const std::ptrdiff_t stride = image_.bytesPerLine() / 4;
    for (const LineSeg& g : p.segs) {
      if (std::max(g.a, g.c) < 0 || std::min(g.a, g.c) >= w) continue;
      LineRuns(g.a, g.b, g.c, g.d, 0, w - 1, [&](int x, int y0, int y1) {
        if (x < 0 || x >= w) return;
        y0 = std::max(y0, 0);
        y1 = std::min(y1, h - 1);
        QRgb* q = bits + static_cast<std::ptrdiff_t>(y0) * stride + x;
        for (int y = y0; y <= y1; ++y, q += stride) *q = rgb;
      });
    }
    return;
  }
  if (!p.waiting) {
    p.waiting = true;
    p.waitingPixels = 0;
    p.columns.resize(static_cast<std::size_t>(w));
  }
  AddRuns(rgb);
  p.waitingPixels += pixels;
}

void RasterSurface::AddRuns(QRgb rgb) {
  Pending& p = *pending_;
  const int w = image_.width(), h = image_.height();
  Column* columns = p.columns.data();
  for (const LineSeg& g : p.segs) {
    if (std::max(g.a, g.c) < 0 || std::min(g.a, g.c) >= w) continue;
    LineRuns(g.a, g.b, g.c, g.d, 0, w - 1, [&](int x, int y0, int y1) {
      if (x < 0 || x >= w || y1 < 0 || y0 >= h) return;
      columns[x].Add(std::max(y0, 0), std::min(y1, h - 1), rgb);
    });
  }
}

void RasterSurface::DoLines(const QLineF* segments, std::size_t n, Color c) {
  if (Thin()) {
    auto& segs = pending_->segs;
    segs.resize(n);
    PixelsOf(reinterpret_cast<const double*>(segments), 4 * n, reinterpret_cast<int*>(segs.data()));
    const Tally t = Probe(segs, image_.width(), image_.height());
    PaintThin(c, t.pixels, t.cols);
    return;
  }
  QPainter& p = Painter(c);
  lineBuf_.resize(n);
  for (std::size_t i = 0; i < n; ++i)
    lineBuf_[i] = QLineF(Px(segments[i].p1()), Px(segments[i].p2()));
  p.drawLines(lineBuf_.data(), static_cast<int>(n));
}

void RasterSurface::DoPolyline(const QPointF* points, std::size_t n, Color c) {
  if (Thin()) {
    auto& segs = pending_->segs;
    auto& pts = pending_->points;
    pts.resize(2 * n);
    PixelsOf(reinterpret_cast<const double*>(points), 2 * n, pts.data());
    segs.resize(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) segs[i] = {pts[2 * i], pts[2 * i + 1], pts[2 * i + 2], pts[2 * i + 3]};
    const Tally t = Probe(segs, image_.width(), image_.height());
    PaintThin(c, t.pixels, t.cols);
    return;
  }
  QPainter& p = Painter(c);
  pointBuf_.resize(n);
  for (std::size_t i = 0; i < n; ++i) pointBuf_[i] = Px(points[i]);
  p.drawPolyline(pointBuf_.data(), static_cast<int>(n));
}

void RasterSurface::DoBox(const QRectF& r, Color c, bool filled) {
  QPainter& p = Painter(c);
  if (filled)
    p.fillRect(Px(r), ToQColor(c));
  else
    p.drawRect(Px(r));
}

void RasterSurface::DoPoint(const QPointF& pt, Color c) { Painter(c).drawPoint(Px(pt)); }

void RasterSurface::DoText(const QPointF& topLeft, const QString& text, Color c) {
  QPainter& p = Painter(c);
  p.setFont(Font());
  p.drawText(Px(topLeft.x(), topLeft.y() + ascent_), text);
}

void RasterSurface::DoPicture(const QImage& picture, const QRectF& r) {
  QPainter& p = Painter(0);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawImage(Px(r), picture);
}

void RasterSurface::Changed() {
  if (OnChange) OnChange();
}

// ---- RecordingSurface ------------------------------------------------------

RecordingSurface::RecordingSurface(double widthTwips, double heightTwips) {
  Resize(widthTwips, heightTwips);
}

DrawCall& RecordingSurface::Add(DrawCall::Kind kind, Color c) {
  static std::uint64_t sequence = 0;
  DrawCall call;
  call.seq = ++sequence;
  call.kind = kind;
  call.color = c;
  call.fontName = FontName();
  call.fontSize = FontSize();
  call.fontBold = FontBold();
  call.drawWidth = DrawWidth;
  call.drawStyle = DrawStyle;
  calls.push_back(std::move(call));
  return calls.back();
}

std::vector<DrawCall> RecordingSurface::Of(DrawCall::Kind kind) const {
  std::vector<DrawCall> out;
  for (const DrawCall& c : calls)
    if (c.kind == kind) out.push_back(c);
  return out;
}

std::vector<QString> RecordingSurface::Texts() const {
  std::vector<QString> out;
  for (const DrawCall& c : calls)
    if (c.kind == DrawCall::Text) out.push_back(c.text);
  return out;
}

void RecordingSurface::DoClear(Color back) { Add(DrawCall::Clear, back); }

void RecordingSurface::DoLines(const QLineF* segments, std::size_t n, Color c) {
  DrawCall& call = Add(n == 1 ? DrawCall::Line : DrawCall::Lines, c);
  call.points.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    call.points.push_back(segments[i].p1());
    call.points.push_back(segments[i].p2());
  }
}

void RecordingSurface::DoPolyline(const QPointF* points, std::size_t n, Color c) {
  Add(DrawCall::Polyline, c).points.assign(points, points + n);
}

void RecordingSurface::DoBox(const QRectF& r, Color c, bool filled) {
  DrawCall& call = Add(filled ? DrawCall::FilledBox : DrawCall::Box, c);
  call.points = {r.topLeft(), r.bottomRight()};
}

void RecordingSurface::DoPoint(const QPointF& p, Color c) { Add(DrawCall::Point, c).points = {p}; }

void RecordingSurface::DoText(const QPointF& topLeft, const QString& text, Color c) {
  DrawCall& call = Add(DrawCall::Text, c);
  call.points = {topLeft};
  call.text = text;
}

void RecordingSurface::DoPicture(const QImage& picture, const QRectF& r) {
  DrawCall& call = Add(DrawCall::Picture, 0);
  call.rect = r;
  call.text = picture.text(QStringLiteral("name"));
}

}  // namespace platform
