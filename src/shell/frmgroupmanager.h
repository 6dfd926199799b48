#pragma once
// The group manager: the management groups of the file registry. It owns the
// registry while it is open: the group list and the (hidden) registration
// table, read from "ViewerFile.txt" when it opens and written back when it
// closes.
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;
namespace platform { class FlexGrid; }

namespace shell {

class frmGroupManager : public QDialog {
  Q_OBJECT
 public:
  explicit frmGroupManager(QWidget* parent = nullptr);

  QLabel* Label1;
  platform::FlexGrid* MSFlexGrid1;  // group list: number, name; row 0 header
  QPushButton* Command1;            // up
  QPushButton* Command2;            // down
  QPushButton* Command3;            // new group
  QPushButton* Command4;            // change group
  QPushButton* Command5;            // delete group
  platform::FlexGrid* MSFlexGrid3;  // registrations: key, name, address

  void Form_Load();
  void Form_Unload();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void MSFlexGrid1_DblClick();

  // Number of groups (rows below the header).
  int GroupCount() const;
  // False after a failed or partial read: the registry is then shown but not
  // changed, and closing leaves the file as it is.
  bool ReadComplete() const { return readComplete_; }

  // The address of the registered file to open once the registry windows
  // have closed; set by the file manager.
  std::string OpenPath;

 protected:
  void done(int result) override;

 private:
  void SwapGroups(int a, int b);
  bool readComplete_ = false;
  bool unloaded_ = false;
};

}  // namespace shell
