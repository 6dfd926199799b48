#include "shell/appmain.h"

#include <QApplication>

#include "core/state.h"
#include "platform/instance.h"
#include "platform/msgbox_widget.h"
#include "shell/frmmain.h"
#include "shell/targets.h"

namespace shell {

bool Main() {
  QCoreApplication::setApplicationName(QStringLiteral("mirukano"));
  QCoreApplication::setOrganizationName(QStringLiteral("mirukano"));
  if (platform::PrevInstance()) return false;
  platform::InstallWidgetMsgBox();
  auto* form = new frmMain;
  form->setAttribute(Qt::WA_DeleteOnClose);
  core::MainForm = form;
  form->MDIForm_Load();
  form->show();
  return true;
}

}  // namespace shell
