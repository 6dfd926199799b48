// Opens record files in the viewer and either writes the print preview
// window to a PNG or prints the trend with File > Print to a PDF file (run
// under a display, e.g. xvfb-run):
//   print_screenshot out.png|out.pdf h|v [s2|s3] [g9] [all] [landscape]
//                    [span=S] [next=N] [zoom=N] file...
// h or v: the trend direction; s2, s3: View > 2 or 3 scales; g9: the group
// of all channels; all: continuous pages, the shown span as the step;
// landscape: the landscape page; span=S: the trend shows S seconds from the
// file's start; next=N: N presses of the next-page button;
// zoom=N: N presses of zoom in (a negative N zooms out); dialogs: also writes
// the title and print settings dialogs beside out.png (-title.png, -set.png).
#include <QApplication>
#include <QPrinter>
#include <QTimer>

#include "core/startup.h"
#include "core/state.h"
#include "preview/frmprintpreview.h"
#include "print/dialogs.h"
#include "print/printer.h"
#include "print/state.h"
#include "shell/appmain.h"
#include "shell/frmmain.h"
#include "shell/targets.h"
#include "trendview/trendform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) return 2;
  const QString out = QString::fromLocal8Bit(argv[1]);
  const bool horizontal = QString::fromLocal8Bit(argv[2]) != QLatin1String("v");
  int first = 3, scales = 1, next = 0, zoom = 0, span = 0;
  bool all = false, landscape = false, group9 = false, dialogs = false;
  for (; first < argc; ++first) {
    const QString a = QString::fromLocal8Bit(argv[first]);
    if (a == QLatin1String("s2") || a == QLatin1String("s3")) scales = a.back().digitValue();
    else if (a == QLatin1String("all")) all = true;
    else if (a == QLatin1String("g9")) group9 = true;
    else if (a == QLatin1String("landscape")) landscape = true;
    else if (a == QLatin1String("dialogs")) dialogs = true;
    else if (a.startsWith(QLatin1String("next="))) next = a.mid(5).toInt();
    else if (a.startsWith(QLatin1String("span="))) span = a.mid(5).toInt();
    else if (a.startsWith(QLatin1String("zoom="))) zoom = a.mid(5).toInt();
    else break;
  }
  if (!shell::Main()) return 1;
  shell::frmMain* f = core::MainForm;
  f->resize(1000, 760);
  core::TrendHorizontal = true;
  const bool pdf = out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
  QTimer::singleShot(300, [&] {
    for (int i = first; i < argc; ++i) shell::targets::MeasFileOpen(QString::fromLocal8Bit(argv[i]));
    if (!horizontal) f->mnuViewTrendVer_Click();
    if (scales > 1) f->mnuViewScale_Click(scales);
    core::DisplayRec& d = core::CurDisplay();
    if (group9) {
      if (auto* w = trendview::TrendFormOf(core::CurFileNo)) {
        d.GroupNo = 9;
        w->TGroupChange();
      }
    }
    if (all) {
      print::PrintRangeStr = "All";
      core::PrnPall = 1;
      core::PrnPage = 1;
    }
    if (landscape) core::PaperOrient = 2;
    if (span > 0) {
      d.ViewStart = core::CurFile().FirstTime;
      d.ViewEnd = d.ViewStart + span;
    }
    if (pdf) {
      print::SetPrintDialogHandler([&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(out);
        return true;
      });
      f->mnuFilePrint_Click();
      QApplication::exit(0);
      return;
    }
    f->mnuFileV_Click();
    preview::frmPrintpreview* w = preview::PreviewWindow();
    if (!w) return;
    w->resize(1280, 1000);
    for (int i = 0; i < next; ++i) w->Command1_Click(10);
    for (int i = 0; i < std::abs(zoom); ++i) w->Command1_Click(zoom > 0 ? 6 : 7);
    if (dialogs) {
      const QString stem = out.left(out.size() - 4);
      print::dlgTitle title(w);
      title.show();
      QApplication::processEvents();
      title.grab().save(stem + QStringLiteral("-title.png"));
      print::dlgPrnSet settings(w);
      settings.show();
      QApplication::processEvents();
      settings.grab().save(stem + QStringLiteral("-set.png"));
    }
  });
  if (!pdf)
    QTimer::singleShot(3000, [&] {
      if (preview::frmPrintpreview* w = preview::PreviewWindow()) w->grab().save(out);
      QApplication::exit(0);
    });
  return app.exec();
}
