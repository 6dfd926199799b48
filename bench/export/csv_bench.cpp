// CSV export of a loaded measurement file (10^6 records: binary with 30
// channels and 5 digital inputs, binary with 72 channels, text with 30
// channels) and of a binary totalizer file of 10^6 records, 16 channels.
//
// Baseline in the same run: the same number of bytes written to a new file
// in 1 MiB blocks (what the disk and the page cache cost at least), in pairs
// with the export whose order alternates. Counters: the CSV's size, MB/s of
// the export and of the plain write (medians), the median ratio of the pairs
// with the smallest and largest, and the peak resident memory during an
// export above the memory before it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <fcntl.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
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

double Seconds(const std::function<bool()>& run, bool& ok) {
  const auto t0 = std::chrono::steady_clock::now();
  ok = run() && ok;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The same number of bytes in 1 MiB blocks to a new file.
bool BaselineWrite(std::int64_t total) {
  static const std::string block(1 << 20, 'x');
  const int fd = ::open(Path("BASE.CSV").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (std::int64_t left = total; left > 0 && ok; left -= static_cast<std::int64_t>(block.size()))
    ok = ::write(fd, block.data(), static_cast<std::size_t>(std::min<std::int64_t>(left, block.size()))) > 0;
  return ::close(fd) == 0 && ok;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Pairs of (export, plain write of the CSV's bytes), the order alternating
// from pair to pair. The ratio of a pair is the export's MB/s over the plain
// write's; reported as the median with the smallest and largest.
void RunPairs(benchmark::State& state, const std::function<bool()>& exportOnce) {
  const int pairs = static_cast<int>(state.range(0));
  std::vector<double> ratio, exportS, baseS;
  std::int64_t bytes = 0;
  long peak = 0;
  for (auto _ : state) {
    for (int i = 0; i < pairs; ++i) {
      double te = 0, tb = 0;
      bool ok = true;
      for (int half = 0; half < 2; ++half) {
        const bool exportNow = (half == 0) == (i % 2 == 0);
        RemoveCsv();
        ::sync();
        if (exportNow) {
          ResetPeak();
          const long before = ResidentKb();
          te = Seconds(exportOnce, ok);
          peak = std::max(peak, PeakKb() - before);
          bytes = CsvBytes();
        } else {  // the first pair's export went first and gave the size
          tb = Seconds([&] { return BaselineWrite(bytes); }, ok);
        }
      }
      if (!ok) return state.SkipWithError("export or baseline failed");
      exportS.push_back(te);
      baseS.push_back(tb);
      ratio.push_back(tb / te);
    }
  }
  RemoveCsv();
  state.counters["csv_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["export_MBps"] = static_cast<double>(bytes) / 1e6 / Median(exportS);
  state.counters["write_MBps"] = static_cast<double>(bytes) / 1e6 / Median(baseS);
  state.counters["ratio_med"] = Median(ratio);
  state.counters["ratio_min"] = *std::min_element(ratio.begin(), ratio.end());
  state.counters["ratio_max"] = *std::max_element(ratio.begin(), ratio.end());
  state.counters["peak_KB_above"] = static_cast<double>(peak);
}

void RunMeas(benchmark::State& state, int analog, int dis, zvtest::Encoding enc, const char* name) {
  if (!LoadMeas(analog, dis, enc, name)) return state.SkipWithError("load failed");
  const std::string csv = Path(std::string(name).substr(0, 5) + ".CSV");
  RunPairs(state, [&] { return exports::FuncMeasToCsv(csv, "") == 0; });
}

void BM_CsvBinary30(benchmark::State& s) { RunMeas(s, 30, 5, zvtest::Encoding::Binary, "S0030.FDT"); }
void BM_CsvBinary72(benchmark::State& s) { RunMeas(s, 72, 0, zvtest::Encoding::Binary, "S0072.FDT"); }
void BM_CsvText30(benchmark::State& s) { RunMeas(s, 30, 0, zvtest::Encoding::Text, "S0031.FDT"); }

void BM_CsvTotal16(benchmark::State& state) {
  if (!LoadTotal()) return state.SkipWithError("load failed");
  RunPairs(state, [] { return exports::FuncTotalToCsv(Path("T0001.CSV")) == 0; });
}

}  // namespace

// The argument is the number of pairs a case runs in its one iteration.
BENCHMARK(BM_CsvBinary30)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(7)->UseRealTime();
BENCHMARK(BM_CsvBinary72)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(7)->UseRealTime();
BENCHMARK(BM_CsvText30)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(7)->UseRealTime();
BENCHMARK(BM_CsvTotal16)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(7)->UseRealTime();

BENCHMARK_MAIN();
