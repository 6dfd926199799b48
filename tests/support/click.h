#pragma once
// A left click on a widget, as the walk tools make it for the screenshots.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace zvtest {

inline void Click(QWidget* w, QPoint at) {
  const QPointF p(at), g(w->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QApplication::sendEvent(w, &release);
}

}  // namespace zvtest
