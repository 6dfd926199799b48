// CSV export of a loaded measurement file (10^6 records: binary with 30
// channels and 5 digital inputs, binary with 72 channels, text with 30
// channels) and of a binary totalizer file of 10^6 records, 16 channels.
//
// Baseline in the same run: the same number of bytes written to a new file
// in 1 MiB blocks (what the disk and the page cache cost at least).
// Counters: MB/s of CSV written, the CSV's size, and the peak resident memory
// during the export above the memory before it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/measload.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/workfiles.h"
#include "export/csvexport.h"
#include "platform/appdir.h"
#include "platform/binfile.h"
#include "support/recwriter.h"
#include "support/totalwriter.h"
#include "tables/totalfile.h"

namespace {

constexpr std::int64_t kRecords = 1'000'000;
constexpr std::int64_t kStart = 1704067200;

long PeakKb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}
long ResidentKb() {
  std::ifstream f("/proc/self/statm");
  long pages = 0, rss = 0;
  f >> pages >> rss;
  return rss * 4;
}
// Lets VmHWM start again from the present resident size.
void ResetPeak() {
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
}

QTemporaryDir& Dir() {
  static QTemporaryDir d;
  return d;
}

std::string Path(const std::string& name) { return Dir().path().toStdString() + "/" + name; }

void RemoveCsv() {
  for (const auto& e : std::filesystem::directory_iterator(Dir().path().toStdString()))
    if (e.path().extension() == ".CSV") std::filesystem::remove(e.path());
}

// Slot 1 holds the file of the case, loaded once.
bool LoadMeas(int analog, int dis, zvtest::Encoding enc, const std::string& name) {
  static std::string loaded;
  if (loaded == name) return true;
  core::ResetState();
  platform::SetAppPathForTest(Dir().path().toStdString());
  core::subMainInit();
  zvtest::MeasDesc d = zvtest::SimpleDesc(analog, analog / 2, dis, 0, kStart, 0);
  if (!zvtest::WriteLargeMeasFile(Path(name), d, enc, kRecords, kStart)) return false;
  if (core::FuncMeasFileOpen(Path(name)) != 0 || !core::FileRecArr[1].InUse) return false;
  core::subOplDelete();  // the export reads the record file only
  loaded = name;
  return true;
}

bool LoadTotal() {
  static bool done = false;
  if (done) return true;
  core::ResetState();
  platform::SetAppPathForTest(Dir().path().toStdString());
  core::subMainInit();
  zvtest::TotalDesc d = zvtest::SimpleTotalDesc(16, 0, kStart);
  if (!zvtest::WriteLargeTotalFile(Path("T0001.FDT"), d, true, kRecords, kStart, 3600)) return false;
  tables::FindFreeTotalSlot();
  core::TotalSlotRec& s = core::TotalSlotRecArr[core::CurTotalSlot];
  s.FilePath = Path("T0001.FDT");
  s.FileLength = platform::FileLength(s.FilePath);
  s.Kind = 1;
  s.HdrBinary = 1;
  tables::subReadTotalFileBin();
  done = s.InUse == 1;
  return done;
}

std::int64_t CsvBytes() {
  std::int64_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(Dir().path().toStdString()))
    if (e.path().extension() == ".CSV") n += static_cast<std::int64_t>(e.file_size());
  return n;
}

void Report(benchmark::State& state, std::int64_t bytes, long peakAbove) {
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["csv_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_KB_above"] = static_cast<double>(peakAbove);
}

void RunMeas(benchmark::State& state, int analog, int dis, zvtest::Encoding enc, const char* name) {
  if (!LoadMeas(analog, dis, enc, name)) return state.SkipWithError("load failed");
  std::int64_t bytes = 0;
  long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RemoveCsv();
    ResetPeak();
    const long before = ResidentKb();
    state.ResumeTiming();
    const std::string csv = Path(std::string(name).substr(0, 5) + ".CSV");
    if (exports::FuncMeasToCsv(csv, "") != 0) return state.SkipWithError("export failed");
    state.PauseTiming();
    bytes = CsvBytes();
    peak = std::max(peak, PeakKb() - before);
    state.ResumeTiming();
  }
  Report(state, bytes, peak);
}

void BM_CsvBinary30(benchmark::State& s) { RunMeas(s, 30, 5, zvtest::Encoding::Binary, "S0030.FDT"); }
void BM_CsvBinary72(benchmark::State& s) { RunMeas(s, 72, 0, zvtest::Encoding::Binary, "S0072.FDT"); }
void BM_CsvText30(benchmark::State& s) { RunMeas(s, 30, 0, zvtest::Encoding::Text, "S0031.FDT"); }

void BM_CsvTotal16(benchmark::State& state) {
  if (!LoadTotal()) return state.SkipWithError("load failed");
  std::int64_t bytes = 0;
  long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RemoveCsv();
    ResetPeak();
    const long before = ResidentKb();
    state.ResumeTiming();
    if (exports::FuncTotalToCsv(Path("T0001.CSV")) != 0) return state.SkipWithError("export failed");
    state.PauseTiming();
    bytes = CsvBytes();
    peak = std::max(peak, PeakKb() - before);
    state.ResumeTiming();
  }
  Report(state, bytes, peak);
}

// The same number of bytes as the case's CSV, written in 1 MiB blocks.
void BM_BaselineWrite(benchmark::State& state) {
  const std::int64_t total = state.range(0);
  std::string block(1 << 20, 'x');
  for (auto _ : state) {
    state.PauseTiming();
    RemoveCsv();
    state.ResumeTiming();
    std::FILE* f = std::fopen(Path("BASE.CSV").c_str(), "wb");
    for (std::int64_t left = total; left > 0; left -= static_cast<std::int64_t>(block.size()))
      std::fwrite(block.data(), 1, static_cast<std::size_t>(std::min<std::int64_t>(left, block.size())), f);
    std::fclose(f);
  }
  Report(state, total, 0);
}

}  // namespace

BENCHMARK(BM_CsvBinary30)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CsvBinary72)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CsvText30)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CsvTotal16)->Unit(benchmark::kMillisecond)->Iterations(3);
// Sizes of the four CSVs above (printed as csv_MB); the baseline writes each.
BENCHMARK(BM_BaselineWrite)->Unit(benchmark::kMillisecond)->Iterations(3)
    ->Arg(382'005'000LL)->Arg(885'011'000LL)->Arg(381'005'000LL)->Arg(233'001'000LL);

BENCHMARK_MAIN();
