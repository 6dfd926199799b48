// Starts the viewer on a throw-away program folder and the recorder simulator
// on one end of a socat pseudo-terminal pair, names the other end as COM1,
// starts an on-line monitor session from the (hidden) communication
// commands, lets it run live, opens the monitor's windows and tiles them, and
// writes the main window to a PNG (run under a display, e.g. xvfb-run -a):
//   link_screenshot out.png [seconds]
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "core/settings.h"
#include "core/state.h"
#include "link/monitor.h"
#include "platform/clock.h"
#include "shell/appmain.h"
#include "shell/frmmain.h"

namespace {

// Sends a command to the simulator and waits for its answer line.
bool Say(QProcess& sim, const QByteArray& line) {
  sim.write(line + '\n');
  QDeadlineTimer dl(5000);
  while (!sim.canReadLine()) {
    if (dl.hasExpired() || !sim.waitForReadyRead(static_cast<int>(dl.remainingTime()))) return false;
  }
  return sim.readLine().trimmed() == "ok";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
  QApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[1]);
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 8;

  const QString simEnd = home.filePath(QStringLiteral("rec")), viewerEnd = home.filePath(QStringLiteral("viewer"));
  QProcess socat;
  socat.start(QStringLiteral("socat"),
              {QStringLiteral("pty,raw,echo=0,link=") + simEnd, QStringLiteral("pty,raw,echo=0,link=") + viewerEnd});
  if (!socat.waitForStarted(5000)) return 1;
  for (QDeadlineTimer dl(10000); !(QFileInfo::exists(simEnd) && QFileInfo::exists(viewerEnd));) {
    if (dl.hasExpired()) return 1;
    QThread::msleep(20);
  }
  QProcess sim;
  sim.start(QStringLiteral(ZV_RECSIM_BINARY), {QStringLiteral("--family"), QStringLiteral("30"), QStringLiteral("--rtu"), simEnd});
  if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) return 1;
  sim.readLine();  // "rtu DEVICE"
  for (const char* c : {"channel 1 tag1=炉温 unit=156", "channel 2 tag1=圧力", "unit 1 ℃", "group 1 ﾎﾞｲﾗ 1,2,3,4,5,6,129,130"})
    if (!Say(sim, c)) return 1;

  if (!shell::Main()) return 1;
  shell::frmMain* f = core::MainForm;
  f->resize(1400, 900);
  core::FuncIniWrite(viewerEnd.toStdString(), "COM1", "PORTS", core::IniPath());
  core::ComPortNo = 1;
  core::ComParity[1] = "NONE";  // a pseudo-terminal takes no parity

  QTimer::singleShot(200, [&] {
    // Ten minutes of history first, second by second on the recorder's
    // clock, so that the trend is full; then the clock runs and the poll
    // runs on its timer.
    const std::int64_t now = platform::NowSeconds();
    const std::int64_t start = now - 600;
    Say(sim, "clock " + QByteArray::number(static_cast<qint64>(start)) + " 0");
    f->mnuRealTime_Click();
    f->mnuComunicationStart_Click();
    f->Timer2.SetEnabled(false);
    for (std::int64_t t = start; t < now; ++t) {
      if (t == start + 200) Say(sim, "alarm 3 1 1");
      if (t == start + 320) Say(sim, "alarm 3 1 0");
      if (t == start + 450) Say(sim, "alarm 5 2 1");
      Say(sim, "di " + QByteArray::number(static_cast<qint64>((t / 40) & 0x1F)));
      Say(sim, "clock " + QByteArray::number(static_cast<qint64>(t)) + " 0");
      reclink::Timer2_Timer();
    }
    Say(sim, "clock " + QByteArray::number(static_cast<qint64>(platform::NowSeconds())) + " 1");
    f->Timer2.SetEnabled(true);
    f->mnuWindowBarGrafu_Click();
    f->mnuWindowMoment_Click();
    f->mnuWindowAllmoment_Click();
    f->mnuWindowTileVertical_Click();
    QTimer::singleShot(1000 * seconds, [&] {
      f->grab().save(out);
      f->mnuComunicationEnd_Click();
      QApplication::exit(0);
    });
  });
  const int rc = app.exec();
  sim.closeWriteChannel();
  sim.waitForFinished(3000);
  socat.terminate();
  socat.waitForFinished(3000);
  return rc;
}
