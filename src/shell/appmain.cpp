#include "shell/appmain.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QTranslator>

#include "core/state.h"
#include "platform/instance.h"
#include "platform/msgbox_widget.h"
#include "shell/frmmain.h"
#include "shell/targets.h"
#include "tables/reportsheet.h"

namespace shell {
namespace {
// Check boxes and option buttons are sized for a caption that starts a few
// pixels after the box, not the six of Qt's own style.
class UiStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric m, const QStyleOption* opt, const QWidget* w) const override {
    if (m == PM_CheckBoxLabelSpacing || m == PM_RadioButtonLabelSpacing) return 3;
    return QProxyStyle::pixelMetric(m, opt, w);
  }
};
}  // namespace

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
  // The controls are sized in pixels for a proportional Japanese UI font of
  // 12-pixel lines. IPA P Gothic (drawn to the same widths as that font) at
  // 11 pixels fits the captions with room for Qt's cell and button margins;
  // Noto Sans CJK's taller lines and wider texts are cut by the controls. In
  // pixels, as the controls are, so that another screen resolution keeps them
  // fitting.
  QFont ui(QStringLiteral("IPAPGothic"));
  ui.setPixelSize(11);
  QApplication::setFont(ui);
  QApplication::setStyle(new UiStyle);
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
