#pragma once
// The status bar of the main window: a text panel and the current date and
// time, kept up to date by the bar itself.
#include <QStatusBar>

class QLabel;
class QTimer;

namespace platform {

class DateTimeStatusBar : public QStatusBar {
 public:
  explicit DateTimeStatusBar(const QString& text, QWidget* parent = nullptr);
  QString PanelText(int panel) const;  // 1 text, 2 date, 3 time

 private:
  void Refresh();
  QLabel* text_;
  QLabel* date_;
  QLabel* time_;
  QTimer* timer_;
};

}  // namespace platform
