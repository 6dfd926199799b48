/*
 * Tests the serial exchange layer over a FakeLine that SetUp installs in place of a real port. The
 * port is set to 19200 bit/s, odd parity, 8 data bits and 1 stop bit on port 1, and the CRC table
 * is built before any frame is checked. The tests cover the settings text the port is opened with,
 * how FuncComTransact retries and reports each kind of failed answer, the time-out timing on
 * silence, and the messages FuncComErrMsg shows. TearDown removes the line and the message box
 * handler.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "core/state.h"
#include "link/comm.h"
#include "link/fakerecorder.h"
#include "link/fakeline.h"
#include "platform/msgbox.h"
#include "support/testenv.h"

using namespace reclink;
using linktest::FakeLine;

namespace {

class Exchange : public zvtest::StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    auto l = std::make_unique<FakeLine>();
    line = l.get();
    SetSerialLine(std::move(l));
    linktest::SetPortSettings("ODD");
    subCrcTableInit();
  }
  void TearDown() override {
    SetSerialLine(nullptr);
    platform::SetMsgBoxHandler({});
    StateTest::TearDown();
  }
  FakeLine* line = nullptr;
};

TEST_F(Exchange, PortOpensWithThePortsSettingsText) {
  ASSERT_TRUE(FuncComPortOpen());
  EXPECT_EQ(line->openedPort, 1);
  // The text is baud, parity letter, data bits, stop bits, built from the port 1 settings that
  // SetPortSettings wrote.
  EXPECT_EQ(line->openedSettings, "19200,O,8,1");
  core::ComPortNo = 2;
  core::ComParity[2] = "NONE";
  core::ComBaud[2] = 9600;
  ASSERT_TRUE(FuncComPortOpen());
  EXPECT_EQ(line->openedPort, 2);
  EXPECT_EQ(line->openedSettings, "9600,N,8,1");
  core::ComParity[2] = "MARK";
  // A parity word of MARK makes the open fail.
  EXPECT_FALSE(FuncComPortOpen());
  line->openOk = false;
  core::ComParity[2] = "EVEN";
  // Even with a good parity the open fails when the line itself refuses.
  EXPECT_FALSE(FuncComPortOpen());
  // Nothing is sent on a port that is not open, and nothing is waited for.
  QElapsedTimer t;
  t.start();
  // The port is closed after the failed open, so the call returns at once without writing
  // anything.
  EXPECT_EQ(FuncComTransact(1, 0, 1, 3, 7), kComPortError);
  EXPECT_LT(t.elapsed(), 200);
  EXPECT_TRUE(line->written.empty());
}

TEST_F(Exchange, AnswersReachRecvRegOnlyWhenGood) {
  ASSERT_TRUE(FuncComPortOpen());
  // Sentinels show which registers an answer overwrites.
  RecvReg[0] = 111;
  RecvReg[1] = 222;
  struct Case {
    const char* what;
    std::function<FakeLine::Reply(int, const Bytes&)> script;
    std::int16_t status;
    int attempts;
  } cases[] = {
      {"in pieces",
       [](int, const Bytes& q) {
         Bytes a = linktest::ReadAnswer(q, {0x8000});
         // The answer arrives in three pieces (2, 3 and the rest), one for each wait pass, and is
         // still put together into one good frame.
         return FakeLine::Reply{{Bytes(a.begin(), a.begin() + 2), Bytes(a.begin() + 2, a.begin() + 5),
                                 Bytes(a.begin() + 5, a.end())}};
       },
       kComOk, 1},
      {"framing error then clean",
       [](int n, const Bytes& q) {
         // Line error 1004 on the first attempt only, so the second attempt succeeds and two
         // requests are written.
         return FakeLine::Reply{{linktest::ReadAnswer(q, {0x8000})}, n == 0 ? 1004 : 0};
       },
       kComOk, 2},
      {"parity error every time",
       [](int, const Bytes& q) { return FakeLine::Reply{{linktest::ReadAnswer(q, {1})}, 1009}; }, kComLineError, 4},
      {"exception", [](int, const Bytes& q) { return FakeLine::Reply{{linktest::WithCrc({q[0], 0x83, 0x02})}}; },
       kComException, 4},
      {"bad CRC",
       [](int, const Bytes& q) {
         Bytes a = linktest::ReadAnswer(q, {1});
         // Flipping the low bit of the last CRC byte makes the frame fail its check.
         a.back() ^= 1;
         return FakeLine::Reply{{a}};
       },
       kComBadFrame, 4},
  };
  for (const auto& c : cases) {
    line->written.clear();
    line->script = c.script;
    EXPECT_EQ(FuncComTransact(1, 5, 1, 3, 7), c.status) << c.what;
    EXPECT_EQ(static_cast<int>(line->written.size()), c.attempts) << c.what;
    if (c.status == kComOk) {
      // The word 0x8000 lands in RecvReg as signed, -32768.
      EXPECT_EQ(RecvReg[0], -32768) << c.what;
      RecvReg[0] = 111;
    } else {
      EXPECT_EQ(RecvReg[0], 111) << c.what;  // a failure leaves the last good words
    }
    // Only one register is read, so RecvReg[1] is never touched.
    EXPECT_EQ(RecvReg[1], 222) << c.what;
    // ComLineError is back to 0 after every call, even after the line errors raised by the script.
    EXPECT_EQ(ComLineError, 0) << c.what;
  }
  // The request went out as built: function 3 at address 5, one register.
  EXPECT_EQ(line->written[0], GetModbusFrame(1, 5, 1));
}

TEST_F(Exchange, SilenceTimesOutAfterTenTicksAnAttempt) {
  ASSERT_TRUE(FuncComPortOpen());
  // An empty Reply sends nothing back, so every attempt waits out its full time.
  line->script = [](int, const Bytes&) { return FakeLine::Reply{}; };
  QElapsedTimer t;
  t.start();
  // With 1 as the fourth argument there are 2 attempts. An elapsed time of 1.7 to 3.2 seconds puts
  // each attempt's wait near one second, and WaitCount is back to 0 afterwards.
  EXPECT_EQ(FuncComTransact(2, 0, 1, 1, 7), kComTimeout);
  EXPECT_EQ(line->written.size(), 2u);
  EXPECT_GE(t.elapsed(), 1700);
  EXPECT_LE(t.elapsed(), 3200);
  EXPECT_EQ(WaitCount, 0);
}

TEST_F(Exchange, FailureMessagesAskWhetherToAbort) {
  std::vector<std::pair<QString, int>> shown;
  platform::SetMsgBoxHandler([&](const QString& t, int b, const QString&) {
    shown.emplace_back(t, b);
    return b == platform::vbYesNo ? platform::vbYes : platform::vbOK;
  });
  // Codes 0 and 6 show no message and return 0.
  EXPECT_EQ(FuncComErrMsg(0), 0);
  EXPECT_EQ(FuncComErrMsg(6), 0);
  EXPECT_TRUE(shown.empty());
  // A failure code shows its own message with OK only, then asks Yes/No whether to abort; the
  // answer to that question is returned.
  EXPECT_EQ(FuncComErrMsg(2), platform::vbYes);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].first, QString::fromUtf8("タイムアウト"));
  EXPECT_EQ(shown[0].second, platform::vbOKOnly);
  EXPECT_EQ(shown[1].first, QString::fromUtf8("処理を中止しますか？"));
  EXPECT_EQ(shown[1].second, platform::vbYesNo);
  shown.clear();
  FuncComErrMsg(3);
  FuncComErrMsg(4);
  // Each code adds two boxes, its message and the abort question, so code 4's message is at index
  // 2.
  EXPECT_EQ(shown[0].first, QString::fromUtf8("データチェックエラー"));
  EXPECT_EQ(shown[2].first, QString::fromUtf8("異常応答受信しました"));
}

}  // namespace
