// Shut-down: placement, log line, end; the exit wait window while a retrieval
// runs.
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "core/state.h"
#include "core/uitext.h"
#include "platform/codepage.h"
#include "platform/userstore.h"
#include "shell/frmwait.h"
#include "shell/shell_fixture.h"

namespace shelltest {
namespace {

// Exiting from the File menu while the window is shown must store the window's placement under
// "Settings" and add exactly one log line. Width and top are read before the exit, so the stored
// values must equal the window's geometry at that moment.
TEST_F(ShellTest, ExitWritesPlacementAndLogLineThenEnds) {
  shell::frmMain& f = Start();
  f.show();
  const double width = f.Width(), top = f.Top();
  f.mnuFileExit_Click();
  EXPECT_EQ(ends, 1);
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_TRUE(platform::GetSetting("Settings", "MainLeft").has_value());
  EXPECT_EQ(platform::GetSetting("Settings", "MainWidth")->toDouble(), width);
  EXPECT_EQ(platform::GetSetting("Settings", "MainTop")->toDouble(), top);
}

// When the window is minimized, closing still logs one line and ends the program, but no placement
// is written, so a later start uses the placement stored earlier.
TEST_F(ShellTest, ExitWhileMinimizedKeepsTheStoredPlacement) {
  shell::frmMain& f = Start();
  f.showMinimized();
  f.close();
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(platform::GetSetting("Settings", "MainLeft").has_value());
  EXPECT_EQ(LogLines().size(), 1u);
}

TEST_F(ShellTest, ExitWhileRetrievalRunsWaitsAndCancelReturnsAWorkingWindow) {
  shell::frmMain& f = Start();
  f.show();
  f.AddChild(new QWidget)->show();
  core::AutoFtpBusy = true;
  // While AutoFtpBusy is set, close() returns false: the main window is disabled behind the wait
  // window and the fixture's ends counter stays at 0.
  EXPECT_FALSE(f.close());
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(f.mdiArea()->subWindowList().isEmpty());  // the child windows closed first
  shell::frmWait* w = f.WaitForm();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(f.isEnabled());
  EXPECT_EQ(w->cmdCancel->text(), core::UiText(10953));
  // Still busy: the wait window's timer does nothing.
  w->Timer1_Timer();
  EXPECT_EQ(ends, 0);

  w->cmdCancel->click();
  // Cancel leaves the wait window waiting for deferred deletion. Flushing those posted events lets
  // it be destroyed, so WaitForm() can return null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(f.WaitForm(), nullptr);
  EXPECT_TRUE(f.isEnabled());
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(LogLines().empty());
  // The main window works: another exit asks again.
  EXPECT_FALSE(f.close());
  ASSERT_NE(f.WaitForm(), nullptr);
}

// Closing the wait window by its close box must give the same result as Cancel: the main window is
// enabled again and the program keeps running.
TEST_F(ShellTest, ClosingTheWaitWindowByItsCloseBoxActsAsCancel) {
  shell::frmMain& f = Start();
  f.show();
  core::AutoFtpBusy = true;
  f.close();
  ASSERT_NE(f.WaitForm(), nullptr);
  f.WaitForm()->close();
  EXPECT_TRUE(f.isEnabled());
  EXPECT_EQ(ends, 0);
}

TEST_F(ShellTest, WaitWindowEndsTheProgramOnceTheRetrievalStops) {
  shell::frmMain& f = Start();
  f.show();
  core::AutoFtpBusy = true;
  f.close();
  shell::frmWait* w = f.WaitForm();
  ASSERT_NE(w, nullptr);
  // The End button only asks for a stop and shows UI text 10806. The program ends on the first
  // timer tick after AutoFtpBusy clears, and that tick writes the single log line.
  w->cmdEnd->click();  // asks the retrieval to stop
  EXPECT_EQ(f.lblAutoConnect->text(), core::UiText(10806));
  EXPECT_EQ(ends, 0);
  core::AutoFtpBusy = false;
  w->Timer1_Timer();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(LogLines().size(), 1u);
}

}  // namespace
}  // namespace shelltest
