// Walks through the trend tools as a user would, under a display (e.g.
// xvfb-run): opens a record file, zooms in twice, scrolls, places both
// cursors with the mouse, opens the statistics between them and copies it.
// Writes the main window after the cursors and after the statistics as PNGs
// and prints the copied text. With a third PNG it then closes the statistics,
// opens the instant values beside the trend, moves cursor 2 by another click
// and writes the window again, printing the row the table selected:
//   trendview_cursor_walk trend.png stats.png file [instant.png]
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTimer>
#include <cstdio>

#include "core/state.h"
#include "support/click.h"
#include "platform/controls_widget.h"
#include "shell/appmain.h"
#include "shell/frmmain.h"
#include "shell/targets.h"
#include "platform/grid.h"
#include "tables/frminstantvalue.h"
#include "trendview/trendform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) return 2;
  const QString trendPng = QString::fromLocal8Bit(argv[1]), statsPng = QString::fromLocal8Bit(argv[2]);
  const QString file = QString::fromLocal8Bit(argv[3]);
  const QString instantPng = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
  if (!shell::Main()) return 1;
  shell::frmMain* f = core::MainForm;
  f->resize(1100, 760);
  core::TrendHorizontal = true;
  trendview::TrendForm* w = nullptr;
  QTimer::singleShot(300, [&] {
    shell::targets::MeasFileOpen(file);
    w = trendview::TrendFormOf(core::CurFileNo);
    if (!w) QApplication::exit(1);
  });
  QTimer::singleShot(800, [&] {
    f->mnuTimeI->trigger();
    f->mnuTimeI->trigger();
    w->HScroll1->SetValue(static_cast<std::int16_t>(w->HScroll1->Value() + w->HScroll1->LargeChange()));
  });
  QTimer::singleShot(1300, [&] {
    auto* plot = dynamic_cast<QWidget*>(w->Picture1.get());
    zvtest::Click(plot, QPoint(plot->width() * 3 / 10, plot->height() / 2));
    f->mnuCursorChange->trigger();  // the next plain click moves cursor 2
    zvtest::Click(plot, QPoint(plot->width() * 7 / 10, plot->height() / 2));
  });
  QTimer::singleShot(1800, [&] { f->grab().save(trendPng); });
  QTimer::singleShot(2100, [&] {
    f->mnuWindowBetweenC->trigger();
    f->mnuWindowTileHorizontal_Click();
  });
  QTimer::singleShot(2800, [&] {
    f->mnuCopyMathTi->trigger();
    QString text = QApplication::clipboard()->text();
    text.replace(u'\r', u'\n');
    std::fputs(text.toUtf8().constData(), stdout);
    f->grab().save(statsPng);
    if (instantPng.isEmpty()) QApplication::exit(0);
  });
  if (instantPng.isEmpty()) return app.exec();
  QTimer::singleShot(3100, [&] {
    if (QWidget* stats = core::CurDataForm[core::CurFileNo]) stats->parentWidget()->close();
    f->mnuWindowMoment->trigger();
    f->mnuWindowTileHorizontal_Click();
  });
  QTimer::singleShot(3600, [&] {
    auto* plot = dynamic_cast<QWidget*>(w->Picture1.get());
    zvtest::Click(plot, QPoint(plot->width() * 85 / 100, plot->height() / 2));
    if (auto* table = dynamic_cast<tables::frmInstantvalue*>(core::InstantForm[core::CurFileNo])) {
      const int row = table->MSFlexGrid1->Row();
      std::printf("instant values: row %d, %s\n", row, table->MSFlexGrid1->TextMatrix(row, 0).toUtf8().constData());
    }
  });
  QTimer::singleShot(4300, [&] {
    f->grab().save(instantPng);
    QApplication::exit(0);
  });
  return app.exec();
}
