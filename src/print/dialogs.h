#pragma once
// The title dialog and the print settings dialog, both shown modally from
// the print preview.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace print {

class dlgTitle : public QDialog {
 public:
  explicit dlgTitle(QWidget* parent = nullptr);
  void Form_Load();
  void Command1_Click();  // OK
  void Command2_Click();  // Cancel

  QLabel* Label1;
  QLineEdit* Text1;
  QPushButton* Command1;
  QPushButton* Command2;
};

class dlgPrnSet : public QDialog {
 public:
  explicit dlgPrnSet(QWidget* parent = nullptr);
  void Form_Load();
  void OKButton_Click();
  void CancelButton_Click();

  QComboBox* DataLine;
  QComboBox* WakuLine;
  QComboBox* MasuLine;
  QComboBox* ScaleLine;
  QRadioButton* OptScreen;
  QRadioButton* OptAll;
  QRadioButton* Option1;
  QComboBox* ComboDay;
  QComboBox* ComboHour;
  QComboBox* ComboMin;
  QComboBox* ComboPage;
  QRadioButton* Option2;
  QRadioButton* Option3;
  QPushButton* OKButton;
  QPushButton* CancelButton;
};

// Installed by the print preview: after the print settings dialog's OK has
// stored the settings and gone back to the saved window, the preview resets
// its page buttons and builds its first page again.
inline void (*PrnSetAppliedHook)() = nullptr;

}  // namespace print
