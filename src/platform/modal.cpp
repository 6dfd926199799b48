#include "platform/modal.h"

#include <QDialog>

namespace platform {
namespace {
ModalHandler& Handler() {
  static ModalHandler h;
  return h;
}
}  // namespace

void SetModalHandler(ModalHandler handler) { Handler() = std::move(handler); }

int ShowModal(QDialog& dlg) {
  if (!Handler()) return dlg.exec();
  dlg.setResult(QDialog::Rejected);
  dlg.show();
  // A copy, so that a handler may replace itself while it runs.
  ModalHandler h = Handler();
  h(dlg);
  if (dlg.isVisible()) dlg.reject();
  return dlg.result();
}

}  // namespace platform
