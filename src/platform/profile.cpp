/*
 * Reads and writes INI files as a list of lines without their line ends. The file's line end and
 * whether it ends with one are remembered. GetProfileString walks the lines, switching in and out
 * of sections on header lines, and returns the first matching key's value cut to the buffer.
 * WriteProfileString finds the first matching section and key. It then replaces the key line,
 * inserts after the section's last non-blank line, or appends a new section. Finally it rebuilds
 * the text in the same line-end style and writes it atomically, owner-only.
 */
#include "platform/profile.h"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "platform/binfile.h"
#include "platform/codepage.h"

namespace platform {
namespace {

// Only spaces, tabs and carriage returns are stripped.
std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Only the bytes a to z are folded to upper case; every other byte must match exactly.
bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

struct Lines {
  std::vector<std::string> lines;  // without line ends
  std::string eol = "\r\n";
  bool finalEol = true;
};

// The line end is taken from the first '\n' and stays "\r\n" when there is none. A final '\n' adds
// no empty last line, for example "a\r\nb" gives {"a","b"}, "\r\n" and finalEol false.
void ParseLines(const std::string& all, Lines& out) {
  std::size_t first = all.find('\n');
  if (first != std::string::npos) out.eol = (first > 0 && all[first - 1] == '\r') ? "\r\n" : "\n";
  out.finalEol = all.empty() || all.back() == '\n';
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t nl = all.find('\n', start);
    std::string line = all.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.lines.push_back(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
}

bool ReadLines(const std::string& path, Lines& out) {
  std::string all;
  if (!ReadWholeFile(path, all)) return false;
  ParseLines(all, out);
  return true;
}

// The section name of a "[name]" line, or false.
bool SectionName(const std::string& line, std::string& name) {
  // Text after the first ']' is ignored, and "[]" gives an empty name.
  std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  std::size_t close = t.find(']');
  if (close == std::string::npos) return false;
  name = Trim(t.substr(1, close - 1));
  return true;
}

// Key and value of a "key=value" line.
bool KeyValue(const std::string& line, std::string& key, std::string& value) {
  // Only the first '=' splits, so a value may hold '='; lines without '=' (comments, stray text)
  // are skipped.
  std::size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  key = Trim(line.substr(0, eq));
  value = Trim(line.substr(eq + 1));
  return true;
}

}  // namespace

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue, std::size_t bufferSize,
                             const std::string& path) {
  // The cut happens at the first NUL, then to bufferSize - 1 bytes: with bufferSize 4, "abcdef"
  // gives at most "abc". A bufferSize of 0 always gives "".
  auto cut = [&](std::string v) {
    std::size_t nul = v.find('\0');
    if (nul != std::string::npos) v.resize(nul);
    return bufferSize == 0 ? std::string() : CutBytes(v, bufferSize - 1);
  };
  Lines f;
  if (!ReadLines(path, f)) return cut(defaultValue);
  bool inSection = false;
  for (const std::string& line : f.lines) {
    std::string name;
    if (SectionName(line, name)) {
      // Each header with the section's name reopens it, so a later repeated section is searched
      // too; the first key found wins.
      inSection = EqualNoCase(name, section);
      continue;
    }
    if (!inSection) continue;
    std::string k, v;
    if (!KeyValue(line, k, v) || !EqualNoCase(k, key)) continue;
    // One pair of quotes is removed only when both ends hold the same quote: 'x' gives x, but "x'
    // is kept as it is.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
      v = v.substr(1, v.size() - 2);
    return cut(v);
  }
  return cut(defaultValue);
}

bool WriteProfileString(const std::string& section, const std::string& key,
                        const std::string& value, const std::string& path) {
  // Only a file that is not there starts empty: one that is there but cannot
  // be read whole (no permission, a folder, an I/O error) would be replaced
  // by a file of one key, so the write fails and changes nothing.
  Lines f;
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  // Any stat failure other than a missing file stops the write.
  if (!exists && errno != ENOENT) return false;
  if (exists && !ReadLines(path, f)) return false;
  std::string newLine = key + "=" + value;

  // lastContent starts at the header, so a key added to an empty section goes right below it.
  // Blank lines at the section's end stay after the new key.
  int sectionLine = -1, lastContent = -1, keyLine = -1;
  std::string keyAsWritten;
  bool inSection = false;
  for (int i = 0; i < static_cast<int>(f.lines.size()); ++i) {
    std::string name;
    if (SectionName(f.lines[i], name)) {
      // Only the first matching section is edited; repeats of it further down are left as they
      // are.
      if (inSection) break;  // end of the first matching section
      if (EqualNoCase(name, section)) {
        inSection = true;
        sectionLine = lastContent = i;
      }
      continue;
    }
    if (!inSection) continue;
    if (!Trim(f.lines[i]).empty()) lastContent = i;
    std::string k, v;
    // Only the first equal key is replaced; later duplicates stay.
    if (keyLine < 0 && KeyValue(f.lines[i], k, v) && EqualNoCase(k, key)) {
      keyLine = i;
      keyAsWritten = k;
    }
  }
  if (keyLine >= 0) {
    // The whole line is rewritten, so spaces around '=' and quotes in the old value are not kept.
    f.lines[keyLine] = keyAsWritten + "=" + value;  // the key keeps its spelling
  } else if (sectionLine >= 0) {
    // lastContent is the section's last non-blank line, so the new key goes after it.
    f.lines.insert(f.lines.begin() + lastContent + 1, newLine);
  } else {
    // A file without a final line end gets one, so the new header starts on its own line.
    if (!f.lines.empty() && !f.finalEol) f.finalEol = true;
    f.lines.push_back("[" + section + "]");
    f.lines.push_back(newLine);
  }

  std::string text;
  for (std::size_t i = 0; i < f.lines.size(); ++i) {
    text += f.lines[i];
    // A line end follows each line but the last. The last gets one when the file had one or is
    // new, so "a=1" without a newline becomes "a=2" without one.
    if (i + 1 < f.lines.size() || f.finalEol || !exists) text += f.eol;
  }

  return WriteFileAtomically(path, text, 0600);
}

}  // namespace platform
