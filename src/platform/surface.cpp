#include "platform/surface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <barrier>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/cores.h"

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

// Thin solid lines are not painted one by one: the curves are hundreds of
// thousands of short lines a redraw, most of them hidden again by the pens
// drawn after them. Their pixel runs are kept until something else is drawn
// or the picture is looked at, and then each pixel is painted once, by the
// last run that covers it.
namespace {

struct LineSeg {
  int a, b, c, d;  // pixels
  QRgb rgb;
};

// The pixels are painted in tiles of 16 columns: a tile's rows fit the
// cache, and so do the bits of its pixels already painted.
constexpr int kTileShift = 4;
constexpr int kTileCols = 1 << kTileShift;

// One column's run of pixels, y0 <= y1; the colour's low 24 bits, the column
// within its tile in the top byte (the colours are opaque).
struct Run {
  std::uint16_t y0, y1;
  std::uint32_t v;
};

// The work of one thread: the runs of its share of the lines, per tile, in
// the order drawn, and the painted bits of the tile it paints.
struct PaintPart {
  std::vector<std::vector<Run>> tiles;
  std::vector<std::uint64_t> painted;
};

}  // namespace

struct RasterSurface::Pending {
  std::vector<LineSeg> segs;
  std::vector<PaintPart> parts;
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
  pending_->segs.clear();  // painted over anyway
  EndPainting();
  image_.fill(ToQColor(back));
}

// Rows are kept in 16 bits while they wait.
bool RasterSurface::Direct() const { return DrawWidth <= 1 && DrawStyle == kDrawSolid && image_.height() <= 65535; }

namespace {

// The runs of lines first .. last - 1 into the part's tiles, in order.
void CollectRuns(const LineSeg* first, const LineSeg* last, PaintPart& part, int w, int h) {
  for (const LineSeg* g = first; g != last; ++g) {
    const std::uint32_t rgb = g->rgb & 0xFFFFFFu;
    if (std::max(g->a, g->c) < 0 || std::min(g->a, g->c) >= w) continue;
    LineRuns(g->a, g->b, g->c, g->d, 0, w - 1, [&](int x, int y0, int y1) {
      if (x < 0 || x >= w || y1 < 0 || y0 >= h) return;
      part.tiles[static_cast<std::size_t>(x >> kTileShift)].push_back(
          {static_cast<std::uint16_t>(std::max(y0, 0)), static_cast<std::uint16_t>(std::min(y1, h - 1)),
           rgb | static_cast<std::uint32_t>(x & (kTileCols - 1)) << 24});
    });
  }
}

// Paints tiles t0 .. t1 - 1 from the runs of every part. The last line drawn
// wins: the runs are walked back from the last one, and each pixel is
// painted by the first run that reaches it, never again.
void PaintTiles(std::vector<PaintPart>& parts, PaintPart& mine, QRgb* bits, std::ptrdiff_t stride, int w, int h,
                int t0, int t1) {
  const int words = (h + 63) >> 6;
  mine.painted.resize(static_cast<std::size_t>(words) * kTileCols);
  for (int t = t0; t < t1; ++t) {
    const int x0 = t << kTileShift;
    const int cols = std::min(kTileCols, w - x0);
    std::fill(mine.painted.begin(), mine.painted.end(), 0);
    int colLeft[kTileCols];
    for (int c = 0; c < kTileCols; ++c) colLeft[c] = c < cols ? h : 0;
    // Per column rows known to be painted, all of them: a run inside them
    // (a band under the band of a pen drawn later) is passed over at once.
    int doneLo[kTileCols], doneHi[kTileCols];
    std::fill(doneLo, doneLo + kTileCols, 1);
    std::fill(doneHi, doneHi + kTileCols, 0);
    std::int64_t left = std::int64_t{cols} * h;
    QRgb* tileBits = bits + x0;
    for (std::size_t q = parts.size(); q-- > 0 && left > 0;) {
      const std::vector<Run>& runs = parts[q].tiles[static_cast<std::size_t>(t)];
      for (std::size_t i = runs.size(); i-- > 0;) {
        const Run r = runs[i];
        const int col = static_cast<int>(r.v >> 24);
        if (colLeft[col] == 0 || (doneLo[col] <= r.y0 && r.y1 <= doneHi[col])) continue;
        const QRgb pix = 0xFF000000u | (r.v & 0xFFFFFFu);
        std::uint64_t* m = mine.painted.data() + col * words;
        QRgb* colBits = tileBits + col;
        const int w0 = r.y0 >> 6, w1 = r.y1 >> 6;
        int fresh = 0;
        for (int k = w0; k <= w1; ++k) {
          std::uint64_t want = ~std::uint64_t{0};
          if (k == w0) want &= ~std::uint64_t{0} << (r.y0 & 63);
          if (k == w1) want &= ~std::uint64_t{0} >> (63 - (r.y1 & 63));
          std::uint64_t todo = want & ~m[k];
          if (!todo) continue;
          m[k] |= todo;
          QRgb* row = colBits + static_cast<std::ptrdiff_t>(k) * 64 * stride;
          do {
            row[static_cast<std::ptrdiff_t>(__builtin_ctzll(todo)) * stride] = pix;
            todo &= todo - 1;
            ++fresh;
          } while (todo);
        }
        // Every row of the run is painted now; it joins the known rows when
        // it meets them, or replaces them when it is longer.
        if (r.y0 <= doneHi[col] + 1 && r.y1 + 1 >= doneLo[col]) {
          doneLo[col] = std::min<int>(doneLo[col], r.y0);
          doneHi[col] = std::max<int>(doneHi[col], r.y1);
        } else if (r.y1 - r.y0 > doneHi[col] - doneLo[col]) {
          doneLo[col] = r.y0;
          doneHi[col] = r.y1;
        }
        colLeft[col] -= fresh;
        left -= fresh;
        if (left == 0) break;
      }
    }
  }
}

}  // namespace

void RasterSurface::Flush() const {
  Pending& p = *pending_;
  if (p.segs.empty()) return;
  EndPainting();
  const int w = image_.width(), h = image_.height();
  QRgb* bits = reinterpret_cast<QRgb*>(image_.bits());
  const std::ptrdiff_t stride = image_.bytesPerLine() / 4;
  const int tiles = (w + kTileCols - 1) >> kTileShift;
  // Large batches are shared by a few threads: each first gathers the runs
  // of its share of the lines, then paints its share of the tiles from the
  // runs of all. A pixel belongs to one tile, so the picture does not depend
  // on the number of threads.
  int n = 1;
  if (p.segs.size() >= 4096 && w >= 512) n = std::clamp(platform::UsableCores(), 1, 4);  // the UI thread waits for them
  p.parts.resize(static_cast<std::size_t>(n));
  for (PaintPart& part : p.parts) {
    part.tiles.resize(static_cast<std::size_t>(tiles));
    for (std::vector<Run>& r : part.tiles) r.clear();
  }
  const std::size_t segs = p.segs.size();
  auto work = [&p, bits, stride, w, h, tiles, n, segs](int i, std::barrier<>* sync) {
    CollectRuns(p.segs.data() + segs * i / n, p.segs.data() + segs * (i + 1) / n, p.parts[i], w, h);
    if (sync) sync->arrive_and_wait();
    PaintTiles(p.parts, p.parts[i], bits, stride, w, h, tiles * i / n, tiles * (i + 1) / n);
  };
  if (n == 1) {
    work(0, nullptr);
  } else {
    std::barrier<> sync(n);
    std::vector<std::thread> helpers;
    for (int i = 1; i < n; ++i) helpers.emplace_back(work, i, &sync);
    work(0, &sync);
    for (std::thread& t : helpers) t.join();
  }
  p.segs.clear();
}

void RasterSurface::DoLines(const QLineF* segments, std::size_t n, Color c) {
  if (Direct()) {
    const QRgb rgb = ToQColor(c).rgb();
    auto& segs = pending_->segs;
    for (std::size_t i = 0; i < n; ++i) {
      const QLineF& l = segments[i];
      segs.push_back({Pix(l.x1()), Pix(l.y1()), Pix(l.x2()), Pix(l.y2()), rgb});
    }
    return;
  }
  QPainter& p = Painter(c);
  lineBuf_.resize(n);
  for (std::size_t i = 0; i < n; ++i)
    lineBuf_[i] = QLineF(Px(segments[i].p1()), Px(segments[i].p2()));
  p.drawLines(lineBuf_.data(), static_cast<int>(n));
}

void RasterSurface::DoPolyline(const QPointF* points, std::size_t n, Color c) {
  if (Direct()) {
    const QRgb rgb = ToQColor(c).rgb();
    auto& segs = pending_->segs;
    int a = Pix(points[0].x()), b = Pix(points[0].y());
    for (std::size_t i = 1; i < n; ++i) {
      const int x = Pix(points[i].x()), y = Pix(points[i].y());
      segs.push_back({a, b, x, y, rgb});
      a = x;
      b = y;
    }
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
