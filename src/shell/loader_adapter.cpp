// Connects the main window to the measurement-file loader of the core.
#include <QPointer>

#include "core/dlgread.h"
#include "core/flagfile.h"
#include "core/loadhooks.h"
#include "core/measload.h"
#include "core/saverange.h"
#include "core/state.h"
#include "shell/frmmain.h"
#include "shell/registry.h"
#include "shell/targets.h"

namespace shell {

bool LoaderBuilt() { return true; }

namespace {
std::int16_t SelectSlot() {
  FileSelect();
  return core::CurFileNo;
}
void OpenTrendWindow(std::int16_t slot) {
  if (QWidget* w = targets::CreateTrendWindow(slot, core::TrendWindowCaption(slot))) w->show();
}
}  // namespace

void InstallLoaderHooks() {
  core::FileSelectHook = &SelectSlot;
  core::TrendWindowHook = &OpenTrendWindow;
  // The one progress box of the loaders, owned by the main window.
  static QPointer<core::dlgRead> box;
  if (!box && core::MainForm) box = new core::dlgRead(core::MainForm);
}

namespace targets {

std::int16_t MeasFileOpen(const QString& path) { return core::FuncMeasFileOpen(path.toStdString()); }
std::int16_t MeasRangeSave(const QString& path) { return core::FuncMeasRangeSave(path.toStdString()); }
std::int16_t AlarmRangeSave(const QString& path) { return core::FuncAlarmRangeSave(path.toStdString()); }
bool FFileWrite() { return core::subFFileWrite(); }

void ShowGroupManager() { OpenFromRegistry(core::MainForm); }

}  // namespace targets
}  // namespace shell
