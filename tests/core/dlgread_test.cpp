/*
 * Checks that the load dialog is visible while a measurement file's work file is built, and hidden
 * once the open succeeds. It also checks the dialog takes the title text as caption and label, and
 * that success fills its bar to the maximum the build set.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>

#include "core/dlgread.h"
#include "core/measload.h"
#include "core/progress.h"
#include "recfixture.h"

namespace {
using namespace core;

class DlgReadTest : public zvtest::RecFileTest {};

TEST_F(DlgReadTest, ShowsTheLoadAndFillsTheBarOnSuccess) {
  auto* dlg = new dlgRead;
  EXPECT_EQ(dlg->windowTitle(), UiText(10611));
  // Static, because the build hook is a capture-less lambda and must still reach the dialog and
  // record what it saw.
  static dlgRead* seen;
  static bool shownDuringBuild;
  seen = dlg;
  shownDuringBuild = false;
  WorkFileBuildHook = [](platform::BinFile&, std::int16_t) {
    shownDuringBuild = seen->isVisible();
    ProgressSetMax(53);
    ProgressSetValue(12);
  };
  ASSERT_TRUE(zvtest::WriteMeasFile(Data("S0001.FDT"), zvtest::MixedDesc(5), zvtest::Encoding::Binary));
  ASSERT_EQ(FuncMeasFileOpen(Data("S0001.FDT")), 0);
  EXPECT_TRUE(shownDuringBuild);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(dlg->Label1->text(), UiText(10611));
  EXPECT_EQ(dlg->ProgressBar1->maximum(), 53);
  EXPECT_EQ(dlg->ProgressBar1->value(), 53);
  delete dlg;
  // Gone: the loaders run without a box again.
  ProgressShow(QString());
  ProgressHide();
}

}  // namespace
