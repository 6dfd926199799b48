// The three menu states, the toolbar, and the commands whose subsystems are
// not built yet.
#include <QAction>
#include <QMenu>
#include <QToolBar>

#include "platform/statusbar.h"
#include <set>

#include "core/state.h"
#include "shell/shell_fixture.h"
#include "shell/targets.h"

namespace shelltest {
namespace {

// Scans button slots 1 to 42 and skips those with an empty key, so only configured buttons whose
// action is enabled end up in the set.
std::set<int> EnabledButtons(shell::frmMain& f) {
  std::set<int> on;
  for (int no = 1; no <= 42; ++no)
    if (!f.Buttons[no].key.isEmpty() && f.Buttons[no].action->isEnabled()) on.insert(no);
  return on;
}

// One flag for each menu item or group that the menu states switch, plus the exact set of button
// numbers that must be enabled.
struct Expect {
  bool close, change, saveas, saveDisp, print, preview, edit, time, viewd, window, windowViews, marks;
  std::set<int> buttons;
};

// Each flag is compared with its widget. The button set must match exactly, so an extra enabled
// button fails as surely as a missing one.
void Check(shell::frmMain& f, const Expect& e) {
  EXPECT_EQ(f.mnuFileClose->isEnabled(), e.close);
  EXPECT_EQ(f.mnuFileChange->isEnabled(), e.change);
  EXPECT_EQ(f.mnuFileSaveas->isEnabled(), e.saveas);
  EXPECT_EQ(f.mnuFileSaveDispSet->isEnabled(), e.saveDisp);
  EXPECT_EQ(f.mnuFilePrint->isEnabled(), e.print);
  EXPECT_EQ(f.mnuFileV->isEnabled(), e.preview);
  EXPECT_EQ(f.mnuEdit->menuAction()->isEnabled(), e.edit);
  EXPECT_EQ(f.mnuTime->menuAction()->isEnabled(), e.time);
  EXPECT_EQ(f.mnuViewd->isEnabled(), e.viewd);
  EXPECT_EQ(f.mnuWindow->menuAction()->isEnabled(), e.window);
  for (QAction* a : {f.mnuWindowMoment, f.mnuWindowAramu, f.mnuWindowBetweenC, f.mnuWindowChohyo})
    EXPECT_EQ(a->isEnabled(), e.windowViews);
  for (QAction* a : {f.mnuViewAlarm, f.mnuViewMessage, f.mnuViewFlag}) EXPECT_EQ(a->isEnabled(), e.marks);
  EXPECT_EQ(EnabledButtons(f), e.buttons);
  // Never touched by the states.
  for (QAction* a : {f.mnuFileOpen, f.mnuFileAdditionView, f.mnuFileFileCoupling, f.mnuFileExit, f.mnuHelpAbout,
                     f.mnuWindowCascade, f.mnuWindowTileVertical, f.mnuWindowTileHorizontal})
    EXPECT_TRUE(a->isEnabled());
}

// With no file open, the Window menu itself is off but its four view items stay on. Only buttons
// 1, 2 and 25 are enabled.
const Expect kNoFile{false, false, false, false, false, false, false, false, false, false, true, false, {1, 2, 25}};
// A measurement file enables every item and 24 buttons.
const Expect kMeas{true, true, true, true, true, true, true, true, true, true, true, true,
                   {1, 2, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 22, 23, 25, 27, 28, 29, 30, 39, 40, 41, 42}};
// With only a totalizer open, Close, Change and the Window menu are on. The window views, marks
// and saving stay off, and buttons 22 and 23 join 1, 2 and 25.
const Expect kTotal{true, true, false, false, false, false, false, false, false, true, false, false, {1, 2, 22, 23, 25}};

TEST_F(ShellTest, MenuStatesFollowTheOpenWindows) {
  // Marking every target ready lets the open-window counts alone decide the states.
  // subMenuStateSet() must be called after each count change, because the counts are not watched.
  AllTargetsReady(true);
  shell::frmMain& f = Start();
  {
    SCOPED_TRACE("no file");
    Check(f, kNoFile);
  }
  // MeasOpenCount = 1 selects UiMode 1. Adding a totalizer on top still gives the measurement
  // state, so measurement takes precedence.
  core::MeasOpenCount = 1;
  f.subMenuStateSet();
  {
    SCOPED_TRACE("measurement");
    EXPECT_EQ(shell::UiMode, 1);
    Check(f, kMeas);
  }
  core::TotalOpenCount = 1;
  f.subMenuStateSet();
  {
    SCOPED_TRACE("measurement and totalizer");
    Check(f, kMeas);
  }
  core::MeasOpenCount = 0;
  f.subMenuStateSet();
  {
    SCOPED_TRACE("totalizer only");
    EXPECT_EQ(shell::UiMode, 2);
    Check(f, kTotal);
  }
  // A real-time trend alone gives the totalizer state, except that Change stays disabled.
  core::TotalOpenCount = 0;
  core::RealTrendOpen = true;
  f.subMenuStateSet();
  {
    SCOPED_TRACE("real-time trend only");
    Expect e = kTotal;
    e.change = false;
    Check(f, e);
  }
}

// The loop runs through no file (0), measurement (1) and totalizer (2) by turning the comparisons
// into counts of 0 or 1. In each state the communication menu stays hidden and the listed buttons
// stay disabled.
TEST_F(ShellTest, HiddenCommunicationMenuAndButtonsNeverEnabled) {
  AllTargetsReady(true);
  shell::frmMain& f = Start();
  for (int state = 0; state < 3; ++state) {
    core::MeasOpenCount = state == 1;
    core::TotalOpenCount = state == 2;
    f.subMenuStateSet();
    EXPECT_FALSE(f.mnuComunication->menuAction()->isVisible());
    for (int no : {3, 12, 18, 19, 20, 21, 32, 33, 34, 36, 37, 38}) EXPECT_FALSE(f.Buttons[no].action->isEnabled()) << no;
  }
  // Keys are compared as exact strings, spaces included.
  EXPECT_EQ(f.Buttons[36].key, "ComSet");
  EXPECT_EQ(f.Buttons[23].key, "Right and left");
}

// Only the loader target is ready here, so even in the measurement state just buttons 1, 22, 23
// and 25 come on, and the commands listed in the loop stay disabled.
TEST_F(ShellTest, CommandsOfSubsystemsNotBuiltStayDisabled) {
  shell::SetTargetReady(shell::Target::Loader, true);
  shell::frmMain& f = Start();
  core::MeasOpenCount = 1;
  f.subMenuStateSet();
  // Built here: close, window arrangement, marks, version, open.
  EXPECT_TRUE(f.mnuFileClose->isEnabled());
  EXPECT_TRUE(f.mnuViewAlarm->isEnabled());
  EXPECT_TRUE(f.mnuFileOpen->isEnabled());
  EXPECT_EQ(EnabledButtons(f), (std::set<int>{1, 22, 23, 25}));
  for (QAction* a : {f.mnuFileAdditionView, f.mnuFileChange, f.mnuFileSaveas, f.mnuFileSaveDispSet, f.mnuFilePrint,
                     f.mnuFileV, f.mnuFileFileCoupling, f.mnuCommRealTime, f.mnuCommFTP, f.mnuCommRec,
                     f.mnuEditMark, f.mnuTimeAll, f.mnuBetweenC, f.mnuViewd, f.mnuWindowMoment, f.mnuWindowAramu,
                     f.mnuWindowBetweenC, f.mnuWindowChohyo})
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
}

// The toolbar handler is called directly, but the status bar item goes through trigger(). In both
// cases the check mark must end up matching whether the bar is visible.
TEST_F(ShellTest, ToolbarAndStatusBarToggle) {
  shell::frmMain& f = Start();
  f.mnuViewToolbar_Click();
  EXPECT_TRUE(f.tbToolBar->isHidden());
  EXPECT_FALSE(f.mnuViewToolbar->isChecked());
  f.mnuViewToolbar_Click();
  EXPECT_FALSE(f.tbToolBar->isHidden());
  EXPECT_TRUE(f.mnuViewToolbar->isChecked());
  // Clicked through the menu, where the item toggles its own mark first.
  f.mnuViewStatusBar->trigger();
  EXPECT_TRUE(f.sbStatusBar->isHidden());
  EXPECT_FALSE(f.mnuViewStatusBar->isChecked());
  f.mnuViewStatusBar->trigger();
  EXPECT_FALSE(f.sbStatusBar->isHidden());
  EXPECT_TRUE(f.mnuViewStatusBar->isChecked());
}

// Keys are matched case-sensitively. "Version" shows one message box whose text ends with the
// version "0.1.0", and `shown` records it.
TEST_F(ShellTest, ToolbarKeysAreMatchedExactly) {
  shell::frmMain& f = Start();
  f.tbToolBar_ButtonClick("version");  // wrong case: nothing
  EXPECT_TRUE(shown.empty());
  f.tbToolBar_ButtonClick("Version");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].endsWith("0.1.0"));
}

}  // namespace
}  // namespace shelltest
