#pragma once
// Profile (INI) files with the rules of the Windows profile functions:
// section and key names compared without regard to ASCII case, values
// trimmed and stripped of one pair of matching quotes, the first of two equal
// keys wins, values cut to the caller's buffer, writes replace a key in place,
// append a key at the end of its section or a section at the end of the file,
// and create the file. Texts are the file's bytes (CP932).
#include <string>

namespace platform {

// The value of key in section, or `defaultValue` when the file, the section or
// the key is missing. The result is at most bufferSize - 1 bytes (never
// splitting a double-byte character) and ends at its first NUL.
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue, std::size_t bufferSize,
                             const std::string& path);

// Writes key=value into section; true on success. The file is created
// owner-only (it may hold passwords). The old file is replaced by a rename,
// so a failed write leaves it whole.
bool WriteProfileString(const std::string& section, const std::string& key,
                        const std::string& value, const std::string& path);

}  // namespace platform
