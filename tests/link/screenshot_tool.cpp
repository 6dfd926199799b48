// Starts the viewer on a throw-away program folder, connects the recorder
// link to a recorder in this process, starts an on-line monitor session from
// the (hidden) communication commands, lets it run live, opens the monitor's
// windows and tiles them, and writes the main window to a PNG (run under a
// display, e.g. xvfb-run):   link_screenshot out.png [seconds]
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cmath>

#include "core/state.h"
#include "link/fakerecorder.h"
#include "link/monitor.h"
#include "link/regmap.h"
#include "platform/appdir.h"
#include "platform/clock.h"
#include "shell/appmain.h"
#include "shell/frmmain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const QString out = QString::fromLocal8Bit(argv[1]);
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 8;
  QTemporaryDir dir;
  platform::SetAppPathForTest(dir.path().toStdString());
  if (!shell::Main()) return 1;
  shell::frmMain* f = core::MainForm;
  f->resize(1400, 900);

  linktest::FakeRecorder rec;
  rec.FillSettings();
  rec.Attach();
  // The recorder's clock runs with the wall clock; ten minutes of history
  // are played in first so that the trend is full.
  const std::int64_t start = platform::NowSeconds() - 600;
  auto sample = [&rec](std::int64_t t) {
    std::vector<int> raw(30);
    for (int k = 0; k < 30; ++k)
      raw[k] = static_cast<int>(500 + 420 * std::sin(t / (20.0 + 3 * k) + k) + 40 * std::sin(t / 3.0 + k));
    const std::uint16_t alarms = raw[0] > 880 ? 0x0001 : 0;
    rec.SetSample(t, static_cast<int>((t / 7) & 0x1F), {alarms, static_cast<std::uint16_t>(raw[5] < 150 ? 0x0020 : 0)},
                  raw);
  };
  QTimer::singleShot(200, [&] {
    f->mnuRealTime_Click();
    sample(start);
    f->mnuComunicationStart_Click();
    f->Timer2.SetEnabled(false);
    for (std::int64_t t = start; t < platform::NowSeconds(); ++t) {
      sample(t);
      reclink::Timer2_Timer();
    }
    rec.beforeRead = [&](int fn, int, int) {
      if (fn == 4) sample(platform::NowSeconds());
    };
    f->Timer2.SetEnabled(true);
    f->mnuWindowBarGrafu_Click();
    f->mnuWindowMoment_Click();
    f->mnuWindowAllmoment_Click();
    f->mnuWindowTileVertical_Click();
  });
  QTimer::singleShot(200 + 1000 * seconds, [&] {
    f->grab().save(out);
    f->mnuComunicationEnd_Click();
    QApplication::exit(0);
  });
  return app.exec();
}
