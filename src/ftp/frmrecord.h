#pragma once
// The settings and status window of the scheduled retrieval: the ten
// recorders, the cycle, the next due time and the operation log; Start arms
// the retrieval, Stop switches it off.
#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ftp {

class frmRecord : public QDialog {
  Q_OBJECT
 public:
  explicit frmRecord(QWidget* parent = nullptr);

  std::array<QLabel*, 10> LabelNo{};
  std::array<QLineEdit*, 40> txtIP{};  // 4 x (n - 1) + k
  std::array<QLineEdit*, 10> txtName{};
  std::array<QLineEdit*, 10> txtPass{};
  std::array<QCheckBox*, 10> Check{};
  std::array<QLabel*, 10> lblCommu{};
  QComboBox* cboCycDay;
  QComboBox* cboCycHour;
  QLabel* lblNextTime;
  QPlainTextEdit* txtLogwin;
  QPushButton* cmdStart;
  QPushButton* cmdStop;
  bool LogScrollPending = false;

  void Form_Load();
  void Form_Unload();
  void subRecordIniRead();
  void subLogShow();
  // True when the box holds a number 0..255 (rewritten without leading
  // zeros); else the message, the focus back and the text selected.
  bool txtIP_LostFocus(int index);
  void txtLogwin_GotFocus();
  void cmdStart_Click();
  void cmdStop_Click();

 protected:
  void done(int result) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  std::array<bool, 10> passTyped_{};  // a password box the user has typed in
  bool checking_ = false;
  bool unloaded_ = false;
};

// Shows frmRecord modally.
void ShowRecord();

}  // namespace ftp
