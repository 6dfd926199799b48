#pragma once
// The message box on the screen; the program installs it at start.
#include "platform/msgbox.h"

namespace platform {
MsgResult WidgetMsgBox(const QString& text, int buttons, const QString& title);
void InstallWidgetMsgBox();
}  // namespace platform
