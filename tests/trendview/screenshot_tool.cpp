// Starts the viewer, opens record files as File > Open does and writes the
// main window to a PNG (run under a display, e.g. xvfb-run):
//   trendview_screenshot out.png h|v [tile] [s2|s3] file...
// h or v: the trend direction (v: opened horizontal, then switched with
// View > trend direction); tile: tile the windows; s2, s3: View > 2 or 3
// scales.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include "core/state.h"
#include "shell/appmain.h"
#include "shell/frmmain.h"
#include "shell/targets.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) return 2;
  const QString out = QString::fromLocal8Bit(argv[1]);
  const bool horizontal = QString::fromLocal8Bit(argv[2]) != QLatin1String("v");
  int first = 3;
  bool tile = false;
  int scales = 1;
  for (; first < argc; ++first) {
    const QString a = QString::fromLocal8Bit(argv[first]);
    if (a == QLatin1String("tile"))
      tile = true;
    else if (a == QLatin1String("s2") || a == QLatin1String("s3"))
      scales = a.back().digitValue();
    else
      break;
  }
  if (!shell::Main()) return 1;
  shell::frmMain* f = core::MainForm;
  f->resize(horizontal ? 1000 : 760, horizontal ? 760 : 860);
  core::TrendHorizontal = true;
  QTimer::singleShot(300, [&] {
    for (int i = first; i < argc; ++i) shell::targets::MeasFileOpen(QString::fromLocal8Bit(argv[i]));
    if (!horizontal) f->mnuViewTrendVer_Click();
    if (scales > 1) f->mnuViewScale_Click(scales);
    if (tile) {
      if (horizontal)
        f->mnuWindowTileHorizontal_Click();
      else
        f->mnuWindowTileVertical_Click();
    }
  });
  QTimer::singleShot(2500, [&] {
    f->grab().save(out);
    QApplication::exit(0);
  });
  return app.exec();
}
