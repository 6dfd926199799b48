// The work files: the build against a plain read-and-write baseline, each run
// as a process of its own (time and peak memory of the whole process), and
// the readers (range read, statistics) on files of growing length.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "benchlayout.h"
#include "core/state.h"
#include "core/workfiles.h"
#include "platform/appdir.h"
#include "platform/binfile.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string g_dir;   // everything the benchmark writes, removed at the end
std::string g_meas;  // the measurement file now on disk

struct Proc {
  double seconds = 0;
  double peakMB = 0;
  int status = -1;
};

Proc Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Proc p;
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return p;
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid) return p;
  p.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  p.peakMB = ru.ru_maxrss / 1024.0;
  p.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return p;
}

std::string MeasPath(int channels, bool text, std::int64_t records) {
  return g_dir + "/S" + std::to_string(channels) + (text ? "t" : "b") + std::to_string(records) + ".FDT";
}

// One measurement file at a time on disk.
const std::string& EnsureFile(int channels, bool text, std::int64_t records) {
  const std::string path = MeasPath(channels, text, records);
  if (path == g_meas) return g_meas;
  if (!g_meas.empty()) fs::remove(g_meas);
  const zvtest::FixLayout layout = zvbench::BenchLayout(channels, text);
  const int slots = zvtest::ValueSlots(layout);
  if (!zvtest::WriteMeasFile(path, layout, records,
                             [slots](std::int64_t r, std::int16_t* o) { zvbench::BenchValues(r, o, slots); })) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
  g_meas = path;
  return g_meas;
}

std::int64_t FileBytes(int channels, bool text, std::int64_t records) {
  const zvtest::FixLayout layout = zvbench::BenchLayout(channels, text);
  return zvtest::FixDataStart(layout) + records * std::int64_t{zvtest::FixRecSize(layout)};
}

// Bytes of the work files of such a file.
std::int64_t WorkBytes(int channels, bool text, std::int64_t records) {
  zvtest::SetupSlot(16, zvbench::BenchLayout(channels, text), "", records);
  const int levels = core::FileRecArr[16].DecimLevels + 1;
  core::FileRecArr[16] = core::FileRec{};
  core::CurFileNo = 1;
  return core::OplSpaceNeeded(static_cast<std::int16_t>(channels), static_cast<std::int32_t>(records),
                              static_cast<std::int16_t>(levels)) -
         1'000'000;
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

void BM_Build(benchmark::State& st) {
  const int channels = static_cast<int>(st.range(0));
  const bool text = st.range(1) != 0;
  const std::int64_t records = st.range(2);
  const std::string& file = EnsureFile(channels, text, records);
  const std::int64_t bytes = WorkBytes(channels, text, records);
  const std::string work = g_dir + "/work";
  fs::create_directories(work);
  ClearFolder(work);
  double build = 0, base = 0, peak = 0, basePeak = 0;
  int n = 0;
  for (auto _ : st) {
    // Alternate which of the two goes first.
    Proc b, r;
    std::int64_t written = 0;
    for (int turn = 0; turn < 2; ++turn) {
      Settle(work, file);
      if ((turn == 0) == (n % 2 == 0)) {
        r = Run({ZV_OPL_BUILD_RUN, "build", file, std::to_string(channels), text ? "1" : "0",
                 std::to_string(records), work});
        written = FolderBytes(work);
      } else {
        b = Run({ZV_OPL_BUILD_RUN, "baseline", file, std::to_string(bytes), work + "/baseline.out"});
      }
    }
    ClearFolder(work);
    if (b.status != 0 || r.status != 0 || written != bytes) {
      st.SkipWithError("a run failed or wrote an unexpected number of bytes");
      return;
    }
    st.SetIterationTime(r.seconds);
    build += r.seconds;
    base += b.seconds;
    peak = std::max(peak, r.peakMB);
    basePeak = std::max(basePeak, b.peakMB);
    ++n;
  }
  st.counters["build_s"] = build / n;
  st.counters["baseline_s"] = base / n;
  st.counters["ratio"] = build / base;
  st.counters["peak_MB"] = peak;
  st.counters["baseline_peak_MB"] = basePeak;
  st.counters["file_MB"] = static_cast<double>(FileBytes(channels, text, records)) / 1e6;
  st.counters["work_MB"] = static_cast<double>(bytes) / 1e6;
}

// ---- readers -----------------------------------------------------------------

constexpr int kReadChannels = 32;
std::int64_t g_prepared = 0;

void Prepare(std::int64_t records) {
  if (g_prepared == records) return;
  const std::string work = g_dir + "/work";
  fs::create_directories(work);
  ClearFolder(work);
  platform::SetAppPathForTest(work);
  const std::string& file = EnsureFile(kReadChannels, false, records);
  zvtest::SetupSlot(1, zvbench::BenchLayout(kReadChannels, false), file, records);
  platform::BinFile f(file, platform::BinFile::Read);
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
    core::subOplRangeRead(14400);  // 960 columns
    benchmark::DoNotOptimize(d.PlotData.Row(1));
  }
  st.counters["cols"] = d.ColCount;
  st.counters["level"] = d.StepExp + 1;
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
    core::subOplRangeRead(14400);
    benchmark::DoNotOptimize(d.PlotData.Row(1));
  }
  st.counters["level"] = d.StepExp + 1;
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

void Register(std::int64_t maxRecords) {
  for (int text : {0, 1}) {
    for (int channels : {8, 32, 72}) {
      for (std::int64_t records = 10'000; records <= maxRecords; records *= 10) {
        // The file length is a 32-bit field of the load.
        if (FileBytes(channels, text != 0, records) > INT32_MAX) continue;
        const int iterations = records <= 100'000 ? 5 : records <= 1'000'000 ? 2 : 1;
        benchmark::RegisterBenchmark(text ? "Build/text" : "Build/binary", BM_Build)
            ->Args({channels, text, records})
            ->ArgNames({"ch", "text", "records"})
            ->Iterations(iterations)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  for (std::int64_t records = 10'000; records <= maxRecords; records *= 10) {
    benchmark::RegisterBenchmark("RangeRead/whole960", BM_RangeReadWhole)->Arg(records)->ArgName("records")->Unit(benchmark::kMicrosecond);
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
  const char* max = std::getenv("ZV_BENCH_MAX_RECORDS");
  Register(max && *max ? std::atoll(max) : 10'000'000);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(g_dir, ec);
  return 0;
}
