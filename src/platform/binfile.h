#pragma once
// A file held open for one operation (RAII), read and written at byte
// positions counted from 0. Errors are reported by return values.
#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

class BinFile {
 public:
  enum Mode { Read, ReadWrite, Create };  // Create truncates or makes the file
  BinFile() = default;
  BinFile(const std::string& path, Mode mode) { Open(path, mode); }
  ~BinFile() { Close(); }
  BinFile(const BinFile&) = delete;
  BinFile& operator=(const BinFile&) = delete;
  BinFile(BinFile&& o) noexcept : f_(o.f_) { o.f_ = nullptr; }

  bool Open(const std::string& path, Mode mode);
  bool IsOpen() const { return f_ != nullptr; }
  // False when a write or a flush failed.
  bool Close();

  std::int64_t Size() const;
  // Reads exactly n bytes at pos; false on a short read.
  bool ReadAt(std::int64_t pos, void* buf, std::size_t n);
  // Reads up to n bytes at pos; the number read.
  std::size_t ReadSomeAt(std::int64_t pos, void* buf, std::size_t n);
  // Reads exactly n bytes at pos past the stream: its position and buffer
  // are neither used nor moved, so several threads may read at once.
  bool ReadShared(std::int64_t pos, void* buf, std::size_t n) const;
  bool WriteAt(std::int64_t pos, const void* buf, std::size_t n);
  // Appends at the current end of what was written.
  bool Write(const void* buf, std::size_t n);
  std::FILE* handle() { return f_; }

 private:
  std::FILE* f_ = nullptr;
  bool failed_ = false;
};

// The whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out);

// Writes bytes to a temporary file in the same folder, then renames it over
// path, so a failed write keeps the old file. The file keeps the permissions
// of the one it replaces; a new file gets newFileMode (less the umask).
bool WriteFileAtomically(const std::string& path, const std::string& bytes, unsigned newFileMode = 0666);

// Length of a file in bytes, -1 when it does not exist.
std::int64_t FileLength(const std::string& path);

}  // namespace platform
