#pragma once
// The file manager: the registered files of the group selected in the group
// manager. It works on the group manager's tables directly.
#include <QDialog>

class QLabel;
class QPushButton;
namespace platform { class FlexGrid; }

namespace shell {

class frmGroupManager;

class frmFileManager : public QDialog {
  Q_OBJECT
 public:
  explicit frmFileManager(frmGroupManager& manager);

  QLabel* Label1;
  QLabel* Label2;
  platform::FlexGrid* MSFlexGrid1;  // file list: number, display name; row 0 header
  QPushButton* Command1;            // up
  QPushButton* Command2;            // down
  QPushButton* Command3;            // new file
  QPushButton* Command4;            // change file
  QPushButton* Command5;            // delete file
  QPushButton* Command6;            // back to the groups

  void Form_Load();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void Command6_Click();
  void MSFlexGrid1_DblClick();

  // The group shown: the group manager's selected row.
  int Group() const;
  int FileCount() const;
  frmGroupManager& Manager() const { return manager_; }

 private:
  // First registration row holding the key of file `index` of the group; -1
  // when none does.
  int FindRegistration(int index) const;
  frmGroupManager& manager_;
};

}  // namespace shell
