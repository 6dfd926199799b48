#pragma once
// A clean real-time engine for a test: its own serial port, socket and
// timers (fast ticks), a stand-in for the trend window that records what the
// engine does to it, and the recorder simulator as the peer.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <memory>

#include "platform/commport.h"
#include "platform/tcpclient.h"
#include "platform/vbtimer.h"
#include "realtime/ui.h"
#include "support/simpeer.h"
#include "support/testenv.h"

namespace rttest {

class FakeTrend : public realtime::RealTrendControls {
 public:
  void SetLampTimer(bool on) override { lampTimer = on; }
  void SetLamp(std::uint32_t bgr) override { lamp = bgr; }
  void SetStateText(const QString& t) override { states << t; }
  void SetFormEnabled(bool on) override { formEnabled = on; }
  void SetStartEnabled(bool on) override { startEnabled = on; }
  void SetAnalyzeInstEnabled(bool on) override { analyzeEnabled = on; }
  void SetUpDownsEnabled(bool on) override { upDownsEnabled = on; }
  void RebuildTabs() override { ++tabRebuilds; }
  void SetScaleChMax(int m) override { scaleChMax = m; }
  void SelectFirstTab() override { ++firstTabSelects; }
  void DrawTrend() override;

  bool lampTimer = false, formEnabled = true, startEnabled = true, analyzeEnabled = false, upDownsEnabled = false;
  std::uint32_t lamp = 0;
  QStringList states;
  int tabRebuilds = 0, scaleChMax = -1, firstTabSelects = 0, draws = 0;
};

class EngineTest : public zvtest::StateTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the event loop until cond holds; false when the time ran out.
  template <class F>
  bool RunUntil(F cond, int ms = 20000) {
    QDeadlineTimer dl(ms);
    while (!cond()) {
      if (dl.hasExpired()) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
  }
  // Runs the event loop for ms milliseconds.
  void RunFor(int ms) {
    QDeadlineTimer dl(ms);
    while (!dl.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  // Points the engine at the simulator over TCP or RTU and sets the cycle.
  bool StartPeer(bool tcp, int family, int cycleIdx = 0);
  // Start, then run until the first sample is stored.
  bool RunToFirstSample(int ms = 30000);

  zvtest::SimPeer sim;
  platform::CommPort port;
  platform::TcpClient sock;
  platform::VbTimer wait{5000, false};
  platform::VbTimer connectTick{5, true};
  platform::VbTimer scheduleTick{10, true};
  FakeTrend ui;
};

// Answer bytes of a phase as the transport stores them (low byte first).
void PutWord(int reg, int value);
void PutText(int reg, const std::string& text, int bytes);

}  // namespace rttest
