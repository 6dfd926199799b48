#pragma once
// Small file helpers shared by the work-file writer and readers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace core::opl {

// A work file created by the build itself: any entry of the name is removed
// first (a link is removed, never followed), then the file is made new with
// O_EXCL, so nothing is ever written through a name that is not ours.
class Writer {
 public:
  Writer() = default;
  ~Writer() { Abandon(); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Appends are gathered in a buffer of bufferBytes (made at the first
  // append), or written straight away when it is 0.
  bool Create(const std::string& path, std::size_t bufferBytes);
  bool Append(const void* data, std::size_t n);
  // Flushes and closes; false when anything failed since Create.
  bool Close();
  // Closes without caring about the outcome.
  void Abandon();
  bool created() const { return created_; }
  const std::string& path() const { return path_; }

 private:
  bool Flush();
  bool WriteAll(const char* p, std::size_t n);
  int fd_ = -1;
  bool failed_ = false;
  bool created_ = false;
  std::string path_;
  std::unique_ptr<char[]> buf_;
  std::size_t cap_ = 0;
  std::size_t used_ = 0;
};

// A work file opened for reading one or a few runs of points.
class Reader {
 public:
  explicit Reader(const std::string& path);
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  bool ok() const { return fd_ >= 0; }
  // Exactly n bytes at offset; false on a short read.
  bool ReadAt(std::int64_t offset, void* buf, std::size_t n);

 private:
  int fd_ = -1;
};

}  // namespace core::opl
