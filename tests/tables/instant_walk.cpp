// The instant values beside the trend as a user sees them, under a display
// (e.g. xvfb-run with a window manager): opens a record file in a main window
// that fills the screen, opens Window > instant values, tiles the windows,
// places cursor 1 with a click in the plot and writes the main window; then
// moves the cursor with Edit > next event and writes it again. Prints where
// the table's rows and columns stand after each step:
//   tables_instant_walk click.png next.png file
#include <QApplication>
#include <QMdiArea>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <cstdio>

#include "core/state.h"
#include "platform/grid.h"
#include "shell/appmain.h"
#include "shell/frmmain.h"
#include "shell/targets.h"
#include "support/click.h"
#include "tables/frminstantvalue.h"
#include "trendview/trendform.h"

namespace {

void Report(const char* step) {
  auto* table = dynamic_cast<tables::frmInstantvalue*>(core::InstantForm[core::CurFileNo]);
  if (!table) return;
  const platform::FlexGrid& g = *table->MSFlexGrid1;
  std::printf("%s: row %d (%s), top row %d, columns scrolled %d of %d\n", step, g.Row(),
              g.TextMatrix(g.Row(), 0).toUtf8().constData(), g.TopRow(), g.horizontalScrollBar()->value(),
              g.horizontalScrollBar()->maximum());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) return 2;
  const QString clickPng = QString::fromLocal8Bit(argv[1]), nextPng = QString::fromLocal8Bit(argv[2]);
  const QString file = QString::fromLocal8Bit(argv[3]);
  if (!shell::Main()) return 1;
  shell::frmMain* f = core::MainForm;
  f->setGeometry(QApplication::primaryScreen()->availableGeometry());
  core::TrendHorizontal = true;
  trendview::TrendForm* w = nullptr;
  QTimer::singleShot(300, [&] {
    shell::targets::MeasFileOpen(file);
    w = trendview::TrendFormOf(core::CurFileNo);
    if (!w) QApplication::exit(1);
  });
  QTimer::singleShot(800, [&] {
    f->mnuWindowMoment->trigger();
    f->mnuWindowTileHorizontal_Click();
    f->mdiArea()->setActiveSubWindow(f->ChildFrameOf(w));
    Report("opened");
  });
  QTimer::singleShot(1300, [&] {
    auto* plot = dynamic_cast<QWidget*>(w->Picture1.get());
    zvtest::Click(plot, QPoint(plot->width() / 2, plot->height() / 2));
    Report("click in the plot");
  });
  QTimer::singleShot(1800, [&] {
    f->grab().save(clickPng);
    f->mnuEditAcasolRight->trigger();
    Report("Edit > next event");
  });
  QTimer::singleShot(2300, [&] {
    f->grab().save(nextPng);
    QApplication::exit(0);
  });
  return app.exec();
}
