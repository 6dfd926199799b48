// The print job on a recording printer: sheets, page sequence, failures.
#include <gtest/gtest.h>

#include "core/startup.h"
#include "core/state.h"
#include "core/uitext.h"
#include "fixture.h"
#include "print/job.h"
#include "print/state.h"

using platform::DrawCall;

namespace printtest {
namespace {

std::vector<trendtest::Channel> Channels(int n) {
  std::vector<trendtest::Channel> out;
  for (int i = 1; i <= n; ++i) {
    trendtest::Channel c;
    c.chNo = i;
    c.tag = "T" + std::to_string(i);
    c.colorNo = (i - 1) % 14 + 1;
    out.push_back(c);
  }
  return out;
}

class JobTest : public PageTest {
 protected:
  // Prints on an A4 recording printer; the sheets it gave.
  std::size_t Print(std::int16_t paper = platform::kPaperA4) {
    printer = std::make_unique<platform::RecordingPage>(paper, core::PaperOrient == 2);
    ok = print::TrendPrint(*printer);
    return printer->sheets.size();
  }
  static bool Has(const std::vector<DrawCall>& sheet, const QString& text) { return TextCall(sheet, text) != nullptr; }
  bool ok = false;
};

TEST_F(JobTest, GeometryOfLargeGroups) {
  struct Case {
    int channels, group;
    bool twoPage;
    std::int32_t chartTop;
    std::int16_t secondCh;
  } cases[] = {
      {30, 9, false, 4200 + 200 * 20, 15}, {31, 9, true, 4200 + 200 * 5, 16}, {72, 9, true, 4200 + 4600, 36},
      {25, 9, false, 7200, 13},            {10, 9, false, 4200, 5},            {12, 1, false, 4200, 6},
  };
  for (const Case& c : cases) {
    Open(true, Channels(c.channels), {}, {}, c.group);
    EXPECT_EQ(print::TwoPage, c.twoPage) << c.channels;
    EXPECT_EQ(print::PrnChartTop, c.chartTop) << c.channels;
    EXPECT_EQ(print::PrnPlotTop, c.chartTop + 500) << c.channels;
    EXPECT_EQ(print::SecondSheetFirstCh(), c.secondCh) << c.channels;
  }
  // Plot lengths of both layouts with one and three scales.
  Open(true, Channels(3), {}, {}, 1, 3);
  EXPECT_EQ(print::PlotLength(1), 9680 - 2000);
  EXPECT_EQ(print::PlotLength(2), 14495 - 2000);
  Open(false, Channels(3), {}, {}, 1, 1);
  EXPECT_EQ(print::PlotLength(1), 15095 - 4200);
  EXPECT_EQ(print::PlotLength(2), 10280 - 4200);
}

TEST_F(JobTest, OneScreenOfTwoSheets) {
  Open(true, Channels(31), {}, {}, 9);
  print::PrnFirstCh = 5;
  EXPECT_EQ(Print(), 2u);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(Has(printer->sheets[0], QStringLiteral("  NO.16:")));
  EXPECT_FALSE(Has(printer->sheets[0], QStringLiteral("  NO.17:")));
  EXPECT_TRUE(Has(printer->sheets[1], QStringLiteral("  NO.31:")));
  EXPECT_EQ(print::PrnFirstCh, 5);
  EXPECT_EQ(core::CurDisplay().ViewStart, 0);
  EXPECT_EQ(core::CurDisplay().ViewEnd, 9000);
  // The logical page of the paper: A3 enlarges it.
  Print(platform::kPaperA3);
  EXPECT_EQ(print::PaperRatio, 1.414);
  EXPECT_FLOAT_EQ(static_cast<float>(printer->ScaleWidth()), 16515.52f);
  EXPECT_FLOAT_EQ(static_cast<float>(printer->ScaleHeight()), 23323.93f);
}

TEST_F(JobTest, ContinuousPages) {
  Open(true, Channels(2));
  print::SavedWinStart = 0;
  print::SavedWinEnd = 1000;
  print::PrintRangeStr = "All";
  struct Case {
    std::int16_t pall, page, day, hour, min;
    std::size_t sheets;
  } cases[] = {
      {1, 0, 0, 0, 0, 2},   // two windows at most with a page count of 2
      {1, 8, 0, 0, 0, 9},   // 0, 1000, .. 8000: the ninth reaches the end
      {2, 8, 0, 0, 0, 10},  // a fixed step of nothing: the first window up to the limit
      {2, 8, 0, 1, 30, 2},  // 5400 s
      {0, 3, 0, 0, 0, 5},   // the range kind only matters for the step
  };
  for (const Case& c : cases) {
    core::PrnPall = c.pall;
    core::PrnPage = c.page;
    core::PrnDay = c.day;
    core::PrnHour = c.hour;
    core::PrnMin = c.min;
    EXPECT_EQ(Print(), c.sheets) << c.pall << " " << c.page;
    const std::vector<print::PageSpec> pages = print::PageSequence();
    EXPECT_EQ(pages.size(), c.sheets);
    if (c.pall == 2 && c.day + c.hour + c.min == 0)
      for (const print::PageSpec& page : pages) {
        EXPECT_EQ(page.start, 0);
        EXPECT_EQ(page.end, 1000);
      }
  }
  // "all" in other letters is one screen.
  print::PrintRangeStr = "all";
  EXPECT_EQ(Print(), 1u);
  // The sheets of the continuous windows carry their own start times.
  print::PrintRangeStr = "All";
  core::PrnPall = 1;
  core::PrnPage = 1;
  Print();
  ASSERT_EQ(printer->sheets.size(), 3u);
  EXPECT_TRUE(Has(printer->sheets[2], QStringLiteral("1970/01/01 00:33:20")));
  EXPECT_EQ(core::CurDisplay().ViewStart, 0);
}

TEST_F(JobTest, StepRisesToAWholeSamplingPeriod) {
  Open(true, Channels(1));
  core::SamplePeriod[1] = 60;
  core::PrnPall = 1;
  EXPECT_EQ(print::ContinuousStep(90), 120);
  EXPECT_EQ(print::ContinuousStep(120), 120);
  EXPECT_EQ(print::ContinuousStep(0), 0);
}

TEST_F(JobTest, AFailedJobIsAbandonedAndRestoresTheSlot) {
  Open(true, Channels(31), {}, {}, 9);
  print::SavedWinStart = 0;
  print::SavedWinEnd = 1000;
  print::PrintRangeStr = "All";
  core::PrnPall = 1;
  core::PrnPage = 8;
  core::CurDisplay().ViewStart = 100;
  core::CurDisplay().ViewEnd = 900;
  print::PrnFirstCh = 3;
  printer = std::make_unique<platform::RecordingPage>();
  printer->failNextDraw = true;
  EXPECT_FALSE(print::TrendPrint(*printer));
  EXPECT_TRUE(printer->killed);
  EXPECT_TRUE(printer->sheets.empty());
  EXPECT_EQ(core::CurDisplay().ViewStart, 100);
  EXPECT_EQ(core::CurDisplay().ViewEnd, 900);
  EXPECT_EQ(print::PrnFirstCh, 3);

  // A page part that cannot draw its group abandons the job the same way.
  core::CurDisplay().GroupNo = 12;
  printer = std::make_unique<platform::RecordingPage>();
  EXPECT_FALSE(print::TrendPrint(*printer));
  EXPECT_TRUE(printer->killed);
}

TEST_F(JobTest, AWindowWithoutLengthPrints) {
  Open(true, Channels(2));
  core::DisplayRec& d = core::CurDisplay();
  d.ViewStart = d.ViewEnd = 500;
  d.Cursor1Set = true;
  d.Cursor1Time = 500;
  d.ResizeFlags(1);
  d.FlagCount = 1;
  d.FlagTime[1] = 500;
  EXPECT_EQ(Print(), 1u);
  EXPECT_TRUE(ok);
  EXPECT_EQ(LinesOf(printer->sheets[0], 0xFFFF00).size(), 1u);
}

}  // namespace
}  // namespace printtest
