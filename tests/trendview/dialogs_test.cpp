// The trend tools' dialogs: scale range checks, the jump lists, the group
// details and the time magnification.
#include <QApplication>

#include "core/startup.h"
#include "core/state.h"
#include "core/uitext.h"
#include "platform/clock.h"
#include "platform/modal.h"
#include "shell/frmmain.h"
#include "shell/targets.h"
#include "support/recwriter.h"
#include "trendview/dialogs.h"
#include "trendview/fixture.h"
#include "trendview/state.h"

namespace tvtest {
namespace {

using namespace trendview;

// Adds to the trend fixture a reset of the modal handler, shortcuts to slot 1's display and file
// records, and a builder for the expected range-error text.
class DialogsTest : public TrendViewTest {
 protected:
  // Clearing the modal handler keeps a lambda that captured a finished test's locals from being
  // called when a later test shows a dialog.
  void TearDown() override {
    platform::SetModalHandler({});
    TrendViewTest::TearDown();
  }
  core::DisplayRec& D() { return core::DisplayRecArr[1]; }
  core::FileRec& File() { return core::FileRecArr[1]; }
  // Fills the two placeholders of UI text 20115. For example, Range("-9", "9") gives the message a
  // logarithmic channel with one decimal is expected to raise.
  QString Range(const QString& lo, const QString& hi) {
    return core::UiText(20115).replace("@FORMIN@", lo).replace("@FORMAX@", hi);
  }
};

// Each case sets the channel's decimals and scale kind, then lets a modal handler type the top and
// bottom and press OK. Accepted cases must show no message and store the range. Rejected ones must
// show exactly one message and leave the old range.
TEST_F(DialogsTest, ScaleRangeChecksRunInOrderAndStoreTheRange) {
  // Channel numbers 11..13 at positions 1..3: the dialog finds them by number.
  zvtest::MeasDesc desc = Desc(200, {{12, 11}}, 3, 0);
  for (int i = 0; i < 3; ++i) desc.channels[i].no = 11 + i;
  TrendForm* w = Open(desc);
  ASSERT_NE(w, nullptr);
  core::ChannelRec& ch = File().Channels[2];  // channel 12, panel 0
  struct Case {
    int decimals, scaleKind;
    const char *top, *bottom;
    // Only accepted cases read high and low; rejected ones check the message instead.
    QString message;  // empty: accepted
    double high, low;
  } cases[] = {
      {1, 0, "3276.7", "0", {}, 3276.7, 0},
      {1, 0, "3276.8", "0", Range("-3276.7", "3276.7")},
      {0, 0, "32767.5", "0", Range("-32767", "32767")},  // would round to 32768
      {2, 0, "1.001", "1.004", core::UiText(18304)},
      {2, 0, "1", "1", core::UiText(18303)},
      {1, 0, "12345678", "0", core::UiText(18300)},
      {1, 0, "-1234.56", "0", core::UiText(18300)},
      {0, 0, "1234567", "0", Range("-32767", "32767")},  // 7 characters pass the length check
      {1, 0, "", "0", core::UiText(18301)},
      {1, 0, "12a", "0", core::UiText(18301)},
      {1, 0, "-50.5", "100", {}, -50.5, 100},  // inverted: stored as entered
      {1, 1, "10", "0", Range("-9", "9")},
      {1, 1, "1.6", "2.4", core::UiText(18304)},
      {1, 1, "2", "2.5", core::UiText(18304)},  // 2.5 rounds half to even
      {1, 1, "2.6", "2.4", {}, 3, 2},
      {4, 1, "9", "0", Range("-3.2767", "3.2767")},
  };
  for (const Case& c : cases) {
    ch.Decimals = static_cast<std::int16_t>(c.decimals);
    ch.ScaleKind = static_cast<std::int16_t>(c.scaleKind);
    // Resetting to 7 and 1 before every case gives the dialog a known top to prefill, checked as
    // "7" below. It also lets a rejected case be detected by ScaleHigh still being 7.
    ch.ScaleHigh = 7;
    ch.ScaleLow = 1;
    const std::size_t before = shown.size();
    bool accepted = false;
    // The handler receives the dialog the double-click shows. It checks that the dialog located
    // channel 12 by number, then enters the case's texts and records whether OK closed it as
    // accepted.
    platform::SetModalHandler([&](QDialog& dlg) {
      auto& d = dynamic_cast<dlglenge&>(dlg);
      EXPECT_EQ(d.ChannelNo, 12);
      EXPECT_EQ(d.txtMax->text(), "7");
      d.txtMax->setText(c.top);
      d.txtMin->setText(c.bottom);
      d.OKButton->click();
      accepted = dlg.result() == QDialog::Accepted;
    });
    // Double-clicking scale panel 0 opens the range dialog for the channel shown there.
    w->Picture3_DblClick(0);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(accepted) << c.top;
      EXPECT_EQ(shown.size(), before) << c.top;
      EXPECT_DOUBLE_EQ(ch.ScaleHigh, c.high) << c.top;
      EXPECT_DOUBLE_EQ(ch.ScaleLow, c.low) << c.top;
      // For a linear scale the raw value is the scaled value times ten to the decimals; 3276.7 at
      // one decimal gives 32767. For scale kind 1 it is the value itself, so the accepted 2.6/2.4
      // case stores 3 and gives raw 3.
      const double mult = c.scaleKind ? 1 : std::pow(10.0, c.decimals);
      EXPECT_EQ(ch.ScaleHighRaw, std::lround(c.high * mult)) << c.top;
    } else {
      EXPECT_FALSE(accepted) << c.top;
      ASSERT_EQ(shown.size(), before + 1) << c.top;
      EXPECT_EQ(shown.back(), c.message) << c.top;
      EXPECT_DOUBLE_EQ(ch.ScaleHigh, 7) << c.top;
    }
  }
  // After all cases, accepted or refused, the current scale number is expected back at 0.
  EXPECT_EQ(trendview::CurScaleNo, 0);
}

TEST_F(DialogsTest, JumpListsHoldTheFilesYearsAndTheMonthsDays) {
  // One record a day from 2023/06/01 for 400 days.
  const std::int64_t start = platform::SecondsFromParts(2023, 6, 1, 0, 0, 0);
  zvtest::MeasDesc desc = Desc(2, {{1}}, 1, 0, 20);
  TrendForm* w = nullptr;
  {
    // The file is written into the fixture's directory with 400 daily records starting at start.
    // This reaches into 2024, so the year list holds exactly 2023 and 2024.
    const std::string path = dir() + "/S0001.FDT";
    ASSERT_TRUE(zvtest::WriteLargeMeasFile(path, desc, zvtest::Encoding::Binary, 400, start));
    // A return of 0 is expected on success; Flush lets the trend window appear before it is looked
    // up.
    ASSERT_EQ(shell::targets::MeasFileOpen(QString::fromStdString(path)), 0);
    Flush();
    w = trendview::TrendFormOf(1);
  }
  ASSERT_NE(w, nullptr);
  D().Cursor1Set = true;
  // Cursor 1 sits between two midnight records; the dialog preloads its year, month, day, hour and
  // minute lists from this time.
  D().Cursor1Time = static_cast<std::int32_t>(platform::SecondsFromParts(2024, 2, 10, 13, 45, 30));
  // Selects cursor 1 for the dialog, which also puts "1" into its title.
  CursorJumpNo = 1;
  frmJump j;
  j.Form_Load();
  EXPECT_EQ(j.windowTitle(), core::UiText(40000).replace("@NUM@", "1"));
  ASSERT_EQ(j.cboYear->count(), 2);
  EXPECT_EQ(j.cboYear->itemText(0), "2023");
  EXPECT_EQ(j.cboYear->currentText(), "2024");
  EXPECT_EQ(j.cboMonth->currentText(), "02");
  EXPECT_EQ(j.cboDay->currentText(), "10");
  EXPECT_EQ(j.cboHour->currentText(), "13");
  EXPECT_EQ(j.cboMin->currentText(), "45");
  // February 2024 is a leap month, so the day list has 29 entries.
  EXPECT_EQ(j.cboDay->count(), 29);
  EXPECT_EQ(j.lblStartTime->text(), "2023/06/01 00:00:00");
  // Index 28 is day 29, which the switch to 2023 must pull back to the last valid day.
  j.cboDay->setCurrentIndex(28);
  j.cboYear->setCurrentIndex(0);  // 2023 with February: 28 days, the 29th becomes the 28th
  EXPECT_EQ(j.cboDay->count(), 28);
  EXPECT_EQ(j.cboDay->currentText(), "28");
  // Index 2 is March; index 30 below is day 31, and index 1 of the years is 2024.
  j.cboMonth->setCurrentIndex(2);
  j.cboDay->setCurrentIndex(30);
  j.cboYear->setCurrentIndex(1);  // not February: the days stay
  EXPECT_EQ(j.cboDay->count(), 31);
  j.cboMonth->setCurrentIndex(3);  // April
  EXPECT_EQ(j.cboDay->count(), 30);
  EXPECT_EQ(j.cboDay->currentText(), "30");
  // Index 11 is December, which has 31 days again.
  j.cboMonth->setCurrentIndex(11);
  EXPECT_EQ(j.cboDay->count(), 31);
  EXPECT_TRUE(j.cmdJump->isEnabled());
  // Jump to 2024/02/10 13:45: the nearer record is the next midnight.
  j.cboMonth->setCurrentIndex(1);
  // Index 9 is day 10 of February. The jump target 13:45 lies 10 h 15 min before the next midnight
  // but 13 h 45 min after the previous one, so the nearer record wins.
  j.cboDay->setCurrentIndex(9);
  j.cmdJump->click();
  EXPECT_EQ(D().Cursor1Time, platform::SecondsFromParts(2024, 2, 11, 0, 0, 0));
  // Cancel leaves the cursor where it is.
  frmJump k;
  k.Form_Load();
  // Changing a list and cancelling must not move the cursor.
  k.cboDay->setCurrentIndex(0);
  k.cmdCancel->click();
  EXPECT_EQ(D().Cursor1Time, platform::SecondsFromParts(2024, 2, 11, 0, 0, 0));
  // Without a day chosen there is no jump.
  k.cboDay->setCurrentIndex(-1);
  EXPECT_FALSE(k.cmdJump->isEnabled());
}

// Member 1 has scale 0..1000 at one decimal, expected as 0 and 100. Member 2 has -5..125, expected
// as -0,5 and 12,5 in the locale separator. So the stored scale values are shown divided by ten to
// the decimals.
TEST_F(DialogsTest, DetailsShowEveryGroupsMembersAndRanges) {
  zvtest::MeasDesc desc = Desc(200, {{1, 2, 130}, {3}}, 3, 2);
  desc.groupCount = 4;
  desc.channels[0].decimals = 1;
  desc.channels[0].scaleLow = 0;
  desc.channels[0].scaleHigh = 1000;
  desc.channels[1].decimals = 1;
  desc.channels[1].scaleLow = -5;
  desc.channels[1].scaleHigh = 125;
  ASSERT_NE(Open(desc), nullptr);
  dlgSyousai* seen = nullptr;
  // The handler checks the dialog while it is open; DetailOpen must be set then and cleared after
  // it closes.
  platform::SetModalHandler([&](QDialog& dlg) {
    auto& d = dynamic_cast<dlgSyousai&>(dlg);
    seen = &d;
    EXPECT_TRUE(core::DetailOpen);
    EXPECT_EQ(d.windowTitle(), core::UiText(18608).replace("@Number@", "01") + "[" +
                                   QString::fromStdString(File().FilePath) + "]");
    EXPECT_EQ(d.TabStrip1->Count(), 4);
    EXPECT_EQ(d.Text1->text().trimmed(), "GRP1");
    const platform::FlexGrid& g = *d.MSFlexGrid1;
    EXPECT_EQ(g.Rows(), 12);
    EXPECT_EQ(g.TextMatrix(1, 0), core::UiText(18602));
    EXPECT_EQ(g.TextMatrix(2, 0), core::UiText(18606) + "1");
    EXPECT_EQ(g.TextMatrix(2, 1), "1");
    EXPECT_EQ(g.TextMatrix(2, 2), "0");
    EXPECT_EQ(g.TextMatrix(2, 3), "100");
    EXPECT_EQ(g.TextMatrix(3, 2), "-0" + QString(core::DecimalSep) + "5");
    EXPECT_EQ(g.TextMatrix(3, 3), "12" + QString(core::DecimalSep) + "5");
    EXPECT_EQ(g.TextMatrix(4, 1), "2D");
    EXPECT_EQ(g.TextMatrix(5, 1), core::UiText(18607));
    EXPECT_EQ(g.TextMatrix(5, 2), "");
    EXPECT_EQ(g.TextMatrix(11, 0), core::UiText(18606) + "10");
    // Selecting the second tab must refill the name box and the grid with group 2's members.
    d.TabStrip1->SetSelectedItem(2);
    EXPECT_EQ(d.Text1->text().trimmed(), "GRP2");
    EXPECT_EQ(g.TextMatrix(2, 1), "3");
    EXPECT_EQ(g.TextMatrix(4, 1), core::UiText(18607));
  });
  form->mnuViewd_Click();
  EXPECT_NE(seen, nullptr);
  EXPECT_FALSE(core::DetailOpen);
}

TEST_F(DialogsTest, MagnificationAndCompressionInputs) {
  ASSERT_NE(Open(Desc(2000, {{1, 2}}, 2, 0)), nullptr);
  // These file settings cap compression at 600, the figure the compress error message quotes.
  File().DecimRatio = 200;
  File().ZoomSteps = 600;
  File().DecimLevels = 2;
  File().DecimMult = 2;
  struct Case {
    int mode;  // 0 magnify, 1 compress
    const char* text;
    bool ok;
    int level, mult, factor, zoomMode;
  } cases[] = {
      {0, "100", true, 0, 1, 100, 0}, {0, "101", false}, {0, "0", false}, {0, "1000", false}, {0, "10000", false},
      {0, "x", false},
      {1, "2", true, 0, 2, 2, 1},     {1, "10", true, 1, 1, 10, 1}, {1, "25", true, 1, 3, 30, 1},
      {1, "95", true, 2, 1, 100, 1},  {1, "150", true, 2, 2, 200, 1}, {1, "200", true, 2, 2, 200, 1},
      {1, "1", false},                {1, "300", true, 2, 2, 400, 2}, {1, "500", true, 2, 2, 600, 3},
      {1, "601", false},
  };
  for (const Case& c : cases) {
    // Every case starts from the same display state, so a result never depends on the case before
    // it.
    D().ZoomMode = 0;
    D().TimeFactor = 1;
    D().DecimLevel = 0;
    D().AppliedFactor = 1;
    frmZoomsetting z;
    z.Form_Load();
    z.Option[c.mode]->setChecked(true);
    EXPECT_EQ(z.ZoomOutMode, c.mode);
    z.Text1->setText(c.text);
    const std::size_t before = shown.size();
    z.Command1->click();
    if (!c.ok) {
      ASSERT_EQ(shown.size(), before + 1) << c.text;
      // A rejected magnification shows text 19100. A rejected compression shows 19101 with its
      // maximum filled in as 600.
      EXPECT_EQ(shown.back(), c.mode ? core::UiText(19101).replace("@MaxPress@", "600") : core::UiText(19100));
      continue;
    }
    EXPECT_EQ(z.result(), QDialog::Accepted) << c.text;
    EXPECT_EQ(D().DecimLevel, c.level) << c.text;
    // For zoom modes 2 and 3 only level, factor and mode are checked, not the multiplier.
    if (c.zoomMode < 2) EXPECT_EQ(D().DecimMult, c.mult) << c.text;
    EXPECT_DOUBLE_EQ(D().TimeFactor, c.factor) << c.text;
    EXPECT_EQ(D().ZoomMode, c.zoomMode) << c.text;
  }
  // The same magnification again changes nothing; from compress it is a new mode.
  D().ZoomMode = 0;
  // With mode 0 and factor 4 the dialog preloads "4"; pressing OK unchanged must record no zoom
  // change.
  D().TimeFactor = 4;
  frmZoomsetting same;
  same.Form_Load();
  EXPECT_EQ(same.Text1->text(), "4");
  same.Command1->click();
  EXPECT_EQ(ZoomChangeKind, 0);
  // Starting from compress by 30, the dialog preloads the compress option with "1/". Switching to
  // magnify by 4 is expected to record change kind 2.
  D().ZoomMode = 1;
  D().TimeFactor = 30;
  frmZoomsetting back;
  back.Form_Load();
  EXPECT_TRUE(back.Option[1]->isChecked());
  EXPECT_EQ(back.Label2->text(), "1/");
  EXPECT_EQ(back.Text1->text(), "30");
  back.Option[0]->setChecked(true);
  back.Text1->setText("4");
  back.Command1->click();
  EXPECT_EQ(ZoomChangeKind, 2);
  // The global is reset so later tests start with no pending change.
  ZoomChangeKind = 0;
}

// ShowZoomSetting runs the dialog through the handler; once it closes, the change must already be
// applied and the change kind back at 0.
TEST_F(DialogsTest, AMagnificationTakesEffectAsItsDialogCloses) {
  TrendForm* w = Open(Desc(2000, {{1, 2}}, 2, 0));
  ASSERT_NE(w, nullptr);
  const std::int32_t first = File().FirstTime;
  platform::SetModalHandler([](QDialog& dlg) {
    auto& z = dynamic_cast<frmZoomsetting&>(dlg);
    z.Option[0]->setChecked(true);
    z.Text1->setText("4");
    z.Command1->click();
  });
  ShowZoomSetting();
  EXPECT_EQ(ZoomChangeKind, 0);
  EXPECT_EQ(D().ColWidth, 60);
  // One record a column: the window spans as many records as columns.
  EXPECT_EQ(D().ViewStart, first);
  // Columns are the rounded plot width over the column width. A 600-wide plot gives 10 columns and
  // a span of 9 sample periods.
  const std::int32_t columns = static_cast<std::int32_t>(std::lround(w->Picture1->ScaleWidth())) / 60;
  EXPECT_EQ(D().ViewEnd - D().ViewStart, (columns - 1) * core::SamplePeriod[1]);
  EXPECT_LE(D().PlotPoints, columns);
  // Compressing by ten: ten records a column.
  platform::SetModalHandler([](QDialog& dlg) {
    auto& z = dynamic_cast<frmZoomsetting&>(dlg);
    z.Option[1]->setChecked(true);
    z.Text1->setText("2");
    z.Command1->click();
  });
  ShowZoomSetting();
  EXPECT_EQ(D().ColWidth, 15);
  const std::int32_t cols15 = static_cast<std::int32_t>(std::lround(w->Picture1->ScaleWidth())) / 15;
  // The span is capped at 1999 periods because the file holds 2000 records. A 600-wide plot gives
  // 40 columns, so 79 periods.
  EXPECT_EQ(D().ViewEnd - D().ViewStart, std::min<std::int64_t>((cols15 * 2 - 1), 1999) * core::SamplePeriod[1]);
}

}  // namespace
}  // namespace tvtest
