// The work files: the whole load of a measurement file against a plain
// read-and-write baseline, each run as a process of its own (time and peak
// memory of that process alone), and the readers (range read, statistics) on
// files of growing length.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "benchlayout.h"
#include "core/state.h"
#include "core/workfiles.h"
#include "platform/appdir.h"
#include "platform/binfile.h"
#include "support/recwriter.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string g_dir;   // everything the benchmark writes, removed at the end

struct Proc {
  double seconds = 0;
  double peakMB = 0;
  int status = -1;
};

// Runs a program and waits for it; its peak memory is what it reports of
// itself (the parent's memory is not counted).
Proc Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::string peakFile = g_dir + "/peak";
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back("ZV_PEAK_OUT=" + peakFile);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  fs::remove(peakFile);
  Proc p;
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return p;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return p;
  p.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::ifstream in(peakFile);
  long kb = -1;
  in >> kb;
  p.peakMB = kb / 1024.0;
  p.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return p;
}

// A measurement file of the load benchmark with its event and flag files:
// analog channels (every other one a pair) and up to eight digital inputs,
// values that move and now and then carry the fault marks.
zvtest::MeasDesc LoadDesc(int channels) {
  const int di = std::min(channels / 8, 8);
  const int analog = channels - di;
  zvtest::MeasDesc s = zvtest::SimpleDesc(analog, 0, di, 0, 0);
  for (int c = 0; c < analog; ++c) s.channels[c].recKind = c % 2 == 0 ? 0 : 1;
  return s;
}

const std::int64_t kStart = 1'700'000'000;

std::string LoadPath(int channels, bool text, std::int64_t records, char first = 'S') {
  const int e = static_cast<int>(std::lround(std::log10(static_cast<double>(records))));
  return g_dir + "/" + first + (text ? "T" : "B") + std::to_string(channels) + "E" + std::to_string(e) + ".FDT";
}

std::vector<std::string> g_loadFiles;  // the files of the load benchmark now on disk

const std::string& EnsureLoadFile(int channels, bool text, std::int64_t records) {
  static std::string current;
  const std::string path = LoadPath(channels, text, records);
  if (path == current) return current;
  for (const std::string& f : g_loadFiles) fs::remove(f);
  g_loadFiles.clear();
  const zvtest::MeasDesc desc = LoadDesc(channels);
  const auto enc = text ? zvtest::Encoding::TextDi : zvtest::Encoding::Binary;
  if (!zvtest::WriteLargeMeasFile(path, desc, enc, records, kStart)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
  // A few thousand alarms and messages and a hundred flags over the file.
  std::vector<zvtest::EventDesc> events;
  for (int i = 0; i < 3000; ++i) {
    zvtest::EventDesc e;
    e.time = kStart + records * i / 3000;
    e.kind = i % 10 == 9 ? 'M' : 'A';
    e.channel = i % (channels - std::min(channels / 8, 8)) + 1;
    e.occurred = i % 2;
    e.text = e.kind == 'M' ? "MESSAGE " + std::to_string(i) : "";
    events.push_back(e);
  }
  std::vector<zvtest::FlagDesc> flags;
  for (int i = 0; i < 100; ++i) flags.push_back({kStart + records * i / 100, 'F', true, i % 10 + 1, "FLAG"});
  const std::string ev = LoadPath(channels, text, records, 'A'), fl = LoadPath(channels, text, records, 'F');
  if (!zvtest::WriteEventFile(ev, events, !text) || !zvtest::WriteFlagFile(fl, flags)) {
    std::fprintf(stderr, "cannot write the companions of %s\n", path.c_str());
    std::exit(1);
  }
  g_loadFiles = {path, ev, fl};
  current = path;
  return current;
}

std::int64_t FolderBytes(const std::string& folder) {
  std::int64_t n = 0;
  for (const auto& e : fs::directory_iterator(folder)) n += static_cast<std::int64_t>(e.file_size());
  return n;
}

void ClearFolder(const std::string& folder) {
  for (const auto& e : fs::directory_iterator(folder)) fs::remove(e.path());
}

// The same start for every run: no output of an earlier run still being
// written back, and the measurement file read once so that it is in the
// page cache as far as memory allows (as after the file was copied or opened).
void Settle(const std::string& folder, const std::string& file) {
  ClearFolder(folder);
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::syncfs(dir);
    ::close(dir);
  }
  int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0) return;
  std::vector<char> buf(1 << 20);
  while (::read(fd, buf.data(), buf.size()) > 0) {
  }
  ::close(fd);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int Pairs() {
  const char* p = std::getenv("ZV_BENCH_PAIRS");
  return std::max(5, p && *p ? std::atoi(p) : 5);
}

// The whole load against the baseline, in alternating pairs (which of the two
// goes first changes from pair to pair); the ratio is the median of the
// pairs' ratios.
void BM_Load(benchmark::State& st) {
  const int channels = static_cast<int>(st.range(0));
  const bool text = st.range(1) != 0;
  const std::int64_t records = st.range(2);
  const std::string& file = EnsureLoadFile(channels, text, records);
  const std::string work = g_dir + "/work";
  fs::create_directories(work);
  // One load first: it must succeed, and it says how many bytes it writes.
  Settle(work, file);
  const Proc first = Run({ZV_OPL_BUILD_RUN, "load", file, work});
  const std::int64_t bytes = FolderBytes(work);
  ClearFolder(work);
  if (first.status != 0 || bytes <= 0) {
    st.SkipWithError("the load failed");
    return;
  }
  std::vector<double> loads, bases, ratios;
  double peak = 0, basePeak = 0;
  for (auto _ : st) {
    for (int i = 0; i < Pairs(); ++i) {
      Proc l, b;
      std::int64_t written = 0;
      for (int turn = 0; turn < 2; ++turn) {
        Settle(work, file);
        if ((turn == 0) == (i % 2 == 0)) {
          l = Run({ZV_OPL_BUILD_RUN, "load", file, work});
          written = FolderBytes(work);
        } else {
          b = Run({ZV_OPL_BASELINE_RUN, file, std::to_string(bytes), work + "/baseline.out"});
        }
      }
      ClearFolder(work);
      if (b.status != 0 || l.status != 0 || written != bytes) {
        st.SkipWithError("a run failed or wrote an unexpected number of bytes");
        return;
      }
      loads.push_back(l.seconds);
      bases.push_back(b.seconds);
      ratios.push_back(l.seconds / b.seconds);
      peak = std::max(peak, l.peakMB);
      basePeak = std::max(basePeak, b.peakMB);
    }
    st.SetIterationTime(Median(loads));
  }
  st.counters["load_s"] = Median(loads);
  st.counters["baseline_s"] = Median(bases);
  st.counters["ratio"] = Median(ratios);
  st.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  st.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
  st.counters["pairs"] = static_cast<double>(ratios.size());
  st.counters["peak_MB"] = peak;
  st.counters["baseline_peak_MB"] = basePeak;
  st.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
  st.counters["work_MB"] = static_cast<double>(bytes) / 1e6;
  st.counters["work_B_per_rec_ch"] = static_cast<double>(bytes) / (static_cast<double>(records) * channels);
}

// ---- readers -----------------------------------------------------------------

// 72 channels, a 1920-pixel plot.
constexpr int kReadChannels = 72;
constexpr std::int32_t kPlotTwips = 1920 * 15;
std::int64_t g_prepared = 0;
std::string g_readFile;

void Prepare(std::int64_t records) {
  if (g_prepared == records) return;
  const std::string work = g_dir + "/work";
  fs::create_directories(work);
  ClearFolder(work);
  platform::SetAppPathForTest(work);
  if (!g_readFile.empty()) fs::remove(g_readFile);
  g_readFile = g_dir + "/SR" + std::to_string(records) + ".FDT";
  const zvtest::FixLayout layout = zvbench::BenchLayout(kReadChannels, false);
  const int slots = zvtest::ValueSlots(layout);
  if (!zvtest::WriteMeasFile(g_readFile, layout, records,
                             [slots](std::int64_t r, std::int16_t* o) { zvbench::BenchValues(r, o, slots); })) {
    std::fprintf(stderr, "cannot write %s\n", g_readFile.c_str());
    std::exit(1);
  }
  zvtest::SetupSlot(1, layout, g_readFile, records);
  platform::BinFile f(g_readFile, platform::BinFile::Read);
  core::ReadOk = true;
  core::subOplBuildBin(f);
  if (!core::ReadOk) {
    std::fprintf(stderr, "build failed\n");
    std::exit(1);
  }
  core::CurDisplay().ColWidth = 15;
  g_prepared = records;
}

void BM_RangeReadWhole(benchmark::State& st) {
  Prepare(st.range(0));
  core::DisplayRec& d = core::CurDisplay();
  for (auto _ : st) {
    d.ViewStart = core::CurFile().FirstTime;
    d.ViewEnd = core::CurFile().LastTime;
    core::subOplRangeRead(kPlotTwips);
    benchmark::DoNotOptimize(d.PlotData.Row(1));
  }
  st.counters["cols"] = d.PlotPoints;
  st.counters["level"] = d.PlotLevel + 1;
}

void BM_RangeReadHour(benchmark::State& st) {
  Prepare(st.range(0));
  core::DisplayRec& d = core::CurDisplay();
  const core::FileRec& f = core::CurFile();
  std::mt19937 rng(1);
  const std::int64_t span = std::max<std::int64_t>(1, f.RecCount - 3600);
  for (auto _ : st) {
    d.ViewStart = static_cast<std::int32_t>(f.FirstTime + rng() % span);
    d.ViewEnd = std::min(d.ViewStart + 3599, f.LastTime);
    core::subOplRangeRead(kPlotTwips);
    benchmark::DoNotOptimize(d.PlotData.Row(1));
  }
  st.counters["level"] = d.PlotLevel + 1;
}

void BM_StatRead(benchmark::State& st) {
  Prepare(st.range(0));
  const core::FileRec& f = core::CurFile();
  std::mt19937 rng(2);
  for (auto _ : st) {
    std::int32_t a = static_cast<std::int32_t>(f.FirstTime + rng() % f.RecCount);
    std::int32_t b = static_cast<std::int32_t>(f.FirstTime + rng() % f.RecCount);
    if (a > b) std::swap(a, b);
    core::subStatRead(a, b);
    benchmark::DoNotOptimize(core::StatResult(1, 3));
  }
}

void Register(std::int64_t minRecords, std::int64_t maxRecords) {
  for (int text : {0, 1}) {
    for (int channels : {8, 32, 72}) {
      for (std::int64_t records = minRecords; records <= maxRecords; records *= 10) {
        benchmark::RegisterBenchmark(text ? "Load/text" : "Load/binary", BM_Load)
            ->Args({channels, text, records})
            ->ArgNames({"ch", "text", "records"})
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  for (std::int64_t records = 10'000; records <= maxRecords; records *= 10) {
    benchmark::RegisterBenchmark("RangeRead/whole1920", BM_RangeReadWhole)->Arg(records)->ArgName("records")->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("RangeRead/hour", BM_RangeReadHour)->Arg(records)->ArgName("records")->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("StatRead/random", BM_StatRead)->Arg(records)->ArgName("records")->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* base = std::getenv("ZV_BENCH_TMP");
  std::string tmpl = std::string(base && *base ? base : fs::temp_directory_path().string()) + "/zvbench.XXXXXX";
  if (!mkdtemp(tmpl.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  g_dir = tmpl;
  const char* min = std::getenv("ZV_BENCH_MIN_RECORDS");
  const char* max = std::getenv("ZV_BENCH_MAX_RECORDS");
  Register(min && *min ? std::atoll(min) : 1'000'000, max && *max ? std::atoll(max) : 10'000'000);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  if (!std::getenv("ZV_BENCH_KEEP")) fs::remove_all(g_dir, ec);
  return 0;
}
