// The raster surface paints thin solid lines late, each pixel once: the
// picture must be exactly what painting every line pixel by pixel, in the
// order drawn, gives.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <random>
#include <string>

#include "platform/surface.h"

namespace {

using platform::Color;
using platform::RasterSurface;

// The plain way: every pixel of every line, one after the other, by the
// classic integer walk (both ends drawn).
void PlainLine(QImage& img, int a, int b, int e, int f, Color c) {
  const QRgb rgb = platform::ToQColor(c).rgb();
  const int dx = std::abs(e - a), sx = a < e ? 1 : -1;
  const int dy = -std::abs(f - b), sy = b < f ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    if (a >= 0 && a < img.width() && b >= 0 && b < img.height()) img.setPixel(a, b, rgb);
    if (a == e && b == f) return;
    const int e2 = 2 * err;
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

int PixOf(double twips) { return static_cast<int>(std::floor(twips / 15.0)); }

struct Seg {
  double x1, y1, x2, y2;
  Color c;
};

class RasterLinesTest : public ::testing::Test {
 protected:
  static constexpr int kW = 120, kH = 90;
  RasterSurface s{kW * 15.0, kH * 15.0};
  QImage ref{kW, kH, QImage::Format_RGB32};
  void SetUp() override {
    s.BackColor = 0xFFFFFF;
    s.Cls();
    ref.fill(QColor(255, 255, 255));
  }
  void Draw(const std::vector<Seg>& segs, bool asPolyline) {
    if (asPolyline) {
      std::vector<QPointF> pts;
      for (const Seg& g : segs) pts.emplace_back(g.x1, g.y1);
      s.Polyline(pts, segs.front().c);
      for (std::size_t i = 1; i < segs.size(); ++i)
        PlainLine(ref, PixOf(segs[i - 1].x1), PixOf(segs[i - 1].y1), PixOf(segs[i].x1), PixOf(segs[i].y1), segs.front().c);
      return;
    }
    std::vector<QLineF> lines;
    for (const Seg& g : segs) lines.emplace_back(g.x1, g.y1, g.x2, g.y2);
    s.Lines(lines, segs.front().c);
    for (const Seg& g : segs) PlainLine(ref, PixOf(g.x1), PixOf(g.y1), PixOf(g.x2), PixOf(g.y2), g.c);
  }
  void ExpectSame(const char* what) {
    const QImage& img = s.Image();
    ASSERT_EQ(img.size(), ref.size());
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        ASSERT_EQ(img.pixel(x, y), ref.pixel(x, y)) << what << ": pixel " << x << "," << y;
  }
};

TEST_F(RasterLinesTest, LinesOfEveryShapeMatchPixelByPixelPainting) {
  // Steep, shallow, diagonal, vertical, horizontal, single points, ends off
  // the picture and far off it, twips that are not whole pixels.
  const std::vector<Seg> shapes = {
      {150, 150, 165, 1200, 0x0000FF},   {300, 1300, 315, 15, 0x00FF00},   {0, 0, 1785, 1335, 0xFF0000},
      {1785, 0, 0, 1335, 0x123456},      {450, 100, 450, 900, 0x00FFFF},   {100, 600, 1700, 600, 0xFF00FF},
      {600, 600, 600, 600, 0x808080},    {-300, -450, 900, 2000, 0x404040}, {-30000, 700, 40000, 720, 0x0F0F0F},
      {1000, -5000, 1030, 9000, 0xA0A0A0}, {7.5, 14.9, 1444.4, 16.2, 0x0000A0}, {1200, 200, 1100, 1300, 0xA000A0},
      {1600, 1300, 1690, 100, 0x00A000},  {30, 1000, 1700, 1100, 0x5050FF}};
  for (const Seg& g : shapes) Draw({g}, false);
  ExpectSame("one by one");
}

TEST_F(RasterLinesTest, LinesBetweenNeighbouringColumnsMatchPixelByPixelPainting) {
  // Every rise from 0 to 90 pixels, both ways along x and y, alone and as
  // polylines, on ends that are whole pixels and that are not.
  for (int rise = 0; rise <= 90; ++rise)
    for (int sx : {1, -1})
      for (int sy : {1, -1}) {
        const double x = 15.0 * (10 + (rise * 7) % 100), y = sy > 0 ? 20.0 : kH * 15 - 20.0;
        const Color c = static_cast<Color>(0x010203 * (rise + 1) + (sx > 0 ? 0x40 : 0) + (sy > 0 ? 0x4000 : 0));
        Draw({{x, y, x + sx * 15.0, y + sy * rise * 15.0 + 7, c}}, false);
        Draw({{x + 30, y, 0, 0, c}, {x + 30 + sx * 15.0, y + sy * rise * 15.0, 0, 0, c}, {x + 30, y + 3, 0, 0, c}},
             true);
      }
  ExpectSame("neighbouring columns");
}

// Tall bands wait to be painted, short ones are painted at once, and a
// short one after a few waiting lines paints those first: any order of
// them gives the picture of painting in order.
TEST_F(RasterLinesTest, WaitingAndImmediatePaintingMixInAnyOrder) {
  struct Pen {
    int bandPx;     // the bands' height, pixels; 0: no bands, only the joins
    bool sameColour; // the colour of the pen before
  };
  const std::vector<std::vector<Pen>> orders = {
      {{2, false}, {70, false}, {1, false}, {0, false}, {90, false}},
      {{90, false}, {90, true}, {3, false}, {90, false}},
      {{0, false}, {0, false}, {40, false}, {40, true}, {2, true}},
      {{1, false}, {100, false}, {0, true}, {5, false}, {0, false}},
  };
  std::mt19937 rng(5);
  for (std::size_t o = 0; o < orders.size(); ++o) {
    Color c = 0;
    for (const Pen& pen : orders[o]) {
      if (!pen.sameColour) c = static_cast<Color>(rng() & 0xFFFFFF);
      std::vector<Seg> bands, joins;
      for (int col = 0; col < kW; ++col) {
        const double x = col * 15.0, lo = static_cast<double>(rng() % ((kH - 5) * 15));
        const double hi = lo + (pen.bandPx ? rng() % (pen.bandPx * 15) : 0);
        bands.push_back({x, lo, x, hi, c});
        joins.push_back({x, (lo + hi) / 2, 0, 0, c});
      }
      if (pen.bandPx) Draw(bands, false);
      Draw(joins, true);
    }
    // A lone vertical line (waits), then a short curve (paints it first).
    Draw({{600, 0, 600, kH * 15.0, 0x00FF00}}, false);
    Draw({{0, 700, 0, 0, 0x0000FF}, {900, 710, 0, 0, 0x0000FF}, {1700, 690, 0, 0, 0x0000FF}}, true);
    ExpectSame(("order " + std::to_string(o)).c_str());
  }
}

TEST_F(RasterLinesTest, LaterPensCoverEarlierOnesAsWhenPaintedInOrder) {
  // Bands and joins of several pens over each other, as the trend curves
  // draw them, with a filled box and a wide line painted between them.
  std::mt19937 rng(3);
  for (int round = 0; round < 3; ++round) {
    for (int pen = 0; pen < 6; ++pen) {
      const Color c = static_cast<Color>(rng() & 0xFFFFFF);
      std::vector<Seg> bands, joins;
      for (int col = 0; col < kW + 4; ++col) {
        const double x = col * 15.0 - 30;
        const double lo = static_cast<double>(rng() % (kH * 15 + 400)) - 200, hi = lo + rng() % 900;
        bands.push_back({x, lo, x, hi, c});
        joins.push_back({x, (lo + hi) / 2, 0, 0, c});
      }
      Draw(bands, false);
      Draw(joins, true);
    }
    if (round == 0) {
      s.FilledBox(300, 300, 900, 750, 0x00FF00);
      ref.fill(QColor(255, 255, 255));  // compare what follows on a fresh picture
      s.Cls();
    }
    if (round == 1) {
      ExpectSame("before the box");
      s.FilledBox(300, 300, 900, 750, 0x00FF00);
      for (int y = 20; y < 50; ++y)
        for (int x = 20; x < 60; ++x) ref.setPixel(x, y, qRgb(0, 255, 0));
    }
  }
  ExpectSame("bands and joins over a box");
}

// A batch wide and large enough to be painted in bands of columns side by
// side: lines that cross the bands' borders, horizontal ones over the whole
// width included.
TEST(RasterLinesWide, BandsOfColumnsPaintAsOneWould) {
  constexpr int w = 1500, h = 200;
  RasterSurface s(w * 15.0, h * 15.0);
  s.BackColor = 0xFFFFFF;
  s.Cls();
  QImage ref(w, h, QImage::Format_RGB32);
  ref.fill(QColor(255, 255, 255));
  std::mt19937 rng(9);
  for (int pen = 0; pen < 8; ++pen) {
    const Color c = static_cast<Color>(rng() & 0xFFFFFF);
    std::vector<QLineF> bands;
    std::vector<QPointF> joins;
    for (int col = 0; col < w; ++col) {
      const double lo = rng() % (h * 15), hi = lo + rng() % 1500;
      bands.emplace_back(col * 15.0, lo, col * 15.0, hi);
      joins.emplace_back(col * 15.0, (lo + hi) / 2);
    }
    // Long lines across the borders between bands.
    bands.emplace_back(0, pen * 300.0, w * 15.0 - 1, pen * 300.0 + 7);
    bands.emplace_back(100, pen * 200.0 + 50, w * 15.0 - 100, pen * 200.0 + 50);
    joins.emplace_back(w * 15.0 - 10, 5.0);
    s.Lines(bands, c);
    s.Polyline(joins, c);
    for (const QLineF& l : bands) PlainLine(ref, PixOf(l.x1()), PixOf(l.y1()), PixOf(l.x2()), PixOf(l.y2()), c);
    for (std::size_t i = 1; i < joins.size(); ++i)
      PlainLine(ref, PixOf(joins[i - 1].x()), PixOf(joins[i - 1].y()), PixOf(joins[i].x()), PixOf(joins[i].y()), c);
  }
  const QImage& img = s.Image();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(img.pixel(x, y), ref.pixel(x, y)) << "pixel " << x << "," << y;
}

}  // namespace
