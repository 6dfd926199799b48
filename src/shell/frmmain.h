#pragma once
// The main window: the MDI frame with the menus, the toolbar, the status bar,
// the retrieval status area and the timers the other subsystems drive.
#include <QColor>
#include <QString>
#include <array>
#include <functional>

#include "platform/commport.h"
#include "platform/mdiframe.h"
#include "platform/tcpclient.h"
#include "platform/vbtimer.h"

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;

namespace platform { class DateTimeStatusBar; }

namespace shell {

class frmWait;

// The common dialog of the main window: its file name carries the chosen path
// to the loaders.
struct CommonDialog {
  QString FileName;
};

// One toolbar button: its key and the action that stands for it (a separator
// has an empty key).
struct ToolButton {
  QString key;
  QAction* action = nullptr;
};

// The state last applied to the menus (0 no file, 1 measurement, 2 totalizer).
inline std::int16_t UiMode = 5;

// Ends the program (the original's End). Tests replace it.
void SetEndHandlerForTest(std::function<void()> handler);
void EndProgram();

class frmMain : public platform::MdiFrame {
 public:
  frmMain();
  ~frmMain() override;

  // Start-up, shut-down.
  void MDIForm_Load();
  void mnuFileExit_Click();

  // Public operations for the other subsystems.
  void FileSelect();
  void subMenuStateSet();
  void subMenuNoFile();
  void subMenuMeasFile();
  void subMenuTotalFile();
  void subAutoFtpTimerRestore();
  void subTileFileWindowsHori();
  void subTileFileWindowsVer();
  void cmdCancel_Click();  // the retrieval's stop button

  // Toolbar.
  void tbToolBar_ButtonClick(const QString& key);

  // File menu.
  void mnuFileOpen_Click();
  void mnuFileAdditionView_Click();
  void mnuFileClose_Click();
  void mnuFileChange_Click();
  void mnuFileSaveas_Click();
  void mnuFileSaveDispSet_Click();
  void mnuFileFileCoupling_Click();
  void mnuFilePrint_Click();
  void mnuFileV_Click();
  // Communication menu.
  void mnuCommRealTime_Click();
  void mnuCommFTP_Click();
  void mnuCommRec_Click();
  // The recorder link's communication menu (hidden; linkhost.cpp).
  void mnuRealTime_Click();
  void mnuComunicationFileRead_Click();
  void mnuComunicationStart_Click();
  void mnuComunicationEnd_Click();
  void mnuComunicationSetting_Click();
  void mnuWindowTrando_Click();
  void mnuWindowMomentMonitor();  // Window > instant values in monitor views
  void mnuWindowAllmoment_Click();
  void mnuWindowBarGrafu_Click();
  // Time menu (between cursors) and View menu.
  void mnuBetweenC_Click();
  void mnuViewd_Click();
  void mnuViewToolbar_Click();
  void mnuViewStatusBar_Click();
  void mnuViewAlarm_Click();
  void mnuViewMessage_Click();
  void mnuViewFlag_Click();
  void mnuViewday_Click(int format);  // mnuViewdaysub1..5
  void mnuViewTrendVer_Click();
  void mnuViewTrendHori_Click();
  void mnuViewScale_Click(int count);  // mnuView1Scale..mnuView3Scale
  // Window menu.
  void mnuWindowCascade_Click();
  void mnuWindowTileVertical_Click();
  void mnuWindowTileHorizontal_Click();
  void mnuWindowMoment_Click();
  void mnuWindowAramu_Click();
  void mnuWindowBetweenC_Click();
  void mnuWindowChohyo_Click();
  // Help and the popup copy commands.
  void mnuHelpAbout_Click();
  void mnuCopyPVti_Click();
  void mnuCopyEventTi_Click();
  void mnuCopyTotalTi_Click();
  void mnuCopyMathTi_Click();

  void MDIForm_Activate();

  // Menu bar.
  QMenu* mnuFile = nullptr;
  QAction *mnuFileOpen, *mnuFileAdditionView, *mnuFileClose, *mnuFileChange, *mnuFileSaveas, *mnuFileSaveDispSet,
      *mnuFileFileCoupling, *mnuFilePrint, *mnuFileV, *mnuFileExit;
  QMenu* mnuComm = nullptr;
  QAction *mnuCommRealTime, *mnuCommFTP, *mnuCommRec;
  QMenu* mnuComunication = nullptr;  // hidden: not part of the system
  QAction *mnuRealTime, *mnuComunicationFileRead, *mnuComunicationStart, *mnuComunicationEnd,
      *mnuComunicationSetting;
  QMenu* mnuEdit = nullptr;
  QAction *mnuEditAcasolLeft, *mnuEditAcasolRight, *mnuEditBcasolLeft, *mnuEditBcasolRight, *mnuEditCurJump1,
      *mnuEditCurJump2, *mnuEditKaxsoruDel, *mnuEditCurJumpHago, *mnuEditCurJumpHlate, *mnuEditCurJumpDago,
      *mnuEditCurJumpDlate, *mnuEditMark, *mnuEditMarkDel;
  QMenu* mnuTime = nullptr;
  QAction *mnuTimeAll, *mnuTimeI, *mnuTimeO, *mnuBetweenC;
  QMenu* mnuView = nullptr;
  QAction *mnuViewd, *mnuViewToolbar, *mnuViewStatusBar, *mnuViewAlarm, *mnuViewMessage, *mnuViewFlag;
  QMenu* mnuViewday = nullptr;
  std::array<QAction*, 6> mnuViewdaysub{};  // 1..5
  QMenu* mnuViewTrend = nullptr;
  QAction *mnuViewTrendVer, *mnuViewTrendHori;
  QMenu* mnuViewScale = nullptr;
  QAction *mnuView1Scale, *mnuView2Scale, *mnuView3Scale;
  QMenu* mnuWindow = nullptr;
  QAction *mnuWindowCascade, *mnuWindowTileVertical, *mnuWindowTileHorizontal, *mnuWindowMoment, *mnuWindowAramu,
      *mnuWindowBetweenC, *mnuWindowChohyo, *mnuWindowRealTimeDigital;
  QAction *mnuWindowTrando, *mnuWindowAllmoment, *mnuWindowBarGrafu;  // hidden: the monitor's windows
  QMenu* mnuHelp = nullptr;
  QAction* mnuHelpAbout;
  // Popup menus.
  QMenu *mnuCursor, *mnuCopyPV, *mnuCopyEvent, *mnuCopyTotal, *mnuCopyMath;
  QAction *mnuCursorChange, *mnuCopyPVti, *mnuCopyEventTi, *mnuCopyTotalTi, *mnuCopyMathTi;

  // Toolbar: buttons 1..42 (element 0 unused).
  QToolBar* tbToolBar = nullptr;
  std::array<ToolButton, 43> Buttons{};
  platform::DateTimeStatusBar* sbStatusBar = nullptr;

  // Retrieval status area.
  QPushButton* cmdCancel = nullptr;
  QLabel* lblAutoConnect = nullptr;
  QLabel* picCommStatus0 = nullptr;  // the lamp, picCommStatus(0)
  void SetLamp(const QColor& c);
  QColor LampColor() const { return lamp_; }

  CommonDialog dlgCommonDialog;
  CommonDialog dlgSave;

  // Timers (design values as the window is created).
  platform::VbTimer AutoFTPTimer{1, false};
  platform::VbTimer LampTimer{2500, false};
  platform::VbTimer timerRealConnect{50, true};
  platform::VbTimer timerRealSchedule{100, true};
  platform::VbTimer timerRealWait{5000, false};
  platform::VbTimer timerRealDisp{1000, true};
  platform::VbTimer Timer2{100, false};
  // The serial port and the socket of the real-time engine.
  platform::CommPort msComm;
  platform::TcpClient winSock;
  platform::VbTimer WaitTimer{0, false};

  frmWait* WaitForm() const { return wait_; }

 protected:
  void Unload(bool& cancel) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void BuildMenus();
  void BuildToolbar();
  void BuildStatusArea();
  void SetCaptions();
  void ApplyPlacement();
  void CheckAutoFtpSettings();
  void SetButtons(std::initializer_list<int> enabled);
  void ApplyTargetReadiness();
  void ViewMarkToggle(QAction* item, bool& flag);
  void TrendDirection(bool horizontal);
  void RebuildWindowList();
  int SlotOfWindow(QWidget* w) const;
  QList<QWidget*> FileWindowsInTileOrder() const;
  // One window under the other (rows) or side by side.
  void TileFileWindows(bool rows);
  void ViewWindowOpen(bool inUseTest, bool& isOpen, QWidget*& form, QWidget* (*create)());

  QColor lamp_;
  bool activateBusy_ = false;  // ActivateBusy
  frmWait* wait_ = nullptr;
  QAction* windowListSeparator_ = nullptr;
  QList<QAction*> windowListActions_;
};

// Connects the measurement-file loader to this window (slot choice, trend
// window after a load); done by the load handler.
void InstallLoaderHooks();

// Makes the window the recorder link's host (null: none).
void InstallLinkHost(frmMain* m);

// The main window's operations for the rest of the program; they do nothing
// when no main window exists (tools, tests of other parts).
void FileSelect();
void subMenuStateSet();
void subAutoFtpTimerRestore();

}  // namespace shell
