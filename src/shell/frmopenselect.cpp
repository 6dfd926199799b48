/*
 * Builds the open-method dialog: a label above two buttons, with texts applied by Form_Load from
 * the constructor. The direct button runs the file dialog for S*.FDT files and, only when a path
 * comes back, stores it with the Direct choice before accepting. The record button sets Record and
 * accepts with the path left empty. Callers read Chosen and ChosenPath after the dialog ends; any
 * other way of closing leaves Closed.
 */
#include "shell/frmopenselect.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/uitext.h"
#include "platform/filedialog.h"
#include "shell/targets.h"

namespace shell {

frmOpenSelect::frmOpenSelect(QWidget* parent)
    : QDialog(parent), Label1(new QLabel(this)), cmdDirect(new QPushButton(this)), cmdRecord(new QPushButton(this)) {
  auto* v = new QVBoxLayout(this);
  v->addWidget(Label1);
  v->addWidget(cmdDirect);
  v->addWidget(cmdRecord);
  cmdDirect->setAutoDefault(false);
  cmdRecord->setAutoDefault(false);
  connect(cmdDirect, &QPushButton::clicked, this, [this] { cmdDirect_Click(); });
  connect(cmdRecord, &QPushButton::clicked, this, [this] { cmdRecord_Click(); });
  Form_Load();
}

void frmOpenSelect::Form_Load() {
  setWindowTitle(core::UiText(41001));
  Label1->setText(core::UiText(41002));
  cmdDirect->setText(core::UiText(41003));
  cmdRecord->setText(core::UiText(41004));
  // The registry choice is offered only while that target is ready; otherwise only the direct path
  // can be taken.
  cmdRecord->setEnabled(TargetReady(Target::FileRegistry));
}

void frmOpenSelect::cmdDirect_Click() {
  platform::FileDialogRequest req;
  req.title = core::UiText(11170);
  req.filterText = core::UiText(11173);
  req.patterns = QStringLiteral("S*.FDT");
  req.mustExist = true;
  std::optional<QString> path = platform::ShowFileDialog(this, req);
  if (!path) return;  // cancelled: the choice stays open
  QCoreApplication::processEvents();
  path_ = *path;
  choice_ = Direct;
  accept();
}

void frmOpenSelect::cmdRecord_Click() {
  choice_ = Record;
  accept();
}

}  // namespace shell
