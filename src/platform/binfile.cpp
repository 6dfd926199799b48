#include "platform/binfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

bool BinFile::Open(const std::string& path, Mode mode) {
  Close();
  const char* m = mode == Read ? "rb" : mode == ReadWrite ? "r+b" : "w+b";
  f_ = std::fopen(path.c_str(), m);
  failed_ = false;
  return f_ != nullptr;
}

bool BinFile::Close() {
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

bool BinFile::WriteAt(std::int64_t pos, const void* buf, std::size_t n) {
  if (!f_ || ::fseeko(f_, pos, SEEK_SET) != 0) return !(failed_ = true);
  return Write(buf, n);
}

bool BinFile::Write(const void* buf, std::size_t n) {
  if (!f_) return false;
  if (std::fwrite(buf, 1, n, f_) != n) failed_ = true;
  return !failed_;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::stringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return !f.bad();
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
  std::string tmp = path + ".tmp~";
  {
    // Whatever sits at the temporary name (a leftover, or a link to another
    // file) is removed, never written through.
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
      ::close(fd);
      std::remove(tmp.c_str());
      return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) ::chmod(tmp.c_str(), st.st_mode & 07777);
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
