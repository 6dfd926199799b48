// The engine against the recorder simulator, over MODBUS/TCP and MODBUS RTU.
#include <gtest/gtest.h>

#include "core/settings.h"
#include "core/uitext.h"
#include "fixture.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "realtime/engine.h"
#include "realtime/model.h"
#include "realtime/state.h"
#include "realtime/workfiles.h"

namespace {
using namespace realtime;
using rttest::EngineTest;

struct Link {
  bool tcp;
  int family;
};

class EngineLinkTest : public EngineTest, public ::testing::WithParamInterface<Link> {};

// Every phase decoded: identity, channel settings, groups, common decimals,
// unit texts, then samples with their alarm states, on both links and both
// families.
TEST_P(EngineLinkTest, RunDecodesEveryPhaseAndStoresSamples) {
  const Link l = GetParam();
  ASSERT_TRUE(StartPeer(l.tcp, l.family));
  const int n = l.family;
  for (const char* c : {"serial SN-4711", "version R15.02", "commondec 2", "unit 3 ｍｍ", "group 2 ﾎﾞｲﾗ 5,0,3,99",
                        "group 1 - -", "value 3 const -1234", "value 5 const 321", "alarm 3 2 1", "alarm 5 1 1",
                        "alarm 5 4 1"})
    ASSERT_TRUE(sim.Command(QString::fromUtf8(c))) << c;
  const std::string last = std::to_string(n);
  ASSERT_TRUE(sim.Command(QString::fromStdString("channel " + last +
                                                 " tag1=末尾 tag2=LAST color=14 input=32 unit=158 dec=3 low=-50 "
                                                 "high=250 cdec=1 kind=1 lp1=10 lp2=90 le1=-3 le2=2 reg25=7")));
  ASSERT_TRUE(sim.Command(QStringLiteral("value %1 const 77").arg(n)));
  ASSERT_TRUE(RunToFirstSample());

  EXPECT_EQ(RealChCount, n);
  EXPECT_EQ(RealGroupCount, n == 72 ? 8 : 4);
  EXPECT_EQ(RealFileRecLen, 4 * n + 6);
  EXPECT_EQ(RealIdentity.Model, n == 72 ? "LBQ7200 SIM     " : "KZT3000 SIM     ");
  EXPECT_EQ(RealIdentity.Serial, "SN-4711 ");
  EXPECT_EQ(RealIdentity.Version, "R15.02  ");
  EXPECT_EQ(RealCommonDecimals, 2);
  EXPECT_EQ(platform::FromCp932(RealUnitTexts[2]), QStringLiteral("ｍｍ   "));
  EXPECT_EQ(core::UnitTable[158], QStringLiteral("ｍｍ   "));

  const RealChSetRec& c = RealChSet[n - 1];
  EXPECT_EQ(platform::FromCp932(c.Tag1), QStringLiteral("末尾    "));
  EXPECT_EQ(c.Tag2, "LAST    ");
  EXPECT_EQ(c.ColorNo, 14);
  EXPECT_EQ(c.InputType, 32);
  EXPECT_EQ(c.UnitNo, 158);
  EXPECT_EQ(c.Decimals, 3);
  EXPECT_EQ(c.Reg25, 7);
  EXPECT_EQ(c.ScaleLow, -50);
  EXPECT_EQ(c.ScaleHigh, 250);
  EXPECT_EQ(c.CommonDecFlag, 1);
  EXPECT_EQ(c.ScaleKind, 1);
  EXPECT_EQ(c.LogParam1, 10);
  EXPECT_EQ(c.LogParam2, 90);
  EXPECT_EQ(c.LogExp1, -3);
  EXPECT_EQ(c.LogExp2, 2);
  EXPECT_EQ(RealChTable[n - 1].Decimals, 2);  // the common decimals
  EXPECT_EQ(RealChSet[0].Tag1, "TAG01   ");
  EXPECT_EQ(RealChSet[0].ColorNo, 1);

  // Group 1 emptied, group 2 with a member (99) that names no channel.
  EXPECT_EQ(RealGroupSize[0], 0);
  const std::array<std::uint8_t, 10> g2{5, 0, 3, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(RealGroups[1].Members, g2);
  EXPECT_EQ(RealGroupSize[1], 2);
  EXPECT_EQ(RealSelGroup, 1);
  EXPECT_EQ(ui.scaleChMax, 2);
  EXPECT_GE(ui.tabRebuilds, 1);
  EXPECT_GE(ui.firstTabSelects, 1);

  EXPECT_EQ(RealPhase, 7);
  const RealSampleRec& s = RealRing[RealSampleSlot - 1];
  EXPECT_EQ(s.Valid, 1);
  EXPECT_EQ(RealSampleSlot, GetRealSlot(s.SampleTime, 1));
  EXPECT_EQ(s.Values[2], -1234);
  EXPECT_EQ(s.Values[4], 321);
  EXPECT_EQ(s.Values[n - 1], 77);
  EXPECT_EQ(RealAlarmState[2].Alarm, (std::array<std::uint8_t, 5>{0, 0, 1, 0, 0}));
  EXPECT_EQ(RealAlarmState[4].Alarm, (std::array<std::uint8_t, 5>{0, 1, 0, 0, 1}));
  EXPECT_EQ(RealAlarmState[0].Alarm, (std::array<std::uint8_t, 5>{}));
  EXPECT_TRUE(ui.formEnabled);
  EXPECT_TRUE(ui.analyzeEnabled);
  EXPECT_FALSE(ui.lampTimer);
  EXPECT_EQ(ui.states.last(), core::UiText(19750));
  EXPECT_EQ(core::GetIniString("CYCLE", "REALTIME", core::IniPath()), "0");

  // The second sample follows one cycle later.
  const std::int32_t first = RealSampleSlot;
  ASSERT_TRUE(RunUntil([&] { return RealSampleSlot != first; }, 5000));
  EXPECT_EQ(RealSampleSlot, first % kRingSlots + 1);
}

INSTANTIATE_TEST_SUITE_P(Links, EngineLinkTest,
                         ::testing::Values(Link{true, 30}, Link{true, 72}, Link{false, 30}, Link{false, 72}),
                         [](const auto& info) {
                           return std::string(info.param.tcp ? "Tcp" : "Rtu") + std::to_string(info.param.family);
                         });

// The request frames as the recorder receives them: function, address and
// count, the CRC, blocks split at 64 registers.
TEST_F(EngineTest, RtuRequestFramesAndSplitting) {
  ASSERT_TRUE(StartPeer(false, 30));
  ASSERT_TRUE(RunToFirstSample());
  const QStringList req = sim.TakeRequests();
  ASSERT_FALSE(req.isEmpty());
  EXPECT_EQ(req.first(), QStringLiteral("01 03 0F A0 00 1E C6 F4"));  // 44001, 30 registers
  EXPECT_TRUE(req.contains(QStringLiteral("01 04 00 56 00 2C 11 C7")));  // 30087, 44 registers
  // Channel settings: 1920 registers in 30 requests of 64 from address 0.
  int channelReqs = 0;
  for (const QString& r : req) {
    const QStringList b = r.split(QLatin1Char(' '));
    const int addr = b[2].toInt(nullptr, 16) << 8 | b[3].toInt(nullptr, 16);
    if (b[1] == QLatin1String("03") && addr < 1920) {
      EXPECT_EQ(addr, 64 * channelReqs);
      EXPECT_EQ(b[5], QStringLiteral("40"));
      ++channelReqs;
    }
  }
  EXPECT_EQ(channelReqs, 30);
  // Unit texts: 84 registers from 43301, a request of 64 and one of 20.
  EXPECT_TRUE(req.filter(QStringLiteral("01 03 0C E4 00 40")).size() == 1);
  EXPECT_TRUE(req.filter(QStringLiteral("01 03 0D 24 00 14")).size() == 1);
  // Common decimals: one request of 33 at 43032.
  EXPECT_TRUE(req.filter(QStringLiteral("01 03 0B D7 00 21")).size() == 1);
}

TEST_F(EngineTest, TcpFramesCarryTransactionIdWrappingAfter32767) {
  ASSERT_TRUE(StartPeer(true, 72));
  RealTransId = 32766;
  RealStation = 7;
  ASSERT_TRUE(RunToFirstSample());
  const QStringList req = sim.TakeRequests();
  ASSERT_GE(req.size(), 4);
  // 72-channel recorder: the 30-channel identity first, then its own.
  EXPECT_EQ(req[0], QStringLiteral("7F FE 00 00 00 06 07 03 0F A0 00 1E"));
  EXPECT_EQ(req[1], QStringLiteral("7F FF 00 00 00 06 07 03 1E DC 00 1E"));
  EXPECT_EQ(req[2].left(5), QStringLiteral("00 00"));
  EXPECT_EQ(req[3].left(5), QStringLiteral("00 01"));
  // 30077, 96 registers, for the set-up read and the sample: 64 and 32.
  EXPECT_GE(req.filter(QStringLiteral("07 04 00 4C 00 40")).size(), 2);
  EXPECT_GE(req.filter(QStringLiteral("07 04 00 8C 00 20")).size(), 2);
}

// Each fault of the recorder gives a communication error; the run goes on and
// stores its next sample.
struct FaultCase {
  const char* name;
  bool tcp;
  const char* command;
};

void PrintTo(const FaultCase& f, std::ostream* os) { *os << f.name; }
void PrintTo(const Link& l, std::ostream* os) { *os << (l.tcp ? "tcp " : "rtu ") << l.family; }

class EngineFaultTest : public EngineTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(EngineFaultTest, FaultShowsErrorAndRunGoesOn) {
  const FaultCase f = GetParam();
  wait.SetInterval(800);  // the answer time-out, shortened for the test
  ASSERT_TRUE(StartPeer(f.tcp, 30));
  ASSERT_TRUE(RunToFirstSample());
  const std::int32_t before = RealSampleSlot;
  ui.states.clear();
  ASSERT_TRUE(sim.Command(QString::fromLatin1(f.command)));
  ASSERT_TRUE(RunUntil([&] { return ui.states.contains(core::UiText(19751)); }, 10000));
  EXPECT_EQ(RealPhase, 7);  // a failed sample keeps the run's set-up
  EXPECT_EQ(ui.lamp, kLampBlue);
  EXPECT_FALSE(port.PortOpen());
  EXPECT_NE(sock.GetState(), platform::TcpClient::sckConnected);
  // The next samples come in and the state reads OK again.
  ASSERT_TRUE(RunUntil([&] { return RealSampleSlot != before && ui.states.last() == core::UiText(19750); }, 10000));
  EXPECT_TRUE(RealRunning);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, EngineFaultTest,
    ::testing::Values(FaultCase{"TcpNoAnswer", true, "fault none"}, FaultCase{"TcpLate", true, "fault late 1 1500"},
                      FaultCase{"TcpShort", true, "fault short"}, FaultCase{"TcpWrongTid", true, "fault tid"},
                      FaultCase{"TcpException", true, "fault exception"}, FaultCase{"TcpDrop", true, "fault drop"},
                      FaultCase{"RtuNoAnswer", false, "fault none"}, FaultCase{"RtuBadCrc", false, "fault badcrc"},
                      FaultCase{"RtuShort", false, "fault short"}, FaultCase{"RtuLong", false, "fault long"},
                      FaultCase{"RtuException", false, "fault exception"},
                      FaultCase{"RtuLate", false, "fault late 1 1500"}),
    [](const auto& info) { return std::string(info.param.name); });

// A fault while the configuration is read sends the run back to phase 0; it
// then reads everything again.
TEST_F(EngineTest, FaultDuringSetUpRestartsFromIdentity) {
  ASSERT_TRUE(StartPeer(true, 30));
  ASSERT_TRUE(sim.Command(QStringLiteral("fault tid 1")));
  cmdStart_Click();
  ASSERT_TRUE(RunUntil([&] { return ui.states.contains(core::UiText(19751)); }));
  EXPECT_TRUE(ui.formEnabled);
  ASSERT_TRUE(RunUntil([] { return RealSampleSlot != 0; }, 30000));
  const QStringList req = sim.TakeRequests();
  EXPECT_EQ(req.filter(QStringLiteral("01 03 0F A0 00 1E")).size(), 2);  // identity read twice
}

TEST_F(EngineTest, UnreachablePeerIsAnErrorAtEveryBlockUntilStop) {
  ASSERT_TRUE(StartPeer(true, 30));
  const int port = sim.Port();
  sim.Stop();
  RealTcpPort = port;
  cmdStart_Click();
  ASSERT_TRUE(RunUntil([&] { return ui.states.count(core::UiText(19751)) >= 3; }));
  EXPECT_EQ(RealPhase, 0);
  EXPECT_TRUE(RealRunning);
  EXPECT_FALSE(ui.startEnabled);
  subRealStop();
  EXPECT_FALSE(RealRunning);
  EXPECT_EQ(RealConnState, 0);
  EXPECT_TRUE(ui.startEnabled);
  EXPECT_EQ(ui.lamp, kLampBlue);
  const int errors = ui.states.size();
  RunFor(300);
  EXPECT_EQ(ui.states.size(), errors);
}

// A station that no request frame can carry: Start says so once and the run
// never begins; nothing connects and nothing is sent.
TEST_F(EngineTest, StartWithAStationAFrameCannotCarry) {
  ASSERT_TRUE(StartPeer(true, 30));
  QStringList shown;
  platform::SetMsgBoxHandler([&shown](const QString& t, int, const QString&) {
    shown << t;
    return platform::vbOK;
  });
  for (std::int32_t station : {300, 256, -1}) {
    shown.clear();
    RealStation = station;
    cmdStart_Click();
    RunFor(300);
    ASSERT_EQ(shown.size(), 1) << station;
    EXPECT_TRUE(shown[0].contains(QStringLiteral("255"))) << shown[0].toStdString();
    EXPECT_FALSE(RealRunning);
    EXPECT_EQ(RealConnState, 0);
    EXPECT_TRUE(ui.startEnabled);
    EXPECT_TRUE(ui.states.isEmpty());
    EXPECT_EQ(sock.GetState(), platform::TcpClient::sckClosed);
  }
  EXPECT_TRUE(sim.TakeRequests().isEmpty());
  // The ends of the range start a run.
  shown.clear();
  for (std::int32_t station : {0, 255}) {
    RealStation = station;
    cmdStart_Click();
    EXPECT_TRUE(shown.isEmpty()) << station;
    EXPECT_TRUE(RealRunning);
    subRealStop();
  }
  platform::SetMsgBoxHandler({});
}

// The answer time-out runs on a precise timer, which never ends the wait
// before its 5 seconds (a coarse one may end it up to 5 % early).
TEST_F(EngineTest, AnswerTimeOutIsPrecise) {
  ASSERT_TRUE(StartPeer(true, 30));
  EXPECT_FALSE(wait.Precise());
  cmdStart_Click();
  ASSERT_TRUE(RunUntil([] { return RealConnState == 3; }));
  EXPECT_TRUE(wait.Enabled());
  EXPECT_TRUE(wait.Precise());
  EXPECT_EQ(wait.Interval(), 5000);
}

}  // namespace
