#pragma once
// The settings file "ZADIVUROD.INI" in the program folder.
#include <string>

namespace core {

// Path of the settings file.
std::string IniPath();

// The value of key in section of the file at path; "ERROR" when the file, the
// section or the key is missing; at most 254 bytes.
std::string GetIniString(const std::string& key, const std::string& section, const std::string& path);

// Writes one key at once, creating file, section and key as needed.
bool FuncIniWrite(const std::string& value, const std::string& key, const std::string& section,
                  const std::string& path);

}  // namespace core
