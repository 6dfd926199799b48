#pragma once
// The file registry: record files kept under names of the user's own in
// management groups, in "ViewerFile.txt" in the program folder.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;
namespace platform { class FlexGrid; }

namespace shell {

// What the registration dialog enters: 1 new group, 2 change group, 3 new
// file, 4 change file. Set by the button that shows the dialog.
inline std::uint8_t FileAddMode = 0;

constexpr int kMaxGroups = 30;
constexpr int kMaxFilesPerGroup = 400;
constexpr int kNameFieldChars = 64;   // name field of an "F" line
constexpr int kMaxNameChars = 64;     // entered group and display names
constexpr int kMaxAddressChars = 127; // entered addresses

struct Registration {
  QString key;  // six digits: group "000", index in the group "000"
  QString name;
  QString address;
};

struct ViewerFileContents {
  std::vector<QString> groups;        // in display order; group n is groups[n-1]
  std::vector<Registration> files;    // ordered by key
  // False when the file held lines this reader could not keep (bytes that are
  // not CP932, a file line before any group, more than 999 groups or files);
  // such a file must not be rewritten from what was read.
  bool complete = true;
};

std::string ViewerFilePath();

// True when an entered text can be kept in the file as it stands: no control
// character (a TAB or a line end would split its line or row) and nothing
// that CP932 cannot hold (it would be saved as "?").
bool IsStorableEntry(const QString& text);

// The two-column list of both managers: number, then the given name header.
void SetUpRegistryList(platform::FlexGrid& grid, const QString& nameHeader);

// Key of file `index` (from 0) of group `group`.
QString RegistrationKey(int group, int index);
int KeyGroup(const QString& key);  // first three digits
int KeyIndex(const QString& key);  // last three digits

// The file's lines: "V", "G" and "F" lines decided by their first character;
// positions are counted in characters of the decoded line.
ViewerFileContents ParseViewerFile(std::string_view bytes);
// The whole file as written on closing, CP932 with CR LF.
std::string FormatViewerFile(const std::vector<QString>& groups, const std::vector<Registration>& files);

// The registry way of the open command: shows the group manager modally and,
// when a registered file was picked there, hands its address to the
// measurement-file loader once the registry windows have closed. True when
// the loader was called.
bool OpenFromRegistry(QWidget* parent = nullptr);

// The loader that OpenFromRegistry calls (returns 1 when it refused the file,
// 0 when a loader ran): core::FuncMeasFileOpen unless another is installed;
// an empty one puts that back. Tests install a fake.
using MeasFileOpener = std::function<int(const std::string& path)>;
void SetMeasFileOpener(MeasFileOpener opener);

// The open dialog for a record file's address: title 41028, files "S*.FDT",
// the chosen file must exist. False when cancelled; `path` then unchanged.
bool BrowseRecordFile(QWidget* parent, QString& path);
// Tests answer the dialog: receive title and filter, return false for cancel.
using BrowseHandler = std::function<bool(const QString& title, const QString& filter, QString& path)>;
void SetBrowseHandler(BrowseHandler handler);

}  // namespace shell
