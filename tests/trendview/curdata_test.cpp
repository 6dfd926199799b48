// The statistics between the cursors: span labels, the table of the shown
// group, the tabs that follow the trend, and the clipboard text.
#include <QMdiArea>

#include "core/startup.h"
#include "core/state.h"
#include "core/texts.h"
#include "core/uitext.h"
#include "platform/clipboard.h"
#include "shell/frmmain.h"
#include "shell/targets.h"
#include "trendview/curdata.h"
#include "trendview/fixture.h"

namespace tvtest {
namespace {

using trendview::CurData;

class CurDataTest : public TrendViewTest {
 protected:
  // 720 records 10 s apart; group 1 channels 1..3, group 3 channels 3 and
  // digital input 1, groups 2 and 4..8 empty.
  CurData* OpenWithStatistics() {
    zvtest::MeasDesc desc = Desc(720, {{1, 2, 3}, {}, {3, 129}}, 3, 2, 4);
    desc.channels[0].tag = "ABCDEFGHIJKLMNOP";
    desc.channels[0].unit = "kPa";
    if (!Open(desc)) return nullptr;
    F = core::FileRecArr[1].FirstTime;
    form->mnuWindowBetweenC_Click();
    Flush();
    return dynamic_cast<CurData*>(core::CurDataForm[1]);
  }
  core::DisplayRec& D() { return core::DisplayRecArr[1]; }
  std::int32_t F = 0;
};

TEST_F(CurDataTest, TheSpanRunsBetweenTheCursorsSnappedToRecords) {
  CurData* w = OpenWithStatistics();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(core::CurDataOpen[1]);
  EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("01")));
  const QString zero = QStringLiteral("0") + core::UiText(18104) + QStringLiteral("00:00:00");
  // No cursor: the first record alone.
  EXPECT_EQ(w->lbl_StTime->text(), w->lbl_EndTime->text());
  EXPECT_EQ(w->lbl_TimeWid->text(), zero);
  EXPECT_EQ(w->lbl_DataNum->text(), "1");

  struct Case {
    bool set1, set2;
    int t1, t2;  // relative to the first record
    int start, end, records;
  } cases[] = {
      {false, true, 0, 3000, 0, 3000, 301},      // only cursor 2: from the first record
      {true, true, 3000, 1000, 1000, 3000, 201},  // cursor 2 first: the same span
      {true, true, 1004, 1006, 1000, 1010, 2},    // 4 s down, 6 s up; one period
      {true, true, 1005, -50, 0, 1000, 101},      // half a period goes down; before the file: the first record
  };
  for (const Case& c : cases) {
    D().Cursor1Set = c.set1;
    D().Cursor2Set = c.set2;
    D().Cursor1Time = F + c.t1;
    D().Cursor2Time = F + c.t2;
    w->CurCompute();
    EXPECT_EQ(w->StartTime - F, c.start) << c.t1 << " " << c.t2;
    EXPECT_EQ(w->EndTime - F, c.end) << c.t1 << " " << c.t2;
    EXPECT_EQ(w->lbl_DataNum->text(), QString::number(c.records)) << c.t1 << " " << c.t2;
    EXPECT_EQ(w->lbl_StTime->text(), core::DateTextOfSeconds(F + c.start));
  }
  EXPECT_EQ(D().Cursor1Time - F, 1000);  // snapped in place
}

TEST_F(CurDataTest, TheWidthReadsInDaysAndTimeOfDay) {
  ASSERT_NE(Open(Desc(90100, {{1}}, 1, 0, 0)), nullptr);  // a record every second
  F = core::FileRecArr[1].FirstTime;
  form->mnuWindowBetweenC_Click();
  auto* w = dynamic_cast<CurData*>(core::CurDataForm[1]);
  ASSERT_NE(w, nullptr);
  D().Cursor1Set = D().Cursor2Set = true;
  D().Cursor1Time = F;
  D().Cursor2Time = F + 86400 + 3661;
  w->get_ComputeTime();
  EXPECT_EQ(w->lbl_TimeWid->text(), QStringLiteral("1") + core::UiText(18104) + QStringLiteral("01:01:01"));
  EXPECT_EQ(w->lbl_DataNum->text(), "90062");
}

TEST_F(CurDataTest, TheTableHeadsEveryAnalogMemberAndFormatsItsValues) {
  CurData* w = OpenWithStatistics();
  ASSERT_NE(w, nullptr);
  platform::FlexGrid& g = *w->MSCurData;
  ASSERT_EQ(g.Cols(), 4);
  EXPECT_EQ(g.Rows(), 7);
  EXPECT_EQ(g.TextMatrix(0, 1), core::UiText(19305) + "01");
  EXPECT_EQ(g.TextMatrix(1, 1), "ABCDEFGH");
  EXPECT_EQ(g.TextMatrix(2, 1), "IJKLMNOP");
  EXPECT_EQ(g.TextMatrix(3, 1).trimmed(), "kPa");
  EXPECT_EQ(g.TextMatrix(4, 0), core::UiText(18100));
  EXPECT_EQ(g.TextMatrix(6, 0), core::UiText(18102));

  // Values from a set result: (position, min / max / average).
  auto& ch = core::FileRecArr[1].Channels;
  ch[1].Decimals = 2;
  ch[2].Decimals = 0;
  ch[3].Decimals = 5;
  core::StatResult.Redim(5, 3);
  auto set = [](int p, int mn, int mx, int avg) {
    core::StatResult(p, 1) = static_cast<std::int16_t>(mn);
    core::StatResult(p, 2) = static_cast<std::int16_t>(mx);
    core::StatResult(p, 3) = static_cast<std::int16_t>(avg);
  };
  set(1, -150, 12345, 4321);
  set(2, 7, 32767, -32768);
  set(3, -32767, 123, 1);
  trendview::subFillCurDataGrid();
  const QString sep(core::DecimalSep);
  EXPECT_EQ(g.TextMatrix(4, 1), "123" + sep + "45");
  EXPECT_EQ(g.TextMatrix(5, 1), "-1" + sep + "50");
  EXPECT_EQ(g.TextMatrix(6, 1), "43" + sep + "21");
  EXPECT_EQ(g.TextMatrix(4, 2), core::UiText(19311));
  EXPECT_EQ(g.TextMatrix(5, 2), "7");
  EXPECT_EQ(g.TextMatrix(6, 2), core::UiText(19309));  // no samples, whatever the input type
  EXPECT_EQ(g.TextMatrix(4, 3), "123");                // more than 4 decimals: the raw integer
  EXPECT_EQ(g.TextMatrix(5, 3), core::UiText(19312));
  EXPECT_EQ(g.TextMatrix(6, 3), "0" + sep + "00001");
  // A logarithmic channel: exponent texts, the conditions as words, no average.
  ch[1].ScaleKind = 1;
  ch[1].LogParam1 = 0;
  ch[1].LogParam2 = 1000;
  ch[1].Exp1 = -2;
  ch[1].Exp2 = 3;
  set(1, -32768, 500, 100);
  trendview::subFillCurDataGrid();
  EXPECT_EQ(g.TextMatrix(6, 1), "            -   ");
  EXPECT_NE(g.TextMatrix(4, 1), "5" + sep + "00");
  EXPECT_TRUE(g.TextMatrix(4, 1).contains('E'));
  EXPECT_EQ(g.TextMatrix(5, 1), core::UiText(19310));
}

TEST_F(CurDataTest, TabsFollowTheTrendAndLeadItWhenActive) {
  zvtest::MeasDesc desc = Desc(200, {{1, 2, 3}, {}, {3, 129}}, 3, 2);
  trendview::TrendForm* t = Open(desc);
  ASSERT_NE(t, nullptr);
  core::ActiveTrend = true;
  t->TabStrip1->SetSelectedItem(t->TabStrip1->IndexOfKey("G3"));
  ASSERT_EQ(D().GroupNo, 3);
  form->mnuWindowBetweenC_Click();
  Flush();
  auto* w = dynamic_cast<CurData*>(core::CurDataForm[1]);
  ASSERT_NE(w, nullptr);
  // Tabs of the filled groups, the whole-file tab last; group 3 shown.
  ASSERT_EQ(w->TabStrip1->Count(), 3);
  EXPECT_EQ(w->TabStrip1->Key(3), "G9");
  EXPECT_EQ(w->TabStrip1->Caption(3), core::UiText(10604));
  EXPECT_EQ(w->TabStrip1->Key(w->TabStrip1->SelectedItem()), "G3");
  EXPECT_EQ(w->MSCurData->Cols(), 3);
  EXPECT_EQ(w->MSCurData->TextMatrix(0, 1), core::UiText(19305) + "03");
  EXPECT_EQ(w->MSCurData->TextMatrix(0, 2), "");  // the digital input has no heading
  // A second opening is refused.
  const std::size_t before = shown.size();
  form->mnuWindowBetweenC_Click();
  ASSERT_EQ(shown.size(), before + 1);
  EXPECT_EQ(shown.back(), core::UiText(11175));
  // Active, its tab switches the trend too.
  core::ActiveCurData = true;
  core::ActiveTrend = false;
  w->TabStrip1->SetSelectedItem(w->TabStrip1->IndexOfKey("G9"));
  EXPECT_EQ(D().GroupNo, 9);
  EXPECT_EQ(t->TabStrip1->Key(t->TabStrip1->SelectedItem()), "G9");
  EXPECT_EQ(w->MSCurData->Cols(), 6);
  // Closing the trend window closes it.
  form->mdiArea()->closeAllSubWindows();
  Flush();
  EXPECT_FALSE(core::CurDataOpen[1]);
}

TEST_F(CurDataTest, TheMenuAndCtrlCCopyTheSameTableWithDifferentlySpacedLabels) {
  CurData* w = OpenWithStatistics();
  ASSERT_NE(w, nullptr);
  D().Cursor1Set = D().Cursor2Set = true;
  D().Cursor1Time = F + 100;
  D().Cursor2Time = F + 200;
  w->CurCompute();
  QString grid;
  for (int r = 0; r <= 6; ++r) {
    for (int c = 0; c < w->MSCurData->Cols(); ++c) grid += w->MSCurData->TextMatrix(r, c) + u'\t';
    grid += u'\r';
  }
  const QString st = w->lbl_StTime->text(), en = w->lbl_EndTime->text();
  const QString menu = core::UiText(10600) + "  " + st + "  to  " + en + "\r" + core::UiText(10601) + "  " +
                       w->lbl_TimeWid->text() + "\r" + core::UiText(10602) + "  " + "11\r" + grid;
  const QString keys = core::UiText(10600) + st + " to " + en + "\r" + core::UiText(10601) + w->lbl_TimeWid->text() +
                       "\r" + core::UiText(10602) + "11\r" + grid;
  shell::targets::CopyCurData(1);  // the copy menu's item
  EXPECT_EQ(platform::ClipboardText(), menu);
  platform::ClipboardSetText("");
  w->MSCurData_KeyDown(17, 2);
  w->MSCurData_KeyDown(67, 2);
  w->MSCurData_KeyUp(67, 2);
  EXPECT_EQ(platform::ClipboardText(), keys);
  EXPECT_FALSE(keys.contains('\n'));
  // A right-button release in it makes its slot current and pops the menu.
  static int popped = -1;
  auto old = platform::PopupCopyMenuHook;
  platform::PopupCopyMenuHook = [](platform::CopyMenu m) { popped = static_cast<int>(m); };
  core::CurFileNo = 5;
  w->MSCurData_MouseUp(2, 0, 10, 10);
  EXPECT_EQ(core::CurFileNo, 1);
  EXPECT_EQ(popped, static_cast<int>(platform::CopyMenu::Math));
  platform::PopupCopyMenuHook = old;
}

}  // namespace
}  // namespace tvtest
