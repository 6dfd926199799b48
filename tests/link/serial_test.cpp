// The recorder link on a real serial line: the program's serial port on one
// end of a socat pseudo-terminal pair, the recorder simulator on the other.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <deque>
#include <filesystem>

#include "core/measload.h"
#include "core/loadhooks.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/uitext.h"
#include "link/comm.h"
#include "link/fakerecorder.h"
#include "link/fileread.h"
#include "link/host.h"
#include "link/livewindows.h"
#include "link/monitor.h"
#include "link/regmap.h"
#include "link/session.h"
#include "link/state.h"
#include "platform/codepage.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "support/recwriter.h"
#include "support/simpeer.h"
#include "support/testenv.h"

using namespace reclink;

namespace {

using linktest::Le;

std::string Pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

class OverSerial : public zvtest::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    if (!zvtest::SimPeer::HaveSocat())
      GTEST_SKIP() << "socat not found: the pseudo-terminal pair cannot be made (scripts/deps installs socat)";
    InstallRegisterMapIfMissing();
    ASSERT_TRUE(FuncInitSetRead());
    SetSerialLine(nullptr);  // the program's own serial port
    linktest::SetPortSettings("NONE");  // a pseudo-terminal takes no parity
    core::subUnitTableInit();
    card = AppFile("card");
    std::filesystem::create_directories(card);
    linktest::LogMessages(shown, answers, platform::vbYes);
  }
  void TearDown() override {
    if (ComSessionOpen) subComSessionEnd();
    UnloadComWindows();
    static_cast<StandaloneHost&>(host()).monitorMode = true;
    QCoreApplication::processEvents();
    platform::SetMsgBoxHandler({});
    platform::SetModalHandler({});
    sim.Stop();
    StateTest::TearDown();
  }
  // The simulator of a family on the pair, its card the test's folder, and
  // port COM1 the other end.
  bool StartSim(int family) {
    if (!sim.StartRtu(family, {QStringLiteral("--card"), QString::fromStdString(card)})) return false;
    return core::FuncIniWrite(sim.DevicePath().toStdString(), "COM1", "PORTS", core::IniPath());
  }
  void Sim(const QString& line) { ASSERT_TRUE(sim.Command(line)) << line.toStdString(); }
  std::string S(const std::string& n = "S100000.FDT") const { return zvtest::ReadFileBytes(AppFile(n)); }

  zvtest::SimPeer sim;
  std::string card;
  std::vector<QString> shown;
  std::deque<platform::MsgResult> answers;
};

// The recorder's family (30 or 72 channels): the link reads 30 channels, 5
// inputs and 4 groups of either.
class SettingsOverSerial : public OverSerial, public ::testing::WithParamInterface<int> {};

TEST_P(SettingsOverSerial, BecomeTheHeadersOfTheMonitorFiles) {
  const int family = GetParam();
  const std::string model = family == 30 ? "KZT3000 SIM" : "LBQ7200 SIM";
  const std::string serial = family == 30 ? "S3000001" : "S7200001";
  ASSERT_TRUE(StartSim(family));
  Sim(QStringLiteral("channel 1 tag1=流量 unit=156 dec=2 low=-100 high=500 at3=1 av3=450 hc3=1"));
  Sim(QStringLiteral("unit 1 m3/h"));
  Sim(QStringLiteral("group 1 温度 1,2,3,129"));
  Sim(QStringLiteral("group 2 G2 11,12,31,131,140"));
  Sim(QStringLiteral("version R15.01"));
  Sim(QStringLiteral("clock 1700000000 0"));
  subComMonitorStart();
  host().SetTimer2(false);
  ASSERT_TRUE(ComSessionOpen) << (shown.empty() ? QString() : shown[0]).toStdString();
  const std::string s = S(), a = S("A100000.FDT");
  ASSERT_EQ(s.size(), 2014u);
  ASSERT_EQ(a.size(), 104u);
  EXPECT_EQ(s.substr(0, 34), "S100000.FDT" + std::string(21, ' ') + "\r\n");
  EXPECT_EQ(s.substr(34, 34), Pad(model, 32) + "\r\n");
  EXPECT_EQ(s.substr(68, 34), Pad(serial, 16) + "    " + Pad("R15.01", 12) + "\r\n");
  EXPECT_EQ(s.substr(102, 6), std::string("\0\x1e\0\0\x05\0", 6));
  EXPECT_EQ(a.substr(0, 102), s.substr(0, 102));
  // Channel 1 as set: CP932 tag, the recorder's own unit, range, decimals, alarm 3.
  const std::string ch1 = s.substr(108, 56);
  EXPECT_EQ(ch1[0], 1);
  EXPECT_EQ(ch1.substr(1, 16), Pad(platform::ToCp932(QStringLiteral("流量")), 16));
  EXPECT_EQ(ch1[17], 1);  // colour
  EXPECT_EQ(ch1.substr(19, 7), "m3/h   ");
  EXPECT_EQ(Le(ch1, 26, 2), -100);
  EXPECT_EQ(Le(ch1, 28, 2), 500);
  EXPECT_EQ(ch1[30], 1);
  EXPECT_EQ(ch1[38], 2);
  // Alarm entries: the state byte, the type, the raw value.
  EXPECT_EQ(ch1.substr(40, 4), std::string("\x00\x01\x52\x03", 4));  // alarm 1: high limit at 850
  EXPECT_EQ(ch1.substr(48, 4), std::string("\x01\x01\xC2\x01", 4));  // alarm 3: 450, code 1
  EXPECT_EQ(s.substr(108 + 56 * 29 + 1, 5), "TAG30");
  // Digital input 1, group 1 and group 4.
  EXPECT_EQ(static_cast<unsigned char>(s[1788]), 129);
  EXPECT_EQ(s.substr(1789, 16), Pad("DI1", 16));
  EXPECT_EQ(s.substr(1908, 16), Pad(platform::ToCp932(QStringLiteral("温度")), 16));
  EXPECT_EQ(s.substr(1924, 10), std::string("\x01\x02\x03\x81\0\0\0\0\0\0", 10));
  // Members the file has no channel for are empty entries: channel 31 and
  // input 12 here, channels 31..40 of the larger recorder's group 4.
  EXPECT_EQ(s.substr(1908 + 26 + 16, 10), std::string("\x0B\x0C\0\x83\0\0\0\0\0\0", 10));
  EXPECT_EQ(s.substr(1908 + 26 * 3 + 16, 10), std::string(10, '\0'));
  EXPECT_EQ(s.substr(2012), "\xFF\xFF");
  EXPECT_EQ(core::UnitTable[156], QStringLiteral("m3/h   "));
  EXPECT_DOUBLE_EQ(MonChannel[1].ScaleLow, -1.0);
  EXPECT_DOUBLE_EQ(MonChannel[1].AlarmValue[3], 4.5);

  // The poll's block is read from where the map puts it: input registers
  // from 31001, 50 of them.
  sim.TakeRequests();
  Sim(QStringLiteral("clock 1700000001 0"));
  Timer2_Timer();
  Sim(QStringLiteral("clock 1700000002 0"));
  Timer2_Timer();
  const QStringList requests = sim.TakeRequests();
  ASSERT_EQ(requests.size(), 2);
  EXPECT_TRUE(requests[0].startsWith(QStringLiteral("01 04 03 E8 00 32 "))) << requests[0].toStdString();
  subComSessionEnd();
  EXPECT_EQ(S().size(), 2014u + 66);

  // The pair opens in the viewer.
  core::CurFileNo = 1;
  ASSERT_EQ(core::FuncMeasFileOpen(AppFile("S100000.FDT")), 0);
  EXPECT_TRUE(core::ReadOk) << core::ReadErrKind;
  EXPECT_EQ(core::FileRecArr[1].RecCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Families, SettingsOverSerial, ::testing::Values(30, 72));

// What the settings read wrote opens in the viewer with every alarm's state
// and type, and a logarithmic channel's exponents, as the recorder serves them.
TEST_F(OverSerial, AlarmsAndLogExponentsOpenAsServed) {
  ASSERT_TRUE(StartSim(30));
  struct Alarm {
    int type, state, raw;
  };
  // Channel, its four alarms; every type and state differ, so a swap shows.
  const std::vector<std::pair<int, std::array<Alarm, 4>>> alarms = {
      {1, {{{1, 0, 850}, {2, 0, 150}, {0, 0, 0}, {0, 0, 0}}}},  // the simulator's own
      {2, {{{2, 1, -50}, {4, 0, 300}, {1, 3, 900}, {3, 1, 0}}}},
      {30, {{{3, 2, 700}, {1, 1, 650}, {2, 0, 100}, {4, 5, -1}}}},
  };
  for (const auto& [ch, a] : alarms) {
    if (ch == 1) continue;
    QString cmd = QStringLiteral("channel %1").arg(ch);
    for (int j = 0; j < 4; ++j)
      cmd += QStringLiteral(" at%1=%2 hc%1=%3 av%1=%4").arg(j + 1).arg(a[j].type).arg(a[j].state).arg(a[j].raw);
    Sim(cmd);
  }
  struct Log {
    int ch, kind, exp1, exp2;
  } logs[] = {{5, 1, -3, 2}, {6, 1, -9, -1}, {7, 1, 0, 246}};
  for (const Log& l : logs)
    Sim(QStringLiteral("channel %1 kind=%2 low=%3 high=%4 le1=%3 le2=%4").arg(l.ch).arg(l.kind).arg(l.exp1).arg(l.exp2));
  Sim(QStringLiteral("clock 1700000000 0"));
  subComMonitorStart();
  host().SetTimer2(false);
  ASSERT_TRUE(ComSessionOpen) << (shown.empty() ? QString() : shown[0]).toStdString();
  Timer2_Timer();
  Sim(QStringLiteral("clock 1700000001 0"));
  Timer2_Timer();
  subComSessionEnd();

  core::CurFileNo = 1;
  ASSERT_EQ(core::FuncMeasFileOpen(AppFile("S100000.FDT")), 0);
  ASSERT_TRUE(core::ReadOk) << core::ReadErrKind;
  const core::FileRec& f = core::FileRecArr[1];
  for (const auto& [ch, a] : alarms)
    for (int j = 1; j <= 4; ++j) {
      EXPECT_EQ(f.Channels[ch].AlarmType[j], a[j - 1].type) << ch << "/" << j;
      EXPECT_EQ(f.Channels[ch].AlarmOn[j], a[j - 1].state) << ch << "/" << j;
      EXPECT_DOUBLE_EQ(f.Channels[ch].AlarmValue[j], a[j - 1].raw / 10.0) << ch << "/" << j;
    }
  for (const Log& l : logs) {
    EXPECT_EQ(f.Channels[l.ch].ScaleKind, 1) << l.ch;
    EXPECT_EQ(f.Channels[l.ch].Exp1, l.exp1) << l.ch;
    EXPECT_EQ(f.Channels[l.ch].Exp2, l.exp2) << l.ch;
  }
  EXPECT_EQ(f.RecCount, 1);
}

// An exponent the file's byte cannot carry so that it reads back as served
// stops the read by name, and leaves no file.
TEST_F(OverSerial, ExponentsTheFileCannotCarryAreRefused) {
  ASSERT_TRUE(StartSim(30));
  const std::pair<const char*, const char*> cases[] = {
      {"channel 4 kind=1 le1=-10", "ZMP1 (4)"},  // below the byte's negative range
      {"channel 4 kind=1 le2=247", "ZMP2 (4)"},  // would read back as -9
      {"channel 4 kind=0 le1=-3", "ZMP1 (4)"},   // a linear channel's byte is read as it stands
      {"channel 4 kind=1 le1=256", "ZMP1 (4)"},
  };
  for (const auto& [cmd, item] : cases) {
    Sim(QStringLiteral("channel 4 kind=0 le1=0 le2=0"));
    Sim(QString::fromLatin1(cmd));
    shown.clear();
    subComMonitorStart();
    EXPECT_FALSE(ComSessionOpen) << cmd;
    ASSERT_EQ(shown.size(), 1u) << cmd;
    EXPECT_EQ(shown[0], core::ReplacePlaceholder(core::UiText(18912), QStringLiteral("@ITEM@"), QString::fromLatin1(item)))
        << cmd;
    EXPECT_FALSE(std::filesystem::exists(AppFile("S100000.FDT"))) << cmd;
    EXPECT_FALSE(std::filesystem::exists(AppFile("A100000.FDT"))) << cmd;
  }
}

TEST_F(OverSerial, MonitorRecordsEverySecondFillsGapsAndFeedsTheLiveWindows) {
  ASSERT_TRUE(StartSim(30));
  const std::int64_t t0 = 1700000000;  // hh:mm:20
  Sim(QStringLiteral("value all const 100"));
  Sim(QStringLiteral("clock %1 0").arg(t0));
  subComMonitorStart();
  host().SetTimer2(false);
  ASSERT_TRUE(ComSessionOpen) << (shown.empty() ? QString() : shown[0]).toStdString();
  Timer2_Timer();
  EXPECT_EQ(MonTick, 1);
  EXPECT_EQ(MonGridOffset, 40);
  EXPECT_EQ(S().size(), 2014u);  // the first sample is the time base only

  Sim(QStringLiteral("value 1 const -5"));
  Sim(QStringLiteral("di 5"));  // inputs 1 and 3
  Sim(QStringLiteral("clock %1 0").arg(t0 + 1));
  Timer2_Timer();
  Timer2_Timer();  // the same second again
  EXPECT_EQ(MonTick, 2);
  std::string s = S();
  ASSERT_EQ(s.size(), 2014u + 66);
  EXPECT_EQ(Le(s, 2014, 4), t0 + 1);
  EXPECT_EQ(Le(s, 2014 + 4, 2), -5);
  EXPECT_EQ(Le(s, 2014 + 4 + 2 * 29, 2), 100);
  EXPECT_EQ(Le(s, 2014 + 64, 2), 17);

  // Four seconds missed: filled with the held values; an alarm comes on.
  Sim(QStringLiteral("value 1 const 77"));
  Sim(QStringLiteral("alarm 1 2 1"));
  Sim(QStringLiteral("clock %1 0").arg(t0 + 6));
  Timer2_Timer();
  EXPECT_EQ(MonTick, 7);
  s = S();
  ASSERT_EQ(s.size(), 2014u + 6 * 66);
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(Le(s, 2014 + 66 * r, 4), t0 + 1 + r);
    EXPECT_EQ(Le(s, 2014 + 66 * r + 4, 2), -5);
    EXPECT_EQ(Le(s, 2014 + 66 * r + 64, 2), 17);
  }
  EXPECT_EQ(Le(s, 2014 + 66 * 5 + 4, 2), 77);
  std::string a = S("A100000.FDT");
  ASSERT_EQ(a.size(), 104u + 38);
  EXPECT_EQ(Le(a, 104, 4), t0 + 6);
  EXPECT_EQ(a.substr(108, 5), std::string("A\x01\x02\x02\x01", 5));
  EXPECT_TRUE(MonAlarmMark[7]);

  // A clock that goes back is recorded as it reads.
  Sim(QStringLiteral("clock %1 0").arg(t0 + 3));
  Timer2_Timer();
  EXPECT_EQ(Le(S(), 2014 + 66 * 6, 4), t0 + 3);
  EXPECT_EQ(S("A100000.FDT").size(), 104u + 38);

  // The live windows show the newest sample.
  mnuWindowBarGrafu_Click();
  ShowComInstant();
  mnuWindowAllmoment_Click();
  Sim(QStringLiteral("alarm 3 1 1"));
  Sim(QStringLiteral("di 31"));
  Sim(QStringLiteral("clock %1 0").arg(t0 + 4));
  Timer2_Timer();
  frmComBargraph* bar = ComBarForm();
  ASSERT_NE(bar, nullptr);
  EXPECT_DOUBLE_EQ(bar->BarHeight[0], 7.7 / 100 * 3600);
  frmComInstantvalue* inst = ComInstForm();
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->Panel[0].Label3->text(), QStringLiteral("7.7"));
  EXPECT_EQ(inst->Panel[1].Label3->text(), QStringLiteral("10.0"));
  EXPECT_EQ(inst->Panel[2].Lamp[0]->palette().color(QPalette::Window), QColor(255, 0, 0));
  frmComWholedisplay* whole = ComWholeForm();
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->Panel[31].Label3->text(), QStringLiteral("1"));

  subComSessionEnd();
  EXPECT_FALSE(ComSessionOpen);
  EXPECT_FALSE(MonSFile);
  s = S();
  ASSERT_EQ(s.size(), 2014u + 8 * 66);
  a = S("A100000.FDT");
  ASSERT_EQ(a.size(), 104u + 2 * 38);

  core::CurFileNo = 1;
  ASSERT_EQ(core::FuncMeasFileOpen(AppFile("S100000.FDT")), 0);
  EXPECT_TRUE(core::ReadOk) << core::ReadErrKind;
  EXPECT_EQ(core::FileRecArr[1].RecCount, 8);
  EXPECT_EQ(core::FileRecArr[1].AnalogCount, 30);
  EXPECT_EQ(core::EventListRecArr[1].AlarmCount, 2);
}

// A disk full at a given file length: a write past it comes back short. Set
// for this process only, and put back at the end of the scope.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = old_;
    tight.rlim_cur = bytes;
    set_ = ::setrlimit(RLIMIT_FSIZE, &tight) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, handler_);
  }
  bool Set() const { return set_; }

 private:
  struct rlimit old_ {};
  void (*handler_)(int) = nullptr;
  bool set_ = false;
};

// A disk that fills during a session ends it with 11182, and the recording up
// to the last whole sample opens: a record cut in the measurement file, or an
// event cut in the event file (35 alarm changes in a sample outgrow the
// measurement file), is taken back off both files.
struct FullDiskCase {
  const char* what;
  std::size_t limit;
  int samples;                  // polled after the time base
  bool alarms;                  // 36 alarms switch on in the first sample and off in the second
  std::size_t records, events;  // what opens afterwards
};
void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.what; }

class FullDiskOverSerial : public OverSerial, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDiskOverSerial, LeavesARecordingThatOpens) {
  const FullDiskCase& c = GetParam();
  const std::int64_t t0 = 1700000000;
  ASSERT_TRUE(StartSim(30));
  auto alarms = [&](int on) {
    for (int ch = 1; ch <= 9; ++ch)
      for (int level = 1; level <= 4; ++level) Sim(QStringLiteral("alarm %1 %2 %3").arg(ch).arg(level).arg(on));
  };
  Sim(QStringLiteral("clock %1 0").arg(t0));
  subComMonitorStart();
  host().SetTimer2(false);
  ASSERT_TRUE(ComSessionOpen) << (shown.empty() ? QString() : shown[0]).toStdString();
  Timer2_Timer();
  shown.clear();
  {
    FileSizeLimit full(c.limit);
    ASSERT_TRUE(full.Set());
    for (int n = 1; n <= c.samples && ComSessionOpen; ++n) {
      if (c.alarms && n <= 2) alarms(n == 1 ? 1 : 0);
      Sim(QStringLiteral("clock %1 0").arg(t0 + n));
      Timer2_Timer();
    }
  }
  EXPECT_FALSE(ComSessionOpen);
  EXPECT_EQ(shown, std::vector<QString>{core::UiText(11182)});
  EXPECT_EQ(S().size(), 2014 + 66 * c.records);
  EXPECT_EQ(S("A100000.FDT").size(), 104 + 38 * c.events);
  core::CurFileNo = 1;
  ASSERT_EQ(core::FuncMeasFileOpen(AppFile("S100000.FDT")), 0);
  ASSERT_TRUE(core::ReadOk) << core::ReadErrKind;
  EXPECT_EQ(core::FileRecArr[1].RecCount, static_cast<std::int32_t>(c.records));
  EXPECT_EQ(core::EventListRecArr[1].AlarmCount, static_cast<std::int32_t>(c.events));
}

INSTANTIATE_TEST_SUITE_P(Cuts, FullDiskOverSerial,
                         ::testing::Values(FullDiskCase{"RecordCut", 2014 + 2 * 66 + 30, 3, false, 2, 0},
                                           FullDiskCase{"EventCut", 2200, 2, true, 1, 35}),
                         [](const auto& info) { return std::string(info.param.what); });

// The poll on its own 100 ms timer against a recorder whose clock runs.
TEST_F(OverSerial, ThePollTimerRecordsConsecutiveSeconds) {
  ASSERT_TRUE(StartSim(30));
  // A poll lost to a busy machine is not the point here: go on after it.
  platform::SetMsgBoxHandler([](const QString&, int buttons, const QString&) {
    return buttons == platform::vbYesNo ? platform::vbNo : platform::vbOK;
  });
  Sim(QStringLiteral("clock 1700000000 1"));
  subComMonitorStart();
  ASSERT_TRUE(ComSessionOpen);
  ASSERT_TRUE(host().Timer2On());
  QDeadlineTimer dl(20000);
  while (S().size() < 2014u + 3 * 66 && !dl.hasExpired()) {
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
  }
  subComSessionEnd();
  EXPECT_FALSE(host().Timer2On());
  const std::string s = S();
  ASSERT_GE(s.size(), 2014u + 3 * 66);
  ASSERT_EQ((s.size() - 2014) % 66, 0u);
  const std::int64_t first = Le(s, 2014, 4);
  EXPECT_GE(first, 1700000001);
  for (std::size_t r = 1; 2014 + 66 * r < s.size(); ++r) EXPECT_EQ(Le(s, 2014 + 66 * r, 4), first + static_cast<std::int64_t>(r));
}

TEST_F(OverSerial, TimeOutsRetriesAndAnswerChecks) {
  ASSERT_TRUE(StartSim(30));
  ASSERT_TRUE(FuncComPortOpen());
  struct Case {
    const char* fault;  // for the next requests
    int retries;
    int status;
    int requests;  // attempts made
  } cases[] = {
      {"clearfaults", 3, kComOk, 1},
      {"fault none 1", 3, kComOk, 2},
      {"fault late 1 400", 3, kComOk, 1},
      {"fault none 2", 1, kComTimeout, 2},
      {"fault short 2", 1, kComTimeout, 2},
      {"fault badcrc 4", 3, kComBadFrame, 4},
      {"fault exception 2 2", 1, kComException, 2},
      {"fault badcrc 1", 3, kComOk, 2},
  };
  for (const auto& c : cases) {
    Sim(QStringLiteral("clearfaults"));
    Sim(QString::fromLatin1(c.fault));
    sim.TakeRequests();
    RecvReg[2] = -1;
    const std::int16_t status = FuncComTransact(2, 1000, 50, static_cast<std::int16_t>(c.retries), 105);
    EXPECT_EQ(status, c.status) << c.fault;
    EXPECT_EQ(sim.TakeRequests().size(), c.requests) << c.fault;
    if (c.status == kComOk) EXPECT_EQ(RecvReg[2], 0) << c.fault;  // no input is on
    else EXPECT_EQ(RecvReg[2], -1) << c.fault;                   // a failure leaves the registers
  }
  // A port whose device is gone: every exchange fails at once.
  subComPortClose();
  ASSERT_TRUE(core::FuncIniWrite(dir() + "/no-such-tty", "COM2", "PORTS", core::IniPath()));
  core::ComPortNo = 2;
  EXPECT_FALSE(FuncComPortOpen());
  EXPECT_EQ(FuncComTransact(2, 1000, 50, 3, 105), kComPortError);
}

TEST_F(OverSerial, CardFilesComeOverByteForByteAndOpenInTheViewer) {
  zvtest::MeasDesc bin = zvtest::SimpleDesc(3, 1, 2, 95, 1700000000);
  zvtest::MeasDesc text = zvtest::SimpleDesc(2, 1, 1, 40, 1700000000);
  const std::string binBytes = zvtest::MeasFileBytes(bin, zvtest::Encoding::Binary);
  const std::string textBytes = linktest::CardTextFile(text);
  const std::string events =
      zvtest::EventFileBytes({{1700000005, 'A', 1, 2, 1, 1, ""}, {1700000009, 'M', 0, 0, 0, 0, "MSG"}}, true);
  ASSERT_TRUE(zvtest::WriteFileBytes(card + "/S0003.FDT", binBytes));
  ASSERT_TRUE(zvtest::WriteFileBytes(card + "/A0003.FDT", events));
  ASSERT_TRUE(zvtest::WriteFileBytes(card + "/S0004.FDT", textBytes));
  // Nine more: the directory takes two pages.
  for (int i = 0; i < 9; ++i)
    ASSERT_TRUE(zvtest::WriteFileBytes(card + "/S" + std::to_string(1000 + i) + ".FDT",
                                       zvtest::MeasFileBytes(zvtest::SimpleDesc(1, 0, 0, 2, 0), zvtest::Encoding::Binary)));
  ASSERT_TRUE(StartSim(30));
  Sim(QStringLiteral("cardbusy 2"));
  static_cast<StandaloneHost&>(host()).monitorMode = false;
  std::string saveAs;
  platform::SetModalHandler([&](QDialog& d) {
    if (auto* dlg = dynamic_cast<dlgSavefilename*>(&d)) {
      dlg->Text1->setText(QString::fromStdString(saveAs));
      dlg->Command1_Click();
    }
  });

  subComFileReadStart();
  frmComFileread* w = ComFilereadForm();
  ASSERT_NE(w, nullptr) << (shown.empty() ? "" : shown[0].toStdString());
  EXPECT_EQ(w->Text2[0]->text(), QStringLiteral("S0003   "));
  EXPECT_EQ(w->Text3[0]->text(), GetSizeText(static_cast<std::int64_t>(binBytes.size())));
  EXPECT_EQ(w->Text2[9]->text(), QStringLiteral("S1007   "));
  EXPECT_TRUE(w->Command3->isEnabled());
  w->Command3_Click();
  EXPECT_EQ(w->Text2[0]->text(), QStringLiteral("S1008   "));
  EXPECT_EQ(w->Text2[1]->text(), QString());
  EXPECT_FALSE(w->Command3->isEnabled());
  w->Command2_Click();
  EXPECT_EQ(w->Text2[1]->text(), QStringLiteral("S0004   "));

  auto readRow = [&](int r, const std::string& name) {
    w->Check1[r]->setChecked(true);
    w->Check1_Click(r);
    saveAs = name;
    w->Command6_Click();
  };
  // A completed read says nothing: the name dialog's question is the last
  // message.
  readRow(0, "B3");
  EXPECT_EQ(zvtest::ReadFileBytes(AppFile("SB3.FDT")), binBytes);
  EXPECT_EQ(zvtest::ReadFileBytes(AppFile("AB3.FDT")), events);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), core::UiText(18500));
  shown.clear();
  readRow(1, "T4");
  EXPECT_EQ(zvtest::ReadFileBytes(AppFile("ST4.FDT")), textBytes);
  EXPECT_EQ(shown, std::vector<QString>{core::UiText(18500)});
  subComSessionEnd();

  for (const char* name : {"SB3.FDT", "ST4.FDT"}) {
    core::CurFileNo = 1;
    const std::int16_t slot = core::DefaultFileSelect();
    ASSERT_EQ(core::FuncMeasFileOpen(AppFile(name)), 0) << name;
    EXPECT_TRUE(core::ReadOk) << name << " " << core::ReadErrKind;
    EXPECT_EQ(core::FileRecArr[slot].RecCount, std::string(name) == "SB3.FDT" ? 95 : 40) << name;
  }
}

}  // namespace
