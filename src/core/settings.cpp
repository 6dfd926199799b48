#include "core/settings.h"

#include <sys/stat.h>

#include "platform/appdir.h"
#include "platform/profile.h"

namespace core {
namespace {

constexpr std::size_t kIniBuffer = 255;

bool HasLineBreak(const std::string& s) { return s.find_first_of(std::string("\r\n\0", 3)) != std::string::npos; }

// A file written by an older copy or by hand may be readable by others; the
// passwords it holds must not stay so. Tightened before the write so that the
// replacement file is created owner-only as well.
void MakeOwnerOnly(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if ((st.st_mode & 077) != 0) ::chmod(path.c_str(), st.st_mode & 0700);
}

}  // namespace

std::string IniPath() { return platform::AppFile("ZADIVUROD.INI"); }

std::string GetIniString(const std::string& key, const std::string& section, const std::string& path) {
  return platform::GetProfileString(section, key, "ERROR", kIniBuffer, path);
}

bool FuncIniWrite(const std::string& value, const std::string& key, const std::string& section,
                  const std::string& path) {
  // A line break in a value (a user name typed by the user) would add keys of
  // its own choosing, such as turning the scheduled retrieval on.
  if (HasLineBreak(value) || HasLineBreak(key) || HasLineBreak(section)) return false;
  if (key.empty() || section.empty()) return false;
  if (key.find('=') != std::string::npos || section.find(']') != std::string::npos) return false;
  MakeOwnerOnly(path);
  return platform::WriteProfileString(section, key, value, path);
}

}  // namespace core
