/*
 * Carries out the main window's hand-overs by forwarding each one to the subsystem that does the
 * work, and keeps a table of which targets are ready. Before forwarding, most functions install
 * hooks or lambdas that lead back to core::MainForm, so the subsystems reach the main window only
 * through those hooks. New windows are added as children of the main window before their Form_Load
 * runs. The real-time and retrieval bindings are filled again only when a different main window
 * has become the running one, which is detected by comparing pointers.
 */
#include "shell/targets.h"

#include <array>

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>

#include "core/state.h"
#include "platform/modal.h"
#include "export/csvexport.h"
#include "export/frmfilecoupling.h"
#include "link/comm.h"
#include "link/livewindows.h"
#include "link/monitor.h"
#include "link/regmap.h"
#include "preview/frmprintpreview.h"
#include "print/printer.h"
#include "platform/modal.h"
#include "realtime/engine.h"
#include "realtime/frmrealinstant.h"
#include "realtime/frmrealset.h"
#include "realtime/frmrealtrend.h"
#include "realtime/state.h"
#include "realtime/ui.h"
#include "ftp/autoftp.h"
#include "ftp/frmftpsetting.h"
#include "ftp/frmrecord.h"
#include "shell/oplog.h"
#include "shell/frmmain.h"
#include "tables/frmaddition.h"
#include "tables/frmchohyo.h"
#include "tables/frmeventlist.h"
#include "tables/frminstantvalue.h"
#include "platform/gridcopy.h"
#include "tables/totalfile.h"
#include "trend/render.h"
#include "trend/snap.h"
#include "trendview/commands.h"
#include "trendview/curdata.h"
#include "trendview/dialogs.h"
#include "trendview/layout.h"
#include "trendview/state.h"
#include "trendview/trendform.h"

namespace shell {
// Read once, when the ready table is first built, to decide whether the Loader target starts
// ready.
bool LoaderBuilt();  // loader_adapter.cpp

namespace {
// What is built so far: the file registry, and the loader once the core has it.
std::array<bool, static_cast<int>(Target::Count)>& Ready() {
  // A function-local static that is built on the first call, so later SetTargetReady changes
  // persist. Because a{} zero-fills the array, any target not listed here (RecorderLink) starts
  // not ready.
  static std::array<bool, static_cast<int>(Target::Count)> r = [] {
    std::array<bool, static_cast<int>(Target::Count)> a{};
    a[static_cast<int>(Target::FileRegistry)] = true;
    a[static_cast<int>(Target::Loader)] = LoaderBuilt();
    a[static_cast<int>(Target::RangeSave)] = true;
    a[static_cast<int>(Target::FlagWrite)] = true;
    a[static_cast<int>(Target::TrendWindows)] = true;
    a[static_cast<int>(Target::Print)] = true;
    a[static_cast<int>(Target::Totalizer)] = true;
    a[static_cast<int>(Target::Reports)] = true;
    a[static_cast<int>(Target::EventList)] = true;
    a[static_cast<int>(Target::TrendTools)] = true;
    a[static_cast<int>(Target::CurData)] = true;
    a[static_cast<int>(Target::Detail)] = true;
    a[static_cast<int>(Target::CsvExport)] = true;
    a[static_cast<int>(Target::FileJoin)] = true;
    a[static_cast<int>(Target::Preview)] = true;
    a[static_cast<int>(Target::RealTime)] = true;
    a[static_cast<int>(Target::Ftp)] = true;
    a[static_cast<int>(Target::FtpAuto)] = true;
    a[static_cast<int>(Target::InstantValues)] = true;
    return a;
  }();
  return r;
}
// The table windows pop the main window's copy menus up on a right-button
// release in their grids.
void PopupCopyMenu(platform::CopyMenu kind) {
  // Without a main window there is no menu to show, so nothing pops up.
  frmMain* m = core::MainForm;
  if (!m) return;
  // Event, Instant and Total each pick their own menu, and every other kind falls through to the
  // math copy menu.
  QMenu* menu = kind == platform::CopyMenu::Event     ? m->mnuCopyEvent
                : kind == platform::CopyMenu::Instant ? m->mnuCopyPV
                : kind == platform::CopyMenu::Total   ? m->mnuCopyTotal
                                                    : m->mnuCopyMath;
  menu->popup(QCursor::pos());
}

// The trend windows pop the cursor menu up on a right-button release and
// drop a dragged label once it has closed.
void PopupCursorMenu() {
  // Uses exec rather than popup, so the call returns only after the menu has closed.
  if (core::MainForm) core::MainForm->mnuCursor->exec(QCursor::pos());
}

// The initializer exists for its side effect: the three hooks are installed while this file's
// namespace-scope objects are initialized, before any function here is called.
const bool popupsInstalled = [] {
  platform::PopupCopyMenuHook = &PopupCopyMenu;
  trendview::CursorMenuHook = &PopupCursorMenu;
  trend::CurComputeHook = [] {
    // dynamic_cast gives null when the current slot holds no CurData window, and then nothing is
    // recomputed.
    if (auto* w = dynamic_cast<trendview::CurData*>(core::CurDataForm[core::CurFileNo])) w->CurCompute();
  };
  return true;
}();
}  // namespace

// Indexes by the enum's value, so Target::Count itself is not a valid argument.
bool TargetReady(Target t) { return Ready()[static_cast<int>(t)]; }
void SetTargetReady(Target t, bool ready) { Ready()[static_cast<int>(t)] = ready; }

namespace targets {

// Record files are connected in loader_adapter.cpp.

// The slot's window is made current and kept in its TrendForm before its
// caption loads it, as the window expects of its creator; as a child of the
// main window it shows once loaded.
QWidget* CreateTrendWindow(int slot, const QString& caption) {
  trendview::MenuStateSetHook = &shell::subMenuStateSet;
  // The slot is narrowed to int16 because both CurFileNo and the trendview calls take that type.
  const auto s = static_cast<std::int16_t>(slot);
  core::CurFileNo = s;
  trendview::TrendForm* w = trendview::NewTrendForm(s);
  // The window becomes a child before SetCaption loads it, so it is already inside the main window
  // when it shows.
  if (core::MainForm) core::MainForm->AddChild(w);
  w->SetCaption(caption);
  w->show();
  return w;
}

QWidget* TrendWindowOf(int slot) { return trendview::TrendFormOf(static_cast<std::int16_t>(slot)); }

// When the window sits in an MDI frame, closing the frame takes the window with it, and the early
// return avoids a second close. A window without a frame is closed directly.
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
  // The slot is made current first because CurDisplay() and trend::TrendDraw both work on the
  // current slot. It stays current even when the slot has no window.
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
  // Slots outside 1..kUserSlots are ignored.
  if (slot < 1 || slot > core::kUserSlots) return;
  // The instant view always goes to tab code 1, while the event list returns to the tab saved for
  // the slot in EventTab.
  if (core::InstantOpen[slot])
    if (auto* v = dynamic_cast<trendview::TabbedView*>(core::InstantForm[slot])) v->SelectTabByCode(1);
  if (core::EventListOpen[slot])
    if (auto* v = dynamic_cast<trendview::TabbedView*>(core::EventListForm[slot])) v->SelectTabByCode(core::EventTab[slot]);
}
void RunTrendCommand(TrendCommand c) {
  using C = TrendCommand;
  namespace tv = trendview;
  // Each command forwards to its menu handler. There is no default branch, so a value outside the
  // listed ones does nothing.
  switch (c) {
    case C::AcasolLeft: return tv::mnuEditAcasolLeft_Click();
    case C::AcasolRight: return tv::mnuEditAcasolRight_Click();
    case C::BcasolLeft: return tv::mnuEditBcasolLeft_Click();
    case C::BcasolRight: return tv::mnuEditBcasolRight_Click();
    case C::CurJump1: return tv::mnuEditCurJump1_Click();
    case C::CurJump2: return tv::mnuEditCurJump2_Click();
    case C::KaxsoruDel: return tv::mnuEditKaxsoruDel_Click();
    case C::CurJumpHago: return tv::mnuEditCurJumpHago_Click();
    case C::CurJumpHlate: return tv::mnuEditCurJumpHlate_Click();
    case C::CurJumpDago: return tv::mnuEditCurJumpDago_Click();
    case C::CurJumpDlate: return tv::mnuEditCurJumpDlate_Click();
    case C::Mark: return tv::mnuEditMark_Click();
    case C::MarkDel: return tv::mnuEditMarkDel_Click();
    case C::TimeAll: return tv::mnuTimeAll_Click();
    case C::TimeIn: return tv::mnuTimeI_Click();
    case C::TimeOut: return tv::mnuTimeO_Click();
    case C::CursorChange: return tv::mnuCursorChange_Click();
  }
}
void BetweenCursorView() { trendview::subBetweenCursorView(); }
void ShowDetailDialog(const QString& caption) { trendview::ShowDetailDialog(caption); }

// Added to the main window before it loads, so that it sizes itself as a
// child of it.
QWidget* CreateInstantWindow() {
  tables::frmInstantvalue* w = tables::NewInstantForm();
  if (core::MainForm) core::MainForm->AddChild(w);
  w->Form_Load();
  return w;
}
// Added to the main window before it loads, so that it sizes its frame.
QWidget* CreateEventListWindow() {
  tables::frmEventlist* w = tables::NewEventList();
  if (core::MainForm) core::MainForm->AddChild(w);
  w->Form_Load();
  return w;
}
void ShowReportSelect() {
  // The report hooks are installed on every call, before the dialog can create or close report
  // windows.
  tables::AddReportWindowHook = [](QWidget* w) {
    if (core::MainForm) core::MainForm->AddChild(w);
  };
  trendview::ReportCloseHook = &tables::CloseReportOfSlot;
  tables::InstallReportTemplatesIfMissing();
  // The selection dialog runs modally with the main window as its parent.
  tables::frmChohyoSelect dlg(core::MainForm);
  platform::ShowModal(dlg);
}
QWidget* ReportWindow() { return tables::ChohyoList(); }
// Added to the main window before it loads, so that it sizes itself as a
// child of it.
QWidget* CreateCurDataWindow() {
  trendview::CurData* w = trendview::NewCurData();
  if (core::MainForm) core::MainForm->AddChild(w);
  w->Form_Load();
  return w;
}
QWidget* RealTrendWindow() { return realtime::RealTrendWindow(); }
QWidget* RealInstantWindow() { return realtime::RealInstantWindow(); }
void CopyInstant(int slot) {
  // Bounded by kSlotCount, not kUserSlots as in SelectFirstViewTabs.
  if (slot < 1 || slot > core::kSlotCount) return;
  if (auto* w = dynamic_cast<tables::frmInstantvalue*>(core::InstantForm[slot])) w->PVMSFlexGrid1_copy();
}
void CopyEventList(int slot) {
  // Nothing is copied when EventListOf gives no window for the slot.
  if (tables::frmEventlist* w = tables::EventListOf(static_cast<std::int16_t>(slot))) w->EventMSFlexGrid1_copy();
}
void CopyTotal(int totalSlot) {
  if (tables::frmAddition* w = tables::TotalFormOf(static_cast<std::int16_t>(totalSlot))) w->TotalMSFlexGrid1_copy();
}
void CopyCurData(int slot) {
  if (slot < 1 || slot > core::kSlotCount) return;
  if (auto* w = dynamic_cast<trendview::CurData*>(core::CurDataForm[slot])) w->MathMSFlexGrid1_copy();
}

bool FindFreeTotalSlot() { return tables::FindFreeTotalSlot(); }

namespace {
// The window of a freshly loaded totalizer slot: kept in the slot, a child
// of the main window, loaded, then shown.
void OpenTotalWindow() {
  auto* w = new tables::frmAddition();
  // The window goes into the record of CurTotalSlot, so the reader must have chosen that slot
  // before it calls this hook.
  core::TotalSlotRecArr[core::CurTotalSlot].TotalForm = w;
  if (core::MainForm) core::MainForm->AddChild(w);
  w->Form_Load();
  w->show();
}
void InstallTotalHooks() {
  // These hooks are installed before each read so that the reader can open the slot's window and
  // refresh the menus.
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

std::int16_t CsvExists(std::int16_t kind) { return exports::FuncCsvExists(kind); }
void KillCsv(std::int16_t kind) { exports::subKillCsv(kind); }
std::int16_t MeasToCsv(const QString& csvName, const QString& eventCsvName) {
  // The names reach the exporter as std::string through QString::toStdString, which converts them
  // to UTF-8.
  return exports::FuncMeasToCsv(csvName.toStdString(), eventCsvName.toStdString());
}
std::int16_t TotalToCsv(const QString& csvName) { return exports::FuncTotalToCsv(csvName.toStdString()); }

void GetPrinterSetting() { print::GetPrinterSetting(); }
void PrintTrend() { print::PrintCommand(core::MainForm); }
void ShowPrintPreview() {
  // These hooks let the preview disable the main window, stop the automatic FTP timer and restore
  // it. Each one does nothing when there is no main window.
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
void ShowFileCoupling() {
  frmMain* m = core::MainForm;
  // The two lambdas capture the main window as it was when the dialog was created; they stop the
  // automatic FTP timer and restore it.
  exports::frmFileCoupling dlg(
      m, [m] { if (m) m->AutoFTPTimer.SetEnabled(false); }, [m] { if (m) m->subAutoFtpTimerRestore(); });
  platform::ShowModal(dlg);
}
// Declared ahead because ShowRealSet calls it before its definition further down.
static void BindRealTime();
void ShowRealSet() {
  BindRealTime();
  realtime::ShowRealSet();
}
// The retrieval drives the main window through the link, filled anew for
// whichever main window is the running one.
namespace {
void LinkRetrieval() {
  frmMain* f = core::MainForm;
  ftp::MainWindowLink& l = ftp::Main();
  // With no main window the link is reset to empty, keeping only WriteLog, so the retrieval can
  // still log.
  if (!f) {
    l = ftp::MainWindowLink{};
    l.WriteLog = [](const QString& t) { subWriteLog(t); };
    return;
  }
  // The link already points at this window's timer, so it was filled for this window and nothing
  // is redone.
  if (l.AutoFTPTimer == &f->AutoFTPTimer) return;
  l.WriteLog = [](const QString& t) { subWriteLog(t); };
  l.SetLamp = [f](const QColor& c) { f->SetLamp(c); };
  l.Lamp = [f] { return f->LampColor(); };
  l.SetStatusText = [f](const QString& t) { f->lblAutoConnect->setText(t); };
  l.ShowCancel = [f](bool on) { f->cmdCancel->setVisible(on); };
  l.EnableCommMenus = [f](bool on) {
    f->mnuComm->menuAction()->setEnabled(on);
    f->mnuCommFTP->setEnabled(on);
    f->mnuCommRec->setEnabled(on);
  };
  l.TimerRestore = [f] { f->subAutoFtpTimerRestore(); };
  l.StopRequest = [f] { f->cmdCancel_Click(); };
  // Window and the two timer pointers are set last; AutoFTPTimer also serves as the marker checked
  // above.
  l.Window = f;
  l.AutoFTPTimer = &f->AutoFTPTimer;
  l.LampTimer = &f->LampTimer;
}
}  // namespace

void ShowFtpSetting() {
  LinkRetrieval();
  ftp::ShowFtpSetting(true);
}
void ShowRecord() {
  LinkRetrieval();
  ftp::ShowRecord();
}

// The engine drives the main window's serial port, socket and answer timer.
static void BindRealTime() {
  // The hooks are set on every call. The port, socket and timer pointers below are rebound only
  // when the running main window differs from the bound one.
  realtime::ShowRealTrendHook = realtime::ShowRealTrend;
  realtime::MenuStateSetHook = &shell::subMenuStateSet;
  realtime::AddChildHook = [](QWidget* w) {
    if (core::MainForm) core::MainForm->AddChild(w);
  };
  frmMain* m = core::MainForm;
  if (!m || realtime::msComm == &m->msComm) return;
  realtime::msComm = &m->msComm;
  realtime::winSock = &m->winSock;
  realtime::timerRealWait = &m->timerRealWait;
  realtime::SetRealMenuEnabled = [](bool on) {
    if (core::MainForm) core::MainForm->mnuCommRealTime->setEnabled(on);
  };
  // The chosen path is also written into the main window's common dialog as its FileName before it
  // is opened through MeasFileOpen.
  realtime::OpenMeasFile = [](const std::string& path) {
    const QString p = QString::fromStdString(path);
    if (core::MainForm) core::MainForm->dlgCommonDialog.FileName = p;
    MeasFileOpen(p);
  };
}
void RealTimeUnbind(const void* port) {
  // Only the main window that owns the bound port unbinds it. Real time is stopped before the
  // pointers are cleared, so the next BindRealTime binds afresh.
  if (realtime::msComm != port) return;
  realtime::subRealStop();
  realtime::msComm = nullptr;
  realtime::winSock = nullptr;
  realtime::timerRealWait = nullptr;
}
void RealConnectTick() {
  // Each timer tick binds first, so the handler works on the current main window's port and
  // timers.
  BindRealTime();
  realtime::timerRealConnect_Timer();
}
void RealScheduleTick() {
  BindRealTime();
  realtime::timerRealSchedule_Timer();
}
void RealWaitTick() {
  BindRealTime();
  realtime::timerRealWait_Timer();
}
void RealDispTick() {
  BindRealTime();
  realtime::timerRealDisp_Timer();
}
void InitSetRead() {
  // The register map is installed if missing, before the initial settings are read from it.
  reclink::InstallRegisterMapIfMissing();
  reclink::FuncInitSetRead();
}
void TileComWindowsVer() { reclink::subTileComWindowsVer(); }
void TileComWindowsHori() { reclink::subTileComWindowsHori(); }
void LinkPollTick() { reclink::Timer2_Timer(); }
void LinkWaitTick() { reclink::WaitTimer_Timer(); }

void AutoFtpTick() {
  // The scheduled retrieval runs only while FtpAuto is ready; LampTick has no such check.
  if (!TargetReady(Target::FtpAuto)) return;
  LinkRetrieval();
  ftp::AutoFTPTimer_Timer();
}
void LampTick() {
  LinkRetrieval();
  ftp::LampTimer_Timer();
}
void AutoFtpStopRequest() { ftp::cmdCancel_Click(); }

}  // namespace targets
}  // namespace shell
