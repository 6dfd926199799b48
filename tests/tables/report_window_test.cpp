// The report dialogs driven through their handlers, on a loaded file.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <filesystem>

#include "core/measload.h"
#include "core/recfixture.h"
#include "core/state.h"
#include "core/uitext.h"
#include "core/workfiles.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/grid.h"
#include "tables/frmchohyo.h"
#include "tables/reportdata.h"

namespace {

using zvtest::Encoding;

// Each test starts with the same hourly file loaded into slot 1 and a daily template written
// beside the application.
class ReportWindowTest : public zvtest::RecFileTest {
 protected:
  void SetUp() override {
    RecFileTest::SetUp();
    t0 = platform::SecondsFromParts(2024, 5, 17, 0, 0, 0);
    zvtest::MeasDesc s = zvtest::SimpleDesc(2, 1, 0, 0, t0, 14);  // hourly
    // There are 48 hourly records, two days in all, and record i has the fields i, i + 5 and 100 -
    // i.
    ASSERT_TRUE(zvtest::WriteLargeMeasFile(Data("S0001.FDT"), s, Encoding::Binary, 48, t0,
                                           [](std::int64_t i, int* f) {
                                             f[0] = static_cast<int>(i);
                                             f[1] = static_cast<int>(i) + 5;
                                             f[2] = static_cast<int>(100 - i);
                                           }));
    ASSERT_EQ(core::FuncMeasFileOpen(Data("S0001.FDT")), 0);
    ASSERT_TRUE(zvtest::WriteFileBytes(AppFile("DailyReportFormat.txt"),
                                       "daily\r\n\r\n\r\n1\r\nDay,\"D_DAILY\",\r\n\"D0001DSP\",\"D0001C01PV\"\r\n"
                                       "\"D0024DSP\",\"D0024C01MX\""));
    // The clock is fixed at a moment after the file's last record, so the tests do not depend on
    // the real date.
    platform::SetNowForTest(platform::SecondsFromParts(2024, 6, 1, 8, 0, 0));
  }
  void TearDown() override {
    // Deleting the report window lets the next test start without one.
    if (tables::ChohyoList()) delete tables::ChohyoList();
    RecFileTest::TearDown();
  }
  std::int64_t t0 = 0;
};

TEST_F(ReportWindowTest, DailyReportShownAndSaved) {
  // The dialog is built but never shown, and its button handlers are called directly.
  tables::frmChohyoSelect dlg;
  EXPECT_EQ(dlg.windowTitle(), core::UiText(41200));
  EXPECT_EQ(dlg.cmdMonth->text(), core::UiText(41202));
  dlg.cmdDay_Click();
  ASSERT_TRUE(messages.empty()) << messages[0].toStdString();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  tables::frmChohyoList* list = tables::ChohyoList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(core::ChohyoListOpen);
  EXPECT_EQ(list->windowTitle(), core::UiText(41201) + QStringLiteral("01[") +
                                     QString::fromStdString(Data("S0001.FDT")) + u']');
  const platform::FlexGrid& g = *list->MSFlexGrid1;
  // Each block holds three rows: the Day header with the date split over two cells, then the 0 -
  // 1H and 0 - 24H rows.
  ASSERT_EQ(g.Rows(), 6);  // two blocks of three rows
  ASSERT_EQ(g.Cols(), 3);
  auto row = [&](int r) {
    return std::vector<QString>{g.TextMatrix(r, 0), g.TextMatrix(r, 1), g.TextMatrix(r, 2)};
  };
  EXPECT_EQ(row(0), (std::vector<QString>{"Day", "2024/", "05/17"}));
  EXPECT_EQ(row(1), (std::vector<QString>{"0 - 1H", "0.2", ""}));   // (0 + 5) / 2 to even, one decimal
  EXPECT_EQ(row(2), (std::vector<QString>{"0 - 24H", "2.8", ""}));  // hour 23: 23 + 5
  EXPECT_EQ(row(4), (std::vector<QString>{"0 - 1H", "10.0", ""}));
  EXPECT_EQ(g.ColWidth(0), 1000);

  // Cursor 1 moved to the next day and another slot made current: Save
  // writes the sheet's own day of the sheet's own file.
  core::DisplayRecArr[1].Cursor1Set = true;
  // This moves cursor 1 to 01:00 on the following day.
  core::DisplayRecArr[1].Cursor1Time = static_cast<std::int32_t>(t0 + 86400 + 3600);
  core::CurFileNo = 2;
  list->cmdSave_Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], core::UiText(41204));
  const std::string csv = Data("S0001") + QStringLiteral("日報").toStdString() + "20240517.csv";
  // In the saved text each grid row becomes one comma-separated line ending in CRLF. The header's
  // two date cells are written as one field, "2024/05/17 ", followed by two empty fields.
  EXPECT_EQ(zvtest::ReadFileBytes(csv),
            "Day,2024/05/17 ,,\r\n0 - 1H,0.2,\r\n0 - 24H,2.8,\r\nDay,2024/05/17 ,,\r\n0 - 1H,10.0,\r\n0 - 24H,10.0,\r\n");
  // Saving must leave no temporary file behind in the data folder.
  for (const auto& e : std::filesystem::directory_iterator(data_))
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();

  // The file's window closing closes the report of its slot only.
  tables::CloseReportOfSlot(2);
  EXPECT_TRUE(core::ChohyoListOpen);
  tables::CloseReportOfSlot(1);
  EXPECT_FALSE(core::ChohyoListOpen);
}

TEST_F(ReportWindowTest, FailuresSayFileOpenError) {
  // A work file missing: the dialog stays, no report window.
  ASSERT_TRUE(std::filesystem::remove(core::OplFileName(1, 1, true)));
  {
    tables::frmChohyoSelect dlg;
    dlg.cmdDay_Click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], core::UiText(11107));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(tables::ChohyoList(), nullptr);
  }
  // A template that fails: the report window closes again.
  messages.clear();
  ASSERT_TRUE(zvtest::WriteFileBytes(core::OplFileName(1, 1, true), ""));
  ASSERT_TRUE(zvtest::WriteFileBytes(AppFile("MonthlyReportFormat.txt"), "1\r\n2\r\n3\r\nx\r\n"));
  tables::frmChohyoSelect dlg;
  dlg.cmdMonth_Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], core::UiText(11107));
  EXPECT_FALSE(core::ChohyoListOpen);
}

}  // namespace
