#pragma once
// Message boxes. Tests install a handler that records each box and answers
// it, so that no test ever waits for a click.
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace platform {

// Buttons and icons (values as the original's constants, so they combine).
enum MsgButtons : int {
  vbOKOnly = 0,
  vbOKCancel = 1,
  vbAbortRetryIgnore = 2,
  vbYesNoCancel = 3,
  vbYesNo = 4,
  vbRetryCancel = 5,
  vbCritical = 16,
  vbQuestion = 32,
  vbExclamation = 48,
  vbInformation = 64,
  vbDefaultButton2 = 256,
};

// Answers.
enum MsgResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// Shows a modal message box; an empty title is the default title.
MsgResult MsgBox(const QString& text, int buttons = vbOKOnly, const QString& title = QString());
// The title of boxes shown without one (the program's own name, set at start;
// until then the application's name).
void SetMsgBoxDefaultTitle(const QString& title);

// A test handler: receives text, buttons and title and returns the answer.
using MsgBoxHandler = std::function<MsgResult(const QString&, int, const QString&)>;
void SetMsgBoxHandler(MsgBoxHandler handler);  // empty: real boxes again

}  // namespace platform
