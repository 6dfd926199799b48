// Starts the viewer and the recorder simulator, opens Communication >
// real-time display, starts a run, opens the instant window and, after the
// given seconds, writes the main window to a PNG (run under a display, e.g.
// xvfb-run -a):  realtime_screenshot out.png [seconds] [family] [zoom] [close]
// [readme] [seven] [trendonly] [last]. close: the trend window is closed
// before the picture is taken; readme: no simulator of its own, the one of
// the README's example answers on 127.0.0.1 at the program's own port;
// seven: the recorder has seven named groups and an empty eighth; trendonly:
// the instant window is not opened and the windows are not tiled, so the
// trend keeps the width it opens with; last: the trend's tab row is scrolled
// by its right arrow until its last tab is in view, and that tab is clicked.
#include <QApplication>
#include <QMdiArea>
#include <QTabBar>
#include <QToolButton>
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
#include "support/click.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  QTemporaryDir home;
  qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
  QApplication app(argc, argv);
  const QString out = QString::fromLocal8Bit(argv[1]);
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 40;
  const QString family = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("30");
  const int zoom = argc > 4 ? std::atoi(argv[4]) : 1;
  bool closeTrend = false, readme = false, seven = false, trendOnly = false, last = false;
  for (int i = 5; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    closeTrend = closeTrend || a == QLatin1String("close");
    readme = readme || a == QLatin1String("readme");
    seven = seven || a == QLatin1String("seven");
    trendOnly = trendOnly || a == QLatin1String("trendonly");
    last = last || a == QLatin1String("last");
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
    if (seven) {
      static const char* const kNames[7] = {"1号ボイラ", "2号ボイラ", "給水ポンプ", "冷却水系統",
                                             "排ガス処理", "燃料供給系", "蒸気ヘッダ"};
      QByteArray groups;
      for (int g = 0; g < 7; ++g) {
        groups += "group " + QByteArray::number(g + 1) + ' ' + kNames[g] + ' ';
        for (int j = 1; j <= 10; ++j) groups += QByteArray::number(10 * g + j) + (j < 10 ? "," : "\n");
      }
      sim.write(groups + "group 8 - -\n");
    }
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
  if (!trendOnly)
    QTimer::singleShot(300 + 8000, [&] {
      if (realtime::frmRealTrend* t = realtime::RealTrendWindow()) t->cmdInst_Click();
      f->mnuWindowTileHorizontal_Click();
    });
  QTimer::singleShot(1000 * seconds - 1000, [&] {
    realtime::frmRealTrend* t = realtime::RealTrendWindow();
    auto* tabs = t ? dynamic_cast<QTabBar*>(t->TabStrip1.get()) : nullptr;
    if (!tabs) return;
    std::printf("tab row: needs %d px of %d, %d px high\n", tabs->sizeHint().width(), tabs->width(),
                tabs->height());
    QToolButton* right = nullptr;
    for (QToolButton* b : tabs->findChildren<QToolButton*>())
      if (b->arrowType() == Qt::RightArrow) right = b;
    if (right && right->isVisible())
      std::printf("right arrow at %d,%d, %dx%d\n", right->x(), right->y(), right->width(), right->height());
    if (!last || !right) return;
    while (right->isEnabled()) zvtest::Click(right, right->rect().center());
    const int n = tabs->count() - 1;
    zvtest::Click(tabs, tabs->tabRect(n).center());
    std::printf("selected tab %d of %d: %s\n", t->TabStrip1->SelectedItem(), t->TabStrip1->Count(),
                t->TabStrip1->Caption(t->TabStrip1->SelectedItem()).toUtf8().constData());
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
