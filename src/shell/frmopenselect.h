#pragma once
// The open-method choice: a file through the file dialog, or one from the
// file registry.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace shell {

class frmOpenSelect : public QDialog {
 public:
  enum Choice { Closed = 0, Direct = 1, Record = 2 };
  explicit frmOpenSelect(QWidget* parent = nullptr);
  void Form_Load();
  void cmdDirect_Click();
  void cmdRecord_Click();
  QString ChosenPath() const { return path_; }
  Choice Chosen() const { return choice_; }

  QLabel* Label1;
  QPushButton* cmdDirect;
  QPushButton* cmdRecord;

 private:
  QString path_;
  Choice choice_ = Closed;
};

}  // namespace shell
