// Zooming and scrolling a trend of 72 pens (64 analog channels, 8 digital
// inputs) on a 1920-pixel plot, with real work files of 10^4 and 10^7
// records: each step is what the user waits for, the range read from the
// work files plus the full redraw.
//
//   ZoomIn     Time > zoom in from the whole file
//   ZoomOut    Time > zoom out from half the file
//   WholeFile  Time > whole file from a zoomed-in window
//   ScrollFine one scroll step of a window of 1920 records (level 1)
//   ScrollCoarse one scroll step of a window of half the file (coarsest level)
//
// Baseline (DrawOnly): the same redraw without the range read, on the buffer
// the last read left, so the ratio shows what reading the work files adds.
// ZV_BENCH_TMP names the folder for the files (default the temp folder; the
// 10^7 case needs about 4 GB); ZV_BENCH_MAX_RECORDS=10000 skips the large one.
#include <benchmark/benchmark.h>
#include <stdlib.h>

// Before Qt, which defines "slots".
#include "../workfiles/benchlayout.h"

#include <QGuiApplication>
#include <filesystem>
#include <memory>

#include "core/oplfixture.h"
#include "core/state.h"
#include "core/workfiles.h"
#include "platform/appdir.h"
#include "platform/binfile.h"
#include "trend/fixture.h"
#include "trend/render.h"
#include "trendview/commands.h"

namespace fs = std::filesystem;

namespace {

constexpr int kChannels = 72;
constexpr int kPlotPixels = 1920;
std::string g_dir;
std::int64_t g_records = 0;
std::unique_ptr<trend::TrendWindow> g_window;

void Prepare(std::int64_t records) {
  if (g_records == records) return;
  g_window.reset();
  core::ResetState();
  trendtest::FillDivTable();
  core::ScalesSetting = 3;
  core::TrendHorizontal = true;
  const std::string work = g_dir + "/work" + std::to_string(records);
  fs::create_directories(work);
  platform::SetAppPathForTest(work);
  const zvtest::FixLayout layout = zvbench::BenchLayout(kChannels, false);
  const std::string file = g_dir + "/S" + std::to_string(records) + ".FDT";
  const int fields = zvtest::ValueSlots(layout);
  if (!fs::exists(file) &&
      !zvtest::WriteMeasFile(file, layout, records, [fields](std::int64_t r, std::int16_t* out) {
        zvbench::BenchValues(r, out, fields);
      })) {
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    std::exit(1);
  }
  zvtest::SetupSlot(1, layout, file, records);
  {
    platform::BinFile f(file, platform::BinFile::Read);
    core::ReadOk = true;
    core::subOplBuildBin(f);
  }
  if (!core::ReadOk) {
    std::fprintf(stderr, "work files not built\n");
    std::exit(1);
  }
  // What the drawing reads of the channel tables and groups.
  core::FileRec& f = core::CurFile();
  for (int c = 1; c <= f.AnalogCount; ++c) {
    f.Channels[c].ColorNo = static_cast<std::int16_t>((c - 1) % 14 + 1);
    f.Channels[c].ScaleLowRaw = c % 3 == 0 ? 1000 : -1000;
    f.Channels[c].ScaleHighRaw = c % 3 == 0 ? -1000 : 1000;
  }
  for (int d = 1; d <= f.DiCount; ++d) {
    f.DiChannels[d].ColorNo = static_cast<std::int16_t>(d % 14 + 1);
    f.DiChannels[d].DiHigh = 1;
  }
  for (int i = 1; i <= 3; ++i) f.Groups[1].Members[i] = static_cast<std::int16_t>(i);
  core::DisplayRec& d = core::CurDisplay();
  d.ColWidth = 15;
  d.GroupNo = 9;
  g_window = trendtest::MakeWindow(true, platform::MemoryControls::Kind::Raster, kPlotPixels * 15.0 + 30);
  d.TrendForm = g_window.get();
  trendtest::BuildGroups(true);
  trendtest::SetPanels(*g_window);
  d.ViewStart = f.FirstTime;
  d.ViewEnd = f.LastTime;
  trend::TrendRedrawAll();
  g_records = records;
}

void View(std::int64_t from, std::int64_t span) {
  core::DisplayRec& d = core::CurDisplay();
  const core::FileRec& f = core::CurFile();
  const std::int64_t p = core::SamplePeriod[1];
  d.ViewStart = static_cast<std::int32_t>(f.FirstTime + from * p);
  d.ViewEnd = static_cast<std::int32_t>(f.FirstTime + (from + span - 1) * p);
}

void Counters(benchmark::State& st) {
  st.counters["level"] = core::CurDisplay().PlotLevel;
  st.counters["cols"] = core::CurDisplay().PlotPoints;
}

void BM_ZoomIn(benchmark::State& st) {
  Prepare(st.range(0));
  for (auto _ : st) {
    View(0, g_records);
    trendview::mnuTimeI_Click();
  }
  Counters(st);
}

void BM_ZoomOut(benchmark::State& st) {
  Prepare(st.range(0));
  for (auto _ : st) {
    View(0, g_records / 2);
    trendview::mnuTimeO_Click();
  }
  Counters(st);
}

void BM_WholeFile(benchmark::State& st) {
  Prepare(st.range(0));
  for (auto _ : st) {
    View(g_records / 3, kPlotPixels);
    trendview::mnuTimeAll_Click();
  }
  Counters(st);
}

// A step of a twentieth of the window, walking through the file.
void Scroll(benchmark::State& st, std::int64_t span) {
  Prepare(st.range(0));
  const std::int64_t step = std::max<std::int64_t>(1, span / 20);
  std::int64_t from = 0;
  for (auto _ : st) {
    from += step;
    if (from + span > g_records) from = 0;
    View(from, span);
    trend::TrendRedrawAll();
  }
  Counters(st);
}

void BM_ScrollFine(benchmark::State& st) { Scroll(st, kPlotPixels); }
void BM_ScrollCoarse(benchmark::State& st) { Scroll(st, g_records / 2); }

void BM_DrawOnly(benchmark::State& st) {
  Prepare(st.range(0));
  View(0, g_records / 2);
  trend::TrendRedrawAll();
  trend::TrendWindow& w = *g_window;
  for (auto _ : st) {
    w.Picture1->Cls();
    w.Picture2->Cls();
    for (auto& p : w.Picture3) p->Cls();
    trend::TrendDraw(1, 3);
  }
  Counters(st);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const char* base = std::getenv("ZV_BENCH_TMP");
  std::string tmpl = std::string(base && *base ? base : fs::temp_directory_path().string()) + "/zvzoom.XXXXXX";
  if (!mkdtemp(tmpl.data())) return 1;
  g_dir = tmpl;
  // Size by size, so that each file's work files are built once.
  const char* max = std::getenv("ZV_BENCH_MAX_RECORDS");
  const std::int64_t limit = max && *max ? std::atoll(max) : 10'000'000;
  const std::pair<const char*, void (*)(benchmark::State&)> cases[] = {
      {"DrawOnly", BM_DrawOnly},   {"ZoomIn", BM_ZoomIn},         {"ZoomOut", BM_ZoomOut},
      {"WholeFile", BM_WholeFile}, {"ScrollFine", BM_ScrollFine}, {"ScrollCoarse", BM_ScrollCoarse}};
  for (std::int64_t n : {10'000LL, 10'000'000LL})
    if (n <= limit)
      for (const auto& [name, fn] : cases) benchmark::RegisterBenchmark(name, fn)->Arg(n)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_window.reset();
  fs::remove_all(g_dir);
  return 0;
}
