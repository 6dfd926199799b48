/*
 * Reads and writes the system clipboard as plain text, giving false or an empty string when the
 * running application is not a GUI application and so has no clipboard.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform {

bool ClipboardSetText(const QString& text) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  QClipboard* c = QGuiApplication::clipboard();
  if (!c) return false;
  c->clear();
  c->setText(text);
  return true;
}

QString ClipboardText() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return QString();
  QClipboard* c = QGuiApplication::clipboard();
  return c ? c->text() : QString();
}

}  // namespace platform
