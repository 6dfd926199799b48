// Browses a recorder served by pyftpdlib as a person would, through the main
// window's Communication > FTP: connect, list, download a file with its
// companion, open it; writes PNGs of each step (run under a display, e.g.
// xvfb-run, with XDG_DATA_HOME pointing at a scratch folder):
//   ftp_screenshot OUT_PREFIX SAMPLES_FOLDER
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>

#include "core/state.h"
#include "ftp/frmftp.h"
#include "ftp/frmftpsetting.h"
#include "platform/appdir.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "shell/appmain.h"
#include "shell/frmmain.h"
#include "shell/targets.h"
#include "support/ftpserver.h"

namespace fs = std::filesystem;

namespace {
void Settle() {
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  const QString out = QString::fromLocal8Bit(argv[1]);
  const fs::path samples = argv[2];
  if (!shell::Main()) return 1;
  shell::frmMain* f = core::MainForm;
  f->resize(1100, 760);

  // The recorder: its record files in /S000000, as the recorders keep them.
  const fs::path recorder = fs::path(platform::AppPath()) / "recorder";
  fs::create_directories(recorder / "S000000");
  fs::create_directories(recorder / "MEMORY");
  for (const char* name : {"S0001.FDT", "A0001.FDT", "F0001.FDT", "S0003.FDT", "A0003.FDT", "F0003.FDT"})
    fs::copy_file(samples / name, recorder / "S000000" / name, fs::copy_options::overwrite_existing);
  zvtest::FtpServer server;
  if (!server.Start({{"127.0.0.1", recorder.string()}})) return 3;
  const fs::path downloads = fs::path(platform::AppPath()) / "downloads";
  fs::create_directories(downloads);

  platform::SetMsgBoxHandler([](const QString&, int, const QString&) { return platform::vbOK; });
  platform::SetModalHandler([&](QDialog& d) {
    d.move(f->x() + 60, f->y() + 80);
    if (auto* c = dynamic_cast<ftp::frmFTPsetting*>(&d)) {
      const char* ip[] = {"", "127", "0", "0", "1"};
      for (int k = 1; k <= 4; ++k) c->txtIP[k]->setText(ip[k]);
      c->txtName->setText("rec");
      c->txtPass->setText("pw");
      Settle();
      c->grab().save(out + "-connect.png");
      c->txtConnect_Click();
    } else if (auto* b = dynamic_cast<ftp::frmFTP*>(&d)) {
      b->SetLocalFolder(QString::fromStdString(downloads.string()));
      for (int i = 0; i < 30; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
      }
      for (int r = 0; r < b->lvRemote->topLevelItemCount(); ++r)
        if (b->lvRemote->topLevelItem(r)->text(2) == QLatin1String("S0003.FDT"))
          b->lvRemote->topLevelItem(r)->setCheckState(0, Qt::Checked);
      Settle();
      b->grab().save(out + "-browser.png");
      b->cmdDownload_Click();
      Settle();
      b->grab().save(out + "-downloaded.png");
      b->accept();
    }
  });
  QTimer::singleShot(300, [&] {
    f->mnuCommFTP_Click();
    platform::SetModalHandler({});
    shell::targets::MeasFileOpen(QString::fromStdString((downloads / "S0003.FDT").string()));
  });
  QTimer::singleShot(3000, [&] {
    f->grab().save(out + "-opened.png");
    QApplication::exit(0);
  });
  return app.exec();
}
