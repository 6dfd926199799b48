/*
 * Builds the work-file name and implements the file writer and reader. Create removes any entry at
 * the path and makes the file anew; Append gathers bytes in a buffer allocated on first use and
 * hands them to WriteAll when full; Close flushes and reports any failure since Create, while
 * Abandon drops buffered bytes. Reader reads exact byte runs with pread.
 */
#include "core/oplfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/workfiles.h"
#include "platform/appdir.h"

namespace core {

// With slot 3 and level 2 this gives AppPath() + "/Operation_3_COM_2.OPL" when com is set,
// "/Operation_3_2.OPL" otherwise.
std::string OplFileName(int slot, int level, bool com) {
  return platform::AppPath() + "/Operation_" + std::to_string(slot) + (com ? "_COM_" : "_") +
         std::to_string(level) + ".OPL";
}

namespace opl {

bool Writer::Create(const std::string& path, std::size_t bufferBytes) {
  Abandon();
  path_ = path;
  failed_ = false;
  created_ = false;
  // ENOENT only means there was nothing to remove.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return false;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd_ < 0) return false;
  created_ = true;
  buf_.reset();
  cap_ = bufferBytes;
  used_ = 0;
  return true;
}

bool Writer::WriteAll(const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd_, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

bool Writer::Flush() {
  if (used_ == 0) return true;
  bool ok = WriteAll(buf_.get(), used_);
  used_ = 0;
  if (!ok) failed_ = true;
  return ok;
}

bool Writer::Append(const void* data, std::size_t n) {
  if (fd_ < 0 || failed_) return false;
  const char* p = static_cast<const char*>(data);
  // Example with cap_ 4096: used_ 4000 and n 200 flushes the 4000 bytes, then copies the 200 to
  // the buffer's start. With cap_ 0 every non-empty append goes straight to WriteAll.
  if (used_ + n <= cap_) {
    if (!buf_) buf_ = std::make_unique_for_overwrite<char[]>(cap_);
    std::memcpy(buf_.get() + used_, p, n);
    used_ += n;
    return true;
  }
  if (!Flush()) return false;
  if (n >= cap_) {
    if (!WriteAll(p, n)) return !(failed_ = true);
    return true;
  }
  if (!buf_) buf_ = std::make_unique_for_overwrite<char[]>(cap_);
  std::memcpy(buf_.get(), p, n);
  used_ = n;
  return true;
}

bool Writer::Close() {
  if (fd_ < 0) return !failed_;
  bool ok = Flush();
  // The descriptor is closed even after a failed flush.
  ok = ::close(fd_) == 0 && ok && !failed_;
  fd_ = -1;
  buf_.reset();
  return ok;
}

void Writer::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  used_ = 0;
  buf_.reset();
}

Reader::Reader(const std::string& path) { fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

Reader::~Reader() {
  if (fd_ >= 0) ::close(fd_);
}

bool Reader::ReadAt(std::int64_t offset, void* buf, std::size_t n) {
  if (fd_ < 0 || offset < 0) return false;
  char* p = static_cast<char*>(buf);
  while (n > 0) {
    ssize_t r = ::pread(fd_, p, n, offset);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // End of file before n bytes counts as failure.
    if (r == 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
    offset += r;
  }
  return true;
}

}  // namespace opl
}  // namespace core
