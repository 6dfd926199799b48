// Reports of files sampled every second, as the report window builds them
// (the report data from the work files, then the sheet from the program's
// default template), beside reading the level-1 work file of the same file
// once in 1 MiB blocks:
//
//   Daily/day72     a day of 72 channels from a file of that one day
//   Daily/month72   a day of 72 channels from a file of a month
//   Monthly/month72 the month of 72 channels
//   Annual/year8    a year of 8 channels (3.15 x 10^7 records)
//
// The values are temperatures of a kind: a daily wave, a rise over the file
// and a little noise, so the extremes of a period lie anywhere in it and
// often near its end. The counter peak_MB is the growth of the process's
// peak resident memory during one report (the peak is reset before it),
// process_peak_MB that peak itself.
// ZV_BENCH_TMP names the folder for the files (about 4 GB in all); they are
// written and their work files built once, on first use, and deleted at the
// end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <string.h>
#include <stdlib.h>
#include <unistd.h>

// Before Qt, which defines "slots".
#include "../workfiles/benchlayout.h"

#include <QGuiApplication>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/oplfixture.h"
#include "core/state.h"
#include "core/workfiles.h"
#include "platform/appdir.h"
#include "platform/binfile.h"
#include "platform/clock.h"
#include "tables/reportdata.h"
#include "tables/reportsheet.h"

namespace fs = std::filesystem;

namespace {

std::string g_dir;

struct FileCase {
  const char* name;
  int slot;
  int channels;
  std::int64_t first;  // the first record's time
  std::int64_t records;
  bool built = false;
};

FileCase g_files[] = {
    {"day72", 1, 72, platform::SecondsFromParts(2025, 1, 15, 0, 0, 0), 86'400},
    {"month72", 2, 72, platform::SecondsFromParts(2025, 1, 1, 0, 0, 0), 31LL * 86'400},
    {"year8", 3, 8, platform::SecondsFromParts(2025, 1, 1, 0, 0, 0), 365LL * 86'400},
};

void Values(std::int64_t r, std::int64_t records, std::int16_t* out, int fields) {
  constexpr double kTwoPi = 6.283185307179586;
  const double wave = std::sin(kTwoPi * static_cast<double>(r % 86'400) / 86'400.0 - kTwoPi / 4);
  const double rise = 600.0 * static_cast<double>(r) / static_cast<double>(records);
  for (int k = 0; k < fields; ++k) {
    const double v = -600 + 8 * k + 250 * wave + rise + static_cast<double>((r * 7919 + k * 104729) % 23);
    out[k] = static_cast<std::int16_t>(v);
  }
}

std::int64_t Kb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + std::strlen(key));
  return 0;
}

void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// Writes the file and builds its work files once, then makes it current.
FileCase& Use(const char* name) {
  FileCase* c = nullptr;
  for (FileCase& f : g_files)
    if (std::strcmp(f.name, name) == 0) c = &f;
  const zvtest::FixLayout layout = [&] {
    zvtest::FixLayout l = zvbench::BenchLayout(c->channels, false);
    l.firstTime = static_cast<std::int32_t>(c->first);
    return l;
  }();
  const std::string file = g_dir + "/S000" + std::to_string(c->slot) + ".FDT";
  zvtest::SetupSlot(c->slot, layout, file, c->records);
  if (!c->built) {
    const int fields = zvtest::ValueSlots(layout);
    const std::int64_t records = c->records;
    if (!zvtest::WriteMeasFile(file, layout, records, [fields, records](std::int64_t r, std::int16_t* out) {
          Values(r, records, out, fields);
        })) {
      std::fprintf(stderr, "cannot write %s\n", file.c_str());
      std::exit(1);
    }
    platform::BinFile f(file, platform::BinFile::Read);
    core::ReadOk = true;
    core::subOplBuildBin(f);
    if (!core::ReadOk) {
      std::fprintf(stderr, "work files not built\n");
      std::exit(1);
    }
    c->built = true;
  }
  core::DisplayRec& d = core::CurDisplay();
  d.Cursor1Set = true;
  d.Cursor1Time = static_cast<std::int32_t>(c->first + (c->records / 2 / 86'400) * 86'400 + 43'200);
  return *c;
}

void Report(benchmark::State& state, const char* file, int kind) {
  const FileCase& c = Use(file);
  tables::ReportTemplate t;
  const std::string tpl = std::string(ZV_DATA_DIR) + "/" + tables::ReportTemplateName(kind);
  if (!tables::ReadReportTemplate(tpl, t)) {
    state.SkipWithError("template");
    return;
  }
  const tables::ReportContext ctx{kind, c.slot, tables::ReportBaseTime()};
  double peakMb = 0, processMb = 0;
  for (auto _ : state) {
    ResetPeak();
    const std::int64_t before = Kb("VmRSS:");
    tables::ReportSheet sheet;
    if (!tables::FuncMakeReportData(kind) || !tables::BuildReportSheet(t, ctx, ctx.base, sheet)) {
      state.SkipWithError("report failed");
      return;
    }
    benchmark::DoNotOptimize(sheet.data());
    const std::int64_t peak = Kb("VmHWM:");
    peakMb = std::max(peakMb, static_cast<double>(peak - before) / 1024.0);
    processMb = std::max(processMb, static_cast<double>(peak) / 1024.0);
  }
  state.counters["peak_MB"] = peakMb;
  state.counters["process_peak_MB"] = processMb;
  state.counters["records"] = static_cast<double>(c.records);
}

// Baseline: the level-1 value file of the same file read once.
void ReadLevel1(benchmark::State& state, const char* file) {
  const FileCase& c = Use(file);
  const std::string path = core::OplFileName(c.slot, 1, false);
  std::vector<char> buf(1 << 20);
  double peakMb = 0;
  for (auto _ : state) {
    ResetPeak();
    const std::int64_t before = Kb("VmRSS:");
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::int64_t total = 0;
    for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) > 0;) total += n;
    ::close(fd);
    benchmark::DoNotOptimize(total);
    state.counters["MB"] = static_cast<double>(total) / 1048576.0;
    peakMb = std::max(peakMb, static_cast<double>(Kb("VmHWM:") - before) / 1024.0);
  }
  state.counters["peak_MB"] = peakMb;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const char* base = std::getenv("ZV_BENCH_TMP");
  std::string tmpl = std::string(base && *base ? base : fs::temp_directory_path().string()) + "/zvreport.XXXXXX";
  if (!mkdtemp(tmpl.data())) return 1;
  g_dir = tmpl;
  core::ResetState();
  platform::SetAppPathForTest(g_dir);
  // File by file, so that each is written and built once.
  auto add = [](const char* name, auto fn) {
    benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
  };
  add("ReadLevel1/day72", [](benchmark::State& s) { ReadLevel1(s, "day72"); });
  add("Daily/day72", [](benchmark::State& s) { Report(s, "day72", tables::kDaily); });
  add("ReadLevel1/month72", [](benchmark::State& s) { ReadLevel1(s, "month72"); });
  add("Daily/month72", [](benchmark::State& s) { Report(s, "month72", tables::kDaily); });
  add("Monthly/month72", [](benchmark::State& s) { Report(s, "month72", tables::kMonthly); });
  add("ReadLevel1/year8", [](benchmark::State& s) { ReadLevel1(s, "year8"); });
  add("Annual/year8", [](benchmark::State& s) { Report(s, "year8", tables::kAnnual); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(g_dir);
  return 0;
}
