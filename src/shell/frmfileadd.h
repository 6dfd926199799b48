#pragma once
// The registration dialog: enters or changes a group name or a registered
// file's name and address, as FileAddMode says, in the group manager's tables.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {

class frmGroupManager;
class frmFileManager;

class frmFileAdd : public QDialog {
  Q_OBJECT
 public:
  // fileManager is the open file manager in modes 3 and 4, else null.
  frmFileAdd(frmGroupManager& manager, frmFileManager* fileManager, QWidget* parent);

  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLineEdit* Text1;  // group name or display name
  QLineEdit* Text2;  // address
  QPushButton* Command1;  // accept
  QPushButton* Command2;  // cancel
  QPushButton* Command3;  // browse

  void Form_Load();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();

 private:
  int FindRegistration(int group, int index) const;
  frmGroupManager& manager_;
  frmFileManager* fileManager_;
};

}  // namespace shell
