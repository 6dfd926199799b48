// The registry way of File > Open, end to end: a file picked in the group and
// file managers loads and shows its trend window.
#include "core/state.h"
#include "platform/codepage.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "shell/frmfilemanager.h"
#include "shell/frmgroupmanager.h"
#include "shell/registry.h"
#include "support/recwriter.h"
#include "support/testenv.h"
#include "trendview/fixture.h"

namespace tvtest {
namespace {

class RegistryOpenTest : public TrendViewTest {
 protected:
  void TearDown() override {
    platform::SetModalHandler({});
    TrendViewTest::TearDown();
  }
};

TEST_F(RegistryOpenTest, RegisteredFileOpensItsTrendWindow) {
  const std::string path = dir() + "/S0007.FDT";
  ASSERT_TRUE(zvtest::WriteMeasFile(path, Desc(300, {{1, 2}, {3, 129}}), zvtest::Encoding::Binary));
  // A Japanese display name, padded to its 64 characters.
  const std::string name = platform::ToCp932(QStringLiteral("炉内温度"));
  std::string field = name + std::string(64 - platform::CharCount(name), ' ');
  ASSERT_TRUE(zvtest::WriteFileBytes(shell::ViewerFilePath(),
                                     "V,100\r\nG,Line1\r\nF," + field + "," + path + "\r\n"));

  platform::SetModalHandler([](QDialog& d) {
    if (auto* gm = dynamic_cast<shell::frmGroupManager*>(&d)) {
      gm->MSFlexGrid1->SelectRow(1);
      gm->MSFlexGrid1_DblClick();
    } else if (auto* fm = dynamic_cast<shell::frmFileManager*>(&d)) {
      fm->MSFlexGrid1->SelectRow(1);
      fm->MSFlexGrid1_DblClick();
    }
  });
  ASSERT_TRUE(shell::OpenFromRegistry(core::MainForm));
  Flush();

  ASSERT_TRUE(core::FileRecArr[1].InUse);
  EXPECT_EQ(core::FileRecArr[1].FilePath, path);
  ASSERT_NE(core::DisplayRecArr[1].TrendForm, nullptr);
  EXPECT_EQ(core::MeasOpenCount, 1);
  EXPECT_GE(core::DisplayRecArr[1].PlotPoints, 1);  // its points were read for drawing
}

}  // namespace
}  // namespace tvtest
