// The scheduled retrieval against pyftpdlib recorders, on a fake clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/settings.h"
#include "core/state.h"
#include "core/uitext.h"
#include "ftp/autoftp.h"
#include "ftp/fixture.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/profile.h"
#include "platform/vbtimer.h"
#include "shell/oplog.h"

namespace ftptest {
namespace {

// Fixed clock that every test starts from. The cycle text is days:hours, so due times are kNow
// plus that many seconds; for example, "00:01" gives kNow + 3600 after a run.
const std::int64_t kNow = platform::SecondsFromParts(2026, 12, 14, 10, 0, 0);

// Fills the callbacks of ftp::Main() with lambdas that write into the fields below, so a test
// reads back the lamp, status text, cancel button and menu state. Message boxes go to `asked` and
// return `answer`.
class AutoFtpTest : public FtpTest {
 protected:
  // The base SetUp runs first, and the fake clock is set before any tick can read the time.
  void SetUp() override {
    FtpTest::SetUp();
    platform::SetNowForTest(kNow);
    ftp::MainWindowLink& l = ftp::Main();
    // Resetting the link to a default before filling it drops any callback a previous test left
    // behind.
    l = ftp::MainWindowLink{};
    l.WriteLog = [](const QString& t) { shell::subWriteLog(t); };
    l.SetLamp = [this](const QColor& c) { lamp = c; };
    l.Lamp = [this] { return lamp; };
    l.SetStatusText = [this](const QString& t) { label = t; };
    l.ShowCancel = [this](bool on) { cancelShown = on; };
    l.EnableCommMenus = [this](bool on) { menusOn = on; };
    // The code under test enables, disables and re-times these two timers; the tests only read
    // them back.
    l.AutoFTPTimer = &timer;
    l.LampTimer = &lampTimer;
    platform::SetMsgBoxHandler([this](const QString& text, int, const QString&) {
      asked.push_back(text);
      return answer;
    });
    // These are globals that outlive a test, so each test starts with empty statuses and a due
    // time of 0 unless it sets its own.
    for (auto& s : ftp::gAutoStatus) s.clear();
    ftp::NextAutoFtpTime = 0;
  }
  void TearDown() override {
    // Comes before the clearing lines, so no run is left using the probe, callbacks and
    // message-box handler they reset.
    ftp::JoinRun();
    ftp::RunProbeForTest = nullptr;
    ftp::Main() = ftp::MainWindowLink{};
    platform::SetMsgBoxHandler({});
    FtpTest::TearDown();
  }

  // One recorder slot of the settings: its address and whether it is switched on.
  struct Rec {
    std::string ip;
    bool on;
  };
  // Writes ZADIVUROD.INI with CRLF lines, AUTO=1 and exactly ten [FTP_n] sections. With
  // WriteSettings({}), all ten get a 192.0.2.n address and are switched off.
  void WriteSettings(const std::vector<Rec>& recs, const std::string& cycle = "00:01") {
    std::ostringstream s;
    s << "[FTP]\r\nCYCLE=" << cycle << "\r\nAUTO=1\r\n";
    for (int n = 1; n <= 10; ++n) {
      // Slot n takes recs[n - 1] when the vector is long enough; otherwise it is a switched-off
      // filler.
      const Rec r = n <= static_cast<int>(recs.size()) ? recs[n - 1] : Rec{"192.0.2." + std::to_string(n), false};
      s << "[FTP_" << n << "]\r\nIP=" << r.ip << "\r\nUSER=rec\r\nPASS=pw\r\nON=" << (r.on ? 1 : 0) << "\r\n";
    }
    ASSERT_TRUE(zvtest::WriteFileBytes(AppFile("ZADIVUROD.INI"), s.str()));
  }
  // The messages of the log, without their date and time.
  std::vector<std::string> Log() const {
    std::vector<std::string> out;
    std::istringstream in(zvtest::ReadFileBytes(AppFile("LogMsg.txt")));
    // The stamp width comes from formatting kNow, plus one separator character, and every line is
    // assumed to carry a stamp of that width. A line shorter than that becomes empty because of
    // the min.
    const std::size_t head = shell::LogTimeText(kNow).size() + 1;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out.push_back(line.substr(std::min(head, line.size())));
    }
    return out;
  }
  // Converted to CP932 bytes so it compares byte for byte with the lines read from LogMsg.txt.
  static std::string Text(int id) { return platform::ToCp932(core::UiText(id)); }
  // Puts the recorder number in place of the five characters of "@NUM@" in text 10860. For
  // example, no = 3 puts "3" where the placeholder stood.
  static std::string RecText(int no) { return Text(10860).replace(Text(10860).find("@NUM@"), 5, std::to_string(no)); }
  // Ticks the timer and waits for the run it starts.
  void TickAndWait() {
    ftp::AutoFTPTimer_Timer();
    // The assertion fails the test if the run started by the tick has not ended within the given
    // bound.
    ASSERT_TRUE(ftp::WaitForRunEnd(120000));
  }
  // Local copies land under the application folder, so this is AppFile under another name.
  std::string Local(const std::string& rel) const { return AppFile(rel); }

  // After a run the tests expect this timer enabled at 60000, or disabled after a stop. Starting
  // it at 1 shows whether the run set it.
  platform::VbTimer timer{1, true};
  platform::VbTimer lampTimer{2500, false};
  QColor lamp;
  // A value no run writes, so a test can tell whether the status text was set.
  QString label = "unset";
  bool cancelShown = false;
  bool menusOn = true;
  std::vector<QString> asked;
  // Answer given to the first-tick question; vbYes lets the run go ahead.
  platform::MsgResult answer = platform::vbYes;
};

// A recorder made with true keeps its files in subfolders, and its local copy mirrors them as
// S000000 and T000000. The local folder name pads each octet of the address to three digits.
TEST_F(AutoFtpTest, TenRecordersOneUnreachable) {
  const std::string r1 = MakeRecorder("r1", true), r2 = MakeRecorder("r2", false), r10 = MakeRecorder("r10", false);
  const std::string s1 = BinaryBytes(5000, 1), a1 = BinaryBytes(300, 2), s2 = BinaryBytes(70000, 3),
                    t1 = BinaryBytes(900, 4);
  Put(RecordDir(r1, true), "S0001.FDT", s1);
  Put(RecordDir(r1, true), "A0001.FDT", a1);
  Put(RecordDir(r1, true), "S0002.FDT", s2);
  Put(TotalDir(r1, true), "T0001.FDT", t1);
  Put(r2, "S0001.FDT", "flat");
  Put(r10, "S0100.FDT", "ten");
  ASSERT_TRUE(server.Start({{"127.0.0.1", r1}, {"127.0.0.2", r2}, {"127.0.0.10", r10}}));
  // Recorder 3 is on but nothing answers at its address; 4 is off and keeps
  // its status.
  WriteSettings({{"127.0.0.1", true}, {"127.0.0.2", true}, {"127.0.0.3", true}, {"127.0.0.4", false},
                 {"1.2.3.5", false}, {"1.2.3.6", false}, {"1.2.3.7", false}, {"1.2.3.8", false},
                 {"1.2.3.9", false}, {"127.0.0.10", true}});
  // Recorder 4 is switched off, so this preset must survive the run (checked below).
  ftp::gAutoStatus[3] = "OK";
  // With the first-tick flag set, the tick asks exactly one question (text 10870), and the default
  // yes answer lets it run.
  core::AutoFtpFirstTick = true;
  TickAndWait();

  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], core::UiText(10870));
  // One header line, then recorders in slot order, with file lines in listing order. The
  // unreachable recorder 3 gives one line and no file lines; switched-off slots give none.
  const std::vector<std::string> want = {
      Text(10850),
      RecText(1) + "S0001.FDT" + Text(10853),
      RecText(1) + "A0001.FDT" + Text(10853),
      RecText(1) + "S0002.FDT" + Text(10853),
      RecText(1) + "T0001.FDT" + Text(10853),
      RecText(2) + "S0001.FDT" + Text(10853),
      RecText(3) + Text(10855),
      RecText(10) + "S0100.FDT" + Text(10853),
  };
  EXPECT_EQ(Log(), want);
  EXPECT_EQ(zvtest::ReadFileBytes(Local("IP127000000001/S000000/S0001.FDT")), s1);
  EXPECT_EQ(zvtest::ReadFileBytes(Local("IP127000000001/S000000/A0001.FDT")), a1);
  EXPECT_EQ(zvtest::ReadFileBytes(Local("IP127000000001/S000000/S0002.FDT")), s2);
  EXPECT_EQ(zvtest::ReadFileBytes(Local("IP127000000001/S000000/T000000/T0001.FDT")), t1);
  EXPECT_EQ(zvtest::ReadFileBytes(Local("IP127000000002/S0001.FDT")), "flat");
  // The local totals folder is made even for a recorder whose files are all flat.
  EXPECT_TRUE(std::filesystem::is_directory(Local("IP127000000002/T000000")));
  EXPECT_EQ(zvtest::ReadFileBytes(Local("IP127000000010/S0100.FDT")), "ten");

  // gAutoStatus is indexed from 0, so recorder n is at n - 1.
  const QString ok = core::UiText(10863), ng = core::UiText(10864);
  EXPECT_EQ(ftp::gAutoStatus[0], ok);
  EXPECT_EQ(ftp::gAutoStatus[1], ok);
  EXPECT_EQ(ftp::gAutoStatus[2], ng);
  EXPECT_EQ(ftp::gAutoStatus[3], "OK");
  EXPECT_EQ(ftp::gAutoStatus[9], ok);
  // An error anywhere: lamp red, "通信エラー"; the schedule goes on.
  EXPECT_EQ(lamp, ftp::kLampRed);
  EXPECT_EQ(label, core::UiText(10801));
  EXPECT_FALSE(cancelShown);
  EXPECT_TRUE(menusOn);
  EXPECT_FALSE(lampTimer.Enabled());
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 60000);
  // The next due time is one cycle ("00:01", 3600 s) after the due time that ran.
  EXPECT_EQ(ftp::NextAutoFtpTime, kNow + 3600);
  EXPECT_FALSE(core::AutoFtpBusy);

  // Not due yet: a tick does nothing but wait again.
  platform::SetNowForTest(kNow + 3599);
  // One second before the due time: no run, and the log keeps its length.
  ftp::AutoFTPTimer_Timer();
  EXPECT_FALSE(core::AutoFtpBusy);
  EXPECT_EQ(Log().size(), want.size());
  EXPECT_TRUE(timer.Enabled());

  // Due: files present with their listed length are not fetched again; a
  // changed length is, and a missing companion alone is fetched.
  Put(RecordDir(r1, true), "S0002.FDT", "shorter now");
  // S0002 now has a different length, and A0001's local copy is gone. S0001 and T0001 keep their
  // listed lengths and must be skipped.
  std::filesystem::remove(Local("IP127000000001/S000000/A0001.FDT"));
  platform::SetNowForTest(kNow + 3600);
  TickAndWait();
  std::vector<std::string> log = Log();
  // Only the lines the second run appended, after the first run's eight.
  const std::vector<std::string> second(log.begin() + static_cast<long>(want.size()), log.end());
  EXPECT_EQ(second, (std::vector<std::string>{Text(10850), RecText(1) + "A0001.FDT" + Text(10853),
                                               RecText(1) + "S0002.FDT" + Text(10853), RecText(3) + Text(10855)}));
  EXPECT_EQ(zvtest::ReadFileBytes(Local("IP127000000001/S000000/S0002.FDT")), "shorter now");
  // The due time moves one cycle from the due time that ran: kNow + 3600 + 3600.
  EXPECT_EQ(ftp::NextAutoFtpTime, kNow + 7200);
}

TEST_F(AutoFtpTest, FirstTickAnsweredNoWaitsOneCycle) {
  // "01:06" is one day and six hours; answering no skips this run and sets the due time to now +
  // 30 h without writing the log.
  WriteSettings({}, "01:06");
  core::AutoFtpFirstTick = true;
  answer = platform::vbNo;
  ftp::AutoFTPTimer_Timer();
  EXPECT_FALSE(core::AutoFtpBusy);
  EXPECT_FALSE(core::AutoFtpFirstTick);
  EXPECT_EQ(ftp::NextAutoFtpTime, kNow + 86400 + 6 * 3600);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 60000);
  EXPECT_FALSE(std::filesystem::exists(AppFile("LogMsg.txt")));
}

TEST_F(AutoFtpTest, TickDuringARunDoesNothing) {
  // While the busy flag is set, a tick changes neither timer setting nor the log; the flag is
  // cleared again because it is global.
  core::AutoFtpBusy = true;
  timer.SetEnabled(true);
  timer.SetInterval(1);
  ftp::AutoFTPTimer_Timer();
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1);
  EXPECT_FALSE(std::filesystem::exists(AppFile("LogMsg.txt")));
  core::AutoFtpBusy = false;
}

TEST_F(AutoFtpTest, FailuresAreLoggedAndTheRunGoesOn) {
  // Recorder 1: its second file breaks off every time. Recorder 2: a name
  // with a control character, refused; the other files still come. Recorder
  // 3: the folder cannot be listed at all.
  const std::string r1 = MakeRecorder("r1", false), r2 = MakeRecorder("r2", false), r3 = MakeRecorder("r3", false);
  // On recorder 1, the failure of S0002 ends that recorder's files, so neither S0003 nor the
  // totals file is tried (checked below).
  Put(r1, "S0001.FDT", "first");
  Put(r1, "S0002.FDT", BinaryBytes(100000, 9));
  Put(r1, "S0003.FDT", "never tried");
  Put(TotalDir(r1, false), "T0001.FDT", "not fetched after a failure");
  Put(r2, std::string("S\x01") + ".FDT", "bad name");
  Put(r2, "S0002.FDT", "good");
  Put(TotalDir(r2, false), "T0002.FDT", "totals");
  ASSERT_TRUE(server.Start({{"127.0.0.1", r1}, {"127.0.0.2", r2}}, {"--drop", "S0002.FDT", "--drop-after", "1000"}));
  zvtest::FtpServer noList;
  Put(r3, "S0001.FDT", "x");
  // The second server answers recorder 3 on the first server's port, so all three addresses share
  // one port.
  ASSERT_TRUE(noList.Start({{"127.0.0.3", r3}}, {"--no-list", "--no-nlst", "--port", QString::number(server.Port())}));
  WriteSettings({{"127.0.0.1", true}, {"127.0.0.2", true}, {"127.0.0.3", true}});
  // A due time equal to now makes this tick run.
  ftp::NextAutoFtpTime = kNow;
  TickAndWait();
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       Text(10850),
                       RecText(1) + "S0001.FDT" + Text(10853),
                       RecText(1) + "S0002.FDT" + Text(10854),
                       RecText(2) + "S?.FDT" + Text(10854),
                       RecText(2) + "S0002.FDT" + Text(10853),
                       RecText(2) + "T0002.FDT" + Text(10853),
                       RecText(3) + Text(10855),
                   }));
  EXPECT_FALSE(std::filesystem::exists(Local("IP127000000001/S0002.FDT")));
  EXPECT_FALSE(std::filesystem::exists(Local("IP127000000001/S0003.FDT")));
  EXPECT_FALSE(std::filesystem::exists(Local("IP127000000001/T000000/T0001.FDT")));
  // The refused name leaves no file, so only S0002.FDT and the totals folder are here.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Local("IP127000000002")), {}), 2);  // S0002, T000000
  const QString ng = core::UiText(10864);
  EXPECT_EQ(ftp::gAutoStatus[0], ng);
  EXPECT_EQ(ftp::gAutoStatus[1], ng);
  EXPECT_EQ(ftp::gAutoStatus[2], ng);
  EXPECT_EQ(lamp, ftp::kLampRed);
  EXPECT_EQ(label, core::UiText(10801));
  EXPECT_TRUE(timer.Enabled());
  EXPECT_FALSE(core::AutoFtpBusy);
}

// Where the probe presses Cancel, given by the recorder number and entry the run reports, and
// which files of recorder 1 must exist afterwards.
struct StopCase {
  const char* name;
  int recorder, entry;                     // where the request comes
  std::vector<std::string> fetched;        // files of recorder 1 fetched
};

// Lets gtest print a parameter by its name.
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StopPoints : public AutoFtpTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopPoints, StopEndsTheRunAndSwitchesRetrievalOff) {
  const StopCase& c = GetParam();
  const std::string r1 = MakeRecorder("r1", true);
  for (const char* f : {"S0001.FDT", "S0002.FDT", "S0003.FDT"}) Put(RecordDir(r1, true), f, f);
  ASSERT_TRUE(server.Start({{"127.0.0.1", r1}}));
  WriteSettings({{"127.0.0.1", true}});
  ftp::NextAutoFtpTime = kNow;
  // Slot 6 is switched off; a stop must still blank its status, as the final loop checks.
  ftp::gAutoStatus[5] = "OK";
  // Cancel is pressed from inside the run when it reports this recorder and entry.
  ftp::RunProbeForTest = [c](int recorder, int entry) {
    if (recorder == c.recorder && entry == c.entry) ftp::cmdCancel_Click();
  };
  TickAndWait();
  std::vector<std::string> want = {Text(10850)};
  for (const std::string& f : c.fetched) want.push_back(RecText(1) + f + Text(10853));
  // However far the run got, the log ends with text 10851.
  want.push_back(Text(10851));
  EXPECT_EQ(Log(), want);
  for (const char* f : {"S0001.FDT", "S0002.FDT", "S0003.FDT"})
    EXPECT_EQ(std::filesystem::exists(Local(std::string("IP127000000001/S000000/") + f)),
              std::find(c.fetched.begin(), c.fetched.end(), f) != c.fetched.end())
        << f;
  // The stop writes AUTO=0 back to the settings; the "?" default shows a key that was never
  // written.
  EXPECT_EQ(platform::GetProfileString("FTP", "AUTO", "?", 255, AppFile("ZADIVUROD.INI")), "0");
  EXPECT_EQ(lamp, ftp::kLampGrey);
  EXPECT_EQ(label, core::UiText(10802));
  EXPECT_FALSE(timer.Enabled());
  // A stop leaves the due time where it was and disables the timer.
  EXPECT_EQ(ftp::NextAutoFtpTime, kNow);
  for (const QString& s : ftp::gAutoStatus) EXPECT_EQ(s, " ");
  EXPECT_FALSE(core::AutoFtpBusy);
}

INSTANTIATE_TEST_SUITE_P(
    Points, StopPoints,
    ::testing::Values(StopCase{"AfterTheFolderCheck", 1, -1, {}},
                      StopCase{"BeforeTheSecondFile", 1, 1, {"S0001.FDT"}},
                      // After the last look: the run still ends as stopped.
                      StopCase{"AfterTheLastRecorder", 11, -1, {"S0001.FDT", "S0002.FDT", "S0003.FDT"}}),
    [](const ::testing::TestParamInfo<StopCase>& i) { return std::string(i.param.name); });

// Each lamp tick turns red to grey and grey to red; blue also goes to grey.
TEST_F(AutoFtpTest, LampBlinksRedAndGrey) {
  lamp = ftp::kLampRed;
  ftp::LampTimer_Timer();
  EXPECT_EQ(lamp, ftp::kLampGrey);
  ftp::LampTimer_Timer();
  EXPECT_EQ(lamp, ftp::kLampRed);
  lamp = ftp::kLampBlue;
  ftp::LampTimer_Timer();
  EXPECT_EQ(lamp, ftp::kLampGrey);
}

TEST(AutoFtpRules, FolderNamesAndCycles) {
  const std::pair<const char*, const char*> folders[] = {
      {"10.0.0.5", "IP010000000005"}, {"192.168.1.100", "IP192168001100"}, {"007.0.0.1", "IP00007000000001"},
      {"1.2.3", ""}, {"1.2.x.4", ""}, {"1..3.4", ""}};
  // An address that does not have four numeric parts gives an empty name; leading zeros in an
  // octet are kept, as the "007" case shows.
  for (const auto& [ip, folder] : folders) EXPECT_EQ(ftp::RecorderFolderName(ip), folder) << ip;
  // Any two numbers make a cycle, not only the settings window's list items.
  const std::pair<const char*, std::pair<std::int32_t, std::int32_t>> cycles[] = {
      {"01:06", {1, 6}},   {"60:24", {60, 24}}, {"00:00", {0, 0}},          {"61:00", {61, 0}},
      {"00:25", {0, 25}},  {"-1:02", {-1, 2}},  {" 3 : 4 ", {3, 4}},        {"0.5:1.5", {0, 2}},
      {"1e12:0", {INT32_MAX, 0}},
  };
  // Spaces around the numbers are allowed, and negatives pass through. Fractions round, with 0.5
  // giving 0 and 1.5 giving 2, and a value past the int32 range is clamped to INT32_MAX.
  for (const auto& [text, cycle] : cycles) EXPECT_EQ(ftp::ParseCycle(text), cycle) << text;
  // Fewer or more than two parts, an empty part or a non-number gives no cycle.
  for (const char* bad : {"1", "a:b", ":", "1:", "1:2:3", "ERROR", ""}) EXPECT_FALSE(ftp::ParseCycle(bad)) << bad;
}

// CYCLE 00:00: the due time never moves on, so every tick runs; 00:25 waits
// 25 hours.
TEST_F(AutoFtpTest, CyclesBeyondTheListsAreKept) {
  // Step = days * 86400 + hours * 3600; for example, "00:25" is 0 + 25 * 3600.
  const std::pair<const char*, std::int64_t> cases[] = {{"00:00", 0}, {"00:25", 25 * 3600}, {"61:00", 61 * 86400}};
  for (const auto& [cycle, step] : cases) {
    WriteSettings({}, cycle);
    ftp::NextAutoFtpTime = kNow;
    TickAndWait();
    EXPECT_EQ(ftp::NextAutoFtpTime, kNow + step) << cycle;
    EXPECT_TRUE(timer.Enabled()) << cycle;
  }
  // With no time in the cycle the tick a minute later runs again.
  WriteSettings({}, "00:00");
  ftp::NextAutoFtpTime = kNow;
  TickAndWait();
  const std::size_t runs = Log().size();
  platform::SetNowForTest(kNow + 60);
  TickAndWait();
  // With all recorders off, a run logs only its header line, so one more line proves the second
  // tick ran.
  EXPECT_EQ(Log().size(), runs + 1);
  EXPECT_EQ(ftp::NextAutoFtpTime, kNow);
}

// A local folder that cannot be made (a file holds its name) fails its
// recorder alone: one line, "NG", whichever of the three folders it is.
TEST_F(AutoFtpTest, AFolderThatCannotBeMadeIsAFailureOfItsRecorder) {
  const std::string r1 = MakeRecorder("r1", true), r2 = MakeRecorder("r2", true), r3 = MakeRecorder("r3", false),
                    r4 = MakeRecorder("r4", false);
  for (const std::string& r : {RecordDir(r1, true), RecordDir(r2, true), r3, r4}) Put(r, "S0001.FDT", "x");
  ASSERT_TRUE(server.Start({{"127.0.0.1", r1}, {"127.0.0.2", r2}, {"127.0.0.3", r3}, {"127.0.0.4", r4}}));
  // A plain file at the recorder folder's name for recorder 1, at S000000 for recorder 2, and at
  // T000000 for the flat recorder 3, which still needs that folder.
  ASSERT_TRUE(zvtest::WriteFileBytes(Local("IP127000000001"), "a file"));
  std::filesystem::create_directories(Local("IP127000000002"));
  ASSERT_TRUE(zvtest::WriteFileBytes(Local("IP127000000002/S000000"), "a file"));
  std::filesystem::create_directories(Local("IP127000000003"));
  ASSERT_TRUE(zvtest::WriteFileBytes(Local("IP127000000003/T000000"), "a file"));
  WriteSettings({{"127.0.0.1", true}, {"127.0.0.2", true}, {"127.0.0.3", true}, {"127.0.0.4", true}});
  // Preset to the success text so the test shows failures overwrite it and recorder 4's success
  // keeps it.
  for (int i = 0; i < 4; ++i) ftp::gAutoStatus[i] = core::UiText(10863);  // from the run before
  ftp::NextAutoFtpTime = kNow;
  TickAndWait();
  EXPECT_EQ(Log(), (std::vector<std::string>{Text(10850), RecText(1) + Text(10855), RecText(2) + Text(10855),
                                             RecText(3) + Text(10855), RecText(4) + "S0001.FDT" + Text(10853)}));
  const QString ng = core::UiText(10864);
  EXPECT_EQ(ftp::gAutoStatus[0], ng);
  EXPECT_EQ(ftp::gAutoStatus[1], ng);
  EXPECT_EQ(ftp::gAutoStatus[2], ng);
  EXPECT_EQ(ftp::gAutoStatus[3], core::UiText(10863));
  EXPECT_EQ(zvtest::ReadFileBytes(Local("IP127000000004/S0001.FDT")), "x");
  EXPECT_EQ(lamp, ftp::kLampRed);
  EXPECT_EQ(label, core::UiText(10801));
}

}  // namespace
}  // namespace ftptest
