#include "platform/surface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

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

RasterSurface::RasterSurface(double widthTwips, double heightTwips) {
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
  EndPainting();
  return image_;
}

QPainter& RasterSurface::Painter(Color c) {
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
  EndPainting();
  image_.fill(ToQColor(back));
}

namespace {

// Thin solid lines straight into the pixels: the curves are hundreds of
// thousands of short lines a redraw, and the painter's set-up per line costs
// more than the pixels. Both end points are drawn.
class PixelWriter {
 public:
  PixelWriter(QImage& img, Color c)
      : bits_(reinterpret_cast<QRgb*>(img.bits())),
        stride_(static_cast<int>(img.bytesPerLine() / 4)),
        w_(img.width()),
        h_(img.height()),
        rgb_(ToQColor(c).rgb()) {}

  static int Pix(double twips) {
    double v = twips * (1.0 / kTwipsPerPixel);
    int i = static_cast<int>(v);
    return v < i ? i - 1 : i;
  }

  void Line(double x1, double y1, double x2, double y2) {
    int a = Pix(x1), b = Pix(y1), e = Pix(x2), f = Pix(y2);
    if (a == e) return Vertical(a, std::min(b, f), std::max(b, f));
    if (b == f) return Horizontal(b, std::min(a, e), std::max(a, e));
    int dx = std::abs(e - a), sx = a < e ? 1 : -1;
    int dy = -std::abs(f - b), sy = b < f ? 1 : -1;
    int err = dx + dy;
    for (;;) {
      if (a >= 0 && a < w_ && b >= 0 && b < h_) bits_[static_cast<std::ptrdiff_t>(b) * stride_ + a] = rgb_;
      if (a == e && b == f) break;
      int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        a += sx;
      }
      if (e2 <= dx) {
        err += dx;
        b += sy;
      }
    }
  }

 private:
  void Vertical(int x, int y0, int y1) {
    if (x < 0 || x >= w_) return;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, h_ - 1);
    QRgb* p = bits_ + static_cast<std::ptrdiff_t>(y0) * stride_ + x;
    for (int y = y0; y <= y1; ++y, p += stride_) *p = rgb_;
  }
  void Horizontal(int y, int x0, int x1) {
    if (y < 0 || y >= h_) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, w_ - 1);
    if (x0 <= x1) std::fill(bits_ + static_cast<std::ptrdiff_t>(y) * stride_ + x0,
                            bits_ + static_cast<std::ptrdiff_t>(y) * stride_ + x1 + 1, rgb_);
  }

  QRgb* bits_;
  int stride_, w_, h_;
  QRgb rgb_;
};

}  // namespace

bool RasterSurface::Direct() const { return DrawWidth <= 1 && DrawStyle == kDrawSolid; }

void RasterSurface::DoLines(const QLineF* segments, std::size_t n, Color c) {
  if (Direct()) {
    EndPainting();
    PixelWriter px(image_, c);
    for (std::size_t i = 0; i < n; ++i) px.Line(segments[i].x1(), segments[i].y1(), segments[i].x2(), segments[i].y2());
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
    EndPainting();
    PixelWriter px(image_, c);
    for (std::size_t i = 1; i < n; ++i) px.Line(points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y());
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
