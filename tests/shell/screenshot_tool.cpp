// Shows the main window, opens a menu and writes the screen to a PNG:
//   shell_screenshot out.png [menu index] [state: 0 no file, 1 measurement, 2 totalizer]
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include "core/state.h"
#include "shell/appmain.h"
#include "shell/frmmain.h"
#include "shell/targets.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  QString out = argv[1];
  int menuIndex = argc > 2 ? atoi(argv[2]) : -1;
  int state = argc > 3 ? atoi(argv[3]) : 0;
  if (!shell::Main()) return 1;
  shell::frmMain* f = core::MainForm;
  f->resize(900, 560);
  if (state == 1) core::MeasOpenCount = 1;
  if (state == 2) core::TotalOpenCount = 1;
  f->subMenuStateSet();
  QTimer::singleShot(800, [&] {
    QList<QAction*> menus = f->menuBar()->actions();
    QList<QAction*> visible;
    for (QAction* a : menus)
      if (a->isVisible()) visible << a;
    if (menuIndex >= 0 && menuIndex < visible.size()) {
      f->menuBar()->setActiveAction(visible[menuIndex]);
    }
  });
  QTimer::singleShot(1800, [&] {
    QMenu* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (open) {
      // Open the first submenu too (the View menu's date format) to see it.
      for (QAction* a : open->actions())
        if (a->menu() && a->isEnabled()) {
          open->setActiveAction(a);
          break;
        }
    }
  });
  QTimer::singleShot(2600, [&] {
    QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    shot.save(out);
    QApplication::exit(0);
  });
  return app.exec();
}
