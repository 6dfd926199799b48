#include "shell/oplog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "core/texts.h"
#include "platform/appdir.h"
#include "platform/binfile.h"
#include "platform/clock.h"
#include "platform/codepage.h"

namespace shell {

std::string LogTimeText(std::int64_t seconds) {
  std::string s = core::GeneralDateText(seconds);
  if (s.size() > 20) s.resize(20);
  return s;
}

namespace {

// Appends the line whole or not at all: a short write (a full disk) is cut
// back off, so that the next line does not glue onto half of this one.
bool AppendWhole(const std::string& path, const std::string& line) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  const off_t before = st.st_size;
  std::size_t done = 0;
  bool ok = true;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (!ok && done > 0) ::ftruncate(fd, before);
  return ::close(fd) == 0 && ok;
}

}  // namespace

bool subWriteLog(const QString& text) {
  const std::string path = platform::AppFile("LogMsg.txt");
  const std::string line = LogTimeText(platform::NowSeconds()) + " " + platform::ToCp932(text) + "\r\n";

  std::string old;
  if (platform::FileLength(path) >= 0 && !platform::ReadWholeFile(path, old)) return false;
  // The line number a stream opened for appending would stand on.
  const std::int64_t lineNo = std::count(old.begin(), old.end(), '\n') + 1;

  if (lineNo <= kLogMaxLines) return AppendWhole(path, line);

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
