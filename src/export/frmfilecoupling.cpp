/*
 * Lets the user browse folders, gather files whose names match S*.FDT into a join list, and join
 * them. The constructor builds and places the widgets, connects the folder list and the four
 * buttons, and then runs Form_Load. Form_Load turns the retrieval timer off and opens at the
 * folder the file dialogs last used. SetFolder refills both browse lists. The select, clear and
 * clear-all handlers keep listCfile, CouplingPaths and CouplingNames in step, row for row, and
 * cmdCoupling_Click passes the two vectors to the joining code. Form_Unload gives the timer back
 * once, whether it is reached through done or through the destructor.
 */
#include "export/frmfilecoupling.h"

#include <QDir>
#include <algorithm>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "core/uitext.h"
#include "export/coupling.h"
#include "platform/filedialog.h"
#include "platform/mdiframe.h"
#include "platform/msgbox.h"

namespace exports {

frmFileCoupling::frmFileCoupling(QWidget* parent, std::function<void()> timerOff, std::function<void()> timerRestore)
    : QDialog(parent), timerOff_(std::move(timerOff)), timerRestore_(std::move(timerRestore)) {
  drivLocal = new QLabel(this);
  dirLocal = new QListWidget(this);
  fileLocal = new QListWidget(this);
  // Several files can be picked at once, and cmdSelect_Click walks every selected row.
  fileLocal->setSelectionMode(QAbstractItemView::ExtendedSelection);
  cmdSelect = new QPushButton(this);
  listCfile = new QListWidget(this);
  cmdClear = new QPushButton(this);
  cmdAllClear = new QPushButton(this);
  cmdCoupling = new QPushButton(this);
  // Positions and sizes are given in twips and converted by PlaceTwips. cmdSelect sits in the gap
  // between the file list and the join list.
  platform::PlaceTwips(drivLocal, 240, 240, 3375, 300);
  platform::PlaceTwips(dirLocal, 240, 720, 3375, 4080);
  platform::PlaceTwips(fileLocal, 3720, 720, 1935, 4050);
  platform::PlaceTwips(cmdSelect, 5760, 2640, 1455, 495);
  platform::PlaceTwips(listCfile, 7320, 720, 1935, 4020);
  platform::PlaceTwips(cmdClear, 7440, 240, 855, 375);
  platform::PlaceTwips(cmdAllClear, 8400, 240, 855, 375);
  platform::PlaceTwips(cmdCoupling, 7320, 4920, 1935, 615);
  // Activating an entry, ".." included, moves into that folder. SetFolder's absolutePath cleans
  // the joined path, so ".." becomes the parent folder.
  connect(dirLocal, &QListWidget::itemActivated, this, [this](QListWidgetItem* it) {
    SetFolder(QDir(folder_).absoluteFilePath(it->text()));
  });
  connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
  connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
  connect(cmdAllClear, &QPushButton::clicked, this, [this] { cmdAllClear_Click(); });
  connect(cmdCoupling, &QPushButton::clicked, this, [this] { cmdCoupling_Click(); });
  // Runs last, so the widgets it labels and the lists SetFolder fills already exist.
  Form_Load();
}

// A dialog destroyed without passing through done still restores the timer. If done already ran,
// unloaded_ prevents a second restore.
frmFileCoupling::~frmFileCoupling() { Form_Unload(); }

void frmFileCoupling::Form_Load() {
  if (timerOff_) timerOff_();
  setWindowTitle(core::UiText(10680));
  cmdSelect->setText(core::UiText(11008));
  cmdClear->setText(core::UiText(11009));
  cmdAllClear->setText(core::UiText(11010));
  cmdCoupling->setText(core::UiText(11011));
  // The size is fixed, so the widgets placed in twips keep their layout.
  setFixedSize(platform::TwipsToPixels(9600), platform::TwipsToPixels(6210) - 30);
  // If the remembered folder does not exist, SetFolder returns early and the lists stay empty.
  SetFolder(platform::FileDialogFolder());
}

// Every way out of the window comes here once: the timer goes back on
// exactly when the settings ask for it.
void frmFileCoupling::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  if (timerRestore_) timerRestore_();
}

void frmFileCoupling::done(int r) {
  Form_Unload();
  QDialog::done(r);
}

void frmFileCoupling::SetFolder(const QString& folder) {
  QDir dir(folder);
  // A missing folder leaves the current folder and both lists as they were.
  if (!dir.exists()) return;
  folder_ = dir.absolutePath();
  drivLocal->setText(folder_);
  dirLocal->clear();
  // ".." is offered everywhere except at a root, which has no parent.
  if (!dir.isRoot()) dirLocal->addItem(QStringLiteral(".."));
  // Hidden folders too: the program folder lies under ~/.local.
  dirLocal->addItems(dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name));
  // The file list is rebuilt on every folder change.
  dirLocal_Change();
}

void frmFileCoupling::dirLocal_Change() {
  fileLocal->clear();
  // Only file names matching S*.FDT are listed, sorted by name.
  const QStringList files = QDir(folder_).entryList(QDir::Files, QDir::Name);
  for (const QString& f : files)
    if (platform::MatchesFilePatterns(f, QStringLiteral("S*.FDT"))) fileLocal->addItem(f);
}

void frmFileCoupling::cmdSelect_Click() {
  bool picked = false;
  for (int i = 0; i < fileLocal->count(); ++i) {
    QListWidgetItem* it = fileLocal->item(i);
    if (!it->isSelected() || it->text().isEmpty()) continue;
    picked = true;
    // The full path identifies an entry. A file already in the list is skipped, but the same name
    // from another folder is added.
    const std::string path = (folder_ + u'/' + it->text()).toStdString();
    if (std::find(CouplingPaths.begin(), CouplingPaths.end(), path) != CouplingPaths.end()) continue;
    CouplingPaths.push_back(path);
    CouplingNames.push_back(it->text().toStdString());
    listCfile->addItem(it->text());
  }
  // The folder files were picked from is where the file dialogs start next.
  if (picked) platform::RememberFileDialogFolder(folder_);
}

void frmFileCoupling::cmdClear_Click() {
  const int row = listCfile->currentRow();
  // Without a current row that is also selected, a message is shown and nothing is removed.
  if (row < 0 || row >= listCfile->count() || !listCfile->currentItem()->isSelected()) {
    platform::MsgBox(core::UiText(19808), platform::vbOKOnly);
    return;
  }
  // The row index is valid for both vectors because every add and removal touches all three
  // together. takeItem hands the item back, so it is deleted here.
  delete listCfile->takeItem(row);
  CouplingPaths.erase(CouplingPaths.begin() + row);
  CouplingNames.erase(CouplingNames.begin() + row);
}

// The list and the paths behind it are emptied together.
void frmFileCoupling::cmdAllClear_Click() {
  listCfile->clear();
  CouplingPaths.clear();
  CouplingNames.clear();
}

void frmFileCoupling::cmdCoupling_Click() {
  // Disabled while a join runs so a second click cannot start another; every outcome below
  // re-enables it.
  cmdCoupling->setEnabled(false);
  // Joining needs at least two files.
  if (listCfile->count() < 2) {
    platform::MsgBox(core::UiText(19809), platform::vbOKOnly);
  } else {
    QString problem;
    // The checks run in order: reading the file information, then FuncCheckCouplingFiles (an empty
    // text means no problem), then the join. The first failure's message is shown and the later
    // steps are skipped.
    if (!subGetCouplingFileInfo(CouplingPaths, CouplingNames, problem)) {
      platform::MsgBox(problem, platform::vbOKOnly);
    } else if (const QString check = FuncCheckCouplingFiles(); !check.isEmpty()) {
      platform::MsgBox(check, platform::vbOKOnly);
    } else if (subJoinFiles()) {
      platform::MsgBox(core::UiText(19810), platform::vbOKOnly);
    } else {
      platform::MsgBox(core::UiText(19811), platform::vbOKOnly);
    }
  }
  cmdCoupling->setEnabled(true);
}

}  // namespace exports
