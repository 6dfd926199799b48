// Starts the viewer and the recorder simulator, opens Communication >
// real-time display, starts a run, opens the instant window and, after the
// given seconds, writes the main window to a PNG (run under a display, e.g.
// xvfb-run -a):  realtime_screenshot out.png [seconds] [family] [zoom] [close]
// [readme]. close: the trend window is closed before the picture is taken;
// readme: no simulator of its own, the one of the README's example answers
// on 127.0.0.1 at the program's own port.
#include <QApplication>
#include <QMdiArea>
#include <cstdio>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "core/settings.h"
#include "core/state.h"
#include "platform/modal.h"
#include "realtime/frmrealinstant.h"
#include "realtime/frmrealset.h"
#include "realtime/frmrealtrend.h"
#include "realtime/state.h"
#include "shell/appmain.h"
#include "shell/frmmain.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
  QApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[1]);
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 40;
  const QString family = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("30");
  const int zoom = argc > 4 ? std::atoi(argv[4]) : 1;
  bool closeTrend = false, readme = false;
  for (int i = 5; i < argc; ++i) {
    closeTrend = closeTrend || QString::fromLocal8Bit(argv[i]) == QLatin1String("close");
    readme = readme || QString::fromLocal8Bit(argv[i]) == QLatin1String("readme");
  }

  QProcess sim;
  int port = realtime::RealTcpPort;
  if (!readme) {
    sim.start(QStringLiteral(ZV_RECSIM_BINARY),
              {QStringLiteral("--family"), family, QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")});
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) return 1;
    const QString ready = QString::fromLatin1(sim.readLine()).trimmed();  // "tcp 127.0.0.1 PORT"
    port = ready.section(QLatin1Char(' '), 2, 2).toInt();
    sim.write("alarm 2 1 1\nalarm 3 2 1\ngroup 1 ﾎﾞｲﾗ 1,2,3,4,5,6\n");
  }

  if (!shell::Main()) return 1;
  shell::frmMain* f = core::MainForm;
  f->resize(1280, 900);
  const std::string ini = core::IniPath();
  for (auto [k, v] : {std::pair{"COMMUNICATION", "0"}, {"CYCLE", "0"}, {"STATION", "1"}, {"COM", "1"},
                      {"BOUDRATE", "0"}, {"PARITY", "0"}, {"IP", "127.0.0.1"}})
    core::FuncIniWrite(v, k, "REALTIME", ini);
  realtime::RealTcpPort = port;

  QTimer::singleShot(300, [&] {
    platform::SetModalHandler([](QDialog& d) {
      if (auto* s = dynamic_cast<realtime::frmRealSet*>(&d)) s->cmdShow_Click();
    });
    f->mnuCommRealTime_Click();
    platform::SetModalHandler({});
    realtime::frmRealTrend* t = realtime::RealTrendWindow();
    if (!t) return;
    t->UpDown1->SetValue(static_cast<std::int16_t>(zoom));
    t->cmdStart_Click();
  });
  QTimer::singleShot(300 + 8000, [&] {
    if (realtime::frmRealTrend* t = realtime::RealTrendWindow()) t->cmdInst_Click();
    f->mnuWindowTileHorizontal_Click();
  });
  if (closeTrend)
    QTimer::singleShot(1000 * seconds - 1500, [&] {
      std::printf("child windows before closing the trend %d\n", static_cast<int>(f->mdiArea()->subWindowList().size()));
      if (realtime::frmRealTrend* t = realtime::RealTrendWindow())
        if (QWidget* frame = t->parentWidget()) frame->close();
    });
  QTimer::singleShot(1000 * seconds, [&] {
    f->grab().save(out);
    QApplication::exit(0);
  });
  const int rc = app.exec();
  std::printf("samples %d, child windows %d\n", static_cast<int>(realtime::RealSampleSlot),
              static_cast<int>(f->mdiArea()->subWindowList().size()));
  if (!readme) {
    sim.closeWriteChannel();
    sim.waitForFinished(3000);
  }
  return rc;
}
