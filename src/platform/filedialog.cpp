/*
 * Shows the open and save dialog, or calls a handler installed in its place, and keeps the folder
 * of the last chosen file in the per-user store. ShowFileDialog fills an empty start folder, asks
 * the handler or the Qt dialog, then records the chosen file's folder. The Qt dialog's own name
 * filter accepts every file; a proxy model hides the files that MatchesFilePatterns rejects,
 * comparing without regard to case.
 */
#include "platform/filedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QFileSystemModel>

#include "platform/appdir.h"
#include "platform/userstore.h"

namespace platform {
namespace {
// Empty until SetFileDialogHandler is called; while it stays empty, ShowFileDialog runs the real
// dialog.
FileDialogHandler& Handler() {
  static FileDialogHandler h;
  return h;
}

// "T*.FDT; D*.FDT;" gives "T*.FDT" and "D*.FDT": empty pieces are dropped and blanks are trimmed.
QStringList SplitPatterns(const QString& patterns) {
  QStringList out;
  for (const QString& p : patterns.split(u';', Qt::SkipEmptyParts)) out << p.trimmed();
  return out;
}

// Shows folders and the files whose names match the patterns, whatever the
// case of their letters (the recorders write S...FDT and s...fdt alike).
class PatternProxy : public QSortFilterProxyModel {
 public:
  explicit PatternProxy(QString patterns, QObject* parent) : QSortFilterProxyModel(parent), patterns_(std::move(patterns)) {}

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    auto* fs = qobject_cast<QFileSystemModel*>(sourceModel());
    // With any other source model, every row passes.
    if (!fs) return true;
    QModelIndex idx = fs->index(row, 0, parent);
    // Folders are always listed so the user can move through them.
    if (fs->isDir(idx)) return true;
    return MatchesFilePatterns(fs->fileName(idx), patterns_);
  }

 private:
  QString patterns_;
};
}  // namespace

void SetFileDialogHandler(FileDialogHandler handler) { Handler() = std::move(handler); }

// Each pattern must match the whole name: "S*.FDT" accepts "s0001.fdt" but not "xs0001.fdt" or
// "s0001.fdt.bak". An empty pattern list matches nothing.
bool MatchesFilePatterns(const QString& fileName, const QString& patterns) {
  for (const QString& p : SplitPatterns(patterns)) {
    QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p, QRegularExpression::UnanchoredWildcardConversion),
                          QRegularExpression::CaseInsensitiveOption);
    QRegularExpression anchored(QRegularExpression::anchoredPattern(re.pattern()), QRegularExpression::CaseInsensitiveOption);
    if (anchored.match(fileName).hasMatch()) return true;
  }
  return false;
}

namespace {
std::optional<QString> RunFileDialog(QWidget* parent, const FileDialogRequest& req) {
  QFileDialog dlg(parent, req.title, req.folder);
  // Qt's own dialog is required, because the proxy model works only there.
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setAcceptMode(req.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (req.save) {
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite);  // the caller checks and refuses itself
  } else {
    // With mustExist false, an open dialog also accepts a typed name that is not there.
    dlg.setFileMode(req.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  // The list shows only the label (its own "(*)" is hidden); the filtering is
  // the proxy's, which ignores case.
  QString label = req.filterText.isEmpty() ? req.patterns : req.filterText;
  dlg.setNameFilter(label + QStringLiteral(" (*)"));
  dlg.setOption(QFileDialog::HideNameFilterDetails, true);
  dlg.setProxyModel(new PatternProxy(req.patterns, &dlg));
  // Cancelling, or accepting with nothing selected, gives no path.
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  QStringList files = dlg.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.front();
}
}  // namespace

QString FileDialogFolder() {
  // The stored folder is used only when it is non-empty and still exists; otherwise the program
  // folder is used.
  if (std::optional<QString> last = GetSetting(QStringLiteral("Folders"), QStringLiteral("Last"));
      last && !last->isEmpty() && QDir(*last).exists())
    return *last;
  return QString::fromStdString(AppPath());
}

void RememberFileDialogFolder(const QString& folder) {
  // The folder is stored as an absolute path; an empty one leaves the stored value as it is.
  if (!folder.isEmpty()) SaveSetting(QStringLiteral("Folders"), QStringLiteral("Last"), QDir(folder).absolutePath());
}

std::optional<QString> ShowFileDialog(QWidget* parent, const FileDialogRequest& request) {
  FileDialogRequest req = request;
  // The request is copied so that filling in the start folder leaves the caller's request
  // unchanged.
  if (req.folder.isEmpty()) req.folder = FileDialogFolder();
  std::optional<QString> chosen = Handler() ? Handler()(req) : RunFileDialog(parent, req);
  // The chosen file's folder is remembered whether a handler or the real dialog answered.
  if (chosen) RememberFileDialogFolder(QFileInfo(*chosen).absolutePath());
  return chosen;
}

}  // namespace platform
