/*
 * Shows the registered groups and holds every file registration of all groups. These are read from
 * the viewer file in Form_Load and written back once, when the dialog closes. MSFlexGrid1 lists
 * the groups under a header row, numbered from 1. The hidden MSFlexGrid3 holds one row per
 * registration (key, name, address), kept sorted by key so that each group's registrations stand
 * together. The commands here, frmFileAdd in modes 1 and 2, and frmFileManager (opened by a
 * double-click) all edit these tables, and each edit command does nothing unless the file was read
 * whole.
 */
#include "shell/frmgroupmanager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "core/uitext.h"
#include "platform/binfile.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "shell/frmfileadd.h"
#include "shell/frmfilemanager.h"
#include "shell/registry.h"

namespace shell {

frmGroupManager::frmGroupManager(QWidget* parent) : QDialog(parent) {
  Label1 = new QLabel(this);
  Label1->setWordWrap(true);
  MSFlexGrid1 = new platform::FlexGrid(this);
  MSFlexGrid3 = new platform::FlexGrid(this);
  MSFlexGrid3->setVisible(false);
  Command1 = new QPushButton(this);
  Command2 = new QPushButton(this);
  Command3 = new QPushButton(this);
  Command4 = new QPushButton(this);
  Command5 = new QPushButton(this);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  buttons->addSpacing(16);
  buttons->addWidget(Command3);
  buttons->addWidget(Command4);
  buttons->addWidget(Command5);
  buttons->addStretch(1);
  auto* body = new QHBoxLayout;
  body->addWidget(MSFlexGrid1, 1);
  body->addLayout(buttons);
  auto* top = new QVBoxLayout(this);
  top->addWidget(Label1);
  top->addLayout(body, 1);
  resize(620, 360);

  connect(Command1, &QPushButton::clicked, this, &frmGroupManager::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmGroupManager::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &frmGroupManager::Command3_Click);
  connect(Command4, &QPushButton::clicked, this, &frmGroupManager::Command4_Click);
  connect(Command5, &QPushButton::clicked, this, &frmGroupManager::Command5_Click);
  connect(MSFlexGrid1, &platform::FlexGrid::DblClick, this, &frmGroupManager::MSFlexGrid1_DblClick);
  Form_Load();
}

int frmGroupManager::GroupCount() const { return MSFlexGrid1->Rows() - 1; }

void frmGroupManager::Form_Load() {
  setWindowTitle(core::UiText(41005));
  Label1->setText(core::UiText(41006));
  Command1->setText(core::UiText(41010));
  Command2->setText(core::UiText(41011));
  Command3->setText(core::UiText(41007));
  Command4->setText(core::UiText(41008));
  Command5->setText(core::UiText(41009));

  SetUpRegistryList(*MSFlexGrid1, core::UiText(41013));

  // There are three columns and no header row, so row 0 is the first registration.
  MSFlexGrid3->SetRows(0);
  MSFlexGrid3->SetCols(3);
  MSFlexGrid3->SetFixedRows(0);
  MSFlexGrid3->SetFixedCols(0);

  const std::string path = ViewerFilePath();
  readComplete_ = false;
  // A negative length is taken to mean a missing file, which is first created empty so that the
  // read below finds a file.
  if (platform::FileLength(path) < 0 && !platform::WriteFileAtomically(path, std::string())) {
    platform::MsgBox(core::UiText(11107), platform::vbOKOnly);
    // readComplete_ stays false, so the command handlers and Form_Unload do nothing.
    return;
  }
  std::string bytes;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) || !platform::ReadWholeFile(path, bytes)) {
    platform::MsgBox(core::UiText(11107), platform::vbOKOnly);
    return;
  }
  ViewerFileContents contents = ParseViewerFile(bytes);
  // Groups are numbered 1, 2, … in the order read; the registrations keep their keys as read.
  for (std::size_t g = 0; g < contents.groups.size(); ++g)
    MSFlexGrid1->AddRow({QString::number(g + 1), contents.groups[g]});
  for (const Registration& f : contents.files)
    MSFlexGrid3->AddRow({f.key, f.name, f.address});
  MSFlexGrid1->SelectRow(1);
  readComplete_ = contents.complete;
  if (!readComplete_) {
    // What was read is shown and can be opened; changes could not be saved
    // without losing what was not read, so none are offered.
    for (QPushButton* b : {Command1, Command2, Command3, Command4, Command5}) b->setEnabled(false);
    platform::MsgBox(core::UiText(11107), platform::vbOKOnly);
  }
}

void frmGroupManager::Form_Unload() {
  // After a failed or partial read the file still holds registrations the
  // tables do not: it is left as it is.
  if (!readComplete_) return;
  // Collects the group names in row order below the header and every registration row's three
  // columns, then writes them all in one atomic write through FormatViewerFile.
  std::vector<QString> groups;
  for (int r = 1; r < MSFlexGrid1->Rows(); ++r) groups.push_back(MSFlexGrid1->TextMatrix(r, 1));
  std::vector<Registration> files;
  for (int r = 0; r < MSFlexGrid3->Rows(); ++r)
    files.push_back({MSFlexGrid3->TextMatrix(r, 0), MSFlexGrid3->TextMatrix(r, 1), MSFlexGrid3->TextMatrix(r, 2)});
  if (!platform::WriteFileAtomically(ViewerFilePath(), FormatViewerFile(groups, files)))
    platform::MsgBox(core::UiText(11107), platform::vbOKOnly);
}

void frmGroupManager::done(int result) {
  // accept and reject both end here, so the flag saves the registry exactly once, whichever way
  // the dialog closes.
  if (!unloaded_) {
    unloaded_ = true;
    Form_Unload();
  }
  QDialog::done(result);
}

// Groups a and b (a < b, neighbours) exchange their registrations' numbers.
void frmGroupManager::SwapGroups(int a, int b) {
  // Keys of groups below a are skipped, keys of a and b are relabelled as each other, and the
  // first key of any later group ends the walk; this works because the table is sorted by key. The
  // sort then puts the relabelled rows back in key order.
  for (int r = 0; r < MSFlexGrid3->Rows(); ++r) {
    QString key = MSFlexGrid3->TextMatrix(r, 0);
    int g = KeyGroup(key);
    if (g < a) continue;
    int to;
    if (g == a) to = b;
    else if (g == b) to = a;
    else break;
    MSFlexGrid3->SetTextMatrix(r, 0, RegistrationKey(to, KeyIndex(key)));
  }
  MSFlexGrid3->SortNumericAscending(0);
}

void frmGroupManager::Command1_Click() {
  if (!readComplete_) return;
  int s = MSFlexGrid1->Row();
  if (s < 2) return;
  QString name = MSFlexGrid1->TextMatrix(s, 1);
  MSFlexGrid1->SetTextMatrix(s, 1, MSFlexGrid1->TextMatrix(s - 1, 1));
  MSFlexGrid1->SetTextMatrix(s - 1, 1, name);
  // Only the names move, and the numbers in column 0 stay with their rows, so the registrations of
  // those two numbers are swapped as well. For example, with row 3 selected, groups 2 and 3 trade
  // names and registrations, and row 2 becomes selected.
  SwapGroups(MSFlexGrid1->TextMatrix(s - 1, 0).toInt(), MSFlexGrid1->TextMatrix(s, 0).toInt());
  MSFlexGrid1->SelectRow(s - 1);
}

void frmGroupManager::Command2_Click() {
  if (!readComplete_) return;
  int s = MSFlexGrid1->Row();
  // Row 0 is the header, and the last group cannot move down.
  if (s < 1 || s >= GroupCount()) return;
  QString name = MSFlexGrid1->TextMatrix(s, 1);
  MSFlexGrid1->SetTextMatrix(s, 1, MSFlexGrid1->TextMatrix(s + 1, 1));
  MSFlexGrid1->SetTextMatrix(s + 1, 1, name);
  SwapGroups(MSFlexGrid1->TextMatrix(s, 0).toInt(), MSFlexGrid1->TextMatrix(s + 1, 0).toInt());
  MSFlexGrid1->SelectRow(s + 1);
}

void frmGroupManager::Command3_Click() {
  if (!readComplete_) return;
  if (GroupCount() >= kMaxGroups) {
    platform::MsgBox(core::UiText(41050), platform::vbOKOnly);
    return;
  }
  FileAddMode = 1;
  // With no file manager, the group modes edit only this dialog's group table.
  frmFileAdd dlg(*this, nullptr, this);
  platform::ShowModal(dlg);
}

void frmGroupManager::Command4_Click() {
  if (!readComplete_ || GroupCount() < 1) return;
  FileAddMode = 2;
  frmFileAdd dlg(*this, nullptr, this);
  platform::ShowModal(dlg);
}

void frmGroupManager::Command5_Click() {
  if (!readComplete_ || GroupCount() < 1) return;
  const QString crlf = QStringLiteral("\r\n");
  QString text = core::UiText(41051) + crlf + crlf + core::UiText(41052) + crlf + crlf;
  if (platform::MsgBox(text, platform::vbOKCancel) != platform::vbOK) return;
  int d = MSFlexGrid1->TextMatrix(MSFlexGrid1->Row(), 0).toInt();

  // The walk runs upward. Registrations of later groups move down one group number, those of group
  // d are removed, and the first key of an earlier group ends the walk, because the keys are
  // sorted. For example, deleting group 2 of 3 relabels group 3's keys as group 2 and removes the
  // old group 2's keys.
  for (int r = MSFlexGrid3->Rows() - 1; r >= 0; --r) {
    QString key = MSFlexGrid3->TextMatrix(r, 0);
    int g = KeyGroup(key);
    if (g > d) MSFlexGrid3->SetTextMatrix(r, 0, RegistrationKey(g - 1, KeyIndex(key)));
    else if (g == d) MSFlexGrid3->RemoveItem(r);
    else break;
  }
  // The group list gets the same renumbering, stopping at the first row numbered below d.
  for (int r = MSFlexGrid1->Rows() - 1; r >= 1; --r) {
    int x = MSFlexGrid1->TextMatrix(r, 0).toInt();
    if (x > d) MSFlexGrid1->SetTextMatrix(r, 0, QString::number(x - 1));
    else if (x == d) MSFlexGrid1->RemoveItem(r);
    else break;
  }
}

void frmGroupManager::MSFlexGrid1_DblClick() {
  if (GroupCount() < 1) return;
  // A double-click that opens a file from the file manager also rejects this dialog, which saves
  // the registry.
  frmFileManager manager(*this);
  platform::ShowModal(manager);
}

}  // namespace shell
