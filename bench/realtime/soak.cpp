// Soak run of the real-time engine against the recorder simulator over
// MODBUS/TCP: 72 channels at a 1-second cycle for the given minutes, with the
// display tick drawing a 1920-pixel plot. Prints the samples taken and missed,
// the longest UI-thread tick and the memory at start and end.
//   realtime_soak MINUTES
#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "core/state.h"
#include "platform/appdir.h"
#include "platform/commport.h"
#include "platform/controls.h"
#include "platform/tcpclient.h"
#include "platform/vbtimer.h"
#include "realtime/engine.h"
#include "realtime/model.h"
#include "realtime/state.h"
#include "realtime/trenddraw.h"
#include "realtime/ui.h"

namespace {
// CPU time of this thread: what a tick costs, whatever else the machine runs.
qint64 ThreadCpuNs() {
  // CLOCK_THREAD_CPUTIME_ID counts only this thread's CPU. The two fields are joined into
  // nanoseconds, so 2 s and 500 ns give 2000000500.
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<qint64>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The line reads like "VmRSS:   12345 kB": mid(6) and trimming leave "12345 kB", and the first
// word gives 12345. The result is -1 when the file cannot be opened or has no such line.
long RssKb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith("VmRSS:")) return l.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // With no argument the run lasts 10 minutes; atof also accepts fractions such as 0.5.
  const double minutes = argc > 1 ? std::atof(argv[1]) : 10;
  QTemporaryDir dir;
  platform::SetAppPathForTest(dir.path().toStdString());

  // The simulator is told to listen on port 0. The third space-separated word of its first output
  // line is taken as the port to connect to, and the run gives up with status 1 after 5 s without
  // start or output.
  QProcess sim;
  sim.start(QStringLiteral(ZV_RECSIM_BINARY),
            {QStringLiteral("--family"), QStringLiteral("72"), QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")});
  if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) return 1;
  const int port = QString::fromLatin1(sim.readLine()).trimmed().section(QLatin1Char(' '), 2, 2).toInt();

  using namespace realtime;
  platform::CommPort port1;
  platform::TcpClient sock;
  platform::VbTimer wait{5000, false}, connect{50, true}, schedule{100, true}, disp{1000, true};
  msComm = &port1;
  winSock = &sock;
  timerRealWait = &wait;
  subRealUnitTableLoad();
  RealCycleTable = {0, 1, 2, 3, 5, 10, 20, 30, 60};
  RealCycleIdx = 0;
  RealCycleSec = 1;
  RealStation = 1;
  RealCommType = 0;
  RealIPAddress = QStringLiteral("127.0.0.1");
  RealTcpPort = port;

  platform::MemoryControls controls{platform::MemoryControls::Kind::Raster};
  RealTrendPictures pics(controls);
  pics.Picture2->Move(0, 0, 1920 * 15 + 3000, 9000);
  pics.Picture3_0->Move(360, 366, 1100, 7000);
  pics.Picture1->Move(1680, 366, 1920 * 15 + 30, 7000);
  pics.UpDown1->SetMin(1);
  pics.UpDown1->SetMax(6);
  pics.UpDown1->SetValue(3);
  RealTrendDraw = &pics;
  // Stands in for the form. Most calls do nothing; any state text other than "OK" adds one error,
  // and DrawTrend runs the real trend draw so the display tick does its full work.
  struct Drawer : RealTrendControls {
    void SetLampTimer(bool) override {}
    void SetLamp(std::uint32_t) override {}
    void SetStateText(const QString& t) override { errors += t != QStringLiteral("OK"); }
    void SetFormEnabled(bool) override {}
    void SetStartEnabled(bool) override {}
    void SetAnalyzeInstEnabled(bool) override {}
    void SetUpDownsEnabled(bool) override {}
    void RebuildTabs() override {}
    void SetScaleChMax(int) override {}
    void SelectFirstTab() override {}
    void DrawTrend() override { subRealTrendDraw(); }
    int errors = 0;
  } drawer;
  RealTrendForm = &drawer;

  qint64 longest = 0, longestCpu = 0;
  const char* longestName = "-";
  // Wraps a handler so each call records its wall time and its thread CPU time. The longest wall
  // time keeps the handler's name, while the longest CPU time is kept on its own and may come from
  // another handler.
  auto timed = [&](const char* name, void (*f)()) {
    return [&, name, f] {
      QElapsedTimer t;
      t.start();
      const qint64 cpu0 = ThreadCpuNs();
      f();
      const qint64 ns = t.nsecsElapsed();
      longestCpu = std::max(longestCpu, ThreadCpuNs() - cpu0);
      if (ns > longest) {
        longest = ns;
        longestName = name;
      }
    };
  };
  // The wait timer's handler is left untimed.
  wait.OnTimer = timerRealWait_Timer;
  connect.OnTimer = timed("exchange", timerRealConnect_Timer);
  schedule.OnTimer = timed("schedule", timerRealSchedule_Timer);
  disp.OnTimer = timed("display", timerRealDisp_Timer);

  cmdStart_Click();
  long rssStart = -1;
  std::int64_t firstTime = 0;
  QElapsedTimer clock;
  clock.start();
  // Events are processed in slices of up to 50 ms until the given minutes have passed.
  while (clock.elapsed() < minutes * 60000) {
    app.processEvents(QEventLoop::AllEvents, 50);
    // The first stored sample marks the start: resident memory and that sample's time are taken,
    // and the longest ticks so far are cleared.
    if (rssStart < 0 && RealSampleSlot != 0) {
      rssStart = RssKb();
      firstTime = RealRing[RealSampleSlot - 1].SampleTime;
      longest = longestCpu = 0;  // the set-up (reading the configuration) is not part of the soak
    }
  }
  subRealStop();
  const long rssEnd = RssKb();
  const std::int64_t lastTime = RealSampleSlot ? RealRing[RealSampleSlot - 1].SampleTime : 0;
  std::int64_t stored = 0;
  // For each second from the first to the last sample time, a sample counts only if its slot is
  // valid and holds exactly that second. When no sample arrived, firstTime is 0 and nothing is
  // counted. For example, first 100 and last 159 expect 60.
  for (std::int64_t t = firstTime; t <= lastTime && firstTime; ++t)
    stored += RealRing[GetRealSlot(t, 1) - 1].Valid == 1 && RealRing[GetRealSlot(t, 1) - 1].SampleTime == t;
  const std::int64_t expected = firstTime ? lastTime - firstTime + 1 : 0;
  std::printf("minutes %.1f\nsamples %lld of %lld (missed %lld)\nstate errors %d\n", minutes,
              static_cast<long long>(stored), static_cast<long long>(expected),
              static_cast<long long>(expected - stored), drawer.errors);
  std::printf("longest UI tick %.1f ms wall (%s), %.1f ms CPU\nmemory %ld kB at the first sample, %ld kB at the end\n",
              longest / 1e6, longestName, longestCpu / 1e6, rssStart, rssEnd);
  // The globals point at locals of main, so they are cleared before those go away; the simulator
  // then gets its input closed and up to 3 s to finish.
  RealTrendDraw = nullptr;
  RealTrendForm = nullptr;
  sim.closeWriteChannel();
  sim.waitForFinished(3000);
  return 0;
}
