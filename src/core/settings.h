#pragma once
// The settings file "ZADIVUROD.INI" in the program folder. It holds FTP
// passwords: it is kept owner-only and no value read from it is ever logged.
#include <string>

namespace core {

// Path of the settings file: the program folder + "/ZADIVUROD.INI".
std::string IniPath();

// The value of key in section of the file at path; "ERROR" when the file, the
// section or the key is missing; at most 254 bytes. Never creates the file.
std::string GetIniString(const std::string& key, const std::string& section, const std::string& path);

// Writes one key at once, creating file, section and key as needed; other
// lines stay as they are. False when the write failed (the file is then
// unchanged) or when a text would break the file's line structure (a line
// break or NUL anywhere, an empty key or section, "=" in the key, "]" in the
// section).
bool FuncIniWrite(const std::string& value, const std::string& key, const std::string& section,
                  const std::string& path);

}  // namespace core
