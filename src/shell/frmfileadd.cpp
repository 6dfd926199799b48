/*
 * Enters a new group, renames the selected group, registers a new file in the selected group, or
 * changes a registered file's name and address, as FileAddMode 1 to 4 says. The constructor builds
 * the widgets and then calls Form_Load, which picks the captions and fills the fields from the
 * group manager's group table (MSFlexGrid1) and its hidden registration table (MSFlexGrid3).
 * Command1_Click checks the texts and writes them straight into those tables and, in the file
 * modes, into the file manager's list, then accepts. Nothing is written to disk here.
 */
#include "shell/frmfileadd.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/uitext.h"
#include "platform/grid.h"
#include "platform/msgbox.h"
#include "shell/frmfilemanager.h"
#include "shell/frmgroupmanager.h"
#include "shell/registry.h"

namespace shell {

frmFileAdd::frmFileAdd(frmGroupManager& manager, frmFileManager* fileManager, QWidget* parent)
    : QDialog(parent), manager_(manager), fileManager_(fileManager) {
  Label1 = new QLabel(this);
  Label1->setWordWrap(true);
  Label2 = new QLabel(this);
  Label3 = new QLabel(this);
  Text1 = new QLineEdit(this);
  Text2 = new QLineEdit(this);
  Command1 = new QPushButton(this);
  Command2 = new QPushButton(this);
  Command3 = new QPushButton(this);
  Text1->setMinimumWidth(420);

  auto* fields = new QGridLayout;
  fields->addWidget(Label2, 0, 0);
  fields->addWidget(Text1, 0, 1);
  fields->addWidget(Label3, 1, 0);
  fields->addWidget(Text2, 1, 1);
  fields->addWidget(Command3, 2, 1, Qt::AlignRight);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  auto* top = new QVBoxLayout(this);
  top->addWidget(Label1);
  top->addSpacing(8);
  top->addLayout(fields);
  top->addStretch(1);
  top->addLayout(buttons);

  Command1->setDefault(true);
  connect(Command1, &QPushButton::clicked, this, &frmFileAdd::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &frmFileAdd::Command2_Click);
  connect(Command3, &QPushButton::clicked, this, &frmFileAdd::Command3_Click);
  Form_Load();
}

// Searches the registrations in order for the key built from the group row and the zero-based file
// index, and returns the first matching row, or -1.
int frmFileAdd::FindRegistration(int group, int index) const {
  const QString key = RegistrationKey(group, index);
  platform::FlexGrid& regs = *manager_.MSFlexGrid3;
  for (int r = 0; r < regs.Rows(); ++r)
    if (regs.TextMatrix(r, 0) == key) return r;
  return -1;
}

void frmFileAdd::Form_Load() {
  struct Captions { int window, label1, label2, command1; };
  static constexpr Captions kByMode[] = {
      {41007, 41021, 41025, 41029},  // 1 new group
      {41008, 41022, 41025, 41031},  // 2 change group
      {41016, 41023, 41026, 41029},  // 3 new file
      {41017, 41024, 41026, 41031},  // 4 change file
  };
  const int mode = FileAddMode;
  // A mode outside 1 to 4 takes the captions of mode 1.
  const Captions& c = kByMode[(mode >= 1 && mode <= 4 ? mode : 1) - 1];
  setWindowTitle(core::UiText(c.window));
  Label1->setText(core::UiText(c.label1));
  Label2->setText(core::UiText(c.label2));
  Command1->setText(core::UiText(c.command1));
  const bool fileMode = mode == 3 || mode == 4;
  Label3->setText(core::UiText(41027));
  Command3->setText(core::UiText(41028));
  Label3->setVisible(fileMode);
  Text2->setVisible(fileMode);
  Command3->setVisible(fileMode);

  platform::FlexGrid& groups = *manager_.MSFlexGrid1;
  if (mode == 2) Text1->setText(groups.TextMatrix(groups.Row(), 1));
  if (mode == 4 && fileManager_) {
    // The file list's row 1 is its first file, so the selected row minus one is the zero-based
    // index in the key. When no key matches, both fields stay empty.
    int r = FindRegistration(groups.Row(), fileManager_->MSFlexGrid1->Row() - 1);
    if (r >= 0) {
      Text1->setText(manager_.MSFlexGrid3->TextMatrix(r, 1));
      Text2->setText(manager_.MSFlexGrid3->TextMatrix(r, 2));
    }
  }
  Command2->setText(core::UiText(41030));
  adjustSize();
}

void frmFileAdd::Command1_Click() {
  const int mode = FileAddMode;
  const QString name = Text1->text();
  const QString address = Text2->text();
  auto refuse = [](int id) { platform::MsgBox(core::UiText(id), platform::vbOKOnly); };
  // A text the file cannot keep as it stands (a control character, or one
  // that CP932 cannot hold) is asked for again, as an empty one is.
  if (mode == 1 || mode == 2) {
    // The group modes check only the name; the file modes check the name and then the address. The
    // first failure shows its message and returns with the dialog still open.
    if (name.isEmpty() || !IsStorableEntry(name)) return refuse(41056);
    if (name.size() > kMaxNameChars) return refuse(41059);
  } else {
    if (name.isEmpty() || !IsStorableEntry(name)) return refuse(41057);
    if (name.size() > kMaxNameChars) return refuse(41059);
    if (address.isEmpty() || !IsStorableEntry(address)) return refuse(41058);
    if (address.size() > kMaxAddressChars) return refuse(41060);
  }

  platform::FlexGrid& groups = *manager_.MSFlexGrid1;
  platform::FlexGrid& regs = *manager_.MSFlexGrid3;
  const int g = groups.Row();
  switch (mode) {
    case 1: {
      // Row 0 is the header, so n is the group count. For example, three groups give Rows() 4, so
      // n is 3 and the new group is numbered 4.
      int n = groups.Rows() - 1;
      groups.AddRow({QString::number(n + 1), name});
      groups.SelectRow(n + 1);
      break;
    }
    case 2:
      groups.SetTextMatrix(g, 1, name);
      break;
    case 3: {
      if (!fileManager_) break;
      platform::FlexGrid& list = *fileManager_->MSFlexGrid1;
      // Read before the row is added, Rows() is the header plus the existing files, which is the
      // new file's number. Its key takes the zero-based index row - 1, and the sort keeps the
      // registrations in key order.
      int row = list.Rows();
      list.AddRow({QString::number(row), name});
      list.SelectRow(row);
      regs.AddRow({RegistrationKey(g, row - 1), name, address});
      regs.SortNumericAscending(0);
      break;
    }
    case 4: {
      if (!fileManager_) break;
      platform::FlexGrid& list = *fileManager_->MSFlexGrid1;
      int s = list.Row();
      list.SetTextMatrix(s, 1, name);
      // The list row keeps its number; only the names change, in the list and in the matching
      // registration.
      int r = FindRegistration(g, s - 1);
      if (r >= 0) {
        regs.SetTextMatrix(r, 1, name);
        regs.SetTextMatrix(r, 2, address);
      }
      break;
    }
    default:
      break;
  }
  accept();
}

void frmFileAdd::Command2_Click() { reject(); }

void frmFileAdd::Command3_Click() {
  QString path = Text2->text();
  // The field changes only when BrowseRecordFile returns true.
  if (BrowseRecordFile(this, path)) Text2->setText(path);
}

}  // namespace shell
