// One run of the whole load of a measurement file, or of its baseline, as a
// process of its own so that its time and peak memory are those of the whole
// process.
//
//   opl_build_run load     <file> <work folder>
//   opl_build_run baseline <file> <output bytes> <output file>
//
// The load is FuncMeasFileOpen: header, channel tables, event and flag files,
// the work files. The baseline reads the measurement file once in large
// blocks and writes the given number of bytes, as much as the load's work
// files hold. When ZV_PEAK_OUT names a file, the process writes its own peak
// resident memory (kB) there before it ends.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/measload.h"
#include "core/state.h"
#include "platform/appdir.h"
#include "platform/msgbox.h"

namespace {

// VmHWM of this process alone, in kB.
long PeakKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

int Done(int code) {
  if (const char* out = std::getenv("ZV_PEAK_OUT")) {
    if (std::FILE* f = std::fopen(out, "w")) {
      std::fprintf(f, "%ld\n", PeakKb());
      std::fclose(f);
    }
  }
  return code;
}

int Load(const std::string& file, const std::string& folder) {
  platform::SetAppPathForTest(folder);
  platform::SetMsgBoxHandler([](const QString& text, int, const QString&) {
    std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
    return platform::vbOK;
  });
  core::ResetState();
  core::CurFileNo = 1;
  if (core::FuncMeasFileOpen(file) != 0) return 1;
  return core::FileRecArr[1].InUse ? 0 : 1;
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
  if (argc == 4 && std::string(argv[1]) == "load") return Done(Load(argv[2], argv[3]));
  if (argc == 5 && std::string(argv[1]) == "baseline") return Done(Baseline(argv[2], std::atoll(argv[3]), argv[4]));
  std::fprintf(stderr, "usage: opl_build_run load|baseline ...\n");
  return 64;
}
