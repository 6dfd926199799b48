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

#include "peakout.h"

namespace {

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
  if (argc == 4 && std::string(argv[1]) == "load") return benchrun::Done(Load(argv[2], argv[3]));
  std::fprintf(stderr, "usage: opl_build_run load <file> <work folder>\n");
  return 64;
}
