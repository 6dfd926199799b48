#include "shell/targets.h"

#include <array>

#include <QCursor>
#include <QMdiSubWindow>
#include <QMenu>

#include "core/state.h"
#include "preview/frmprintpreview.h"
#include "print/printer.h"
#include "shell/frmmain.h"
#include "tables/frmaddition.h"
#include "tables/gridcopy.h"
#include "tables/totalfile.h"
#include "trend/render.h"
#include "trendview/layout.h"
#include "trendview/state.h"
#include "trendview/trendform.h"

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
    a[static_cast<int>(Target::TrendWindows)] = true;
    a[static_cast<int>(Target::Print)] = true;
    a[static_cast<int>(Target::Totalizer)] = true;
    a[static_cast<int>(Target::Preview)] = true;
    return a;
  }();
  return r;
}
// The table windows pop the main window's copy menus up on a right-button
// release in their grids.
void PopupCopyMenu(tables::CopyMenu kind) {
  frmMain* m = core::MainForm;
  if (!m) return;
  QMenu* menu = kind == tables::CopyMenu::Event     ? m->mnuCopyEvent
                : kind == tables::CopyMenu::Instant ? m->mnuCopyPV
                : kind == tables::CopyMenu::Total   ? m->mnuCopyTotal
                                                    : m->mnuCopyMath;
  menu->popup(QCursor::pos());
}

const bool copyMenusInstalled = [] {
  tables::PopupCopyMenuHook = &PopupCopyMenu;
  return true;
}();
}  // namespace

bool TargetReady(Target t) { return Ready()[static_cast<int>(t)]; }
void SetTargetReady(Target t, bool ready) { Ready()[static_cast<int>(t)] = ready; }

namespace targets {

// Record files are connected in loader_adapter.cpp.

// The slot's window is made current and kept in its TrendForm before its
// caption loads it, as the window expects of its creator; as a child of the
// main window it shows once loaded.
QWidget* CreateTrendWindow(int slot, const QString& caption) {
  trendview::MenuStateSetHook = &shell::subMenuStateSet;
  const auto s = static_cast<std::int16_t>(slot);
  core::CurFileNo = s;
  trendview::TrendForm* w = trendview::NewTrendForm(s);
  if (core::MainForm) core::MainForm->AddChild(w);
  w->SetCaption(caption);
  w->show();
  return w;
}

QWidget* TrendWindowOf(int slot) { return trendview::TrendFormOf(static_cast<std::int16_t>(slot)); }

void CloseTrendWindow(int slot) {
  trendview::TrendForm* w = trendview::TrendFormOf(static_cast<std::int16_t>(slot));
  if (!w) return;
  if (core::MainForm)
    if (QMdiSubWindow* sub = core::MainForm->ChildFrameOf(w)) {
      sub->close();
      return;
    }
  w->close();
}

// Clears the plot and the frame and draws over them (the value scales only
// when asked).
void TrendDraw(int slot, int scaleRedraw, int scaleIndex) {
  core::CurFileNo = static_cast<std::int16_t>(slot);
  trend::TrendWindow* w = core::CurDisplay().TrendForm;
  if (!w) return;
  w->Picture1->Cls();
  w->Picture2->Cls();
  trend::TrendDraw(static_cast<std::int16_t>(scaleRedraw), static_cast<std::int16_t>(scaleIndex));
}

void TrendRedrawAll() { trend::TrendRedrawAll(); }
void ScaleArrange() { trendview::subScaleArrange(); }
void ScaleChInit(int mode) { trendview::subScaleChInit(static_cast<std::int16_t>(mode)); }
void TrendResize() { trendview::subTrendResize(); }
void TrendResizeVer() { trendview::subTrendResize_Ver(); }

void SelectFirstViewTabs(int slot) {
  if (slot < 1 || slot > core::kUserSlots) return;
  if (core::InstantOpen[slot])
    if (auto* v = dynamic_cast<trendview::TabbedView*>(core::InstantForm[slot])) v->SelectTabByCode(1);
  if (core::EventListOpen[slot])
    if (auto* v = dynamic_cast<trendview::TabbedView*>(core::EventListForm[slot])) v->SelectTabByCode(core::EventTab[slot]);
}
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
void CopyTotal(int totalSlot) {
  if (tables::frmAddition* w = tables::TotalFormOf(static_cast<std::int16_t>(totalSlot))) w->TotalMSFlexGrid1_copy();
}

bool FindFreeTotalSlot() { return tables::FindFreeTotalSlot(); }

namespace {
// The window of a freshly loaded totalizer slot: kept in the slot, a child
// of the main window, loaded, then shown.
void OpenTotalWindow() {
  auto* w = new tables::frmAddition();
  core::TotalSlotRecArr[core::CurTotalSlot].TotalForm = w;
  if (core::MainForm) core::MainForm->AddChild(w);
  w->Form_Load();
  w->show();
}
void InstallTotalHooks() {
  tables::TotalWindowHook = &OpenTotalWindow;
  tables::TotalMenuStateSetHook = &shell::subMenuStateSet;
}
}  // namespace

void ReadTotalFileBin() {
  InstallTotalHooks();
  tables::subReadTotalFileBin();
}
void ReadTotalFileText() {
  InstallTotalHooks();
  tables::subReadTotalFileText();
}

std::int16_t CsvExists(std::int16_t) { return 0; }
void KillCsv(std::int16_t) {}
std::int16_t MeasToCsv(const QString&, const QString&) { return 1; }
std::int16_t TotalToCsv(const QString&) { return 1; }

void GetPrinterSetting() { print::GetPrinterSetting(); }
void PrintTrend() { print::PrintCommand(core::MainForm); }
void ShowPrintPreview() {
  preview::MainEnableHook = [](bool enabled) {
    if (core::MainForm) core::MainForm->setEnabled(enabled);
  };
  preview::TimerOffHook = [] {
    if (core::MainForm) core::MainForm->AutoFTPTimer.SetEnabled(false);
  };
  preview::TimerRestoreHook = [] {
    if (core::MainForm) core::MainForm->subAutoFtpTimerRestore();
  };
  preview::ShowPrintPreview();
}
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
