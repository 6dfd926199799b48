// Starts the viewer, opens record files as File > Open does and writes the
// main window to a PNG (run under a display, e.g. xvfb-run):
//   trendview_screenshot out.png h|v [tile] [s2|s3] file...
// h or v: the trend direction (v: opened horizontal, then switched with
// View > trend direction); tile: tile the windows; s2, s3: View > 2 or 3
// scales; registry: the first file is registered in the file registry and
// opened from there, as the second way of File > Open does; max: the main
// window fills the screen and the trend window is maximised in it; report:
// Window > report, the daily report as it opens, and Save; four: the
// instant values, the list and the statistics of the last file beside its
// trend; cascade, tileh, tilev: Window > cascade, tile in rows, tile in
// columns; shrink: the trend window's frame dragged to 200 x 200 px;
// realtime: the real-time trend and instant windows opened after the rest
// (without a recorder); recorder=N: the same against the recorder simulator
// of the family N (30 or 72), a run started and the instant window opened on
// all channels once samples come in; active: a click into the first file's trend makes
// it active before the arrangement; preview: File > print preview at the
// end; size=WxH: the main window's size; stored: the main window keeps the
// placement stored for it; screen: the whole screen is written, window
// manager's frames included.
#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTimer>

#include "core/settings.h"
#include "core/state.h"
#include "shell/appmain.h"
#include "shell/frmmain.h"
#include "platform/binfile.h"
#include "platform/codepage.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/msgbox_widget.h"
#include "shell/frmfilemanager.h"
#include "shell/frmgroupmanager.h"
#include "shell/registry.h"
#include "shell/targets.h"
#include "tables/frmchohyo.h"
#include "realtime/frmrealinstant.h"
#include "realtime/frmrealset.h"
#include "realtime/frmrealtrend.h"
#include "realtime/state.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) return 2;
  const QString out = QString::fromLocal8Bit(argv[1]);
  const bool horizontal = QString::fromLocal8Bit(argv[2]) != QLatin1String("v");
  int first = 3;
  bool tile = false;
  bool registry = false;
  bool max = false;
  bool report = false;
  bool four = false;
  bool shrink = false;
  bool realTime = false, active = false, previewAtEnd = false, stored = false, screen = false;
  QSize size;
  QString arrange, recorder;
  int scales = 1;
  for (; first < argc; ++first) {
    const QString a = QString::fromLocal8Bit(argv[first]);
    if (a == QLatin1String("tile"))
      tile = true;
    else if (a == QLatin1String("registry"))
      registry = true;
    else if (a == QLatin1String("max"))
      max = true;
    else if (a == QLatin1String("report"))
      report = true;
    else if (a == QLatin1String("four"))
      four = true;
    else if (a == QLatin1String("shrink"))
      shrink = true;
    else if (a == QLatin1String("realtime"))
      realTime = true;
    else if (a.startsWith(QLatin1String("recorder=")))
      realTime = true, recorder = a.mid(9);
    else if (a == QLatin1String("active"))
      active = true;
    else if (a == QLatin1String("preview"))
      previewAtEnd = true;
    else if (a == QLatin1String("stored"))
      stored = true;
    else if (a == QLatin1String("screen"))
      screen = true;
    else if (a.startsWith(QLatin1String("size=")))
      size = QSize(a.mid(5).section(QLatin1Char('x'), 0, 0).toInt(), a.mid(5).section(QLatin1Char('x'), 1, 1).toInt());
    else if (a == QLatin1String("cascade") || a == QLatin1String("tileh") || a == QLatin1String("tilev"))
      arrange = a;
    else if (a == QLatin1String("s2") || a == QLatin1String("s3"))
      scales = a.back().digitValue();
    else
      break;
  }
  QProcess sim;
  int port = 0;
  if (!recorder.isEmpty()) {
    sim.start(QStringLiteral(ZV_RECSIM_BINARY),
              {QStringLiteral("--family"), recorder, QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")});
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) return 1;
    // "tcp 127.0.0.1 PORT"
    port = QString::fromLatin1(sim.readLine()).trimmed().section(QLatin1Char(' '), 2, 2).toInt();
  }
  if (!shell::Main()) return 1;
  if (port) realtime::RealTcpPort = port;
  shell::frmMain* f = core::MainForm;
  if (max)
    f->setGeometry(QGuiApplication::primaryScreen()->geometry());
  else if (size.isValid())
    f->resize(size);
  else if (report)
    f->resize(1240, 760);
  else if (!stored)
    f->resize(horizontal ? 1000 : 760, horizontal ? 760 : 860);
  core::TrendHorizontal = true;
  QTimer::singleShot(300, [&] {
    if (registry && first < argc) {
      const std::string name = platform::ToCp932(QStringLiteral("炉内温度ライン１"));
      const std::string line = "F," + name + std::string(64 - platform::CharCount(name), ' ') + "," +
                               platform::ToCp932(QString::fromLocal8Bit(argv[first])) + "\r\n";
      platform::WriteFileAtomically(shell::ViewerFilePath(), "V,100\r\nG,Line1\r\n" + line);
      platform::SetModalHandler([](QDialog& d) {
        if (auto* gm = dynamic_cast<shell::frmGroupManager*>(&d)) {
          gm->MSFlexGrid1->SelectRow(1);
          gm->MSFlexGrid1_DblClick();
        } else if (auto* fm = dynamic_cast<shell::frmFileManager*>(&d)) {
          fm->MSFlexGrid1->SelectRow(1);
          fm->MSFlexGrid1_DblClick();
        }
      });
      shell::OpenFromRegistry(f);
      platform::SetModalHandler({});
      ++first;
    }
    for (int i = first; i < argc; ++i) shell::targets::MeasFileOpen(QString::fromLocal8Bit(argv[i]));
    if (!horizontal) f->mnuViewTrendVer_Click();
    if (scales > 1) f->mnuViewScale_Click(scales);
    if (max)
      if (QMdiSubWindow* sub = f->mdiArea()->activeSubWindow()) sub->showMaximized();
    if (report) {
      platform::SetModalHandler([](QDialog& d) {
        if (auto* sel = dynamic_cast<tables::frmChohyoSelect*>(&d)) sel->cmdDay_Click();
      });
      shell::targets::ShowReportSelect();
      platform::SetModalHandler({});
      if (tables::frmChohyoList* list = tables::ChohyoList()) {
        platform::SetMsgBoxHandler([](const QString& text, int, const QString&) {
          std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
          return platform::vbOK;
        });
        list->cmdSave_Click();
        platform::InstallWidgetMsgBox();
      }
    }
    if (four) {
      f->mnuWindowMoment_Click();
      f->mnuWindowAramu_Click();
      f->mnuWindowBetweenC_Click();
    }
    if (realTime) {
      const std::string ini = core::IniPath();
      for (auto [k, v] : {std::pair{"COMMUNICATION", "0"}, {"CYCLE", "0"}, {"STATION", "1"}, {"COM", "1"},
                          {"BOUDRATE", "0"}, {"PARITY", "0"}, {"IP", "127.0.0.1"}})
        core::FuncIniWrite(v, k, "REALTIME", ini);
      platform::SetModalHandler([](QDialog& d) {
        if (auto* s = dynamic_cast<realtime::frmRealSet*>(&d)) s->cmdShow_Click();
      });
      f->mnuCommRealTime_Click();
      platform::SetModalHandler({});
      if (recorder.isEmpty()) realtime::ShowRealInstant();
      else if (realtime::frmRealTrend* t = realtime::RealTrendWindow()) t->cmdStart_Click();
    }
    if (active)
      if (QWidget* trend = shell::targets::TrendWindowOf(1)) f->mdiArea()->setActiveSubWindow(f->ChildFrameOf(trend));
    if (shrink)
      if (QWidget* trend = shell::targets::TrendWindowOf(core::CurFileNo))
        if (QMdiSubWindow* sub = f->ChildFrameOf(trend)) sub->resize(200, 200);
    if (arrange == QLatin1String("cascade")) f->mnuWindowCascade_Click();
    if (arrange == QLatin1String("tileh")) f->mnuWindowTileHorizontal_Click();
    if (arrange == QLatin1String("tilev")) f->mnuWindowTileVertical_Click();
    if (tile) {
      if (horizontal)
        f->mnuWindowTileHorizontal_Click();
      else
        f->mnuWindowTileVertical_Click();
    }
  });
  const int settle = recorder.isEmpty() ? 0 : 14000;
  if (!recorder.isEmpty())
    QTimer::singleShot(300 + settle, [&] {
      if (realtime::frmRealTrend* t = realtime::RealTrendWindow()) t->cmdInst_Click();
      if (realtime::frmRealInstant* w = realtime::RealInstantWindow())
        w->TabStrip1->SetSelectedItem(w->TabStrip1->IndexOfKey(QStringLiteral("G9")));
    });
  if (previewAtEnd) QTimer::singleShot(1500 + settle, [&] { f->mnuFileV_Click(); });
  QTimer::singleShot(2500 + settle, [&] {
    if (screen) QGuiApplication::primaryScreen()->grabWindow(0).save(out);
    else f->grab().save(out);
    QApplication::exit(0);
  });
  const int rc = app.exec();
  if (!recorder.isEmpty()) {
    sim.closeWriteChannel();
    sim.waitForFinished(3000);
  }
  return rc;
}
