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
// the title and print settings dialogs beside out.png (-title.png, -set.png);
// scroll=left|right: the horizontal scroll bar at its end; width=N: the
// preview N pixels wide (1280 unless told); settings=ok|cancel:
// Print settings answered so, then Close, and out.png shows the main window
// (manual: clicked from outside, out.png taken after 20 seconds).
#include <QApplication>
#include <cstdio>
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
  QString scroll, settingsAnswer;
  int previewWidth = 1280;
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
    else if (a.startsWith(QLatin1String("scroll="))) scroll = a.mid(7);
    else if (a.startsWith(QLatin1String("width="))) previewWidth = a.mid(6).toInt();
    else if (a.startsWith(QLatin1String("settings="))) settingsAnswer = a.mid(9);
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
    w->resize(previewWidth, 1000);
    for (int i = 0; i < next; ++i) w->Command1_Click(10);
    for (int i = 0; i < std::abs(zoom); ++i) w->Command1_Click(zoom > 0 ? 6 : 7);
    if (scroll == QLatin1String("left")) w->HScroll1->SetValue(w->HScroll1->Min());
    if (scroll == QLatin1String("right")) w->HScroll1->SetValue(w->HScroll1->Max());
    if (settingsAnswer == QLatin1String("ok") || settingsAnswer == QLatin1String("cancel")) {
      // The dialog's own modal loop, answered by a click once it shows.
      QTimer::singleShot(800, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
          if (auto* d = dynamic_cast<print::dlgPrnSet*>(top); d && d->isVisible())
            (settingsAnswer == QLatin1String("ok") ? d->OKButton : d->CancelButton)->click();
      });
      w->Command1_Click(2);
      QTimer::singleShot(500, [w] { w->Command1_Click(8); });
    }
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
    // settings=manual: the buttons are clicked from outside (xdotool) within
    // 20 seconds.
    QTimer::singleShot(settingsAnswer == QLatin1String("manual") ? 20000 : 3000, [&] {
      if (!settingsAnswer.isEmpty()) {
        std::printf("preview open %d, main window enabled %d\n", preview::PreviewWindow() != nullptr, f->isEnabled());
        f->grab().save(out);
      } else if (preview::frmPrintpreview* w = preview::PreviewWindow()) {
        const preview::PreviewPageRec& r = preview::PreviewPages[core::PaperOrient == 2 ? 2 : 1];
        std::printf("paper left %.0f width %d view %d, scroll %d..%d at %d\n", w->Picture1->Left(), r.PaperWidth,
                    r.ViewWidth, w->HScroll1->Min(), w->HScroll1->Max(), w->HScroll1->Value());
        w->grab().save(out);
      }
      QApplication::exit(0);
    });
  return app.exec();
}
