/*
 * Drives the monitor session against a FakeRecorder filled with a 30-channel recorder's settings.
 * Start opens the session and stops timer 2, so each test polls by calling Timer2_Timer itself.
 * The tests cover the headers written to the next free S/A file pair, the refusals that leave no
 * file, map shape checks, and one 66-byte record per recorder second with gaps filled from the
 * previous values. They also cover alarm events, the live windows, the session ending on a jump
 * too large or a time of 2^31, and reopening the recorded pair as an ordinary record file.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <deque>
#include <filesystem>

#include "core/measload.h"
#include "core/state.h"
#include "core/uitext.h"
#include "link/fakerecorder.h"
#include "link/host.h"
#include "link/livewindows.h"
#include "link/monitor.h"
#include "link/regmap.h"
#include "link/session.h"
#include "link/state.h"
#include "platform/msgbox.h"
#include "support/testenv.h"

using namespace reclink;

namespace {

using linktest::Le;

class Monitor : public zvtest::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    InstallRegisterMapIfMissing();
    ASSERT_TRUE(FuncInitSetRead());
    rec.FillSettings();
    line = rec.Attach();
    linktest::SetPortSettings("ODD");
    core::subUnitTableInit();
    linktest::LogMessages(shown, answers, platform::vbOK);
  }
  void TearDown() override {
    // A refused start leaves no session, so it is ended only when open.
    if (ComSessionOpen) subComSessionEnd();
    UnloadComWindows();
    QCoreApplication::processEvents();
    SetSerialLine(nullptr);
    platform::SetMsgBoxHandler({});
    StateTest::TearDown();
  }
  // A session whose polls the test runs itself.
  void Start() {
    subComMonitorStart();
    host().SetTimer2(false);
  }
  std::string S(const std::string& n = "S100000.FDT") const { return zvtest::ReadFileBytes(AppFile(n)); }

  linktest::FakeRecorder rec;
  linktest::FakeLine* line = nullptr;
  std::vector<QString> shown;
  std::deque<platform::MsgResult> answers;
};

TEST_F(Monitor, SettingsBecomeTheHeadersOfTheNextFreePair) {
  // A lone A file is enough to take pair 100000, so the session writes pair 100001.
  zvtest::WriteFileBytes(AppFile("A100000.FDT"), "stray");
  // Zeroing the first register of channel 2's tag turns its first two characters into blanks: "
  // G2".
  rec.Reg(linktest::FakeRecorder::At("C  ", "TAG ", 2)) = 0;  // zero bytes read as blanks
  Start();
  ASSERT_TRUE(ComSessionOpen) << (shown.empty() ? QString() : shown[0]).toStdString();
  const std::string s = S("S100001.FDT"), a = S("A100001.FDT");
  // 102 bytes of name, model and serial, 6 count bytes, 30 channels of 56 bytes from 108, 5 inputs
  // of 24 bytes from 1788, 4 groups of 26 bytes from 1908, then the FF FF end mark: 2012 + 2 =
  // 2014. The A file is the same first 102 bytes plus two zero bytes, 104 in all.
  ASSERT_EQ(s.size(), 2014u);
  ASSERT_EQ(a.size(), 104u);
  EXPECT_EQ(s.substr(0, 34), "S100001.FDT" + std::string(21, ' ') + "\r\n");
  EXPECT_EQ(s.substr(34, 32), "REC-MODEL" + std::string(23, ' '));
  EXPECT_EQ(s.substr(68, 20), "SN0001" + std::string(14, ' '));
  EXPECT_EQ(s.substr(102, 6), std::string("\0\x1e\0\0\x05\0", 6));
  EXPECT_EQ(a.substr(0, 102), s.substr(0, 102));
  EXPECT_EQ(a.substr(102), std::string(2, '\0'));
  // Channel 1: number, tag and 8 blanks, colour, type, the recorder's unit 156.
  EXPECT_EQ(s[108], 1);
  EXPECT_EQ(s.substr(109, 16), "TAG1" + std::string(12, ' '));
  EXPECT_EQ(s.substr(108 + 56 + 1, 4), "  G2");
  EXPECT_EQ(s.substr(108 + 19, 7), "U1     ");
  // RMAX 1000 from FillSettings sits at offset 28 of the channel entry.
  EXPECT_EQ(Le(s, 108 + 28, 2), 1000);
  EXPECT_EQ(s[108 + 30], 1);
  // 200 is alarm 2's value, 100 × 2, as FillSettings set it.
  EXPECT_EQ(Le(s, 108 + 42 + 4, 2), 200);  // alarm 2's value
  // Offset 108 + 56 × 30 = 1788 is the first input entry, which holds input number 129.
  EXPECT_EQ(static_cast<unsigned char>(s[108 + 56 * 30]), 129);  // digital input 1
  EXPECT_EQ(s.substr(1908, 6), "GROUP1");
  // Group 4's first member, at 1908 + 3 × 26 + 16, is input 129.
  EXPECT_EQ(static_cast<unsigned char>(s[1908 + 26 * 3 + 16]), 129);
  EXPECT_EQ(s.substr(2012), "\xFF\xFF");

  const core::FileRec& f = core::FileRecArr[core::kLinkSlot];
  EXPECT_EQ(f.AnalogCount, 30);
  EXPECT_EQ(f.DiCount, 5);
  EXPECT_EQ(f.TotalChannels, 35);
  EXPECT_EQ(f.Channels[1].Decimals, 1);
  EXPECT_EQ(f.Groups[4].Members[1], 129);
  EXPECT_EQ(MonChannel[3].ScaleHigh, 100.0);
  EXPECT_EQ(core::UnitTable[156], QStringLiteral("U1     "));
  EXPECT_EQ(core::UnitTable[0], core::UiText(25000));
  EXPECT_TRUE(core::ComTrendShown);
  EXPECT_EQ(core::DisplayMode, 2);
}

TEST_F(Monitor, RefusalsLeaveNoFile) {
  struct Case {
    const char* what;
    std::function<void(linktest::FakeRecorder&)> change;
    std::vector<platform::MsgResult> answers;
    int message;  // the id of the first message
  } cases[] = {
      {"a colour the file cannot hold", [](auto& r) { r.Reg(r.At("C  ", "COLR", 7)) = 300; }, {}, 18912},
      {"a unit beyond the table", [](auto& r) { r.Reg(r.At("C  ", "UNIT", 3)) = 168; }, {}, 18912},
      {"abort after a time-out", [](auto& r) { r.silences = 4; }, {platform::vbOK, platform::vbYes}, 11102},
      {"an exception, then go on, then abort",
       [](auto& r) { r.exceptions = 8; },
       {platform::vbOK, platform::vbNo, platform::vbOK, platform::vbYes}, 11104},
  };
  for (const auto& c : cases) {
    rec.FillSettings();
    // The recorder is reused case to case, so each case starts with the settings refilled and no
    // injected faults.
    rec.silences = rec.exceptions = 0;
    c.change(rec);
    shown.clear();
    answers.assign(c.answers.begin(), c.answers.end());
    Start();
    EXPECT_FALSE(ComSessionOpen) << c.what;
    ASSERT_FALSE(shown.empty()) << c.what;
    // Only the first eight characters of the expected text are compared.
    EXPECT_TRUE(shown[0].startsWith(core::UiText(c.message).left(8))) << c.what << " " << shown[0].toStdString();
    EXPECT_FALSE(std::filesystem::exists(AppFile("S100000.FDT"))) << c.what;
    EXPECT_FALSE(std::filesystem::exists(AppFile("A100000.FDT"))) << c.what;
    EXPECT_FALSE(core::ComTrendShown) << c.what;
  }
}

TEST_F(Monitor, AMapOfTheWrongShapeIsRefusedByName) {
  zvtest::WriteFileBytes(AppFile("InitSet.txt"), [] {
    std::string m = DefaultRegisterMap();
    // Changing the last field of group A's line from 30 to 29 is enough for the map to be refused,
    // with the message naming A.
    m.replace(m.find("1,A,48701,12,30"), 15, "1,A,48701,12,29");
    return m;
  }());
  ASSERT_TRUE(FuncInitSetRead());
  Start();
  EXPECT_FALSE(ComSessionOpen);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], core::ReplacePlaceholder(core::UiText(18911), "@ITEM@", "A"));
  // A map without the poll's block names the missing entries.
  zvtest::WriteFileBytes(AppFile("InitSet.txt"), "1,P,48001,30,1\r\n");
  ASSERT_TRUE(FuncInitSetRead());
  shown.clear();
  Start();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].contains("V/GTIM"));
  // Either nothing was sent or the port was left closed.
  EXPECT_TRUE(line->written.empty() || !line->IsOpen());
}

TEST_F(Monitor, OneRecordPerRecorderSecondWithGapsFilledAndAlarmEvents) {
  // 1700000000 mod 60 is 20, and MonGridOffset below is 60 − 20 = 40.
  const std::int64_t t0 = 1700000000;  // hh:mm:20
  std::vector<int> raw(30);
  for (int k = 0; k < 30; ++k) raw[k] = 10 * (k + 1);
  rec.SetSample(t0, 0, {}, raw);
  Start();
  ASSERT_TRUE(ComSessionOpen);
  Timer2_Timer();
  EXPECT_EQ(MonTick, 1);
  EXPECT_EQ(MonGridOffset, 40);
  EXPECT_EQ(S().size(), 2014u);  // the first sample is the time base only

  raw[0] = -5;
  rec.SetSample(t0 + 1, 0b101, {}, raw);  // inputs 1 and 3
  // Polls that see the same recorder second add only one record.
  for (int i = 0; i < 4; ++i) Timer2_Timer();  // the same second again and again
  EXPECT_EQ(MonTick, 2);
  std::string s = S();
  // A record is a 4-byte time, 30 two-byte values and a 2-byte input word: 66 bytes.
  ASSERT_EQ(s.size(), 2014u + 66);
  EXPECT_EQ(Le(s, 2014, 4), t0 + 1);
  EXPECT_EQ(Le(s, 2014 + 4, 2), -5);
  EXPECT_EQ(Le(s, 2014 + 4 + 2 * 29, 2), 300);
  // Each input takes two bits, input i at bit 2(i−1); inputs 1 and 3 give 1 + 16 = 17.
  EXPECT_EQ(Le(s, 2014 + 64, 2), 17);

  raw[0] = 77;
  rec.SetSample(t0 + 6, 0, {0x0002}, raw);  // channel 1, level 2 on
  Timer2_Timer();
  EXPECT_EQ(MonTick, 7);
  s = S();
  // A jump from t0+1 to t0+6 adds the filled seconds t0+2 to t0+5 and the new one: 6 records in
  // all.
  ASSERT_EQ(s.size(), 2014u + 6 * 66);
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(Le(s, 2014 + 66 * r, 4), t0 + 1 + r);
    EXPECT_EQ(Le(s, 2014 + 66 * r + 4, 2), -5);  // the previous values held
    EXPECT_EQ(Le(s, 2014 + 66 * r + 64, 2), 17);
  }
  EXPECT_EQ(Le(s, 2014 + 66 * 5 + 4, 2), 77);
  std::string a = S("A100000.FDT");
  // An alarm event is 38 bytes: a 4-byte time, 'A', channel 1, level 2, two more bytes, then 29
  // zero bytes.
  ASSERT_EQ(a.size(), 104u + 38);
  EXPECT_EQ(Le(a, 104, 4), t0 + 6);
  // Alarm word 0x0002 is channel 1 at level 2; with four bits a channel, 0x0100 is channel 3 at
  // level 1.
  EXPECT_EQ(a.substr(108, 5), std::string("A\x01\x02\x02\x01", 5));
  EXPECT_EQ(a.substr(113), std::string(29, '\0'));
  EXPECT_TRUE(MonAlarmMark[7]);
  EXPECT_FALSE(MonAlarmMark[5]);

  // A clock that goes back is recorded as it reads.
  rec.SetSample(t0 + 3, 0, {0x0002}, raw);
  Timer2_Timer();
  EXPECT_EQ(Le(S(), 2014 + 66 * 6, 4), t0 + 3);
  // The alarm words are unchanged, so no event is added.
  EXPECT_EQ(S("A100000.FDT").size(), 104u + 38);  // no change of alarms

  // The live windows take the newest sample.
  mnuWindowBarGrafu_Click();
  ShowComInstant();
  mnuWindowAllmoment_Click();
  rec.SetSample(t0 + 4, 0b11111, {0x0002 | 0x0100}, raw);  // channel 3 level 1 too
  Timer2_Timer();
  // All five inputs on give 1 + 4 + 16 + 64 + 256 = 341.
  EXPECT_EQ(Le(S(), 2014 + 66 * 7 + 64, 2), 341);
  frmComBargraph* bar = ComBarForm();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Label1[0]->text(), QStringLiteral("CH01"));
  // Raw 77 with one decimal is 7.7. The scale high is 100, so the bar is 7.7/100 of 3600 tall and
  // hangs from 4100.
  EXPECT_DOUBLE_EQ(bar->BarHeight[0], 7.7 / 100 * 3600);
  EXPECT_DOUBLE_EQ(bar->BarTop[0], 4100 - 7.7 / 100 * 3600);
  frmComInstantvalue* inst = ComInstForm();
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->Panel[0].Label3->text(), QStringLiteral("7.7"));
  EXPECT_EQ(inst->Panel[2].Lamp[0]->palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_EQ(inst->Panel[2].Lamp[1]->palette().color(QPalette::Window), QColor(0, 0, 255));
  frmComWholedisplay* whole = ComWholeForm();
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->Panel[31].Label1->text(), QStringLiteral("DI01"));
  EXPECT_EQ(whole->Panel[31].Label3->text(), QStringLiteral("1"));
  EXPECT_EQ(whole->Panel[31].Label4->text(), QString());
  EXPECT_EQ(whole->PanelAreaHeight, 9540);

  // A jump the ring cannot hold ends the session; nothing is filled in.
  const std::size_t before = S().size();
  // An 1800-second jump ends the session with message 18915; no gap is filled, and the data file
  // is closed.
  rec.SetSample(t0 + 4 + 1800, 0, {}, raw);
  Timer2_Timer();
  EXPECT_FALSE(ComSessionOpen);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), core::UiText(18915));
  EXPECT_EQ(S().size(), before);
  EXPECT_FALSE(MonSFile);

  // The recorded pair opens as an ordinary record file.
  core::CurFileNo = 1;
  ASSERT_EQ(core::FuncMeasFileOpen(AppFile("S100000.FDT")), 0);
  EXPECT_TRUE(core::ReadOk);
  const core::FileRec& f = core::FileRecArr[1];
  EXPECT_TRUE(f.InUse);
  // Records at t0+1 to t0+6, then t0+3 and t0+4: 8. The two alarm events are those at t0+6 and
  // t0+4.
  EXPECT_EQ(f.RecCount, 8);
  EXPECT_EQ(f.AnalogCount, 30);
  EXPECT_EQ(core::EventListRecArr[1].AlarmCount, 2);
}

TEST_F(Monitor, FailedPollsKeepTheRingAndTimesBeyond2038EndTheSession) {
  rec.SetSample(1700000000, 0, {}, std::vector<int>(30, 1));
  Start();
  Timer2_Timer();
  rec.SetSample(1700000001, 0, {}, std::vector<int>(30, 1));
  // With answers OK then No, the failed poll writes no record and the session stays open; the next
  // poll records t0+1.
  rec.exceptions = 2;
  answers = {platform::vbOK, platform::vbNo};
  Timer2_Timer();
  EXPECT_EQ(MonTick, 1);
  EXPECT_EQ(S().size(), 2014u);
  EXPECT_TRUE(ComSessionOpen);
  Timer2_Timer();
  EXPECT_EQ(MonTick, 2);
  EXPECT_EQ(S().size(), 2014u + 66);

  shown.clear();
  // A time of 2^31 ends the session with message 18916 and writes no record.
  rec.SetSample(std::int64_t{1} << 31, 0, {}, std::vector<int>(30, 1));
  Timer2_Timer();
  EXPECT_FALSE(ComSessionOpen);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], core::UiText(18916));
  EXPECT_EQ(S().size(), 2014u + 66);
}

}  // namespace
