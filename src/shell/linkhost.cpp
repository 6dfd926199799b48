// The main window as the recorder link's host, and the commands of its
// (hidden) communication menu.
#include <QAction>
#include <QMenu>
#include <QMdiSubWindow>

#include "core/state.h"
#include "link/dlgcomsetting.h"
#include "link/fileread.h"
#include "link/host.h"
#include "link/livewindows.h"
#include "core/loadhooks.h"
#include "link/session.h"
#include "shell/frmmain.h"
#include "shell/targets.h"

namespace shell {
namespace {

// Adapts frmMain to reclink::Host. Through it the link drives Timer2, WaitTimer, the communication
// menu items, the toolbar buttons, the MDI frame and the serial port. It keeps a raw pointer, so
// the window must outlive the host.
class MainLinkHost : public reclink::Host {
 public:
  explicit MainLinkHost(frmMain* m) : m_(m) {}
  void SetTimer2(bool on) override { m_->Timer2.SetEnabled(on); }
  bool Timer2On() const override { return m_->Timer2.Enabled(); }
  void StartWaitTimer() override {
    // WaitTimer is declared with interval 0; the link's wait always runs at 100 ms.
    m_->WaitTimer.SetInterval(100);
    m_->WaitTimer.SetEnabled(true);
  }
  // Maps a link menu id to its action. File and Window give the menu's own action, so the whole
  // menu is switched at once.
  QAction* Item(reclink::Menu menu) const {
    using M = reclink::Menu;
    switch (menu) {
      case M::Start: return m_->mnuComunicationStart;
      case M::End: return m_->mnuComunicationEnd;
      case M::File: return m_->mnuFile->menuAction();
      case M::FileRead: return m_->mnuComunicationFileRead;
      case M::RealTime: return m_->mnuRealTime;
      case M::Setting: return m_->mnuComunicationSetting;
      case M::Window: return m_->mnuWindow->menuAction();
    }
    return nullptr;
  }
  void SetMenuEnabled(reclink::Menu menu, bool on) override { Item(menu)->setEnabled(on); }
  bool MenuEnabled(reclink::Menu menu) const override { return Item(menu)->isEnabled(); }
  bool MonitorModeChecked() const override { return m_->mnuRealTime->isChecked(); }
  // Only buttons 1..42 that exist are touched; element 0 and separators (empty key) are left
  // alone.
  void SetButtonEnabled(int index, bool on) override {
    if (index >= 1 && index <= 42 && m_->Buttons[index].action && !m_->Buttons[index].key.isEmpty())
      m_->Buttons[index].action->setEnabled(on);
  }
  // Unlike the setter, this does not test the key, so a separator that has an action still reports
  // its state.
  bool ButtonEnabled(int index) const override {
    return index >= 1 && index <= 42 && m_->Buttons[index].action && m_->Buttons[index].action->isEnabled();
  }
  void AddChild(QWidget* w) override {
    // A widget is added to the MDI frame only once; one already in a subwindow is just shown
    // again.
    if (!m_->ChildFrameOf(w)) m_->AddChild(w);
    w->show();
  }
  QWidget* Window() const override { return m_; }
  platform::MdiFrame* Frame() const override { return m_; }
  platform::CommPort& Port() override { return m_->msComm; }

 private:
  frmMain* m_;
};

}  // namespace

void InstallLinkHost(frmMain* m) {
  // There is only one host at a time: the previous one is deleted before the new one is made. A
  // null window removes the host and clears the monitor-window close hook.
  static MainLinkHost* host = nullptr;
  delete host;
  host = m ? new MainLinkHost(m) : nullptr;
  reclink::SetHost(host);
  core::CloseMonitorWindowsHook = m ? &reclink::UnloadComWindows : nullptr;
}

void frmMain::mnuWindowTrando_Click() { reclink::mnuWindowTrando_Click(); }
void frmMain::mnuWindowAllmoment_Click() { reclink::mnuWindowAllmoment_Click(); }
void frmMain::mnuWindowBarGrafu_Click() { reclink::mnuWindowBarGrafu_Click(); }
void frmMain::mnuWindowMomentMonitor() { reclink::ShowComInstant(); }

// Monitor and file-read work as exclusive choices; picking either one enables Start and toolbar
// button 35.
void frmMain::mnuRealTime_Click() {
  mnuRealTime->setChecked(true);
  mnuComunicationFileRead->setChecked(false);
  mnuComunicationStart->setEnabled(true);
  if (Buttons[35].action) Buttons[35].action->setEnabled(true);
}

void frmMain::mnuComunicationFileRead_Click() {
  mnuComunicationFileRead->setChecked(true);
  mnuRealTime->setChecked(false);
  mnuComunicationStart->setEnabled(true);
  if (Buttons[35].action) Buttons[35].action->setEnabled(true);
}

void frmMain::mnuComunicationStart_Click() {
  mnuComunicationStart->setEnabled(false);
  mnuComunicationEnd->setEnabled(true);
  Buttons[36].action->setEnabled(true);
  Buttons[35].action->setEnabled(false);
  // Start and End are switched before this check, so with neither mode checked the menus change
  // but no session begins.
  const bool monitor = mnuRealTime->isChecked();
  if (!monitor && !mnuComunicationFileRead->isChecked()) return;
  // Starting a session closes every open trend and totalizer window, then resets both open counts
  // and puts the menus into the no-file state.
  for (int n = 1; n <= core::kUserSlots; ++n)
    if (core::FileRecArr[n].InUse) targets::CloseTrendWindow(n);
  for (int n = 1; n <= core::kTotalSlots; ++n)
    if (core::TotalSlotRecArr[n].InUse == 1 && core::TotalSlotRecArr[n].TotalForm) {
      // A totalizer form inside an MDI subwindow is closed through its frame, so the subwindow
      // goes with it.
      if (QMdiSubWindow* sub = ChildFrameOf(core::TotalSlotRecArr[n].TotalForm)) sub->close();
      else core::TotalSlotRecArr[n].TotalForm->close();
    }
  core::MeasOpenCount = 0;
  core::TotalOpenCount = 0;
  subMenuNoFile();
  Buttons[1].action->setEnabled(false);
  Buttons[34].action->setEnabled(false);
  // While a session runs, file access, the other mode and the settings stay locked.
  mnuFile->menuAction()->setEnabled(false);
  (monitor ? mnuComunicationFileRead : mnuRealTime)->setEnabled(false);
  mnuComunicationSetting->setEnabled(false);
  if (monitor) reclink::subComMonitorStart();
  else reclink::subComFileReadStart();
}

void frmMain::mnuComunicationEnd_Click() { reclink::subComSessionEnd(); }

void frmMain::mnuComunicationSetting_Click() { reclink::ShowComSetting(); }

}  // namespace shell
