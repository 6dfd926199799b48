#pragma once
// Showing a dialog modally. Tests install a handler that receives the shown
// dialog instead of waiting for the user, drives it through its handlers and
// returns; a dialog the handler left open is then closed as by its close box.
#include <functional>

class QDialog;

namespace platform {

// Shows dlg modally; its result (QDialog::Accepted or Rejected).
int ShowModal(QDialog& dlg);

using ModalHandler = std::function<void(QDialog&)>;
void SetModalHandler(ModalHandler handler);  // empty: real modal loops again

}  // namespace platform
