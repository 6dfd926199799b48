// One run of the program as far as the page faces go, for the page face
// tests: prints pages to PDF files and may end as a killed run does.
//   pagefont_run <pdf prefix> [--font <file>] <step>...
// Steps: "print" prints a line of digits, 赤 and 日 (bold and regular) to
// <prefix><n>.pdf, n counting from 1; "full" lets the next step write no file
// beyond 1 MB (a page fits, a face does not); "wait" writes "waiting" and a
// line end to stdout and waits for a line (or the end) on stdin; "kill" ends
// the run by SIGKILL. With --font the text is in the family of that font file.
// A run takes the previous-instance lock as the program does at its start; a
// run started beside one that holds it goes on without it, as a test program
// beside the program does.
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPrinter>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

#include "platform/instance.h"
#include "platform/pagesurface.h"

namespace {

bool PrintPage(const QString& path, const QString& family) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  platform::PageSurface page(printer);
  platform::Surface& g = page.g();
  if (!family.isEmpty()) g.SetFontName(family);
  g.SetFontSize(12);
  g.CurrentX = g.CurrentY = 1440;
  g.Print(QStringLiteral("赤 日 0123456789"));
  g.CurrentX = 1440;
  g.SetFontBold(true);
  g.Print(QStringLiteral("赤 日 0123456789"));
  return page.EndDoc();
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  platform::PrevInstance();
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty()) return 2;
  const QString prefix = args.takeFirst();
  QString family;
  if (args.size() >= 2 && args[0] == QStringLiteral("--font")) {
    family = QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(args[1])).value(0);
    if (family.isEmpty()) return 2;
    args = args.mid(2);
  }
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit room{};
  getrlimit(RLIMIT_FSIZE, &room);
  int printed = 0;
  bool full = false;
  for (const QString& step : args) {
    if (step == QStringLiteral("full")) {
      full = true;
      continue;
    }
    rlimit limit = room;
    if (full) limit.rlim_cur = 1 << 20;
    setrlimit(RLIMIT_FSIZE, &limit);
    full = false;
    if (step == QStringLiteral("print")) {
      if (!PrintPage(prefix + QString::number(++printed) + QStringLiteral(".pdf"), family)) return 1;
    } else if (step == QStringLiteral("wait")) {
      std::fputs("waiting\n", stdout);
      std::fflush(stdout);
      for (int c = std::getchar(); c != EOF && c != '\n';) c = std::getchar();
    } else if (step == QStringLiteral("kill")) {
      std::fflush(nullptr);
      std::raise(SIGKILL);
    }
    setrlimit(RLIMIT_FSIZE, &room);
  }
  return 0;
}
