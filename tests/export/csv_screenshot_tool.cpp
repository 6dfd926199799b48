// File > CSV conversion of a large file through the main window, as a person
// runs it: writes a PNG of the screen with the progress box up, then presses
// its Cancel and prints the message and the CSV files left (run under a
// display, e.g. xvfb-run, with XDG_DATA_HOME pointing at a scratch folder):
//   export_csv_screenshot OUT_PREFIX
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <filesystem>

#include "core/dlgread.h"
#include "core/state.h"
#include "platform/appdir.h"
#include "platform/msgbox.h"
#include "shell/appmain.h"
#include "shell/frmmain.h"
#include "shell/targets.h"
#include "support/recwriter.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const QString out = QString::fromLocal8Bit(argv[1]);
  if (!shell::Main()) return 1;
  shell::frmMain* f = core::MainForm;
  f->resize(1100, 760);
  const fs::path folder = fs::path(platform::AppPath()) / "plant-a";
  fs::create_directories(folder);
  constexpr std::int64_t kStart = 1704067200;  // 2024/01/01 00:00:00
  zvtest::MeasDesc s = zvtest::SimpleDesc(30, 15, 5, 0, kStart, 4);
  s.fileName = "S0101.FDT";
  const fs::path meas = folder / s.fileName;
  if (!zvtest::WriteLargeMeasFile(meas.string(), s, zvtest::Encoding::Binary, 1000000, kStart)) return 3;

  platform::SetMsgBoxHandler([](const QString& text, int, const QString&) {
    std::printf("message: %s\n", text.toUtf8().constData());
    return platform::vbOK;
  });
  QTimer::singleShot(300, [&] {
    std::printf("open: %d\n", shell::targets::MeasFileOpen(QString::fromStdString(meas.string())));
  });
  QTimer::singleShot(3000, [&] {
    // The box was made by the open. At the export's third look at it: the
    // picture; at the fourth, Cancel.
    auto* box = f->findChild<core::dlgRead*>();
    if (!box) return;
    static int looks = 0;
    static std::function<void()> look;
    look = [f, box, out] {
      if (++looks == 3) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(out + "-box.png");
        std::printf("box: %s / %s, modal %d, main window blocked %d\n", box->windowTitle().toUtf8().constData(),
                    box->Label1->text().toUtf8().constData(), box->windowModality() == Qt::ApplicationModal,
                    QApplication::activeModalWidget() == box && f->isVisible());
      } else if (looks == 4) {
        box->cmdCancel->click();
        return;
      }
      QMetaObject::invokeMethod(box, look, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(box, look, Qt::QueuedConnection);
    f->mnuFileChange_Click();
    std::printf("looks: %d\n", looks);
  });
  QTimer::singleShot(6000, [&] {
    int left = 0;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().extension() == ".CSV") ++left, std::printf("left: %s\n", e.path().filename().c_str());
    std::printf("CSV files left: %d\n", left);
    QApplication::exit(0);
  });
  return app.exec();
}
