// The baseline of the load benchmark, a plain program (nothing but the C++
// library linked, so it starts as fast as a program can): reads the
// measurement file once in 1 MB blocks and writes the given number of bytes,
// as much as the load's work files hold, in step with the reading.
//
//   opl_baseline_run <file> <output bytes> <output file>
//
// When ZV_PEAK_OUT names a file, the process writes its own peak resident
// memory (kB) there before it ends.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "peakout.h"

namespace {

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
  if (argc == 4) return benchrun::Done(Baseline(argv[1], std::atoll(argv[2]), argv[3]));
  std::fprintf(stderr, "usage: opl_baseline_run <file> <output bytes> <output file>\n");
  return 64;
}
