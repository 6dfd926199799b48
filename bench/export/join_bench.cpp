// Join of 10 binary measurement files of 10^5 records each (16 channels, 8 of
// them min/max pairs, 2 digital inputs; each file starts where the one before
// it ends), against a plain copy of the same bytes into one new file in the
// same run (1 MiB blocks, synced like the join's output), in pairs whose
// order alternates.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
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

bool JoinOnce(Set& s) {
  QString problem;
  return exports::subGetCouplingFileInfo(s.paths, s.names, problem) && exports::subJoinFiles();
}

bool CopyOnce(Set& s, const std::string& out) {
  static std::vector<char> buf(1 << 20);
  const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (const std::string& p : s.paths) {
    const int in = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    ssize_t n;
    while (ok && (n = ::read(in, buf.data(), buf.size())) > 0)
      ok = ::write(fd, buf.data(), static_cast<std::size_t>(n)) == n;
    ::close(in);
  }
  ok = ::fsync(fd) == 0 && ok;
  return ::close(fd) == 0 && ok;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Pairs of (join, copy), the order alternating from pair to pair; the ratio
// of a pair is the join's MB/s over the copy's.
void BM_JoinVsCopy(benchmark::State& state) {
  Set& s = TheSet();
  const std::string joined = s.dir.path().toStdString() + "/SC0001.FDT";
  const std::string copy = s.dir.path().toStdString() + "/COPY.FDT";
  const int pairs = static_cast<int>(state.range(0));
  std::vector<double> ratio, joinS, copyS;
  for (auto _ : state) {
    for (int i = 0; i < pairs; ++i) {
      double tj = 0, tc = 0;
      bool ok = true;
      for (int half = 0; half < 2; ++half) {
        std::filesystem::remove(joined);
        std::filesystem::remove(copy);
        ::sync();
        const auto t0 = std::chrono::steady_clock::now();
        const bool joinNow = (half == 0) == (i % 2 == 0);
        ok = (joinNow ? JoinOnce(s) : CopyOnce(s, copy)) && ok;
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        (joinNow ? tj : tc) = t;
      }
      if (!ok) return state.SkipWithError("join or copy failed");
      joinS.push_back(tj);
      copyS.push_back(tc);
      ratio.push_back(tc / tj);
    }
  }
  std::filesystem::remove(joined);
  std::filesystem::remove(copy);
  const double mb = static_cast<double>(s.bytes) / 1e6;
  state.counters["MB"] = mb;
  state.counters["join_MBps"] = mb / Median(joinS);
  state.counters["copy_MBps"] = mb / Median(copyS);
  state.counters["ratio_med"] = Median(ratio);
  state.counters["ratio_min"] = *std::min_element(ratio.begin(), ratio.end());
  state.counters["ratio_max"] = *std::max_element(ratio.begin(), ratio.end());
}

}  // namespace

// The argument is the number of pairs run in the one iteration.
BENCHMARK(BM_JoinVsCopy)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(9)->UseRealTime();

BENCHMARK_MAIN();
