#pragma once
// The end of a benchmark run as a process of its own: when ZV_PEAK_OUT names
// a file, the process writes its own peak resident memory (kB) there.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace benchrun {

// VmHWM of this process alone, in kB.
inline long PeakKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

inline int Done(int code) {
  if (const char* out = std::getenv("ZV_PEAK_OUT")) {
    if (std::FILE* f = std::fopen(out, "w")) {
      std::fprintf(f, "%ld\n", PeakKb());
      std::fclose(f);
    }
  }
  return code;
}

}  // namespace benchrun
