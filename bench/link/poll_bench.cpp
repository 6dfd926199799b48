// One poll tick of the on-line monitor with 30 channels, the recorder in the
// same process answering at once, so that only the program's own work is
// timed: decoding the answer, one 66-byte record (and an alarm event every
// tenth second), and the refresh of the open live windows (bar graph,
// instant values, all channels, and the trend on a 1920-pixel plot with a
// full ring). Baseline: the same decode and append with no window open.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cmath>

#include "core/state.h"
#include "core/uitext.h"
#include "link/fakerecorder.h"
#include "link/host.h"
#include "link/livewindows.h"
#include "link/monitor.h"
#include "link/regmap.h"
#include "link/session.h"
#include "link/state.h"
#include "platform/appdir.h"
#include "platform/msgbox.h"
#include "trendview/state.h"
#include "trendview/trendform.h"

namespace {

struct Session {
  QTemporaryDir dir;
  linktest::FakeRecorder rec;
  std::int64_t t = 1700000000;
  std::vector<int> raw = std::vector<int>(30);

  explicit Session(bool windows) {
    core::ResetState();
    platform::SetAppPathForTest(dir.path().toStdString());
    platform::SetMsgBoxHandler([](const QString&, int, const QString&) { return platform::vbNo; });
    reclink::InstallRegisterMapIfMissing();
    reclink::FuncInitSetRead();
    rec.FillSettings();
    rec.Attach();
    for (int p = 1; p <= 2; ++p) {
      core::ComBaud[p] = 19200;
      core::ComDataBits[p] = 8;
      core::ComParity[p] = "ODD";
      core::ComStopBits[p] = 1;
    }
    core::ComPortNo = 1;
    core::subUnitTableInit();
    Next();
    reclink::subComMonitorStart();
    reclink::host().SetTimer2(false);
    trendview::TrendResizeEnabled = true;
    if (auto* w = trendview::TrendFormOf(core::kLinkSlot)) w->resize(1920 + 200, 700);
    QApplication::processEvents();
    if (windows) {
      reclink::mnuWindowBarGrafu_Click();
      reclink::ShowComInstant();
      reclink::mnuWindowAllmoment_Click();
    } else {
      reclink::UnloadComWindows();
    }
    // A full ring, so that the trend draws every column.
    for (int i = 0; i <= reclink::kRing; ++i) {
      Next();
      reclink::Timer2_Timer();
    }
  }
  ~Session() {
    reclink::subComSessionEnd();
    reclink::UnloadComWindows();
    QApplication::processEvents();
    reclink::SetSerialLine(nullptr);
  }
  void Next() {
    ++t;
    for (int k = 0; k < 30; ++k) raw[k] = static_cast<int>(500 + 450 * std::sin((t + 7 * k) / 30.0));
    rec.SetSample(t, static_cast<int>(t & 0x1F), {static_cast<std::uint16_t>((t / 10) & 1 ? 0x0001 : 0)}, raw);
  }
};

void BM_PollTick(benchmark::State& state) {
  Session s(true);
  for (auto _ : state) {
    s.Next();
    reclink::Timer2_Timer();
  }
  state.counters["trend_cols"] = core::ComCols;
}
BENCHMARK(BM_PollTick)->Unit(benchmark::kMillisecond);

void BM_BaselineDecodeAndAppend(benchmark::State& state) {
  Session s(false);
  for (auto _ : state) {
    s.Next();
    reclink::Timer2_Timer();
  }
}
BENCHMARK(BM_BaselineDecodeAndAppend)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
