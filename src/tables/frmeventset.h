#pragma once
// The display settings of one alarm, message or flag of the current slot
// (frmEventSet): whether its label is drawn and in which of the ten rows,
// and a flag's text. Back and Next walk through the entries of the kind;
// every button first stores the shown entry, redraws the trend's plot,
// refreshes the list and marks the display conditions unsaved.
#include <QDialog>
#include <array>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tables {

class frmEventSet : public QDialog {
 public:
  explicit frmEventSet(QWidget* parent = nullptr);

  // Index 1..5 (element 0 unused).
  std::array<QLabel*, 6> lblIvent{};
  std::array<QLabel*, 6> lblIventN{};
  QLabel* lblMessage = nullptr;
  QLineEdit* txtMessage = nullptr;
  QLabel* lblDisplay = nullptr;
  QComboBox* cboDisplay = nullptr;
  QLabel* lblDisplayH = nullptr;
  QComboBox* cboDisplayH = nullptr;
  QPushButton* cmdBack = nullptr;
  QPushButton* cmdNext = nullptr;
  QPushButton* cmdExit = nullptr;

  std::int16_t EventKind = 0;   // 0 alarms, 1 messages, 2 flags
  std::int32_t EventIndex = 1;  // the shown entry, 1-based

  // The kind by the list's tab caption, and the entry.
  void gsub_EventSet(const QString& kindText, std::int32_t index);
  void Form_Load();
  void cmdBack_Click();
  void cmdNext_Click();
  void cmdExit_Click();
  // False when the flag text is longer than the flag file holds; reported
  // and the focus put back.
  bool txtMessage_LostFocus();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void ShowEntry(std::int32_t i);
  // Stores the shown entry, redraws and refreshes; false when the flag text
  // was refused and nothing happened.
  bool Apply();
  std::int32_t Count() const;
  bool checking_ = false;
};

}  // namespace tables
