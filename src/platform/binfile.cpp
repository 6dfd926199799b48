/*
 * Wraps a stdio stream for reads and writes at byte positions, plus free helpers that read,
 * replace or measure whole files. BinFile keeps a sticky failed_ flag: a failed seek or write sets
 * it, later Write calls keep returning false, and Close reports it together with fclose's result
 * and then resets it so the object can be reopened. ReadShared goes past the stream with pread on
 * its descriptor, leaving the stream position that ReadAt and WriteAt use untouched.
 */
#include "platform/binfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

bool BinFile::Open(const std::string& path, Mode mode) {
  // Closing first lets one object be reopened; the result of closing the previous file is
  // discarded.
  Close();
  const char* m = mode == Read ? "rb" : mode == ReadWrite ? "r+b" : "w+b";
  f_ = std::fopen(path.c_str(), m);
  failed_ = false;
  return f_ != nullptr;
}

bool BinFile::Close() {
  // With no stream, this still reports a WriteAt that was attempted while no file was open.
  if (!f_) return !failed_;
  bool ok = std::fclose(f_) == 0 && !failed_;
  f_ = nullptr;
  failed_ = false;
  return ok;
}

std::int64_t BinFile::Size() const {
  if (!f_) return -1;
  struct stat st {};
  if (::fstat(fileno(f_), &st) != 0) return -1;
  return st.st_size;
}

bool BinFile::ReadAt(std::int64_t pos, void* buf, std::size_t n) {
  return ReadSomeAt(pos, buf, n) == n;
}

std::size_t BinFile::ReadSomeAt(std::int64_t pos, void* buf, std::size_t n) {
  if (!f_ || pos < 0) return 0;
  if (::fseeko(f_, pos, SEEK_SET) != 0) return 0;
  return std::fread(buf, 1, n, f_);
}

bool BinFile::ReadShared(std::int64_t pos, void* buf, std::size_t n) const {
  if (!f_ || pos < 0) return false;
  const int fd = fileno(f_);
  char* p = static_cast<char*>(buf);
  while (n > 0) {
    // pread may return fewer bytes than asked, so the loop resumes where it stopped; 0 (end of
    // file) fails the whole read.
    const ssize_t r = ::pread(fd, p, n, pos);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    pos += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

bool BinFile::WriteAt(std::int64_t pos, const void* buf, std::size_t n) {
  // Sets failed_ to true and returns false in one expression.
  if (!f_ || ::fseeko(f_, pos, SEEK_SET) != 0) return !(failed_ = true);
  return Write(buf, n);
}

bool BinFile::Write(const void* buf, std::size_t n) {
  if (!f_) return false;
  if (std::fwrite(buf, 1, n, f_) != n) failed_ = true;
  return !failed_;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  // O_NONBLOCK keeps open from hanging on a FIFO; the S_ISREG check then refuses anything but a
  // regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  std::string all;
  char buf[65536];
  while (ok) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;  // an I/O error: not the whole file
    if (n <= 0) break;
    all.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // On failure out is left as it was.
  if (ok) out = std::move(all);
  return ok;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, unsigned newFileMode) {
  std::string tmp = path + ".tmp~";
  // The temporary file is made owner-only and given the old file's
  // permissions at the end, so that a file that holds secrets is never
  // readable by others, not even for a moment.
  struct stat old {};
  // Whether an old file exists decides the mode of the temporary file and whether its permissions
  // are copied at the end.
  const bool replaces = ::stat(path.c_str(), &old) == 0;
  {
    // Whatever sits at the temporary name (a leftover, or a link to another
    // file) is removed, never written through.
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            replaces ? 0600 : static_cast<mode_t>(newFileMode & 0777));
    if (fd < 0) return false;
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
      ::close(fd);
      std::remove(tmp.c_str());
      return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    // fsync before the rename, so the new contents are on disk before the name points at them.
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  // Permissions are set only after writing, so the temporary file stays owner-only while it holds
  // the data.
  if (replaces) ::chmod(tmp.c_str(), old.st_mode & 07777);
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

std::int64_t FileLength(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return st.st_size;
}

}  // namespace platform
