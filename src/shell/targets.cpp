#include "shell/targets.h"

#include <array>

#include "core/state.h"

namespace shell {
bool LoaderBuilt();  // loader_adapter.cpp

namespace {
// What is built so far: the file registry, and the loader once the core has it.
std::array<bool, static_cast<int>(Target::Count)>& Ready() {
  static std::array<bool, static_cast<int>(Target::Count)> r = [] {
    std::array<bool, static_cast<int>(Target::Count)> a{};
    a[static_cast<int>(Target::FileRegistry)] = true;
    a[static_cast<int>(Target::Loader)] = LoaderBuilt();
    a[static_cast<int>(Target::RangeSave)] = true;
    a[static_cast<int>(Target::FlagWrite)] = true;
    return a;
  }();
  return r;
}
}  // namespace

bool TargetReady(Target t) { return Ready()[static_cast<int>(t)]; }
void SetTargetReady(Target t, bool ready) { Ready()[static_cast<int>(t)] = ready; }

namespace targets {

// Record files are connected in loader_adapter.cpp.

QWidget* CreateTrendWindow(int, const QString&) { return nullptr; }
QWidget* TrendWindowOf(int) { return nullptr; }
void CloseTrendWindow(int) {}
void TrendDraw(int, int, int) {}
void TrendRedrawAll() {}
void ScaleArrange() {}
void ScaleChInit(int) {}
void TrendResize() {}
void TrendResizeVer() {}
void SelectFirstViewTabs(int) {}
void RunTrendCommand(TrendCommand) {}
void BetweenCursorView() {}
void ShowDetailDialog(const QString&) {}

QWidget* CreateInstantWindow() { return nullptr; }
QWidget* CreateEventListWindow() { return nullptr; }
QWidget* CreateCurDataWindow() { return nullptr; }
void ShowReportSelect() {}
QWidget* ReportWindow() { return nullptr; }
QWidget* RealTrendWindow() { return nullptr; }
QWidget* RealInstantWindow() { return nullptr; }
void CopyInstant(int) {}
void CopyEventList(int) {}
void CopyCurData(int) {}
void CopyTotal(int) {}

bool FindFreeTotalSlot() { return false; }
void ReadTotalFileBin() {}
void ReadTotalFileText() {}

std::int16_t CsvExists(std::int16_t) { return 0; }
void KillCsv(std::int16_t) {}
std::int16_t MeasToCsv(const QString&, const QString&) { return 1; }
std::int16_t TotalToCsv(const QString&) { return 1; }

void GetPrinterSetting() {}
void PrintTrend() {}
void ShowPrintPreview() {}
void ShowFileCoupling() {}
void ShowRealSet() {}
void ShowFtpSetting() {}
void ShowRecord() {}

void InitSetRead() {}
void TileComWindowsVer() {}
void TileComWindowsHori() {}
void RealConnectTick() {}
void RealScheduleTick() {}
void RealWaitTick() {}
void RealDispTick() {}
void LinkPollTick() {}
void LinkWaitTick() {}

void AutoFtpTick() {}
void LampTick() {}
void AutoFtpStopRequest() {}

}  // namespace targets
}  // namespace shell
