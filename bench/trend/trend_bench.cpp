// A full redraw of group 9 (72 pens: 64 analog channels, 8 digital inputs) on
// a horizontal trend window with three scale panels, events and both
// cursors, into raster surfaces: TrendRedrawAll, which reads the visible
// window from the work files and draws every layer.
//
// The work files are real: a measurement file is written and its work files
// built, then the whole file is shown. Three files of each length: one whose
// values move within every plot column (a sawtooth over the whole scale, so
// every pen draws a band the full height of its scale in every column, all
// pens over the same pixels), one where each pen's values are noise in a band
// of its own (12 to 52 % of its scale) at a level of its own, and one that
// moves slowly (narrow bands). Plots of 1920 and 3840 pixels.
//
// Baseline: the same strokes and joins drawn with one QPainter straight into
// an image of the plot's size.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "core/oplfixture.h"
#include "core/state.h"
#include "core/workfiles.h"
#include "fixture.h"
#include "platform/appdir.h"
#include "platform/binfile.h"
#include "trend/render.h"

namespace {

namespace fs = std::filesystem;

constexpr int kAnalog = 64, kDigital = 8;
constexpr std::int32_t kStart = 1'700'000'000;
std::string g_dir;

struct Scene {
  std::unique_ptr<trend::TrendWindow> window;
};

// The values of the files: slow waves, a sawtooth over the whole scale, or
// noise in a band of each pen's own.
enum Values { kSlow = 0, kSawtooth = 1, kBands = 2 };

// A value in 0 .. n - 1 that looks random, the same for the same r and i.
int Noise(std::int64_t r, int i, int n) {
  std::uint64_t x = static_cast<std::uint64_t>(r) * 0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(i) * 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 31;
  x *= 0x94D049BB133111EBULL;
  x ^= x >> 29;
  return static_cast<int>(x % static_cast<std::uint64_t>(n));
}

// Writes the measurement file of `records` and builds its work files into
// slot 1; kept while the same file is asked for again.
void MakeWorkFiles(std::int64_t records, Values values) {
  static std::int64_t haveRecords = 0;
  static Values haveValues = kSlow;
  static std::vector<std::int32_t> levelPoints;
  static std::int16_t levels = 0;
  if (haveRecords != records || haveValues != values) {
    const std::string work = g_dir + "/work";
    fs::remove_all(work);
    fs::create_directories(work);
    platform::SetAppPathForTest(work);
    const std::string file = g_dir + "/S0001.FDT";
    zvtest::FixLayout layout;
    for (int i = 0; i < kAnalog; ++i) layout.analog.push_back({i % 2 == 0, 0});
    for (int i = 0; i < kDigital; ++i) layout.di.push_back({i + 1, true});
    layout.firstTime = kStart;
    const double perColumn = static_cast<double>(records) / 1920;
    const bool ok = zvtest::WriteMeasFile(file, layout, records, [&](std::int64_t r, std::int16_t* o) {
      int k = 0;
      for (int i = 0; i < kAnalog; ++i) {
        int v, v2;
        if (values == kSawtooth) {
          v = static_cast<int>((r + i) % 4) * 333;  // 0 .. 999 within any four records
          v2 = v + 1;
        } else if (values == kBands) {
          // Pen i's band: 120 .. 520 of the scale's 1000, from its own level.
          const int height = 120 + 400 * ((i * 37) % 41) / 40;
          const int low = (1000 - height) * ((i * 53) % 97) / 96;
          const int a = low + Noise(r, 2 * i, height + 1), b = low + Noise(r, 2 * i + 1, height + 1);
          v = std::min(a, b);
          v2 = std::max(a, b);
        } else {
          const double t = static_cast<double>(r) / records;
          v = static_cast<int>(500 + 350 * std::sin(2 * M_PI * (t * (1 + i % 7) + i * 0.05)));
          v2 = v + 3;
        }
        o[k++] = static_cast<std::int16_t>(v);
        if (layout.analog[i].pair) o[k++] = static_cast<std::int16_t>(v2);
      }
      for (int i = 0; i < kDigital; ++i) {
        const int on = static_cast<int>(static_cast<double>(r) / perColumn / (40 + i)) % 2;
        o[k++] = static_cast<std::int16_t>(on);
        o[k++] = static_cast<std::int16_t>(values != kSlow ? 1 - on : on);
      }
    });
    if (!ok) {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      std::exit(1);
    }
    zvtest::SetupSlot(1, layout, file, records);
    {
      platform::BinFile f(file, platform::BinFile::Read);
      core::ReadOk = true;
      core::subOplBuildBin(f);
    }
    fs::remove(file);  // the work files are all the redraw reads
    if (!core::ReadOk) {
      std::fprintf(stderr, "work-file build failed\n");
      std::exit(1);
    }
    levelPoints = core::CurFile().LevelPoints;
    levels = core::CurFile().DecimLevels;
    haveRecords = records;
    haveValues = values;
  }
  // The channel tables of the trend fixture over the work files' geometry.
  core::ResetState();
  platform::SetAppPathForTest(g_dir + "/work");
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
  trendtest::MakeFile(analog, digital, {{1, 2, 3}}, kStart, static_cast<std::int32_t>(kStart + records - 1), 1);
  core::CurFile().LevelPoints = levelPoints;
  core::CurFile().DecimLevels = levels;
}

Scene Build(std::int64_t records, Values values, int pixels) {
  MakeWorkFiles(records, values);
  core::CurDisplay().GroupNo = 9;
  Scene s;
  s.window = trendtest::MakeWindow(true, platform::MemoryControls::Kind::Raster, pixels * 15.0 + 30);
  auto& d = core::CurDisplay();
  d.TrendForm = s.window.get();
  d.ColWidth = 15;
  trendtest::BuildGroups(true);
  trendtest::SetPanels(*s.window);
  d.ViewStart = kStart;
  d.ViewEnd = static_cast<std::int32_t>(kStart + records - 1);

  auto& ev = core::CurEvents();
  ev.Alarms.assign(21, core::AlarmRec{});
  ev.AlarmCount = 20;
  for (int i = 1; i <= 20; ++i) {
    auto& a = ev.Alarms[i];
    a.EvTime = static_cast<std::int32_t>(kStart + records * i / 21);
    a.ChNo = static_cast<std::int16_t>(i);
    a.AlarmNo = 1;
    a.Action = 1;
    a.Occurred = i % 2;
    a.Shown = true;
    a.Row = static_cast<std::int16_t>(i % 10 + 1);
  }
  d.Cursor1Set = d.Cursor2Set = true;
  d.Cursor1Time = static_cast<std::int32_t>(kStart + records / 3);
  d.Cursor2Time = static_cast<std::int32_t>(kStart + records * 2 / 3);
  return s;
}

void BM_TrendRedrawGroup9(benchmark::State& state) {
  const std::int64_t records = state.range(0);
  const Values values = static_cast<Values>(state.range(1));
  const int pixels = static_cast<int>(state.range(2));
  Scene s = Build(records, values, pixels);
  for (auto _ : state) {
    trend::TrendRedrawAll();
    // The image as a widget would paint it.
    benchmark::DoNotOptimize(static_cast<platform::RasterSurface&>(s.window->Picture1->g()).Image().constBits());
  }
  state.counters["pens"] = kAnalog + kDigital;
  state.counters["cols"] = core::CurDisplay().PlotPoints;
  core::CurDisplay().TrendForm = nullptr;
}

void BM_BaselineRawPainter(benchmark::State& state) {
  const int pixels = static_cast<int>(state.range(2));
  Scene s = Build(state.range(0), static_cast<Values>(state.range(1)), pixels);
  trend::TrendRedrawAll();  // the range read
  const auto& d = core::CurDisplay();
  const int h = static_cast<int>(s.window->Picture1->ScaleHeight() / 15);
  QImage img(pixels, h, QImage::Format_RGB32);
  std::vector<QLineF> strokes;
  std::vector<QPointF> joins;
  for (auto _ : state) {
    img.fill(Qt::white);
    QPainter p(&img);
    for (int pos = 1; pos <= kAnalog + kDigital; ++pos) {
      strokes.clear();
      joins.clear();
      for (int c = 1; c <= d.PlotPoints; ++c) {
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

void Register() {
  for (std::int64_t records : {10'000, 10'000'000}) {
    for (int values : {kSawtooth, kBands, kSlow}) {
      for (int pixels : {1920, 3840}) {
        using Fn = void (*)(benchmark::State&);
        const std::pair<const char*, Fn> runs[] = {{"Redraw", BM_TrendRedrawGroup9},
                                                   {"BaselineRawPainter", BM_BaselineRawPainter}};
        for (const auto& [name, fn] : runs) {
          benchmark::RegisterBenchmark(name, fn)
              ->Args({records, values, pixels})
              ->ArgNames({"records", "values", "px"})
              ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
              ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
              ->Unit(benchmark::kMillisecond);
        }
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const char* base = std::getenv("ZV_BENCH_TMP");
  std::string tmpl = std::string(base && *base ? base : fs::temp_directory_path().string()) + "/zvtrend.XXXXXX";
  if (!mkdtemp(tmpl.data())) return 1;
  g_dir = tmpl;
  Register();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(g_dir, ec);
  return 0;
}
