#include "shell/oplog.h"

#include <algorithm>
#include <cstdio>

#include "platform/appdir.h"
#include "platform/binfile.h"
#include "platform/clock.h"
#include "platform/codepage.h"

namespace shell {

std::string LogTimeText(std::int64_t seconds) {
  platform::DateParts p = platform::PartsFromSeconds(seconds);
  char buf[40];
  if (p.hour == 0 && p.minute == 0 && p.second == 0)
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", p.year, p.month, p.day);
  else
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
  std::string s(buf);
  if (s.size() > 20) s.resize(20);
  return s;
}

bool subWriteLog(const QString& text) {
  const std::string path = platform::AppFile("LogMsg.txt");
  const std::string line = LogTimeText(platform::NowSeconds()) + " " + platform::ToCp932(text) + "\r\n";

  std::string old;
  if (platform::FileLength(path) >= 0 && !platform::ReadWholeFile(path, old)) return false;
  // The line number a stream opened for appending would stand on.
  const std::int64_t lineNo = std::count(old.begin(), old.end(), '\n') + 1;

  if (lineNo <= kLogMaxLines) {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return false;
    bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    return std::fclose(f) == 0 && ok;
  }

  // Drop the oldest lines so that 10000 remain with the new one, and replace
  // the file whole so that a failed write never leaves half a log.
  std::int64_t drop = lineNo - kLogMaxLines;
  std::size_t pos = 0;
  for (std::int64_t n = 0; n < drop; ++n) {
    std::size_t nl = old.find('\n', pos);
    if (nl == std::string::npos) { pos = old.size(); break; }
    pos = nl + 1;
  }
  return platform::WriteFileAtomically(path, old.substr(pos) + line);
}

}  // namespace shell
