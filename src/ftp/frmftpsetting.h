#pragma once
// The FTP connect dialog: one recorder's address, user name and password;
// Connect finds its record folder, lists it and opens the file browser.
#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ftp {

class frmFTPsetting : public QDialog {
  Q_OBJECT
 public:
  explicit frmFTPsetting(QWidget* parent = nullptr);

  std::array<QLineEdit*, 5> txtIP{};  // txtIP1..txtIP4 (element 0 unused)
  QLineEdit* txtName;
  QLineEdit* txtPass;
  QPushButton* txtConnect;

  void Form_Load();
  void Form_Unload();
  void subFtpIniRead();
  void subFtpIniWrite();
  bool txtIP_LostFocus(int box);  // 1..4
  void txtConnect_Click();

  // Set after a Connect that listed the recorder: the browser opens next.
  bool Listed = false;

 protected:
  void done(int result) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool checking_ = false;
  bool unloaded_ = false;
};

// The check of an address box when it loses the focus: a number 0..255 is
// rewritten without leading zeros (007 becomes 7); anything else brings the
// range message, and the box gets the focus back with its text selected.
bool CheckOctetBox(QLineEdit* box);

// Shows the connect dialog, modal or not, and the browser after a Connect
// that listed the recorder.
void ShowFtpSetting(bool modal);

}  // namespace ftp
