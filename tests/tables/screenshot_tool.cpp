// Starts the viewer, opens totalizer files as File > totalizer display does
// and writes the main window to a PNG (run under a display, e.g. xvfb-run):
//   tables_screenshot out.png [tab N] [next] [csv] file...
// tab N: the tab shown in the last window; next: its next page; csv: File >
// CSV conversion of the last window afterwards (its message is printed).
#include <QApplication>
#include <QMdiArea>
#include <QTimer>
#include <cstdio>

#include "core/state.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "shell/appmain.h"
#include "shell/frmmain.h"
#include "tables/frmaddition.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  const QString out = QString::fromLocal8Bit(argv[1]);
  int tab = 0;
  bool next = false;
  bool csv = false;
  QStringList files;
  for (int i = 2; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    if (a == QLatin1String("tab") && i + 1 < argc) tab = QString::fromLocal8Bit(argv[++i]).toInt();
    else if (a == QLatin1String("next")) next = true;
    else if (a == QLatin1String("csv")) csv = true;
    else files << a;
  }
  if (!shell::Main()) return 1;
  shell::frmMain* f = core::MainForm;
  f->resize(1100, 700);
  QTimer::singleShot(300, [&] {
    for (const QString& file : files) {
      platform::SetFileDialogHandler([file](const platform::FileDialogRequest&) { return std::optional<QString>(file); });
      f->mnuFileAdditionView_Click();
    }
    platform::SetFileDialogHandler({});
    if (auto* w = tables::TotalFormOf(core::CurTotalSlot)) {
      if (tab > 0) w->TabStrip1->SetSelectedItem(tab);
      if (next) w->cmdFilloperate_Click(3);
      if (csv) {
        f->mdiArea()->setActiveSubWindow(f->ChildFrameOf(w));
        platform::SetMsgBoxHandler([](const QString& text, int, const QString&) {
          std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
          return platform::vbOK;
        });
        f->mnuFileChange_Click();
        platform::SetMsgBoxHandler({});
      }
    }
  });
  QTimer::singleShot(2500, [&] {
    f->grab().save(out);
    QApplication::exit(0);
  });
  return app.exec();
}
