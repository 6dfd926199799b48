/*
 * Manages the file registry kept in ViewerFile.txt: groups of named file addresses, each file
 * known by a six-digit key made of a three-digit group and a three-digit index. ParseViewerFile
 * reads the CP932 text into groups and registrations and sets complete to false when a line cannot
 * be kept or rewritten. FormatViewerFile writes the same layout back. OpenFromRegistry shows the
 * group manager modally and passes a chosen path to a replaceable opener, core::FuncMeasFileOpen
 * by default. BrowseRecordFile picks an S*.FDT file through a replaceable handler or a
 * QFileDialog.
 */
#include "shell/registry.h"

#include <QFileDialog>
#include <QFileInfo>

#include "core/measload.h"
#include "core/state.h"
#include "core/uitext.h"
#include "platform/appdir.h"
#include "platform/codepage.h"
#include "platform/filedialog.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "shell/frmgroupmanager.h"

namespace shell {
namespace {

MeasFileOpener DefaultOpener() {
  return [](const std::string& path) { return static_cast<int>(core::FuncMeasFileOpen(path)); };
}

// Function-local statics, so the opener and the browser exist at first use whatever the order of
// static initialisation.
MeasFileOpener& Opener() {
  static MeasFileOpener o = DefaultOpener();
  return o;
}

BrowseHandler& Browser() {
  static BrowseHandler h;
  return h;
}

constexpr int kMaxKeyPart = 999;

// Registers, during static initialisation, a reset that puts FileAddMode back to 0.
const bool kResetRegistered = [] {
  core::RegisterReset([] { FileAddMode = 0; });
  return true;
}();

}  // namespace

void SetUpRegistryList(platform::FlexGrid& grid, const QString& nameHeader) {
  grid.SetRows(1);
  grid.SetCols(2);
  grid.SetFixedRows(1);
  grid.SetFixedCols(0);
  grid.Clear();
  grid.SetTextMatrix(0, 0, core::UiText(41012));
  grid.SetTextMatrix(0, 1, nameHeader);
  grid.SetColWidth(0, 600);
  grid.SetColWidth(1, 6000);
  grid.SetColAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
}

std::string ViewerFilePath() { return platform::AppFile("ViewerFile.txt"); }

bool IsStorableEntry(const QString& text) {
  for (QChar c : text) {
    const QChar::Category k = c.category();
    if (k == QChar::Other_Control || k == QChar::Separator_Line || k == QChar::Separator_Paragraph) return false;
  }
  // Text is storable only if it comes back unchanged from CP932, so any character CP932 lacks is
  // refused.
  return platform::FromCp932(platform::ToCp932(text)) == text;
}

// Each part is zero-padded to three digits; group 7, index 12 gives 007012.
QString RegistrationKey(int group, int index) {
  return QStringLiteral("%1%2").arg(group, 3, 10, QChar('0')).arg(index, 3, 10, QChar('0'));
}

// KeyGroup and KeyIndex read the first and the last three characters back; 007012 gives 7 and 12.
int KeyGroup(const QString& key) { return key.left(3).toInt(); }
int KeyIndex(const QString& key) { return key.right(3).toInt(); }

ViewerFileContents ParseViewerFile(std::string_view bytes) {
  ViewerFileContents out;
  int fileIndex = 0;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view raw = bytes.substr(pos, end - pos);
    // CR LF as written; a lone CR or LF ends a line too.
    pos = end + 1;
    // CR LF counts as one break; CR CR or LF LF leave an empty line between them, which is skipped
    // below.
    if (end < bytes.size() && bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;

    if (raw.empty()) continue;
    QString line = platform::FromCp932(raw);
    // A byte that is not CP932 (a damaged or cut file) would be rewritten as
    // something else: keep reading, but the file is not to be rewritten.
    if (line.contains(QChar::ReplacementCharacter)) {
      out.complete = false;
      continue;
    }
    QChar kind = line[0];
    if (kind == u'V') {
      // The group numbers follow the rows of the group list, so a second "V"
      // line cannot number two groups alike.
      continue;
    }
    if (kind == u'G') {
      // At most 999 groups are kept so the group part fits three digits; any further group marks
      // the file incomplete.
      if (static_cast<int>(out.groups.size()) >= kMaxKeyPart) {
        out.complete = false;
        continue;
      }
      out.groups.push_back(platform::TrimBlanks(line.mid(2)));
      fileIndex = 0;
    } else if (kind == u'F') {
      // A file before any group, or a file past the 1000th in one group, cannot get a key.
      if (out.groups.empty() || fileIndex >= kMaxKeyPart + 1) {
        out.complete = false;
        continue;
      }
      ++fileIndex;
      // Groups are numbered from 1 in reading order and files from 0 within each group, so the
      // third file under the second group gets key 002002.
      int group = static_cast<int>(out.groups.size());
      out.files.push_back({QStringLiteral("%1").arg(group * 1000 + fileIndex - 1, 6, 10, QChar('0')),
                           platform::TrimBlanks(line.mid(2, kNameFieldChars)), platform::TrimBlanks(line.mid(3 + kNameFieldChars))});
    }
  }
  return out;
}

std::string FormatViewerFile(const std::vector<QString>& groups, const std::vector<Registration>& files) {
  // The version line is always V,100; the parser skips V lines.
  std::string out = "V,100\r\n";
  for (std::size_t g = 0; g < groups.size(); ++g) {
    out += "G,";
    out += platform::ToCp932(groups[g]);
    out += "\r\n";
    int number = static_cast<int>(g) + 1;
    for (const Registration& f : files) {
      // Each group pass scans all files in their order, so a file whose key names no listed group
      // is not written.
      if (KeyGroup(f.key) != number) continue;
      // The field is counted in characters of the file's text, so the address
      // starts at the same character whatever the name is made of.
      std::string name = platform::ToCp932(f.name);
      // The name is cut to at most kNameFieldChars characters, then padded with blanks to exactly
      // that many.
      name.resize(platform::ByteOffsetOfChar(name, kNameFieldChars));
      name.append(kNameFieldChars - platform::CharCount(name), ' ');
      out += "F,";
      out += name;
      out += ",";
      out += platform::ToCp932(f.address);
      out += "\r\n";
    }
  }
  return out;
}

// A null opener restores the default instead of leaving none.
void SetMeasFileOpener(MeasFileOpener opener) { Opener() = opener ? std::move(opener) : DefaultOpener(); }

bool OpenFromRegistry(QWidget* parent) {
  std::string path;
  {
    // The manager is destroyed at the end of the block, after its path is copied and before the
    // opener runs.
    frmGroupManager manager(parent);
    platform::ShowModal(manager);
    path = manager.OpenPath;
  }
  // An empty path opens nothing and returns false; the opener's own result is not passed back.
  if (path.empty() || !Opener()) return false;
  Opener()(path);
  return true;
}

void SetBrowseHandler(BrowseHandler handler) { Browser() = std::move(handler); }

bool BrowseRecordFile(QWidget* parent, QString& path) {
  QString title = core::UiText(41028);
  QString label = core::UiText(11173);
  const QString pattern = QStringLiteral("S*.FDT");
  // Qt takes the patterns from the parentheses at the end of the label.
  QString filter = label.endsWith(QStringLiteral("(") + pattern + QStringLiteral(")"))
                       ? label
                       : (label.isEmpty() ? QString() : label + QStringLiteral(" ")) + QStringLiteral("(") + pattern + QStringLiteral(")");
  // A set handler replaces the dialog entirely, and its answer is returned as is.
  if (Browser()) return Browser()(title, filter, path);
  QFileDialog dlg(parent, title, platform::FileDialogFolder(), filter);
  dlg.setFileMode(QFileDialog::ExistingFile);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  path = dlg.selectedFiles().first();
  // The chosen file's folder becomes the starting folder of the next file dialog.
  platform::RememberFileDialogFolder(QFileInfo(path).absolutePath());
  return true;
}

}  // namespace shell
