// One run of the whole load of a measurement file as a process of its own,
// so that its time and peak memory are those of the whole process.
//
//   opl_build_run load <file> <work folder>
//
// The load is FuncMeasFileOpen: header, channel tables, event and flag files,
// the work files. Its baseline is opl_baseline_run. When ZV_PEAK_OUT names a
// file, the process writes its own peak resident memory (kB) there before it
// ends.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "load") return Done(Load(argv[2], argv[3]));
  std::fprintf(stderr, "usage: opl_build_run load <file> <work folder>\n");
  return 64;
}
