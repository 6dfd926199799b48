// Opens the windows and dialogs of the viewer one after another as a person
// reaches them from the menus, with a sample record file and a totalizer file
// open, and writes each to a PNG, to look for texts cut by their controls
// (run under a display, e.g. xvfb-run -a):
//   shell_tour OUT_PREFIX MEAS_FILE TOTAL_FILE
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <cstdio>
#include <typeinfo>

#include "core/state.h"
#include "platform/filedialog.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "shell/appmain.h"
#include "shell/frmmain.h"
#include "shell/targets.h"

namespace {
QString g_prefix;
int g_n = 0;

void Save(QWidget* w, const QString& name) {
  if (!w) return;
  const QString path = QStringLiteral("%1-%2-%3.png").arg(g_prefix).arg(++g_n, 2, 10, QLatin1Char('0')).arg(name);
  w->grab().save(path);
  std::printf("%s\n", path.toLocal8Bit().constData());
  std::fflush(stdout);
}

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) return 2;
  g_prefix = QString::fromLocal8Bit(argv[1]);
  const QString meas = QString::fromLocal8Bit(argv[2]);
  const QString total = QString::fromLocal8Bit(argv[3]);
  if (!shell::Main()) return 1;
  shell::frmMain* f = core::MainForm;
  f->resize(1200, 800);
  platform::SetMsgBoxHandler([](const QString& text, int, const QString&) {
    std::printf("message: %s\n", text.toLocal8Bit().constData());
    return platform::vbCancel;
  });
  // Every modal dialog is drawn once and closed.
  platform::SetModalHandler([](QDialog& d) {
    d.show();
    Settle();
    Save(&d, QString::fromLatin1(typeid(d).name()));
  });
  QTimer::singleShot(300, [&] {
    auto active = [&] { return f->mdiArea()->activeSubWindow(); };
    f->mnuFileOpen_Click();  // the choice of how to open
    shell::targets::MeasFileOpen(meas);
    Settle();
    Save(active(), QStringLiteral("trend"));
    f->mnuWindowMoment_Click();
    Settle();
    Save(active(), QStringLiteral("instant"));
    f->mnuWindowAramu_Click();
    Settle();
    Save(active(), QStringLiteral("events"));
    f->mnuWindowBetweenC_Click();
    Settle();
    Save(active(), QStringLiteral("curdata"));
    shell::targets::ShowDetailDialog(QStringLiteral("detail"));
    for (shell::TrendCommand c : {shell::TrendCommand::CurJump1}) shell::targets::RunTrendCommand(c);
    f->mnuWindowChohyo_Click();
    f->mnuFileFileCoupling_Click();
    f->mnuCommFTP_Click();
    f->mnuCommRec_Click();
    f->mnuCommRealTime_Click();
    f->mnuComunicationSetting_Click();
    shell::targets::ShowGroupManager();
    platform::SetFileDialogHandler([&](const platform::FileDialogRequest&) { return std::optional<QString>(total); });
    f->mnuFileAdditionView_Click();
    Settle();
    Save(active(), QStringLiteral("totalizer"));
    Save(f, QStringLiteral("main"));
    QApplication::exit(0);
  });
  return app.exec();
}
