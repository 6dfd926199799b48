#pragma once
// The serial settings of the recorder link: port 1 or 2 and its line
// settings, kept in memory for the next session.
#include <QDialog>
#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QGroupBox;

namespace reclink {

class dlgComsetting : public QDialog {
 public:
  explicit dlgComsetting(QWidget* parent = nullptr);
  void Form_Load();
  void Command1_Click();  // OK
  void Command2_Click();  // Cancel

  std::array<QComboBox*, 5> Combo1{};  // 0 speed, 1 data bits, 2 parity, 3 stop bits, 4 port
  std::array<QLabel*, 5> Label1{};
  QGroupBox* Frame1 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
};

// Communication > settings: the dialog, modal.
void ShowComSetting();

}  // namespace reclink
