// Slot choice, view and window commands, Save As, the totalizer open and the
// retrieval timer restore.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <array>
#include <filesystem>

#include "core/startup.h"
#include "core/state.h"
#include "core/uitext.h"
#include "platform/msgbox.h"
#include "shell/shell_fixture.h"
#include "shell/targets.h"

namespace shelltest {
namespace {

// FileSelect hands out the lowest slot from 1 to 16 that is not in use. Slot 17 is marked in use
// partway through to show it neither blocks nor shifts that search, and it is still chosen once 1
// to 16 are all taken.
TEST_F(ShellTest, FileSelectTakesTheFirstFreeSlot) {
  shell::frmMain& f = Start();
  f.FileSelect();
  EXPECT_EQ(core::CurFileNo, 1);
  for (int n : {1, 2, 4}) core::FileRecArr[n].InUse = true;
  f.FileSelect();
  EXPECT_EQ(core::CurFileNo, 3);
  core::FileRecArr[3].InUse = true;
  core::FileRecArr[17].InUse = true;  // the recorder link's slot plays no part
  f.FileSelect();
  EXPECT_EQ(core::CurFileNo, 5);
  // With 1 to 16 in use the choice falls to 17, even though 17 is itself still marked in use from
  // the step before.
  for (int n = 1; n <= 16; ++n) core::FileRecArr[n].InUse = true;
  f.FileSelect();
  EXPECT_EQ(core::CurFileNo, 17);
}

// While slot 2 is free, each of the three view commands shows 11176. Once the slot is in use and
// all three of its windows are flagged open, each shows 11175 instead, so every command gives
// exactly one message.
TEST_F(ShellTest, ViewCommandsRefuseAFreeSlotAndASecondWindow) {
  shell::frmMain& f = Start();
  core::CurFileNo = 2;
  f.mnuWindowMoment_Click();
  f.mnuWindowAramu_Click();
  f.mnuWindowBetweenC_Click();
  EXPECT_EQ(shown, (std::vector<QString>(3, core::UiText(11176))));
  shown.clear();
  core::FileRecArr[2].InUse = true;
  core::InstantOpen[2] = core::EventListOpen[2] = core::CurDataOpen[2] = true;
  f.mnuWindowMoment_Click();
  f.mnuWindowAramu_Click();
  f.mnuWindowBetweenC_Click();
  EXPECT_EQ(shown, (std::vector<QString>(3, core::UiText(11175))));
}

// The active child frame holds slot 2's instant form, so changing to three scales must leave
// CurFileNo at 2 and move the check mark from the one-scale item to the three-scale item.
TEST_F(ShellTest, ScaleCountChangeLeavesTheActiveWindowsSlotCurrent) {
  shell::frmMain& f = Start();
  f.show();
  for (int n : {1, 2, 3}) core::FileRecArr[n].InUse = true;
  auto* view = new QWidget;
  core::InstantForm[2] = view;
  core::InstantOpen[2] = true;
  f.mdiArea()->setActiveSubWindow(f.AddChild(view));
  view->show();
  f.mdiArea()->setActiveSubWindow(f.ChildFrameOf(view));
  core::CurFileNo = 2;
  f.mnuViewScale_Click(3);
  EXPECT_EQ(core::ScalesSetting, 3);
  EXPECT_EQ(core::CurFileNo, 2);
  EXPECT_TRUE(f.mnuView3Scale->isChecked());
  EXPECT_FALSE(f.mnuView1Scale->isChecked());
}

// Three plain windows as the instant values, list and statistics of slot 1.
std::array<QWidget*, 3> OpenThreeViews(shell::frmMain& f) {
  // Each view gets its own child frame through AddChild and is shown before it is registered. The
  // in-use flag and the three open flags then make all three count as slot 1's open windows.
  core::FileRecArr[1].InUse = true;
  std::array<QWidget*, 3> views;
  for (QWidget*& w : views) {
    w = new QWidget;
    f.AddChild(w)->show();
  }
  core::InstantForm[1] = views[0];
  core::EventListForm[1] = views[1];
  core::CurDataForm[1] = views[2];
  core::InstantOpen[1] = core::EventListOpen[1] = core::CurDataOpen[1] = true;
  return views;
}

TEST_F(ShellTest, TileHorizontalGivesEachWindowAnEqualRow) {
  shell::frmMain& f = Start();
  f.show();
  const std::array<QWidget*, 3> views = OpenThreeViews(f);
  f.mnuWindowTileHorizontal_Click();
  // With a viewport 600 pixels high, h is 200: frame i should start at 200 times i and be 200
  // high, within a pixel for rounding, and span the full width.
  const double h = f.mdiArea()->viewport()->height() / 3.0;
  for (int i = 0; i < 3; ++i) {
    QRect g = f.ChildFrameOf(views[i])->geometry();
    EXPECT_NEAR(g.top(), i * h, 1) << i;
    EXPECT_NEAR(g.height(), h, 1) << i;
    EXPECT_EQ(g.width(), f.mdiArea()->viewport()->width());
  }
}

TEST_F(ShellTest, TilesAfterAWindowThatOutgrowsItsRow) {
  shell::frmMain& f = Start();
  f.show();
  const std::array<QWidget*, 3> views = OpenThreeViews(f);
  const int area = f.mdiArea()->viewport()->height();
  // The first window cannot be made lower than part of the area: the two
  // after it share the room it leaves, unless that is under half a row.
  for (double least : {0.6, 0.8}) {
    SCOPED_TRACE(least);
    // The minimum height is set on the child frame rather than the view, so the tiling has to
    // honour it for the first row.
    f.ChildFrameOf(views[0])->setMinimumHeight(static_cast<int>(least * area));
    f.mnuWindowTileHorizontal_Click();
    const QRect first = f.ChildFrameOf(views[0])->geometry();
    ASSERT_GT(first.height(), area / 3);
    // In a 600-pixel area, 0.6 makes the first frame at least 360 high and leaves 240, so 120
    // each, which is over half of a 200-pixel row. 0.8 leaves at most 120, so 60 each, which is
    // under half a row, and the two fall back to a third of the area each.
    const double rest = least < 0.75 ? (area - first.height()) / 2.0 : area / 3.0;
    for (int i = 1; i < 3; ++i) {
      const QRect g = f.ChildFrameOf(views[i])->geometry();
      // Each later frame starts just below the first frame's bottom edge, one rest-height after
      // the other.
      EXPECT_NEAR(g.top(), first.bottom() + 1 + (i - 1) * rest, 1) << i;
      EXPECT_NEAR(g.height(), rest, 1) << i;
    }
  }
}

// The day format goes to DATETYPE/HYOUJINUM in the ini file, and only item 4 stays checked. The
// vertical trend is stored as Ver. For the alarm toggle only the flag and the menu check are
// tested, not any ini value.
TEST_F(ShellTest, ViewCommandsStoreTheirSettings) {
  shell::frmMain& f = Start();
  f.mnuViewday_Click(4);
  EXPECT_EQ(core::DateFormat, 4);
  EXPECT_EQ(IniValue("DATETYPE", "HYOUJINUM"), "4");
  EXPECT_TRUE(f.mnuViewdaysub[4]->isChecked());
  EXPECT_FALSE(f.mnuViewdaysub[1]->isChecked());
  f.mnuViewTrendVer_Click();
  EXPECT_FALSE(core::TrendHorizontal);
  EXPECT_EQ(IniValue("TREND", "DIRECTION"), "Ver");
  EXPECT_TRUE(f.mnuViewTrendVer->isChecked());
  f.mnuViewAlarm_Click();
  EXPECT_FALSE(core::ShowAlarm);
  EXPECT_FALSE(f.mnuViewAlarm->isChecked());
}

TEST_F(ShellTest, RetrievalTimerRestoreFollowsAuto) {
  shell::frmMain& f = Start();
  for (auto [value, on] : {std::pair{"1", true}, std::pair{"0", false}, std::pair{"x", false}}) {
    WriteIni(std::string("[FTP]\r\nAUTO=") + value + "\r\n");
    // The timer is first set to the opposite of the expected state, so a pass shows that the
    // restore really set it. Only AUTO=1 enables it; 0 and other text such as x disable it.
    f.AutoFTPTimer.SetEnabled(!on);
    f.subAutoFtpTimerRestore();
    EXPECT_EQ(f.AutoFTPTimer.Enabled(), on) << value;
  }
}

TEST_F(ShellTest, TotalizerOpenChecksTheName) {
  shell::frmMain& f = Start();
  const std::string folder = AppFile("data");
  std::filesystem::create_directory(folder);
  struct Case {
    const char* name;
    int message;  // 11120: accepted, then refused by the loader (the file is not a totalizer file)
  };
  // Two names get past the name check and reach the loader: one lower case with seven digits, and
  // one with a single digit. The rest stop at 11112: X as the first letter, nine digits, no
  // digits, or a CSV extension.
  for (Case c : {Case{"r1234567.fdt", 11120}, Case{"T1.FDT", 11120}, Case{"X123.FDT", 11112},
                 Case{"T123456789.FDT", 11112}, Case{"T.FDT", 11112}, Case{"T123.CSV", 11112}}) {
    shown.clear();
    // Every file holds the same text that no loader accepts, so the two message numbers tell only
    // the name check's answer apart.
    zvtest::WriteFileBytes(folder + "/" + c.name, "not a totalizer file");
    dialogAnswer = QString::fromStdString(folder + "/" + c.name);
    f.mnuFileAdditionView_Click();
    EXPECT_EQ(shown, std::vector<QString>{core::UiText(c.message)}) << c.name;
  }
  shown.clear();
  dialogAnswer.reset();  // cancelled: nothing
  f.mnuFileAdditionView_Click();
  EXPECT_TRUE(shown.empty());
}

// Slot 1 is current and in use, pointing at S0001.FDT with its event file A0001.FDT in the same
// folder. Save clears earlier messages so that each check sees only that save's messages.
class SaveAs : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    folder = AppFile("data");
    std::filesystem::create_directory(folder);
    zvtest::WriteFileBytes(folder + "/S0001.FDT", "measurement");
    zvtest::WriteFileBytes(folder + "/A0001.FDT", "events");
    Start();
    core::CurFileNo = 1;
    core::FileRecArr[1].InUse = true;
    core::FileRecArr[1].FilePath = folder + "/S0001.FDT";
    core::EventListRecArr[1].AFilePath = folder + "/A0001.FDT";
  }
  void Save(const std::string& name) {
    shown.clear();
    dialogAnswer = QString::fromStdString(folder + "/" + name);
    form->mnuFileSaveas_Click();
  }
  std::string folder;
};

// Targets are compared without regard to case. The source under either case, and S0002 whose file
// exists only as s0002.fdt, are all refused with 11181, and neither source file changes.
TEST_F(SaveAs, RefusesExistingTargetsWhateverTheCase) {
  zvtest::WriteFileBytes(folder + "/s0002.fdt", "other");
  for (const char* name : {"S0001.FDT", "s0001.fdt", "S0002.FDT", "S0002.fdt"}) {
    Save(name);
    EXPECT_EQ(shown, std::vector<QString>{core::UiText(11181)}) << name;
  }
  EXPECT_EQ(zvtest::ReadFileBytes(folder + "/S0001.FDT"), "measurement");
  EXPECT_EQ(zvtest::ReadFileBytes(folder + "/A0001.FDT"), "events");
}

// The source is refused by its name, not by its presence on disk: with S0001.FDT removed, both
// cases still give 11181.
TEST_F(SaveAs, RefusesTheSourceEvenWhenItIsGoneFromTheDisk) {
  std::filesystem::remove(folder + "/S0001.FDT");
  for (const char* name : {"S0001.FDT", "s0001.FDT"}) {
    Save(name);
    EXPECT_EQ(shown, std::vector<QString>{core::UiText(11181)}) << name;
  }
  EXPECT_EQ(zvtest::ReadFileBytes(folder + "/A0001.FDT"), "events");
}

TEST_F(SaveAs, RefusesBadNames) {
  // 11180 is given for a T prefix, a CSV extension, eight digits, and no digits.
  for (const char* name : {"T0003.FDT", "S3.CSV", "S12345678.FDT", "S.FDT"}) {
    Save(name);
    EXPECT_EQ(shown, std::vector<QString>{core::UiText(11180)}) << name;
  }
}

// An existing lower-case a0009.fdt that matches the new event file's name raises one question.
// Answering No ends the save with the old events intact and no S0009.FDT.
TEST_F(SaveAs, AnsweringNoToTheEventFileQuestionWritesNothing) {
  zvtest::WriteFileBytes(folder + "/a0009.fdt", "old events");
  platform::SetMsgBoxHandler([this](const QString& text, int, const QString&) {
    shown.push_back(text);
    return platform::vbNo;
  });
  Save("S0009.FDT");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(zvtest::ReadFileBytes(folder + "/a0009.fdt"), "old events");
  EXPECT_FALSE(std::filesystem::exists(folder + "/S0009.FDT"));
}

TEST_F(SaveAs, FailedWriteLeavesNoNewFiles) {
  Save("S0005.FDT");  // the range writer is not built here and reports a failure
  EXPECT_EQ(shown, std::vector<QString>{core::UiText(11182)});
  EXPECT_FALSE(std::filesystem::exists(folder + "/S0005.FDT"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/A0005.FDT"));
}

TEST_F(SaveAs, AFailedSaveKeepsTheEventFileTheUserAgreedToReplace) {
  // Yes to replacing a0008.fdt followed by a failed copy gives two messages, the question and then
  // 11182. The old event file still ends with its old contents, and no S0008.FDT exists.
  zvtest::WriteFileBytes(folder + "/a0008.fdt", "old events");
  platform::SetMsgBoxHandler([this](const QString& text, int, const QString&) {
    shown.push_back(text);
    return platform::vbYes;
  });
  Save("S0008.FDT");  // the slot holds no loadable geometry, so the copy fails
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], core::UiText(11182));
  EXPECT_EQ(zvtest::ReadFileBytes(folder + "/a0008.fdt"), "old events");
  EXPECT_FALSE(std::filesystem::exists(folder + "/S0008.FDT"));
}

}  // namespace
}  // namespace shelltest
