#pragma once
// The clipboard as the original used it: plain text only.
#include <QString>

namespace platform {

// Replaces whatever the clipboard held with the text; False when there is
// no clipboard to write to (the caller carries on without a message).
bool ClipboardSetText(const QString& text);
QString ClipboardText();

}  // namespace platform
