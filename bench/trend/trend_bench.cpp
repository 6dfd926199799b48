// A full redraw of group 9 (72 pens: 64 analog channels, 8 digital inputs) on
// a horizontal trend window with a 1920-pixel plot, three scale panels,
// events and both cursors, into raster surfaces.
//
// The point buffer is what the range read leaves: 1920 columns whatever the
// file's length, each holding the minimum and maximum of the records it
// covers. It is filled directly for a file of 10^4 records (about five records
// a column: narrow bands) and of 10^7 (about 5200 a column: wide bands).
//
// Baseline: the same strokes and joins drawn with one QPainter straight into
// an image of the plot's size, the least any renderer must pay for the pixels.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <memory>
#include <random>

#include "core/state.h"
#include "fixture.h"
#include "trend/render.h"

namespace {

constexpr int kPlotPixels = 1920;
constexpr int kAnalog = 64, kDigital = 8;

struct Scene {
  std::unique_ptr<trend::TrendWindow> window;
};

// Builds the slot, the window and the point buffer for a file of `records`.
Scene Build(std::int64_t records) {
  core::ResetState();
  trendtest::FillDivTable();
  core::ScalesSetting = 3;
  core::TrendHorizontal = true;
  std::vector<trendtest::Channel> analog;
  for (int i = 1; i <= kAnalog; ++i) {
    trendtest::Channel c;
    c.chNo = static_cast<std::int16_t>(i);
    c.tag = "TAG" + std::to_string(i);
    c.unit = "mV";
    c.colorNo = (i - 1) % 14 + 1;
    c.lo = i % 3 == 0 ? 1000 : 0;
    c.hi = i % 3 == 0 ? 0 : 1000;
    analog.push_back(c);
  }
  std::vector<trendtest::Digital> digital;
  for (int i = 1; i <= kDigital; ++i) digital.push_back({i, "DI" + std::to_string(i), (i % 14) + 1, 0, 1});
  const std::int32_t start = 1'700'000'000;
  const std::int32_t period = 1;
  trendtest::MakeFile(analog, digital, {{1, 2, 3}}, start, static_cast<std::int32_t>(start + records - 1), period);
  core::CurDisplay().GroupNo = 9;

  Scene s;
  s.window = trendtest::MakeWindow(true, platform::MemoryControls::Kind::Raster, kPlotPixels * 15.0 + 30);
  auto& d = core::CurDisplay();
  d.TrendForm = s.window.get();
  trendtest::BuildGroups(true);
  trendtest::SetPanels(*s.window);
  d.ViewStart = start;
  d.ViewEnd = static_cast<std::int32_t>(start + records - 1);

  // Columns as the range read leaves them for a window of the whole file.
  const std::int32_t c = kPlotPixels;
  const double perColumn = static_cast<double>(records) / c;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, 1);
  trendtest::FillPlot(c, c, (c - 1) * 15, [&](int col, int pos) {
    if (pos > kAnalog) {
      int on = (col / (40 + pos)) % 2;
      return std::make_pair(on, on);
    }
    double t = static_cast<double>(col) / c;
    double mid = 500 + 350 * std::sin(2 * M_PI * (t * (1 + pos % 7) + pos * 0.05));
    double band = std::min(300.0, 2.0 * std::sqrt(perColumn)) * (0.5 + u(rng));
    return std::make_pair(static_cast<int>(mid - band), static_cast<int>(mid + band));
  });

  auto& ev = core::CurEvents();
  ev.Alarms.assign(21, core::AlarmRec{});
  ev.AlarmCount = 20;
  for (int i = 1; i <= 20; ++i) {
    auto& a = ev.Alarms[i];
    a.EvTime = static_cast<std::int32_t>(start + records * i / 21);
    a.ChNo = static_cast<std::int16_t>(i);
    a.AlarmNo = 1;
    a.Action = 1;
    a.Occurred = i % 2;
    a.Shown = true;
    a.Row = static_cast<std::int16_t>(i % 10 + 1);
  }
  d.Cursor1Set = d.Cursor2Set = true;
  d.Cursor1Time = static_cast<std::int32_t>(start + records / 3);
  d.Cursor2Time = static_cast<std::int32_t>(start + records * 2 / 3);
  return s;
}

// What TrendRedrawAll does once the point buffer is read: hide and clear the
// surfaces, draw every layer, show them again.
void Redraw(trend::TrendWindow& w) {
  auto& d = core::CurDisplay();
  d.Drawing = true;
  w.Picture1->SetVisible(false);
  w.Picture2->SetVisible(false);
  w.Picture1->Cls();
  w.Picture2->Cls();
  for (int i = 0; i < core::ScalesSetting; ++i) {
    w.Picture3[i]->SetVisible(false);
    w.Picture3[i]->Cls();
  }
  trend::TrendDraw(1, 3);
  w.Picture1->SetVisible(true);
  w.Picture2->SetVisible(true);
  for (int i = 0; i < d.DispGroups[d.GroupNo].ScaleCount; ++i) w.Picture3[i]->SetVisible(true);
  d.Drawing = false;
}

void BM_TrendRedrawGroup9(benchmark::State& state) {
  Scene s = Build(state.range(0));
  for (auto _ : state) {
    Redraw(*s.window);
    // The image as a widget would paint it.
    benchmark::DoNotOptimize(static_cast<platform::RasterSurface&>(s.window->Picture1->g()).Image().constBits());
  }
  state.counters["pens"] = kAnalog + kDigital;
  core::CurDisplay().TrendForm = nullptr;
}
BENCHMARK(BM_TrendRedrawGroup9)->Arg(10'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

void BM_BaselineRawPainter(benchmark::State& state) {
  Scene s = Build(state.range(0));
  const auto& d = core::CurDisplay();
  const int h = static_cast<int>(s.window->Picture1->ScaleHeight() / 15);
  QImage img(kPlotPixels, h, QImage::Format_RGB32);
  std::vector<QLineF> strokes;
  std::vector<QPointF> joins;
  for (auto _ : state) {
    img.fill(Qt::white);
    QPainter p(&img);
    for (int pos = 1; pos <= kAnalog + kDigital; ++pos) {
      strokes.clear();
      joins.clear();
      for (int c = 1; c <= d.ColCount; ++c) {
        const double x = c - 1;
        const double lo = (1000 - d.PlotData(c, 2 * pos - 1)) * 0.2, hi = (1000 - d.PlotData(c, 2 * pos)) * 0.2;
        strokes.emplace_back(x, lo, x, hi);
        joins.emplace_back(x, (lo + hi) / 2);
      }
      p.setPen(QColor::fromRgb(static_cast<QRgb>(pos * 0x30507)));
      p.drawLines(strokes.data(), static_cast<int>(strokes.size()));
      p.drawPolyline(joins.data(), static_cast<int>(joins.size()));
    }
    p.end();
    benchmark::DoNotOptimize(img.constBits());
  }
  core::CurDisplay().TrendForm = nullptr;
}
BENCHMARK(BM_BaselineRawPainter)->Arg(10'000)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
