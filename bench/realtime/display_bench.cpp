// The real-time display tick: 72 channels of a full ring drawn on a plot
// 1920 pixels wide, at time scale 3 (one sample a column, rebuilt every
// tick) and at time scale 6 (60 samples a column, updated by the new
// sample), against a baseline that draws the same strokes with one QPainter.
// A tick ends when the window could show it: the pictures are looked at, as
// the window's paint does, so the curves' pixels are in the time. The plot
// keeps its pixels between ticks; a tick that cannot use them is timed too.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "core/uitext.h"
#include "platform/controls.h"
#include "platform/surface.h"
#include "realtime/model.h"
#include "realtime/state.h"
#include "realtime/trenddraw.h"

namespace {
using namespace realtime;

constexpr int kPlotPx = 1920, kPlotHeightPx = 600;
constexpr std::int32_t kT0 = 1700352000;

struct Setup {
  platform::MemoryControls controls{platform::MemoryControls::Kind::Raster};
  std::unique_ptr<RealTrendPictures> pics;
  std::int64_t t = kT0;

  Setup() {
    ResetRealState();
    subRealUnitTableLoad();
    RealIdentity = {FixText("LBQ7200", 16), "S0000001", "R15.00  "};
    RealChCount = 72;
    RealGroupCount = 8;
    subRealBufferAlloc();
    subRealRegisterMap();
    for (int k = 0; k < 72; ++k) {
      RealChSet[k].ColorNo = k % 14 + 1;
      RealChSet[k].InputType = 1;
      RealChSet[k].Decimals = 1;
      RealChSet[k].ScaleHigh = 1000;
    }
    subRealChTableBuild();
    subRealGroupSizeSet();
    RealSelGroup = 8;
    RealCycleSec = 1;
    for (int i = 0; i < kRingSlots; ++i) Add();
    pics = std::make_unique<RealTrendPictures>(controls);
    pics->Picture2->Move(0, 0, kPlotPx * 15 + 3000, kPlotHeightPx * 15 + 1200);
    pics->Picture3_0->Move(360, 366, 1100, kPlotHeightPx * 15);
    pics->Picture1->Move(1680, 366, kPlotPx * 15 + 30, kPlotHeightPx * 15 + 30);
    pics->UpDown1->SetMin(1);
    pics->UpDown1->SetMax(6);
    RealTrendDraw = pics.get();
  }
  ~Setup() { RealTrendDraw = nullptr; }

  // One new sample: noisy sines of different periods.
  void Add() {
    ++t;
    const std::int32_t slot = GetRealSlot(t, 1);
    RealSampleRec& e = RealRing[slot - 1];
    e.SampleTime = static_cast<std::int32_t>(t);
    e.Valid = 1;
    for (int k = 0; k < 72; ++k)
      e.Values[k] = static_cast<std::int32_t>(500 + 400 * std::sin(t / (30.0 + 7 * k)) + (t * 7919 + k * 104729) % 40);
    RealSampleSlot = slot;
  }
};

void Tick(benchmark::State& state, int zoom) {
  Setup s;
  RealZoomIdx = static_cast<std::int16_t>(zoom);
  s.pics->UpDown1->SetValue(static_cast<std::int16_t>(zoom));
  RealDrawnSlot = 0;
  subRealTrendDraw();
  for (auto _ : state) {
    state.PauseTiming();
    s.Add();
    state.ResumeTiming();
    subRealTrendDraw();
    for (platform::Picture* p : {s.pics->Picture1.get(), s.pics->Picture2.get(), s.pics->Picture3_0.get()})
      benchmark::DoNotOptimize(static_cast<platform::RasterSurface&>(p->g()).Image().constBits());
  }
}

void BM_DisplayTickScale3(benchmark::State& state) { Tick(state, 3); }
void BM_DisplayTickScale6(benchmark::State& state) { Tick(state, 6); }

// The tick after a change the plot's kept pixels cannot follow (here the
// scale channel changes every tick between two channels of other spans, so
// the value grid under the curves moves): the plot is drawn in full.
// Argument 0: the plot without kept pixels, drawn straight into the picture.
void BM_DisplayRedrawScale3(benchmark::State& state) {
  Setup s;
  s.pics->KeepPlotPixels = state.range(0) != 0;
  RealChSet[1].ScaleHigh = 700;
  subRealChTableBuild();
  RealZoomIdx = 3;
  s.pics->UpDown1->SetValue(3);
  s.pics->UpDown3_0->SetMax(72);
  RealDrawnSlot = 0;
  subRealTrendDraw();
  for (auto _ : state) {
    state.PauseTiming();
    s.Add();
    s.pics->UpDown3_0->SetValue(static_cast<std::int16_t>(s.pics->UpDown3_0->Value() % 2 + 1));
    state.ResumeTiming();
    subRealTrendDraw();
    for (platform::Picture* p : {s.pics->Picture1.get(), s.pics->Picture2.get(), s.pics->Picture3_0.get()})
      benchmark::DoNotOptimize(static_cast<platform::RasterSurface&>(p->g()).Image().constBits());
  }
}

// The same number of strokes and joins, one QPainter into an image.
void BM_BaselineRawPainter(benchmark::State& state) {
  Setup s;
  QImage img(kPlotPx, kPlotHeightPx, QImage::Format_RGB32);
  for (auto _ : state) {
    img.fill(Qt::white);
    QPainter p(&img);
    for (int k = 0; k < 72; ++k) {
      p.setPen(QColor::fromHsv(k * 5, 255, 200));
      int prev = 0;
      for (int c = 0; c < kPlotPx; ++c) {
        const auto& e = RealRing[(RealSampleSlot - kPlotPx + c + kRingSlots) % kRingSlots];
        const int y = kPlotHeightPx - e.Values[k] * kPlotHeightPx / 1000;
        p.drawLine(c, y, c, y);
        if (c) p.drawLine(c, y, c - 1, prev);
        prev = y;
      }
    }
  }
}

// CPU time of the benchmark's thread, and of the whole process (the helper
// threads that paint bands of columns included).
BENCHMARK(BM_DisplayTickScale3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayTickScale6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayRedrawScale3)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayTickScale3)->Name("BM_DisplayTickScale3/process")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayTickScale6)->Name("BM_DisplayTickScale6/process")->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineRawPainter)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
