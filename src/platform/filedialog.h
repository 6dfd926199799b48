#pragma once
// The common file dialog for opening and saving. Tests install a handler that
// answers instead of a window.
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

struct FileDialogRequest {
  QString title;
  QString filterText;  // what the filter list shows
  QString patterns;    // "S*.FDT" or "T*.FDT;D*.FDT": matched without regard to case
  bool save = false;
  bool mustExist = true;  // open: only an existing file can be chosen
  QString folder;         // where it starts; empty: FileDialogFolder()
};

// The chosen path, or nothing when the user cancelled. The chosen file's
// folder is where the next dialog starts.
std::optional<QString> ShowFileDialog(QWidget* parent, const FileDialogRequest& req);

// Where the file dialogs start: the folder a file was last chosen from, kept
// in the per-user store across starts; at first (or when that folder is
// gone) the program folder.
QString FileDialogFolder();
void RememberFileDialogFolder(const QString& folder);

using FileDialogHandler = std::function<std::optional<QString>(const FileDialogRequest&)>;
void SetFileDialogHandler(FileDialogHandler handler);  // empty: the real dialog

// Whether a file name matches one of the patterns, without regard to case.
bool MatchesFilePatterns(const QString& fileName, const QString& patterns);

}  // namespace platform
