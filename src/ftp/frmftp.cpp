/*
 * Shows the FTP browser dialog: a local drive, folder and file pane beside a checkable list of the
 * .fdt files in the recorder's records or totalizer folder, taken from the shared Browser()
 * connection's last listing. Each remote action runs synchronously on the UI thread. It connects
 * with the host, user and password stored on that connection, works in the folder ViewDir picks,
 * closes, and then rebuilds the list with subRemoteListShow. Rows hold an index into gFtpFiles, so
 * the listing must not change between building the rows and acting on the checked ones. The
 * automatic timer is stopped in Form_Load and restored once, in done.
 */
#include "ftp/frmftp.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/texts.h"
#include "core/uitext.h"
#include "ftp/autoftp.h"
#include "ftp/frmftpsetting.h"
#include "ftp/modftp.h"
#include "platform/appdir.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/vbtimer.h"

namespace ftp {
namespace {

// Sizes are written in twips, 15 to a pixel, so a width of 1500 becomes 100 pixels.
constexpr int kTwipsPerPixel = 15;
constexpr int kRecord = Qt::UserRole;      // index into the remote list
constexpr int kSortKey = Qt::UserRole + 1;  // the value a column sorts by

// A row sorts by the values behind its texts: time, name, size.
class RemoteRow : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Numeric keys compare by value, with ties broken by the name text in column 2. Other columns
  // compare their text, so the name column, whose key is an empty string, sorts by name, and the
  // check column, which has no key, leaves rows equal.
  bool operator<(const QTreeWidgetItem& other) const override {
    const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QVariant a = data(c, kSortKey), b = other.data(c, kSortKey);
    if (a.typeId() == QMetaType::Double || a.typeId() == QMetaType::LongLong) {
      if (a.toDouble() != b.toDouble()) return a.toDouble() < b.toDouble();
      return text(2) < other.text(2);
    }
    return text(c) < other.text(c);
  }
};

// Builds the zero-padded YYYY/MM/DD hh:mm:ss text that GetDateText turns into the shown form.
QString DateText(std::int64_t t) {
  platform::DateParts p = platform::PartsFromSeconds(t);
  return core::GetDateText(
      QString::asprintf("%04d/%02d/%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second));
}

QString WithItems(int id, const char* placeholder, const QString& items) {
  return core::ReplacePlaceholder(core::UiText(id), QString::fromLatin1(placeholder), items);
}

// Only an all-lower or all-upper ".fdt" counts; ".Fdt" does not.
bool EndsWithFdt(const std::string& n) {
  return n.size() >= 4 && (n.compare(n.size() - 4, 4, ".fdt") == 0 || n.compare(n.size() - 4, 4, ".FDT") == 0);
}

}  // namespace

frmFTP::frmFTP(QWidget* parent) : QDialog(parent) {
  auto* h = new QHBoxLayout(this);
  Frame1 = new QGroupBox(this);
  // The local and remote panes share the width 2 to 3.
  h->addWidget(Frame1, 2);
  auto* left = new QVBoxLayout(Frame1);
  drLocalDrive = new QComboBox(Frame1);
  left->addWidget(drLocalDrive);
  folders_ = new QFileSystemModel(this);
  // The tree shows folders and drives only; files are listed separately in flLocalFile.
  folders_->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
  folders_->setRootPath(QStringLiteral("/"));
  drLocalFoldar = new QTreeView(Frame1);
  drLocalFoldar->setModel(folders_);
  // Only the name column is shown.
  for (int c = 1; c < folders_->columnCount(); ++c) drLocalFoldar->hideColumn(c);
  drLocalFoldar->setHeaderHidden(true);
  left->addWidget(drLocalFoldar, 3);
  flLocalFile = new QListWidget(Frame1);
  left->addWidget(flLocalFile, 2);

  Frame2 = new QGroupBox(this);
  h->addWidget(Frame2, 3);
  auto* right = new QVBoxLayout(Frame2);
  auto* opts = new QHBoxLayout;
  right->addLayout(opts);
  optSfile = new QRadioButton(Frame2);
  optTfile = new QRadioButton(Frame2);
  opts->addWidget(optSfile);
  opts->addWidget(optTfile);
  opts->addStretch();
  lblReading = new QLabel(Frame2);
  opts->addWidget(lblReading);
  lvRemote = new QTreeWidget(Frame2);
  lvRemote->setRootIsDecorated(false);
  lvRemote->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvRemote->setAllColumnsShowFocus(true);
  right->addWidget(lvRemote, 1);
  auto* buttons = new QHBoxLayout;
  right->addLayout(buttons);
  cmdConnect = new QPushButton(Frame2);
  cmdCancel = new QPushButton(Frame2);
  cmdDownload = new QPushButton(Frame2);
  cmdDelete = new QPushButton(Frame2);
  for (QPushButton* b : {cmdConnect, cmdDownload, cmdDelete, cmdCancel}) {
    // No button is the dialog's default, so Enter presses none of them.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }

  connect(cmdConnect, &QPushButton::clicked, this, [this] { cmdConnect_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  connect(cmdDownload, &QPushButton::clicked, this, [this] { cmdDownload_Click(); });
  connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
  connect(optSfile, &QRadioButton::clicked, this, [this] { optSfile_Click(); });
  connect(optTfile, &QRadioButton::clicked, this, [this] { optTfile_Click(); });
  // Only check-box changes count. Row building blocks signals, so this fires for the user's
  // clicks.
  connect(lvRemote, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int col) {
    if (col == 0) lvRemote_ItemCheck();
  });
  connect(lvRemote->header(), &QHeaderView::sectionClicked, this, [this](int c) { lvRemote_ColumnClick(c); });
  // activated fires only on the user's choice, not when Form_Load fills the box.
  connect(drLocalDrive, &QComboBox::activated, this, [this] { drLocalDrive_Change(); });
  // The folders are read in the background: show the chosen one once its
  // parents are there.
  connect(folders_, &QFileSystemModel::directoryLoaded, this, [this] {
    ShowFolder();
  });
  connect(drLocalFoldar, &QTreeView::clicked, this, [this](const QModelIndex& i) {
    SetLocalFolder(folders_->filePath(i));
  });
}

void frmFTP::Form_Load() {
  // The schedule stays off while the browser is open; done restores it through TimerRestore.
  if (Main().AutoFTPTimer) Main().AutoFTPTimer->SetEnabled(false);
  setWindowTitle(core::UiText(10690));
  Frame1->setTitle(core::UiText(10691));
  Frame2->setTitle(core::UiText(10692));
  optSfile->setText(core::UiText(10693));
  optTfile->setText(core::UiText(10694));
  cmdConnect->setText(core::UiText(11012));
  cmdCancel->setText(core::UiText(11013));
  cmdDownload->setText(core::UiText(11014));
  cmdDelete->setText(core::UiText(11015));
  optSfile->setChecked(true);
  // The mounted volumes stand in for the drives.
  drLocalDrive->clear();
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
    if (v.isValid() && v.isReady() && !v.isReadOnly()) drLocalDrive->addItem(v.rootPath());
  if (drLocalDrive->findText(QStringLiteral("/")) < 0) drLocalDrive->insertItem(0, QStringLiteral("/"));
  // The local side starts in the program folder.
  SetLocalFolder(QString::fromStdString(platform::AppPath()));
  // Shows whatever listing Browser() holds now; nothing is read from the recorder here.
  subRemoteListShow();
}

void frmFTP::SetLocalFolder(const QString& path) {
  // folder_ is both the download target and the folder shown in the two local panes.
  folder_ = path;
  ShowFolder();
  drLocalFoldar_Change();
}

void frmFTP::ShowFolder() {
  const QModelIndex i = folders_->index(folder_);
  // The model loads folders in the background, so the index may not exist yet; directoryLoaded
  // calls this again later.
  if (!i.isValid()) return;
  for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) drLocalFoldar->expand(p);
  drLocalFoldar->setCurrentIndex(i);
  drLocalFoldar->scrollTo(i, QAbstractItemView::PositionAtCenter);
}

void frmFTP::drLocalDrive_Change() {
  const QString root = drLocalDrive->currentText();
  // A volume that cannot be read leaves the folder list where it was.
  if (!QFileInfo(root).isDir() || !QFileInfo(root).isReadable()) return;
  SetLocalFolder(root);
}

void frmFTP::drLocalFoldar_Change() {
  flLocalFile->clear();
  // Hidden files are included and sorted by name. A folder that cannot be read leaves the list
  // empty.
  const QFileInfoList files = QDir(folder_).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QFileInfo& f : files) flLocalFile->addItem(f.fileName());
}

std::string frmFTP::ViewDir() const {
  const std::string& dir = Browser().gFtpDir;
  // Uses the same backslash-joined totalizer folder name as the scheduled run.
  return optTfile->isChecked() ? dir + "\\T000000" : dir;
}

void frmFTP::subRemoteListShow() {
  // 12555 by 6510 twips is 837 by 434 pixels. The window is resized each time the list is rebuilt.
  resize(12555 / kTwipsPerPixel, 6510 / kTwipsPerPixel);
  cmdCancel->setEnabled(true);
  cmdConnect->setEnabled(true);
  // Delete and download stay off until a row is checked.
  cmdDelete->setEnabled(false);
  cmdDownload->setEnabled(false);
  // Blocked so that setting each row's check state does not call lvRemote_ItemCheck.
  const QSignalBlocker block(lvRemote);
  // Sorting is off so rows stay in listing order; a column click turns it on again.
  lvRemote->setSortingEnabled(false);
  lvRemote->clear();
  lvRemote->setColumnCount(4);
  lvRemote->setHeaderLabels({QString(), core::UiText(30102), core::UiText(30103), core::UiText(30104)});
  const int widths[] = {400, 2000, 1500, 1200};
  for (int c = 0; c < 4; ++c) lvRemote->setColumnWidth(c, widths[c] / kTwipsPerPixel);
  lblReading->clear();
  const ModFtp& m = Browser();
  const bool totals = optTfile->isChecked();
  // Stops at whichever is smaller, the count or the vector's size.
  for (int k = 0; k < m.gFtpFileCount && k < static_cast<int>(m.gFtpFiles.size()); ++k) {
    const FtpFileRec& f = m.gFtpFiles[k];
    if (!EndsWithFdt(f.FileName)) continue;
    // The records view shows only names starting with S, while the totals view shows every .fdt.
    // FileName[0] exists because EndsWithFdt needs four characters.
    if (!totals && f.FileName[0] != 'S') continue;
    auto* row = new RemoteRow(lvRemote);
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    row->setCheckState(0, Qt::Unchecked);
    // This index into gFtpFiles is how delete and download find a row's real name.
    row->setData(0, kRecord, k);
    row->setText(1, DateText(f.FileDate));
    row->setData(1, kSortKey, static_cast<qlonglong>(f.FileDate));
    row->setText(2, ShownName(f.FileName));
    row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    row->setData(2, kSortKey, QString());
    row->setText(3, GetSizeText(f.FileSize));
    row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    row->setData(3, kSortKey, f.FileSize);
  }
}

void frmFTP::subRemoteDirRead(const std::string& dir) {
  ModFtp& m = Browser();
  // Connects with the host, user and password stored on the shared connection.
  m.gFtpConnected = m.FuncFtpConnect(m.gFtpHost, m.gFtpUser, m.gFtpPass, dir);
  if (m.gFtpConnected) {
    // Any outcome other than Listed shows message 30105.
    if (m.FuncFtpList() != ListResult::Listed) platform::MsgBox(core::UiText(30105), platform::vbOKOnly);
  } else {
    // Nothing of another folder's listing may stand under this view.
    m.gFtpFiles.clear();
    m.gFtpFileCount = 0;
  }
  // Always closed again; each action opens its own connection.
  m.subInetClose();
}

void frmFTP::SetBusy(bool busy) {
  // Blocks a second action while one runs, since every action waits on the network on this thread.
  for (QPushButton* b : {cmdDelete, cmdDownload, cmdCancel, cmdConnect}) b->setEnabled(!busy);
  optSfile->setEnabled(!busy);
  optTfile->setEnabled(!busy);
}

void frmFTP::optSfile_Click() {
  lblReading->setText(core::UiText(30114));
  // Painted now, because the read below blocks the event loop until it returns.
  lblReading->repaint();
  lvRemote->clear();
  lvRemote->repaint();
  SetBusy(true);
  // ViewDir follows whichever option is now checked, so both options share this handler.
  subRemoteDirRead(ViewDir());
  SetBusy(false);
  subRemoteListShow();
}

void frmFTP::optTfile_Click() { optSfile_Click(); }

void frmFTP::lvRemote_ColumnClick(int column) {
  // The direction flips on every click, whichever column is clicked.
  ascending_ = !ascending_;
  lvRemote->setSortingEnabled(true);
  lvRemote->sortItems(column, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void frmFTP::lvRemote_ItemCheck() {
  bool any = false;
  for (int r = 0; r < lvRemote->topLevelItemCount(); ++r)
    any = any || lvRemote->topLevelItem(r)->checkState(0) == Qt::Checked;
  cmdDelete->setEnabled(any);
  cmdDownload->setEnabled(any);
}

void frmFTP::cmdDelete_Click() {
  SetBusy(true);
  ModFtp& m = Browser();
  std::vector<std::string> names;
  QString list;
  for (int r = 0; r < lvRemote->topLevelItemCount(); ++r) {
    QTreeWidgetItem* row = lvRemote->topLevelItem(r);
    if (row->checkState(0) != Qt::Checked) continue;
    // Takes the real name through the stored index; the confirmation lists the shown names.
    names.push_back(m.gFtpFiles[row->data(0, kRecord).toInt()].FileName);
    GetAppendLine(list, row->text(2));
  }
  if (platform::MsgBox(WithItems(30106, "@DITEM@", list), platform::vbOKCancel | platform::vbQuestion) !=
      platform::vbOK) {
    // Cancelling still closes the connection and rebuilds the list, which clears the checks.
    m.subInetClose();
    SetBusy(false);
    subRemoteListShow();
    return;
  }
  const std::string dir = ViewDir();
  // One connection serves all the deletions; names are deleted only while it is up.
  m.gFtpConnected = m.FuncFtpConnect(m.gFtpHost, m.gFtpUser, m.gFtpPass, dir);
  QString failed;
  for (const std::string& name : names) {
    if (!m.gFtpConnected) break;
    // The companion goes with its file, and a failed companion delete is not reported.
    if (m.FuncFtpDelete(name)) {
      const std::string companion = GetCompanionName(name);
      if (!companion.empty()) m.FuncFtpDelete(companion);
    } else {
      GetAppendLine(failed, ShownName(name));
    }
  }
  // Listed again so that the rebuilt rows match what remains on the recorder.
  if (m.gFtpConnected && m.FuncFtpList() != ListResult::Listed)
    platform::MsgBox(core::UiText(30105), platform::vbOKOnly);
  if (!failed.isEmpty()) platform::MsgBox(WithItems(30107, "@DITEM@", failed), platform::vbOKOnly);
  m.subInetClose();
  SetBusy(false);
  subRemoteListShow();
}

void frmFTP::cmdDownload_Click() {
  SetBusy(true);
  ModFtp& m = Browser();
  // ModFtp takes the local folder as CP932 bytes.
  const std::string folder = platform::ToCp932(folder_);
  const std::string dir = ViewDir();
  QString skipped, failed;
  std::vector<std::string> names;
  for (int r = 0; r < lvRemote->topLevelItemCount(); ++r) {
    QTreeWidgetItem* row = lvRemote->topLevelItem(r);
    if (row->checkState(0) == Qt::Checked) names.push_back(m.gFtpFiles[row->data(0, kRecord).toInt()].FileName);
  }
  // Local names are read once, before any download. A name already there with the same case is not
  // fetched and is reported as skipped.
  const QStringList local = QDir(folder_).entryList(QDir::Files | QDir::Hidden);
  for (const std::string& name : names) {
    if (local.contains(platform::FromCp932(name), Qt::CaseSensitive)) {
      GetAppendLine(skipped, ShownName(name));
      continue;
    }
    // Opens a connection for each file and closes it after that file.
    m.gFtpConnected = m.FuncFtpConnect(m.gFtpHost, m.gFtpUser, m.gFtpPass, dir);
    if (m.gFtpConnected) {
      if (m.FuncFtpDownload(name, folder)) {
        const std::string companion = GetCompanionName(name);
        // The companion follows its file, and its result is not reported.
        if (!companion.empty()) m.FuncFtpDownload(companion, folder);
      } else {
        GetAppendLine(failed, ShownName(name));
      }
    }
    m.subInetClose();
  }
  if (!skipped.isEmpty()) platform::MsgBox(WithItems(30108, "@DITEM@", skipped), platform::vbOKOnly);
  if (!failed.isEmpty()) platform::MsgBox(WithItems(30109, "@FITEM@", failed), platform::vbOKOnly);
  // The local file list is refreshed to show the new files, and the remote list is rebuilt, which
  // unchecks every row.
  drLocalFoldar_Change();
  SetBusy(false);
  subRemoteListShow();
}

void frmFTP::cmdCancel_Click() {
  // Closes only when the user answers OK.
  if (platform::MsgBox(core::UiText(30100), platform::vbOKCancel | platform::vbQuestion) == platform::vbOK) accept();
}

void frmFTP::cmdConnect_Click() {
  // The browser closes before the settings window opens.
  accept();
  ShowFtpSetting(false);
}

void frmFTP::Form_Unload() {
  if (Main().TimerRestore) Main().TimerRestore();
}

void frmFTP::done(int result) {
  // Form_Unload runs once however the dialog ends, whether by a button, Escape or the close box.
  if (!unloaded_) {
    unloaded_ = true;
    Form_Unload();
  }
  QDialog::done(result);
}

void ShowBrowser() {
  // Parented to the link's main window. Form_Load must run before the dialog is shown.
  frmFTP dlg(Main().Window);
  dlg.Form_Load();
  platform::ShowModal(dlg);
}

}  // namespace ftp
