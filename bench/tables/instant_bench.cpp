// Turning a page of the instant-value table: 1202 records of 72 channels (64
// analog min/max pairs and 8 digital inputs with two states each, so 145
// columns with the time) read straight from a binary measurement file of
// 10^4 or 10^7 records, and the grid filled and painted. The pages are taken
// all over the file, each one other than the last.
//
//   PageTurn     the page read, the header and values into the grid with its
//                redraw off, and the visible part painted
//   PageRead     the page read alone (file checks, bytes, value texts)
//   NewTable     a group change: the grid laid out anew and filled from the
//                stored page
//   Baseline     a plain read of the same bytes at the same places
//
// ZV_BENCH_TMP names the folder for the files (default the temp folder; the
// 10^7 file takes 2.6 GB and is kept for the next run); ZV_BENCH_MAX_RECORDS=10000
// skips the large one.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "core/oplfixture.h"

#include <QApplication>
#include <filesystem>
#include <memory>

#include "core/state.h"
#include "platform/binfile.h"
#include "platform/grid.h"
#include "tables/frminstantvalue.h"
#include "tables/instantpage.h"
#include "trend/fixture.h"

namespace fs = std::filesystem;

namespace {

std::string g_dir;
std::int64_t g_records = 0;
std::unique_ptr<tables::frmInstantvalue> g_window;

zvtest::FixLayout Layout() {
  zvtest::FixLayout s;
  for (int i = 0; i < 64; ++i) s.analog.push_back({true, i % 3});
  for (int j = 0; j < 8; ++j) s.di.push_back({j + 1, true});
  return s;
}

void Prepare(std::int64_t records) {
  if (g_records == records) return;
  g_window.reset();
  core::ResetState();
  const zvtest::FixLayout layout = Layout();
  const std::string file = g_dir + "/I" + std::to_string(records) + ".FDT";
  const int fields = zvtest::ValueSlots(layout);
  if (!fs::exists(file) || static_cast<std::int64_t>(fs::file_size(file)) !=
                               zvtest::FixDataStart(layout) + records * zvtest::FixRecSize(layout)) {
    const bool ok = zvtest::WriteMeasFile(file, layout, records, [fields](std::int64_t r, std::int16_t* out) {
      const bool fault = r % 997 == 13;
      for (int k = 0; k < fields; ++k) {
        const std::int64_t v = (r * 7 + k * 131) % 2000 - 1000;
        out[k] = fault && k % 5 == 0 ? static_cast<std::int16_t>(-32768) : static_cast<std::int16_t>(v);
      }
    });
    if (!ok) {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      std::exit(1);
    }
  }
  zvtest::SetupSlot(1, layout, file, records);
  core::FileRec& f = core::CurFile();
  core::InstRowBase[1] = f.TotalChannels + 9;
  for (int c = 1; c <= f.AnalogCount; ++c) {
    f.Channels[c].Tag = "TAG" + std::to_string(c) + std::string(16 - 3 - std::to_string(c).size(), ' ');
    f.Channels[c].Unit = "degC   ";
    f.Channels[c].ColorNo = static_cast<std::int16_t>((c - 1) % 14 + 1);
  }
  for (int d = 1; d <= f.DiCount; ++d) {
    f.DiChannels[d].Tag = "DI" + std::to_string(d) + std::string(13, ' ');
    f.DiChannels[d].ColorNo = 1;
  }
  core::DisplayRec& d = core::CurDisplay();
  d.GroupNo = 9;
  trendtest::BuildGroups(true);

  g_window = std::make_unique<tables::frmInstantvalue>();
  core::InstantForm[1] = g_window.get();
  g_window->resize(1900, 900);
  g_window->show();
  g_window->Form_Load();
  QApplication::processEvents();
  g_records = records;
}

// Page starts spread over the file, never the same twice in a row.
std::int32_t PageAt(std::int64_t i) {
  const std::int64_t pages = std::max<std::int64_t>(1, g_records - tables::kInstantPageRows + 1);
  const std::int64_t k = (i * 7919 + 13) % pages;
  return static_cast<std::int32_t>(core::InstRowBase[1] + 1 + k);
}

void Counters(benchmark::State& st) {
  st.counters["rows"] = g_window->MSFlexGrid1->Rows();
  st.counters["cols"] = g_window->MSFlexGrid1->Cols();
  st.SetItemsProcessed(st.iterations() * tables::kInstantPageRows);
}

void BM_PageTurn(benchmark::State& st) {
  Prepare(st.range(0));
  std::int64_t i = 0;
  for (auto _ : st) {
    if (!tables::InstantPageReload(PageAt(++i))) st.SkipWithError("page read failed");
    g_window->MSFlexGrid1->viewport()->repaint();
  }
  Counters(st);
}

void BM_PageRead(benchmark::State& st) {
  Prepare(st.range(0));
  std::int64_t i = 0;
  for (auto _ : st)
    if (!tables::subReadInstantPage(PageAt(++i))) st.SkipWithError("page read failed");
  Counters(st);
}

void BM_NewTable(benchmark::State& st) {
  Prepare(st.range(0));
  for (auto _ : st) {
    g_window->EGroupChange();
    g_window->MSFlexGrid1->viewport()->repaint();
  }
  Counters(st);
}

void BM_Baseline(benchmark::State& st) {
  Prepare(st.range(0));
  const core::FileRec& f = core::CurFile();
  std::string bytes(static_cast<std::size_t>(tables::kInstantPageRows) * f.RecSize, '\0');
  std::int64_t i = 0;
  for (auto _ : st) {
    platform::BinFile file(f.FilePath, platform::BinFile::Read);
    const std::int64_t k0 = PageAt(++i) - core::InstRowBase[1];
    if (!file.ReadAt(f.DataStart + (k0 - 1) * f.RecSize, bytes.data(), bytes.size()))
      st.SkipWithError("read failed");
    benchmark::DoNotOptimize(bytes.data());
  }
  Counters(st);
}

void Sizes(benchmark::internal::Benchmark* b) {
  const char* max = std::getenv("ZV_BENCH_MAX_RECORDS");
  const std::int64_t limit = max ? std::atoll(max) : 10'000'000;
  for (std::int64_t n : {10'000LL, 10'000'000LL})
    if (n <= limit) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Baseline)->Apply(Sizes);
BENCHMARK(BM_PageRead)->Apply(Sizes);
BENCHMARK(BM_PageTurn)->Apply(Sizes);
BENCHMARK(BM_NewTable)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const char* tmp = std::getenv("ZV_BENCH_TMP");
  g_dir = tmp ? tmp : fs::temp_directory_path().string();
  fs::create_directories(g_dir);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  g_window.reset();
  return 0;
}
