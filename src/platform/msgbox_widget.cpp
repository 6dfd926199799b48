/*
 * Shows a message box on the screen as a QMessageBox over the active window, and
 * InstallWidgetMsgBox makes it the handler that MsgBox calls. The low three bits of buttons pick
 * the set of buttons, the bits under 0x70 pick the icon, and vbDefaultButton2 picks the default;
 * each Qt button is paired with the answer it returns.
 */
#include "platform/msgbox_widget.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

MsgResult WidgetMsgBox(const QString& text, int buttons, const QString& title) {
  QMessageBox box(QApplication::activeWindow());
  box.setText(text);
  box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
  int icon = buttons & 0x70;
  box.setIcon(icon == vbCritical      ? QMessageBox::Critical
              : icon == vbQuestion    ? QMessageBox::Question
              : icon == vbExclamation ? QMessageBox::Warning
              : icon == vbInformation ? QMessageBox::Information
                                      : QMessageBox::NoIcon);
  struct B {
    QMessageBox::StandardButton qt;
    MsgResult r;
  };
  std::vector<B> list;
  switch (buttons & 7) {
    case vbOKCancel: list = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore:
      list = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
      break;
    case vbYesNoCancel:
      list = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
      break;
    case vbYesNo: list = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: list = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: list = {{QMessageBox::Ok, vbOK}}; break;
  }
  QMessageBox::StandardButtons all;
  for (const B& b : list) all |= b.qt;
  box.setStandardButtons(all);
  // With only one button def stays 0, so list[1] is never read; vbYesNo | vbDefaultButton2 (260)
  // makes No the default.
  int def = (buttons & vbDefaultButton2) && list.size() > 1 ? 1 : 0;
  box.setDefaultButton(list[def].qt);
  // Escape answers with the last, cancelling button; a Yes/No box gets no escape button set here.
  if (list.size() > 1 && (buttons & 7) != vbYesNo) box.setEscapeButton(list.back().qt);
  box.exec();
  // A box closed with no button clicked matches no entry of the list.
  auto clicked = box.standardButton(box.clickedButton());
  for (const B& b : list)
    if (b.qt == clicked) return b.r;
  return list.back().r;  // closed by its close box: the last (cancelling) answer
}

}  // namespace platform

namespace platform {
void InstallWidgetMsgBox() { SetMsgBoxHandler(&WidgetMsgBox); }
}  // namespace platform
