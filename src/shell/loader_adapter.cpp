// Connects the main window to the measurement-file loader of the core.
#include "core/state.h"
#include "shell/frmmain.h"
#include "shell/registry.h"
#include "shell/targets.h"

#if __has_include("core/measload.h") && __has_include("core/loadhooks.h")
#include "core/loadhooks.h"
#include "core/measload.h"
#define ZV_HAVE_MEAS_LOADER 1
#endif

namespace shell {

bool LoaderBuilt() {
#ifdef ZV_HAVE_MEAS_LOADER
  return true;
#else
  return false;
#endif
}

#ifdef ZV_HAVE_MEAS_LOADER
namespace {
std::int16_t SelectSlot() {
  FileSelect();
  return core::CurFileNo;
}
void OpenTrendWindow(std::int16_t slot) {
  if (QWidget* w = targets::CreateTrendWindow(slot, core::TrendWindowCaption(slot))) w->show();
}
}  // namespace
#endif

void InstallLoaderHooks() {
#ifdef ZV_HAVE_MEAS_LOADER
  core::FileSelectHook = &SelectSlot;
  core::TrendWindowHook = &OpenTrendWindow;
#endif
}

namespace targets {

std::int16_t MeasFileOpen(const QString& path) {
#ifdef ZV_HAVE_MEAS_LOADER
  return core::FuncMeasFileOpen(path.toStdString());
#else
  // Without the loader File > Open stays disabled (Target::Loader not ready).
  (void)path;
  return 0;
#endif
}

void ShowGroupManager() { OpenFromRegistry(core::MainForm); }

}  // namespace targets
}  // namespace shell
