#pragma once
// The FTP file browser: the recorder's measurement or totalizer files beside
// the local folders; checked files are downloaded or deleted.
#include <QDialog>
#include <QString>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeView;
class QTreeWidget;
class QFileSystemModel;

namespace ftp {

class frmFTP : public QDialog {
  Q_OBJECT
 public:
  explicit frmFTP(QWidget* parent = nullptr);

  QGroupBox* Frame1;
  QComboBox* drLocalDrive;
  QTreeView* drLocalFoldar;
  QListWidget* flLocalFile;
  QGroupBox* Frame2;
  QRadioButton* optSfile;
  QRadioButton* optTfile;
  QTreeWidget* lvRemote;
  QLabel* lblReading;
  QPushButton* cmdConnect;
  QPushButton* cmdCancel;
  QPushButton* cmdDownload;
  QPushButton* cmdDelete;

  void Form_Load();
  void Form_Unload();
  void subRemoteListShow();
  void subRemoteDirRead(const std::string& dir);
  void optSfile_Click();
  void optTfile_Click();
  void lvRemote_ColumnClick(int column);
  void lvRemote_ItemCheck();
  void cmdDownload_Click();
  void cmdDelete_Click();
  void cmdCancel_Click();
  void cmdConnect_Click();
  void drLocalDrive_Change();
  void drLocalFoldar_Change();

  // The local folder downloads go to (the folder list's path).
  QString LocalFolder() const { return folder_; }
  void SetLocalFolder(const QString& path);
  // The remote folder of the chosen view.
  std::string ViewDir() const;

 protected:
  void done(int result) override;

 private:
  void SetBusy(bool busy);
  void ShowFolder();
  QFileSystemModel* folders_;
  QString folder_;
  bool unloaded_ = false;
  bool ascending_ = false;
};

// Shows the browser modally on the list the connect dialog has built.
void ShowBrowser();

}  // namespace ftp
