#pragma once
// The main window's hand-overs to the subsystems its commands lead into. One
// function per target; each subsystem fills its functions in targets.cpp
// when it is built and marks its target ready. Until then a command whose
// target is not ready stays disabled in the menus and on the toolbar.
#include <QString>
#include <cstdint>

class QWidget;

namespace shell {

enum class Target {
  Loader,         // measurement-file open (FuncMeasFileOpen)
  TrendWindows,   // horizontal / vertical trend windows
  TrendTools,     // Edit and Time commands, cursor-range view
  Detail,         // detail dialog dlgSyousai
  CurData,        // between-cursor statistics window
  InstantValues,  // frmInstantvalue
  EventList,      // frmEventlist
  Reports,        // frmChohyoSelect / frmChohyoList
  Totalizer,      // totalizer slots, loaders and windows
  CsvExport,
  FileJoin,       // frmFileCoupling
  RangeSave,      // FuncMeasRangeSave / FuncAlarmRangeSave
  FlagWrite,      // subFFileWrite
  Print,
  Preview,        // frmPrintpreview
  RealTime,       // frmRealSet and the real-time timers
  Ftp,            // frmFTPsetting
  FtpAuto,        // frmRecord and the scheduled retrieval
  FileRegistry,   // frmGroupManager
  RecorderLink,   // register map, monitor windows
  Count
};

bool TargetReady(Target t);
void SetTargetReady(Target t, bool ready);

// The Edit and Time commands of the trend windows.
enum class TrendCommand {
  AcasolLeft, AcasolRight, BcasolLeft, BcasolRight, CurJump1, CurJump2, KaxsoruDel,
  CurJumpHago, CurJumpHlate, CurJumpDago, CurJumpDlate, Mark, MarkDel,
  TimeAll, TimeIn, TimeOut, CursorChange
};

namespace targets {

// Record files.
std::int16_t MeasFileOpen(const QString& path);  // 1 refused before loading, 0 a loader ran
std::int16_t MeasRangeSave(const QString& path);   // 0 done
std::int16_t AlarmRangeSave(const QString& path);  // 0 done
bool FFileWrite();                                  // the current slot's flag file

// Trend windows (the slot's window is also in DisplayRecArr[slot].TrendForm).
QWidget* CreateTrendWindow(int slot, const QString& caption);
QWidget* TrendWindowOf(int slot);
void CloseTrendWindow(int slot);
void TrendDraw(int slot, int scaleRedraw, int scaleIndex);  // clears the plot and frame first
void TrendRedrawAll();
void ScaleArrange();
void ScaleChInit(int mode);
void TrendResize();      // horizontal window of the current slot
void TrendResizeVer();   // vertical window of the current slot
void SelectFirstViewTabs(int slot);  // after a rebuild of the slot's trend window
void RunTrendCommand(TrendCommand c);
void BetweenCursorView();
void ShowDetailDialog(const QString& caption);

// View windows of a slot (the window takes its slot from CurFileNo).
QWidget* CreateInstantWindow();
QWidget* CreateEventListWindow();
QWidget* CreateCurDataWindow();
void ShowReportSelect();
QWidget* ReportWindow();        // frmChohyoList while ChohyoListOpen
QWidget* RealTrendWindow();     // frmRealTrend while RealTrendOpen
QWidget* RealInstantWindow();   // frmRealInstant while RealInstantOpen
void CopyInstant(int slot);
void CopyEventList(int slot);
void CopyCurData(int slot);
void CopyTotal(int totalSlot);

// Totalizer files.
bool FindFreeTotalSlot();
void ReadTotalFileBin();
void ReadTotalFileText();

// CSV export (kind 1 the current measurement slot, 2 the current totalizer slot).
std::int16_t CsvExists(std::int16_t kind);
void KillCsv(std::int16_t kind);
std::int16_t MeasToCsv(const QString& csvName, const QString& eventCsvName);  // 1 failed
std::int16_t TotalToCsv(const QString& csvName);                              // 1 failed

// Printing and the other windows.
void GetPrinterSetting();
void PrintTrend();  // from the saved view range to the printed pages and back
void ShowPrintPreview();
void ShowFileCoupling();
void ShowRealSet();
void ShowFtpSetting();
void ShowRecord();
void ShowGroupManager();

// Recorder link and real time.
void InitSetRead();
void TileComWindowsVer();
void TileComWindowsHori();
void RealConnectTick();
void RealScheduleTick();
void RealWaitTick();
void RealDispTick();
void RealTimeUnbind(const void* port);  // the main window that owned the port goes
void LinkPollTick();   // Timer2
void LinkWaitTick();   // WaitTimer

// Scheduled retrieval.
void AutoFtpTick();        // AutoFTPTimer
void LampTick();           // LampTimer
void AutoFtpStopRequest();  // raised by the main window's stop button

}  // namespace targets
}  // namespace shell
