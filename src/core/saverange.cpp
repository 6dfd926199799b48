/*
 * Copies the view window's part of the current slot's measurement file, or of its event file, to a
 * new file. FuncMeasRangeSave finds the record range by arithmetic on the sample period.
 * FuncAlarmRangeSave instead scans the event times. Both copy through CopyRange into a TempTarget,
 * which writes under a temporary name in the target's folder. Commit then puts that file in place;
 * otherwise the destructor deletes it. RefusedTarget keeps either source file from being chosen as
 * the target.
 */
#include "core/saverange.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/eventfile.h"
#include "core/measfile.h"
#include "core/state.h"
#include "platform/binfile.h"

namespace core {
namespace {

// Upper bound in bytes of each read, which also bounds the buffer unless the header is larger.
constexpr std::int64_t kCopyBlock = 1'000'000;

// Folds only ASCII a..z; every other byte, CP932 ones included, must match exactly.
bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
           return up(x) == up(y);
         });
}

// A new file written under a temporary name in the target's folder.
class TempTarget {
 public:
  // mkstemp replaces the six X characters, creates the file exclusively and opens it. On failure
  // path_ stays empty and ok() is false.
  explicit TempTarget(const std::string& target) {
    std::string pattern = FolderPart(target) + "." + FileNamePart(target) + ".XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = ::mkstemp(buf.data());
    if (fd < 0) return;
    path_ = buf.data();
    f_ = ::fdopen(fd, "wb");
    if (!f_) ::close(fd);
  }
  // Without a completed Commit the temporary file is removed. After a successful link it is
  // removed as well, leaving only the target name.
  ~TempTarget() {
    if (f_) std::fclose(f_);
    if (!path_.empty()) std::remove(path_.c_str());
  }
  bool ok() const { return f_ != nullptr && !failed_; }
  void Write(const void* p, std::size_t n) {
    if (f_ && std::fwrite(p, 1, n, f_) != n) failed_ = true;
  }
  // Puts the finished file in place; replace false keeps an existing target.
  bool Commit(const std::string& target, bool replace) {
    if (!f_) return false;
    // The data is flushed to disk before the name appears, so a complete-looking target is
    // complete.
    bool good = !failed_ && std::fflush(f_) == 0 && ::fsync(::fileno(f_)) == 0;
    good = std::fclose(f_) == 0 && good;
    f_ = nullptr;
    if (!good) return false;
    ::chmod(path_.c_str(), 0644);
    if (!replace) {
      // A hard link fails when the target exists, so nothing is overwritten.
      if (::link(path_.c_str(), target.c_str()) == 0) return true;
      if (errno == EEXIST) return false;
      // File systems without links: check, then rename.
      std::error_code ec;
      // An error while checking also refuses, so an unknown target is never overwritten.
      if (std::filesystem::exists(target, ec) || ec) return false;
    }
    if (std::rename(path_.c_str(), target.c_str()) != 0) return false;
    path_.clear();
    return true;
  }

 private:
  std::string path_;
  std::FILE* f_ = nullptr;
  bool failed_ = false;
};

bool CopyRange(platform::BinFile& src, std::int64_t headerBytes, std::int64_t pos, std::int64_t bytes,
               TempTarget& out) {
  // The buffer is sized from the larger of header and range, up to kCopyBlock. A larger header
  // then grows it: a 3,000,000-byte header is read in one piece.
  std::vector<char> buf(static_cast<std::size_t>(std::min<std::int64_t>(kCopyBlock, std::max(headerBytes, bytes))));
  if (headerBytes > 0) {
    buf.resize(static_cast<std::size_t>(std::max<std::int64_t>(headerBytes, static_cast<std::int64_t>(buf.size()))));
    if (!src.ReadAt(0, buf.data(), static_cast<std::size_t>(headerBytes))) return false;
    out.Write(buf.data(), static_cast<std::size_t>(headerBytes));
  }
  // Write failures are latched in out and reported once by out.ok() at the end.
  for (std::int64_t left = bytes; left > 0;) {
    const std::size_t n = static_cast<std::size_t>(std::min(left, kCopyBlock));
    if (buf.size() < n) buf.resize(n);
    if (!src.ReadAt(pos, buf.data(), n)) return false;
    out.Write(buf.data(), n);
    pos += static_cast<std::int64_t>(n);
    left -= static_cast<std::int64_t>(n);
  }
  return out.ok();
}

// Refuses an empty name, a name with no file part, and the slot's measurement or event file.
bool RefusedTarget(const std::string& newName) {
  const FileRec& f = CurFile();
  const EventListRec& ev = CurEvents();
  if (newName.empty() || FileNamePart(newName).empty()) return true;
  if (SameFileName(newName, f.FilePath)) return true;
  return !ev.AFilePath.empty() && SameFileName(newName, ev.AFilePath);
}

// The end is cut to LastTime; the start is taken as it is.
void RangeEnds(std::int64_t& s, std::int64_t& e) {
  const FileRec& f = CurFile();
  const DisplayRec& d = CurDisplay();
  s = d.ViewStart;
  e = d.ViewEnd > f.LastTime ? f.LastTime : d.ViewEnd;
}

}  // namespace

// Filesystem identity is tried first, which covers links and other spellings of an existing file.
// Otherwise the names must match without case, and the folders must be the same after
// canonicalizing. An empty folder means the current one.
bool SameFileName(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::equivalent(a, b, ec) && !ec) return true;
  if (!EqualNoCase(FileNamePart(a), FileNamePart(b))) return false;
  auto dir = [](const std::string& p) {
    std::string folder = FolderPart(p);
    std::error_code e2;
    fs::path d = fs::weakly_canonical(folder.empty() ? fs::path(".") : fs::path(folder), e2);
    return e2 ? fs::path(folder) : d;
  };
  const fs::path da = dir(a), db = dir(b);
  std::error_code e3;
  return da == db || (fs::equivalent(da, db, e3) && !e3);
}

std::int16_t FuncMeasRangeSave(const std::string& newName) {
  const FileRec& f = CurFile();
  const std::int64_t period = SamplePeriod[CurFileNo];
  if (RefusedTarget(newName) || period <= 0 || f.RecSize <= 0 || f.RecCount < 1) return 1;
  std::int64_t s, e;
  RangeEnds(s, e);
  // Example: FirstTime 1000, period 10, window 1050..1100 gives first = 5 and n = 6. n is then cut
  // to the records left after first.
  const std::int64_t first = (s - f.FirstTime) / period;
  std::int64_t n = (e - s) / period + 1;
  if (first < 0 || first >= f.RecCount || e < s) return 1;
  n = std::min<std::int64_t>(n, f.RecCount - first);
  const std::int64_t bytes = std::int64_t{f.RecSize} * n;
  // The header is the first DataStart bytes; the records follow it.
  const std::int64_t pos = std::int64_t{f.RecSize} * first + f.DataStart;

  platform::BinFile src(f.FilePath, platform::BinFile::Read);
  if (!src.IsOpen()) return 1;
  TempTarget out(newName);
  if (!out.ok() || !CopyRange(src, f.DataStart, pos, bytes, out)) return 1;
  return out.Commit(newName, false) ? 0 : 1;
}

std::int16_t FuncAlarmRangeSave(const std::string& newName) {
  const FileRec& f = CurFile();
  const EventListRec& ev = CurEvents();
  if (ev.AFilePath.empty() || RefusedTarget(newName)) return 1;
  const bool binary = f.RecFormat == kRecFormatBinary;
  const std::int64_t hdr = binary ? kEvHdrBin : kEvHdrText;
  const std::int64_t rec = binary ? kEvRecBin : kEvLineText;
  std::int64_t s, e;
  RangeEnds(s, e);

  platform::BinFile src(ev.AFilePath, platform::BinFile::Read);
  if (!src.IsOpen()) return 1;
  const std::int64_t length = src.Size();
  // A file shorter than its header fails; a partial last event is ignored by the division below.
  if (length < hdr) return 1;
  // The events are in time order, so those of the range are one run after
  // all earlier ones; counted from the file, whatever the slot kept of it.
  const std::int64_t records = (length - hdr) / rec;
  std::int64_t before = 0, inside = 0;
  std::vector<char> buf;
  bool ended = false;
  // Reads 8192 events at a time and stops at the first one after the range.
  for (std::int64_t done = 0; done < records && !ended;) {
    const std::int64_t k = std::min<std::int64_t>(8192, records - done);
    buf.resize(static_cast<std::size_t>(k * rec));
    if (!src.ReadAt(hdr + done * rec, buf.data(), buf.size())) return 1;
    for (std::int64_t i = 0; i < k; ++i) {
      const char* r = buf.data() + i * rec;
      std::int64_t t;
      if (binary) {
        const auto* u = reinterpret_cast<const unsigned char*>(r);
        // A binary event starts with its time as a little-endian signed 32-bit number.
        t = static_cast<std::int32_t>(static_cast<std::uint32_t>(u[0]) | static_cast<std::uint32_t>(u[1]) << 8 |
                                      static_cast<std::uint32_t>(u[2]) << 16 | static_cast<std::uint32_t>(u[3]) << 24);
      } else {
        // The first 19 characters of a text line are its time; a time that does not convert fails
        // the whole save.
        auto secs = SecondsFromRecordTime(std::string_view(r, 19));
        if (!secs) return 1;
        t = *secs;
      }
      if (t < s) {
        ++before;
      } else if (t <= e) {
        ++inside;
      } else {
        ended = true;
        break;
      }
    }
    done += k;
  }
  TempTarget out(newName);
  // Copies the header, then the inside events that follow the before ones: before = 3 and inside =
  // 2 copy events 4 and 5.
  if (!out.ok() || !CopyRange(src, hdr, hdr + before * rec, inside * rec, out)) return 1;
  return out.Commit(newName, true) ? 0 : 1;
}

}  // namespace core
