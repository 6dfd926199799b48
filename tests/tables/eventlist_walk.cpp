// Walks through the alarm, message and flag list beside a trend as a user
// would, under a display (e.g. xvfb-run): opens a record file, places cursor
// 1 with a click, opens the list from the Window menu (and the instant
// values too with "instant"), tiles the windows, then steps cursor 1 to the
// next events with Edit > next event. Writes the main window after the first
// step and after the last, and the display settings dialog of the entry
// found last:
//   tables_eventlist_walk first.png last.png dialog.png file [steps N] [instant]
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>

#include "core/state.h"
#include "support/click.h"
#include "platform/modal.h"
#include "shell/appmain.h"
#include "shell/frmmain.h"
#include "shell/targets.h"
#include "tables/frmeventlist.h"
#include "trendview/trendform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 5) return 2;
  const QString firstPng = QString::fromLocal8Bit(argv[1]), lastPng = QString::fromLocal8Bit(argv[2]);
  const QString dialogPng = QString::fromLocal8Bit(argv[3]), file = QString::fromLocal8Bit(argv[4]);
  int steps = 4;
  bool instant = false;
  for (int i = 5; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    if (a == QLatin1String("steps") && i + 1 < argc) steps = QString::fromLocal8Bit(argv[++i]).toInt();
    else if (a == QLatin1String("instant")) instant = true;
  }
  if (!shell::Main()) return 1;
  shell::frmMain* f = core::MainForm;
  // Tall enough that three tiled windows keep the trend window above its least height.
  f->resize(1200, instant ? 1000 : 860);
  core::TrendHorizontal = true;
  trendview::TrendForm* w = nullptr;
  QTimer::singleShot(300, [&] {
    shell::targets::MeasFileOpen(file);
    w = trendview::TrendFormOf(core::CurFileNo);
    if (!w) QApplication::exit(1);
  });
  QTimer::singleShot(800, [&] {
    auto* plot = dynamic_cast<QWidget*>(w->Picture1.get());
    zvtest::Click(plot, QPoint(plot->width() / 20, plot->height() / 2));
    f->mnuWindowAramu->trigger();
    if (instant) {
      f->mdiArea()->setActiveSubWindow(f->ChildFrameOf(w));
      f->mnuWindowMoment->trigger();
    }
    f->mnuWindowTileHorizontal_Click();
    f->mdiArea()->setActiveSubWindow(f->ChildFrameOf(w));
  });
  QTimer::singleShot(1500, [&] {
    f->mnuEditAcasolRight->trigger();
  });
  QTimer::singleShot(2000, [&] {
    f->grab().save(firstPng);
    for (int i = 1; i < steps; ++i) f->mnuEditAcasolRight->trigger();
  });
  QTimer::singleShot(2700, [&] {
    f->grab().save(lastPng);
    tables::frmEventlist* list = tables::EventListOf(core::CurFileNo);
    if (!list) return;
    platform::SetModalHandler([&](QDialog& dlg) {
      dlg.adjustSize();
      dlg.grab().save(dialogPng);
    });
    list->cmdSetting_Click();
    platform::SetModalHandler({});
  });
  QTimer::singleShot(3000, [&] { QApplication::exit(0); });
  return app.exec();
}
