/*
 * Wires the realtime engine's globals to the fixture's fake serial port, socket, timers and trend
 * form, then starts the recorder simulator over TCP or RTU and drives a run until samples arrive.
 * SetUp must run before any engine call, and TearDown stops the run before unhooking the pointers
 * it uses. PutWord and PutText fill the answer buffer directly.
 */
#include "fixture.h"

#include "core/settings.h"
#include "core/uitext.h"
#include "realtime/engine.h"
#include "realtime/model.h"
#include "realtime/state.h"

namespace rttest {

// Records which sample slot the draw showed, so tests can compare it with the newest stored slot.
void FakeTrend::DrawTrend() {
  ++draws;
  realtime::RealDrawnSlot = realtime::RealSampleSlot;
}

void EngineTest::SetUp() {
  zvtest::StateTest::SetUp();
  realtime::ResetRealState();
  realtime::msComm = &port;
  realtime::winSock = &sock;
  realtime::timerRealWait = &wait;
  wait.OnTimer = realtime::timerRealWait_Timer;
  connectTick.OnTimer = realtime::timerRealConnect_Timer;
  scheduleTick.OnTimer = realtime::timerRealSchedule_Timer;
  // StartPeer reads entry cycleIdx + 1, so cycleIdx 0 gives RealCycleSec 1.
  realtime::RealCycleTable = {0, 1, 2, 3, 5, 10, 20, 30, 60};
  realtime::RealStation = 1;
  realtime::subRealUnitTableLoad();
  realtime::RealTrendForm = &ui;
}

void EngineTest::TearDown() {
  realtime::subRealStop();
  realtime::RealTrendForm = nullptr;
  realtime::msComm = nullptr;
  realtime::winSock = nullptr;
  realtime::timerRealWait = nullptr;
  sim.Stop();
  zvtest::StateTest::TearDown();
}

// For RTU, COM2 is mapped to the simulator's device in the ini's PORTS section; the result is that
// write's success.
bool EngineTest::StartPeer(bool tcp, int family, int cycleIdx) {
  realtime::RealCycleIdx = cycleIdx;
  realtime::RealCycleSec = realtime::RealCycleTable[cycleIdx + 1];
  if (tcp) {
    if (!sim.StartTcp(family)) return false;
    realtime::RealCommType = 0;
    realtime::RealIPAddress = QStringLiteral("127.0.0.1");
    realtime::RealTcpPort = sim.Port();
    return true;
  }
  if (!sim.StartRtu(family)) return false;
  realtime::RealCommType = 1;
  realtime::RealComPort = 2;
  realtime::RealBaudIdx = 1;
  realtime::RealParityIdx = 0;  // a pseudo-terminal takes no parity
  return core::FuncIniWrite(sim.DevicePath().toStdString(), "COM2", "PORTS", core::IniPath());
}

// RealSampleSlot stays 0 until a sample is stored.
bool EngineTest::RunToFirstSample(int ms) {
  realtime::cmdStart_Click();
  return RunUntil([] { return realtime::RealSampleSlot != 0; }, ms);
}

// Low byte first at byte 2*reg: value 0x1234 at reg 3 puts 0x34 in byte 6 and 0x12 in byte 7.
void PutWord(int reg, int value) {
  realtime::RealAnswerBuf[2 * reg] = static_cast<std::uint8_t>(value & 0xFF);
  realtime::RealAnswerBuf[2 * reg + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

// Pads with spaces up to bytes and drops any text beyond it.
void PutText(int reg, const std::string& text, int bytes) {
  for (int i = 0; i < bytes; ++i)
    realtime::RealAnswerBuf[2 * reg + i] = static_cast<std::uint8_t>(i < static_cast<int>(text.size()) ? text[i] : ' ');
}

}  // namespace rttest
