// One run of the work-file build, or of its baseline, as a process of its own
// so that its time and peak memory are those of the whole process.
//
//   opl_build_run build    <file> <channels> <text 0|1> <records> <work folder>
//   opl_build_run baseline <file> <output bytes> <output file>
//
// The baseline reads the whole file in large blocks and writes the given
// number of bytes, as much as the build's work files hold.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchlayout.h"
#include "core/state.h"
#include "core/workfiles.h"
#include "platform/appdir.h"
#include "platform/binfile.h"

namespace {

int Build(const std::string& file, int channels, bool text, std::int64_t records, const std::string& folder) {
  platform::SetAppPathForTest(folder);
  if (const char* t = std::getenv("ZV_BUILD_THREADS")) core::SetOplBuildThreadsForTest(std::atoi(t));
  zvtest::SetupSlot(1, zvbench::BenchLayout(channels, text), file, records);
  platform::BinFile f(file, platform::BinFile::Read);
  if (!f.IsOpen()) return 2;
  core::ReadOk = true;
  if (text) {
    core::subOplBuildText(f);
  } else {
    core::subOplBuildBin(f);
  }
  return core::ReadOk ? 0 : 1;
}

bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

int Baseline(const std::string& file, std::int64_t outBytes, const std::string& outFile) {
  int in = ::open(file.c_str(), O_RDONLY);
  int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) return 2;
  const std::int64_t inBytes = ::lseek(in, 0, SEEK_END);
  ::lseek(in, 0, SEEK_SET);
  std::vector<char> buf(1 << 20), obuf(1 << 20);
  std::int64_t read = 0, written = 0;
  unsigned sum = 0;
  for (;;) {
    ssize_t r = ::read(in, buf.data(), buf.size());
    if (r < 0) return 2;
    read += r;
    sum += static_cast<unsigned char>(r > 0 ? buf[0] : 0);
    // Keep the writes in step with the reading, as the build does.
    const std::int64_t due =
        inBytes > 0 ? static_cast<std::int64_t>(static_cast<__int128>(outBytes) * read / inBytes) : outBytes;
    while (written < due) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(due - written, obuf.size()));
      obuf[0] = static_cast<char>(sum);
      if (!WriteAll(out, obuf.data(), n)) return 2;
      written += n;
    }
    if (r == 0) break;
  }
  ::close(in);
  return ::close(out) == 0 && written == outBytes ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 7 && std::string(argv[1]) == "build")
    return Build(argv[2], std::atoi(argv[3]), std::atoi(argv[4]) != 0, std::atoll(argv[5]), argv[6]);
  if (argc == 5 && std::string(argv[1]) == "baseline") return Baseline(argv[2], std::atoll(argv[3]), argv[4]);
  std::fprintf(stderr, "usage: opl_build_run build|baseline ...\n");
  return 64;
}
