#include "shell/appmain.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "core/state.h"
#include "platform/instance.h"
#include "platform/msgbox_widget.h"
#include "shell/frmmain.h"
#include "shell/targets.h"
#include "tables/reportsheet.h"

namespace shell {

bool LoadQtTranslation(const QString& folder) {
  const QString dir = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
  auto* t = new QTranslator(QCoreApplication::instance());
  if (!t->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qt"), QStringLiteral("_"), dir)) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  return true;
}

bool Main() {
  QCoreApplication::setApplicationName(QStringLiteral("mirukano"));
  QCoreApplication::setOrganizationName(QStringLiteral("mirukano"));
  if (platform::PrevInstance()) return false;
  LoadQtTranslation();
  tables::InstallReportTemplatesIfMissing();
  platform::InstallWidgetMsgBox();
  auto* form = new frmMain;
  form->setAttribute(Qt::WA_DeleteOnClose);
  core::MainForm = form;
  form->MDIForm_Load();
  form->show();
  return true;
}

}  // namespace shell
