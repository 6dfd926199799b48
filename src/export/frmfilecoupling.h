#pragma once
// The file joining dialog frmFileCoupling: measurement files picked from any
// folder into a list and joined into one. The main window's automatic
// retrieval is off from its load to its unload.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;
class QLabel;

namespace exports {

class frmFileCoupling : public QDialog {
 public:
  // timerOff and timerRestore switch the main window's retrieval timer off
  // and back as the settings say (either may be empty).
  frmFileCoupling(QWidget* parent, std::function<void()> timerOff, std::function<void()> timerRestore);
  ~frmFileCoupling() override;

  void Form_Load();
  void Form_Unload();
  void dirLocal_Change();
  void cmdSelect_Click();
  void cmdClear_Click();
  void cmdAllClear_Click();
  void cmdCoupling_Click();

  // The folder whose folders and files the lists show.
  void SetFolder(const QString& folder);
  QString Folder() const { return folder_; }

  QLabel* drivLocal = nullptr;  // the folder shown (no drives here)
  QListWidget* dirLocal = nullptr;
  QListWidget* fileLocal = nullptr;
  QPushButton* cmdSelect = nullptr;
  QListWidget* listCfile = nullptr;
  QPushButton* cmdClear = nullptr;
  QPushButton* cmdAllClear = nullptr;
  QPushButton* cmdCoupling = nullptr;
  // Beside listCfile, entry for entry.
  std::vector<std::string> CouplingPaths;
  std::vector<std::string> CouplingNames;

 protected:
  void done(int r) override;

 private:
  std::function<void()> timerOff_, timerRestore_;
  QString folder_;
  bool unloaded_ = false;
};

}  // namespace exports
