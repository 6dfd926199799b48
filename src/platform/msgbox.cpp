#include "platform/msgbox.h"

#include <cstdio>

namespace platform {
namespace {
MsgBoxHandler& Handler() {
  static MsgBoxHandler h;
  return h;
}

QString& DefaultTitle() {
  static QString t;
  return t;
}
}  // namespace

void SetMsgBoxHandler(MsgBoxHandler handler) { Handler() = std::move(handler); }
void SetMsgBoxDefaultTitle(const QString& title) { DefaultTitle() = title; }

MsgResult MsgBox(const QString& text, int buttons, const QString& title) {
  if (Handler()) return Handler()(text, buttons, title.isEmpty() ? DefaultTitle() : title);
  // No window system installed (a tool or a test without a handler): say it on
  // stderr and take the cancelling answer, so nothing proceeds unasked.
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  switch (buttons & 7) {
    case vbOKCancel: case vbYesNoCancel: case vbRetryCancel: return vbCancel;
    case vbYesNo: return vbNo;
    case vbAbortRetryIgnore: return vbAbort;
    default: return vbOK;
  }
}

}  // namespace platform
