/*
 * Lists the files registered under the group selected in the group manager, and lets the user
 * reorder, add, change, delete or open them. It holds no data of its own: Form_Load builds the
 * list in MSFlexGrid1 from the manager's hidden registration table. Each edit changes both that
 * list and the registration table, matching rows through the key of the group row and the
 * zero-based file index. Adding and changing go through frmFileAdd in modes 3 and 4, with this
 * dialog passed in. After an incomplete registry read, the editing buttons are disabled and their
 * handlers return at once.
 */
#include "shell/frmfilemanager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "core/uitext.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "shell/frmfileadd.h"
#include "shell/frmgroupmanager.h"
#include "shell/registry.h"

namespace shell {

frmFileManager::frmFileManager(frmGroupManager& manager) : QDialog(&manager), manager_(manager) {
  Label1 = new QLabel(this);
  Label1->setWordWrap(true);
  Label2 = new QLabel(this);
  MSFlexGrid1 = new platform::FlexGrid(this);
  Command1 = new QPushButton(this);
  Command2 = new QPushButton(this);
  Command3 = new QPushButton(this);
  Command4 = new QPushButton(this);
  Command5 = new QPushButton(this);
  Command6 = new QPushButton(this);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  buttons->addSpacing(16);
  buttons->addWidget(Command3);
  buttons->addWidget(Command4);
  buttons->addWidget(Command5);
  buttons->addStretch(1);
  buttons->addWidget(Command6);
  auto* body = new QHBoxLayout;
  body->addWidget(MSFlexGrid1, 1);
  body->addLayout(buttons);
  auto* top = new QVBoxLayout(this);
  top->addWidget(Label1);
  top->addWidget(Label2);
  top->addLayout(body, 1);
  resize(640, 400);

  connect(Command1, &QPushButton::clicked, this, &frmFileManager::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmFileManager::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &frmFileManager::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &frmFileManager::Command4_Click);
  connect(Command5, &QPushButton::clicked, this, &frmFileManager::Command5_Click);
  connect(Command6, &QPushButton::clicked, this, &frmFileManager::Command6_Click);
  connect(MSFlexGrid1, &platform::FlexGrid::DblClick, this, &frmFileManager::MSFlexGrid1_DblClick);
  Form_Load();
}

// The group number is the group manager's selected row, because group rows are numbered from 1
// under the header.
int frmFileManager::Group() const { return manager_.MSFlexGrid1->Row(); }
int frmFileManager::FileCount() const { return MSFlexGrid1->Rows() - 1; }

void frmFileManager::Form_Load() {
  setWindowTitle(core::UiText(41014));
  Label1->setText(core::UiText(41015));
  Command1->setText(core::UiText(41010));
  Command2->setText(core::UiText(41011));
  Command3->setText(core::UiText(41016));
  Command4->setText(core::UiText(41017));
  Command5->setText(core::UiText(41018));
  Command6->setText(core::UiText(41019));

  SetUpRegistryList(*MSFlexGrid1, core::UiText(41020));

  Label2->setText(core::UiText(41013) + QStringLiteral(":") +
                  manager_.MSFlexGrid1->TextMatrix(manager_.MSFlexGrid1->Row(), 1));

  const int g = Group();
  platform::FlexGrid& regs = *manager_.MSFlexGrid3;
  int n = 0;
  for (int r = 0; r < regs.Rows(); ++r)
    if (KeyGroup(regs.TextMatrix(r, 0)) == g) MSFlexGrid1->AddRow({QString::number(++n), regs.TextMatrix(r, 1)});
  MSFlexGrid1->SelectRow(1);

  // The registry was not read whole: it is shown, nothing is changed.
  if (!manager_.ReadComplete())
    for (QPushButton* b : {Command1, Command2, Command3, Command4, Command5}) b->setEnabled(false);
}

int frmFileManager::FindRegistration(int index) const {
  const QString key = RegistrationKey(Group(), index);
  platform::FlexGrid& regs = *manager_.MSFlexGrid3;
  for (int r = 0; r < regs.Rows(); ++r)
    if (regs.TextMatrix(r, 0) == key) return r;
  return -1;
}

void frmFileManager::Command1_Click() {
  if (!manager_.ReadComplete()) return;
  int s = MSFlexGrid1->Row();
  // Row 1 is the first file, and it cannot move up.
  if (s < 2) return;
  QString name = MSFlexGrid1->TextMatrix(s, 1);
  MSFlexGrid1->SetTextMatrix(s, 1, MSFlexGrid1->TextMatrix(s - 1, 1));
  MSFlexGrid1->SetTextMatrix(s - 1, 1, name);
  platform::FlexGrid& regs = *manager_.MSFlexGrid3;
  // The selected file's registration trades keys with the row above it, which is taken to be the
  // group's previous file because the table is kept sorted by key. The sort then brings back key
  // order, so the registrations change places just as the names did.
  int r = FindRegistration(s - 1);
  if (r >= 1) {
    QString key = regs.TextMatrix(r, 0);
    regs.SetTextMatrix(r, 0, regs.TextMatrix(r - 1, 0));
    regs.SetTextMatrix(r - 1, 0, key);
  }
  regs.SortNumericAscending(0);
  MSFlexGrid1->SelectRow(s - 1);
}

void frmFileManager::Command2_Click() {
  if (!manager_.ReadComplete()) return;
  int s = MSFlexGrid1->Row();
  // Row 0 is the header, and the last file cannot move down; an empty list also returns here.
  if (s < 1 || s >= FileCount()) return;
  QString name = MSFlexGrid1->TextMatrix(s, 1);
  MSFlexGrid1->SetTextMatrix(s, 1, MSFlexGrid1->TextMatrix(s + 1, 1));
  MSFlexGrid1->SetTextMatrix(s + 1, 1, name);
  platform::FlexGrid& regs = *manager_.MSFlexGrid3;
  int r = FindRegistration(s - 1);
  if (r >= 0 && r + 1 < regs.Rows()) {
    QString key = regs.TextMatrix(r, 0);
    regs.SetTextMatrix(r, 0, regs.TextMatrix(r + 1, 0));
    regs.SetTextMatrix(r + 1, 0, key);
  }
  regs.SortNumericAscending(0);
  MSFlexGrid1->SelectRow(s + 1);
}

void frmFileManager::Command3_Click() {
  if (!manager_.ReadComplete()) return;
  // kMaxFilesPerGroup is compared with the rows below the header, so a full group is refused
  // before the dialog opens.
  if (FileCount() >= kMaxFilesPerGroup) {
    platform::MsgBox(core::UiText(41053), platform::vbOKOnly);
    return;
  }
  FileAddMode = 3;
  frmFileAdd dlg(manager_, this, this);
  platform::ShowModal(dlg);
}

void frmFileManager::Command4_Click() {
  if (!manager_.ReadComplete() || FileCount() < 1) return;
  FileAddMode = 4;
  frmFileAdd dlg(manager_, this, this);
  platform::ShowModal(dlg);
}

void frmFileManager::Command5_Click() {
  if (!manager_.ReadComplete() || FileCount() < 1) return;
  const QString crlf = QStringLiteral("\r\n");
  QString text = core::UiText(41054) + crlf + crlf + core::UiText(41055) + crlf + crlf;
  if (platform::MsgBox(text, platform::vbOKCancel) != platform::vbOK) return;
  const int g = Group();
  const int s = MSFlexGrid1->Row();

  platform::FlexGrid& regs = *manager_.MSFlexGrid3;
  // The walk runs upward. Files of the group that come after the deleted one get their index
  // lowered, then the deleted one is removed and the walk stops. For example, deleting the second
  // of four files (s 2, index 1) turns indexes 3 and 2 into 2 and 1, then removes index 1.
  for (int r = regs.Rows() - 1; r >= 0; --r) {
    QString key = regs.TextMatrix(r, 0);
    if (KeyGroup(key) != g) continue;
    int i = KeyIndex(key);
    if (i > s - 1) {
      regs.SetTextMatrix(r, 0, RegistrationKey(g, i - 1));
    } else if (i == s - 1) {
      regs.RemoveItem(r);
      break;
    }
  }
  // The list gets the same renumbering. With s 2 of four files, numbers 4 and 3 become 3 and 2,
  // row 2 is removed, and row 1 ends the loop.
  for (int r = MSFlexGrid1->Rows() - 1; r >= 1; --r) {
    int x = MSFlexGrid1->TextMatrix(r, 0).toInt();
    if (x > s) MSFlexGrid1->SetTextMatrix(r, 0, QString::number(x - 1));
    else if (x == s) MSFlexGrid1->RemoveItem(r);
    else break;
  }
}

void frmFileManager::Command6_Click() { reject(); }

void frmFileManager::MSFlexGrid1_DblClick() {
  if (FileCount() < 1) return;
  int r = FindRegistration(MSFlexGrid1->Row() - 1);
  if (r < 0) return;
  const QString address = manager_.MSFlexGrid3->TextMatrix(r, 2);
  const std::string path = address.toStdString();
  std::error_code ec;
  // The address must name an existing regular file; an error during the check counts as not found.
  if (address.isEmpty() || !std::filesystem::is_regular_file(path, ec)) {
    platform::MsgBox(core::UiText(41061), platform::vbOKOnly);
    return;
  }
  // The loader runs once both registry windows have closed and the registry
  // has been saved.
  manager_.OpenPath = path;
  reject();
  // Rejecting the group manager runs its done(), which saves the registry once before that dialog
  // closes.
  manager_.reject();
}

}  // namespace shell
