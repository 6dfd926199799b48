// Totalizer files opened from the main window, as a user opens them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "core/dlgread.h"
#include "core/progress.h"
#include "core/state.h"
#include "core/uitext.h"
#include "shell/shell_fixture.h"
#include "shell/targets.h"
#include "support/totalwriter.h"
#include "platform/grid.h"
#include "tables/frmaddition.h"
#include "tables/totalfile.h"

namespace {
using shelltest::ShellTest;

class TotalShellTest : public ShellTest {
 public:
  void SetUp() override {
    ShellTest::SetUp();
    folder = AppFile("data");
    std::filesystem::create_directory(folder);
  }
  void TearDown() override {
    tables::TotalWindowHook = nullptr;
    tables::TotalMenuStateSetHook = nullptr;
    ShellTest::TearDown();
  }
  std::string folder;
};

TEST_F(TotalShellTest, FileMenuOpensTheWindowAndSwitchesTheMenus) {
  shell::SetTargetReady(shell::Target::Totalizer, true);
  shell::SetTargetReady(shell::Target::Loader, true);
  shell::frmMain& f = Start();
  EXPECT_TRUE(f.mnuFileAdditionView->isEnabled());
  EXPECT_TRUE(f.Buttons[2].action->isEnabled());

  const std::string path = folder + "/m0001.fdt";  // any case
  ASSERT_TRUE(zvtest::WriteTotalFile(path, zvtest::SimpleTotalDesc(4, 30, 1704067200), false));
  dialogAnswer = QString::fromStdString(path);
  f.tbToolBar_ButtonClick(QStringLiteral("Addition"));
  EXPECT_TRUE(shown.empty());
  ASSERT_EQ(core::TotalOpenCount, 1);
  auto* w = dynamic_cast<tables::frmAddition*>(core::TotalSlotRecArr[1].TotalForm);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(f.ChildForms().contains(w));
  f.mdiArea()->setActiveSubWindow(f.ChildFrameOf(w));
  EXPECT_EQ(w->windowTitle(), core::UiText(19203) + "01[" + QString::fromStdString(path) + "]");
  EXPECT_EQ(core::TotalSlotRecArr[1].Kind, 4);
  EXPECT_EQ(core::TotalSlotRecArr[1].HdrBinary, 0);
  EXPECT_EQ(shell::UiMode, 2);
  EXPECT_TRUE(f.mnuFileClose->isEnabled());
  EXPECT_FALSE(f.mnuFileSaveas->isEnabled());
  EXPECT_EQ(w->MSFlexGrid1->Rows(), 34);
  // Sized from the main window.
  EXPECT_NEAR(w->Width(), f.Width() - 500, 30);

  f.mnuFileClose_Click();
  QCoreApplication::processEvents();
  EXPECT_EQ(core::TotalOpenCount, 0);
  EXPECT_EQ(core::TotalSlotRecArr[1].InUse, 0);
  EXPECT_EQ(shell::UiMode, 0);
  EXPECT_FALSE(f.mnuFileClose->isEnabled());
}

TEST_F(TotalShellTest, UnreadableFileGivesTheSlotBack) {
  shell::frmMain& f = Start();
  shell::SetTargetReady(shell::Target::Totalizer, true);
  core::CurTotalSlot = 4;
  dialogAnswer = QString::fromStdString(folder + "/T0009.FDT");  // gone since it was chosen
  f.mnuFileAdditionView_Click();
  EXPECT_EQ(shown, std::vector<QString>{core::UiText(11120)});
  EXPECT_EQ(core::CurTotalSlot, 4);
  EXPECT_EQ(core::TotalOpenCount, 0);
  EXPECT_TRUE(f.ChildForms().isEmpty());
}

TEST_F(TotalShellTest, CsvCommandExportsTheActiveTotalizerWindow) {
  shell::SetTargetReady(shell::Target::Totalizer, true);
  shell::SetTargetReady(shell::Target::CsvExport, true);
  shell::frmMain& f = Start();
  // A kind that shared its caption with another before: every kind is told
  // apart from a measurement window now.
  const std::string path = folder + "/Y0001.FDT";
  ASSERT_TRUE(zvtest::WriteTotalFile(path, zvtest::SimpleTotalDesc(2, 3, 1704067200), true));
  dialogAnswer = QString::fromStdString(path);
  f.mnuFileAdditionView_Click();
  auto* w = dynamic_cast<tables::frmAddition*>(core::TotalSlotRecArr[1].TotalForm);
  ASSERT_NE(w, nullptr);
  f.mdiArea()->setActiveSubWindow(f.ChildFrameOf(w));
  ASSERT_EQ(f.ActiveForm(), w);
  shown.clear();
  f.mnuFileChange_Click();
  EXPECT_EQ(shown, std::vector<QString>{core::UiText(11132)});
  EXPECT_EQ(zvtest::ReadFileBytes(folder + "/Y0001.CSV").substr(0, 9), "T0001.FDT");
  // A second export finds the file and writes nothing.
  shown.clear();
  f.mnuFileChange_Click();
  EXPECT_EQ(shown, std::vector<QString>{core::UiText(11130)});
}

}  // namespace
