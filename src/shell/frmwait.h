#pragma once
// The exit wait window: holds the exit back while a scheduled retrieval runs.
#include <QWidget>

#include "platform/vbtimer.h"

class QLabel;
class QPushButton;

namespace shell {

class frmWait : public QWidget {
 public:
  frmWait();
  void Form_Load();
  void cmdEnd_Click();
  void cmdCancel_Click();
  void Timer1_Timer();

  QLabel* Label1;
  QLabel* Label2;
  QPushButton* cmdEnd;
  QPushButton* cmdCancel;
  platform::VbTimer Timer1{1000, false};

 protected:
  // Closing by the close box is the same as Cancel: the main window must not
  // stay disabled behind a window that is gone.
  void closeEvent(QCloseEvent* e) override;

 private:
  bool ending_ = false;
};

}  // namespace shell
