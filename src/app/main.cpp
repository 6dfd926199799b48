/*
 * Creates the Qt application, runs shell::Main, and enters the event loop only when that returns
 * true.
 */
#include <QApplication>

#include "shell/appmain.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (!shell::Main()) return 0;
  return app.exec();
}
