// Join of 10 binary measurement files of 10^5 records each (16 channels, 8 of
// them min/max pairs, 2 digital inputs; each file starts where the one before
// it ends), against a plain copy of the same bytes into one new file in the
// same run (1 MiB blocks, synced like the join's output).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <vector>

#include "export/coupling.h"
#include "support/recwriter.h"

namespace {

constexpr int kFiles = 10;
constexpr std::int64_t kRecords = 100'000;

struct Set {
  QTemporaryDir dir;
  std::vector<std::string> paths, names;
  std::int64_t bytes = 0;
};

Set& TheSet() {
  static Set s;
  static bool built = false;
  if (built) return s;
  built = true;
  zvtest::MeasDesc d = zvtest::SimpleDesc(16, 8, 2, 0, 1704067200, 0);
  for (int i = 0; i < kFiles; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "S%04d.FDT", i + 1);
    const std::string p = s.dir.path().toStdString() + "/" + name;
    zvtest::WriteLargeMeasFile(p, d, zvtest::Encoding::Binary, kRecords, 1704067200 + i * kRecords);
    s.paths.push_back(p);
    s.names.push_back(name);
    s.bytes += static_cast<std::int64_t>(std::filesystem::file_size(p));
  }
  return s;
}

void BM_Join(benchmark::State& state) {
  Set& s = TheSet();
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(s.dir.path().toStdString() + "/SC0001.FDT");
    state.ResumeTiming();
    QString problem;
    if (!exports::subGetCouplingFileInfo(s.paths, s.names, problem) || !exports::subJoinFiles())
      return state.SkipWithError("join failed");
  }
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(s.bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_BaselineCopy(benchmark::State& state) {
  Set& s = TheSet();
  std::vector<char> buf(1 << 20);
  const std::string out = s.dir.path().toStdString() + "/COPY.FDT";
  for (auto _ : state) {
    std::filesystem::remove(out);
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    for (const std::string& p : s.paths) {
      const int in = ::open(p.c_str(), O_RDONLY);
      ssize_t n;
      while ((n = ::read(in, buf.data(), buf.size())) > 0) (void)!::write(fd, buf.data(), static_cast<std::size_t>(n));
      ::close(in);
    }
    ::fsync(fd);
    ::close(fd);
  }
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(s.bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_Join)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_BaselineCopy)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

BENCHMARK_MAIN();
