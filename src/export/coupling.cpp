/*
 * Gathers the layout, channels and time span of each chosen recorder file into CouplingList,
 * checks that every file matches the first one, and joins them into an "SC" output and, when any
 * event file was found, an "AC" output. subGetCouplingFileInfo has to run first, because
 * FuncCheckCouplingFiles and subJoinFiles read only the shared CouplingList, CouplingEventFlag and
 * GapRecord. The join takes the file order from JoinOrder. It copies the first chosen file's
 * header, then each file's whole records through JoinBinary or JoinText, chosen by that first
 * file's kind. Overlaps are cut where the next file begins, and gaps are filled with one filler
 * record per sampling period. Each output is written under a temporary name by JoinOutput and
 * renamed over the final name only when it is complete.
 */
#include "export/coupling.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/uitext.h"
#include "export/csvfile.h"
#include "platform/binfile.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/vbnum.h"

namespace exports {
namespace {

// The four bytes are read least significant first and sign-extended through int32, so bytes FF FF
// FF FF give -1, not 4294967295.
std::int64_t Le32(const unsigned char* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// Only the first 19 characters are parsed, which is the width TimeText writes. Shorter text gives
// nullopt without calling the parser.
std::optional<std::int64_t> TimeOfText(std::string_view t) {
  if (t.size() < 19) return std::nullopt;
  return platform::ParseDateTime(std::string(t.substr(0, 19)));
}

// Zero-padded fields come out 19 characters long for a four-digit year, so the result reads back
// through TimeOfText.
std::string TimeText(std::int64_t seconds) {
  const platform::DateParts p = platform::PartsFromSeconds(seconds);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                p.second);
  return buf;
}

// The name's length is cut off the end of the path, so the folder keeps its trailing slash:
// "/d/XY1234.FDT" with name "XY1234.FDT" gives "/d/".
std::string FolderOf(const CouplingRec& r) { return r.FilePath.substr(0, r.FilePath.size() - r.FileName.size()); }

// VB's Like with # (a digit), ? (any character) and * (any run).
bool Like(std::string_view s, std::string_view p) {
  // An empty pattern matches only an empty string.
  if (p.empty()) return s.empty();
  // A star tries every split point, from zero characters up to the whole rest, and backtracks
  // until the remaining pattern matches one of them.
  if (p[0] == '*') {
    for (std::size_t i = 0; i <= s.size(); ++i)
      if (Like(s.substr(i), p.substr(1))) return true;
    return false;
  }
  if (s.empty()) return false;
  // '#' needs an ASCII digit and '?' takes any one character. Any other pattern character must be
  // equal, case included.
  if (p[0] == '#' ? (s[0] < '0' || s[0] > '9') : (p[0] != '?' && p[0] != s[0])) return false;
  return Like(s.substr(1), p.substr(1));
}

// Reads a file line by line through a block buffer (a line ends at LF, a CR
// before it is dropped).
class LineReader {
 public:
  explicit LineReader(const std::string& path) : f_(path, platform::BinFile::Read) {}
  bool IsOpen() const { return f_.IsOpen(); }
  // Returns true for each LF-ended line. At end of file it returns true once more for any
  // unterminated tail, which keeps a trailing CR, and then false.
  bool Next(std::string& line) {
    line.clear();
    for (;;) {
      if (at_ == buf_.size()) {
        // Refills in 64 KiB blocks read at pos_, so the reader keeps its own file offset between
        // calls.
        buf_.resize(1 << 16);
        const std::size_t n = f_.ReadSomeAt(pos_, buf_.data(), buf_.size());
        buf_.resize(n);
        pos_ += static_cast<std::int64_t>(n);
        at_ = 0;
        // End of file with nothing gathered ends the lines. The buffer stays empty, so a later
        // call reads again at the same offset.
        if (n == 0) return !line.empty();
      }
      const char* b = buf_.data() + at_;
      const void* nl = std::memchr(b, '\n', buf_.size() - at_);
      if (!nl) {
        line.append(b, buf_.size() - at_);
        at_ = buf_.size();
        continue;
      }
      const std::size_t n = static_cast<const char*>(nl) - b;
      line.append(b, n);
      // Steps past the LF so that the next call starts on the following line.
      at_ += n + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
  }

 private:
  platform::BinFile f_;
  std::string buf_;
  // Index in buf_ of the next unread byte; equal to buf_.size() when a refill is due.
  std::size_t at_ = 0;
  // File offset where the next block is read.
  std::int64_t pos_ = 0;
};

// The file-creation mask, read without changing it (umask() would change
// it for every thread for a moment).
mode_t ProcessUmask() {
  LineReader r("/proc/self/status");
  std::string line;
  while (r.Next(line))
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  // The usual mask is assumed when the status file or its line cannot be read.
  return 022;
}

// An output written under a private temporary name in its folder and renamed
// over the final name only when whole; removed when it is given up.
class JoinOutput {
 public:
  // The temporary file sits beside the final name, so the rename in Commit stays within one
  // folder.
  explicit JoinOutput(std::string finalPath) : final_(std::move(finalPath)) {
    std::string tmpl = final_ + ".XXXXXX";
    // On failure fd_ stays negative and tmp_ stays empty, so Ok is false and the destructor
    // removes nothing.
    fd_ = ::mkstemp(tmpl.data());
    if (fd_ >= 0) {
      tmp_ = tmpl;
      // mkstemp makes the file its owner's alone; the joined file gets the
      // mode of any new file.
      ::fchmod(fd_, 0666 & ~ProcessUmask());
    }
  }
  // Until Commit clears tmp_ after a successful rename, destruction deletes the partial temporary
  // file.
  ~JoinOutput() {
    if (fd_ >= 0) ::close(fd_);
    if (!tmp_.empty()) ::unlink(tmp_.c_str());
  }
  bool Ok() const { return fd_ >= 0 && !failed_; }
  // Pieces of 64 KiB or more first flush what is pending, so bytes keep their order. Smaller
  // pieces are gathered and written at 1 MiB.
  void Put(const void* p, std::size_t n) {
    // Large blocks go straight out; small pieces gather first.
    if (n >= (1u << 16)) {
      Flush();
      WriteAll(static_cast<const char*>(p), n);
      return;
    }
    buf_.append(static_cast<const char*>(p), n);
    if (buf_.size() >= (1u << 20)) Flush();
  }
  void Put(std::string_view s) { Put(s.data(), s.size()); }
  void Flush() {
    WriteAll(buf_.data(), buf_.size());
    buf_.clear();
  }
  void WriteAll(const char* p, std::size_t left) {
    // Any write that returns zero or less marks the output failed. Every later write is then
    // skipped, and Ok and Commit report false.
    while (left > 0 && !failed_ && fd_ >= 0) {
      const ssize_t n = ::write(fd_, p, left);
      if (n <= 0) {
        failed_ = true;
        break;
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  // The old final file is replaced in one step, never in part; an old one
  // whose name differs only in case is the same file to the user and goes
  // once the new one is in place.
  bool Commit() {
    Flush();
    if (fd_ < 0 || failed_) return false;
    // The data is synced before the close and the rename, so the final name only ever points at
    // complete contents.
    const bool ok = ::fsync(fd_) == 0 && ::close(fd_) == 0;
    // Cleared before the rename so the destructor does not close the descriptor a second time.
    // tmp_ stays set on failure, so the temporary file is still removed.
    fd_ = -1;
    if (!ok || ::rename(tmp_.c_str(), final_.c_str()) != 0) return false;
    tmp_.clear();
    auto nameOf = [](const std::string& p) { return p.substr(p.find_last_of('/') + 1); };
    // Only after the rename, old entries whose names differ from the new one by case alone are
    // deleted: writing "SC1234.FDT" removes an old "sc1234.fdt".
    for (const std::string& old : SameNameAnyCase(final_))
      if (nameOf(old) != nameOf(final_)) ::unlink(old.c_str());
    return true;
  }

 private:
  std::string final_, tmp_;
  int fd_ = -1;
  bool failed_ = false;
  std::string buf_;
};

// Sorts CouplingList indices by FirstTime, then LastTime, with a pairwise swap sort. It then drops
// every file whose span lies strictly inside that of any file earlier in the order, dropped or
// not. For example, A 0..100 and B 10..50 keep only A; B 10..100 would stay, because the end must
// be strictly later too.
std::vector<int> JoinOrder() {
  std::vector<int> order(CouplingList.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  for (std::size_t i = 0; i + 1 < order.size(); ++i)
    for (std::size_t j = i + 1; j < order.size(); ++j) {
      const CouplingRec& a = CouplingList[order[i]];
      const CouplingRec& b = CouplingList[order[j]];
      if (b.FirstTime < a.FirstTime || (b.FirstTime == a.FirstTime && b.LastTime < a.LastTime))
        std::swap(order[i], order[j]);
    }
  std::vector<bool> out(order.size(), false);
  for (std::size_t i = 0; i < order.size(); ++i)
    for (std::size_t j = i + 1; j < order.size(); ++j) {
      const CouplingRec& a = CouplingList[order[i]];
      const CouplingRec& b = CouplingList[order[j]];
      if (a.FirstTime < b.FirstTime && a.LastTime > b.LastTime) out[j] = true;
    }
  std::vector<int> kept;
  for (std::size_t i = 0; i < order.size(); ++i)
    if (!out[i]) kept.push_back(order[i]);
  return kept;
}

// The header comes from CouplingList[0], the first file chosen, which need not be first in time;
// the records follow in the given order.
bool JoinBinary(const std::vector<int>& order, JoinOutput& out) {
  const CouplingRec& first = CouplingList[0];
  {
    platform::BinFile f(first.FilePath, platform::BinFile::Read);
    std::string head(static_cast<std::size_t>(first.HeaderSize), '\0');
    if (!f.IsOpen() || !f.ReadAt(0, head.data(), head.size())) return false;
    out.Put(head);
  }
  std::vector<unsigned char> buf;
  for (std::size_t o = 0; o < order.size(); ++o) {
    const CouplingRec& c = CouplingList[order[o]];
    const CouplingRec* next = o + 1 < order.size() ? &CouplingList[order[o + 1]] : nullptr;
    // An unknown sampling code gives 0 and stops the join. So does a record too short to hold its
    // 4-byte time.
    const std::int64_t period = GetSamplingSeconds(c.SampleCode);
    if (period < 1 || c.RecSize < 4) return false;
    platform::BinFile f(c.FilePath, platform::BinFile::Read);
    if (!f.IsOpen()) return false;
    const std::size_t rs = static_cast<std::size_t>(c.RecSize);
    // About 1 MiB of records per read, at least one record even when a record is larger.
    const std::int64_t chunk = std::max<std::int64_t>(1, (1 << 20) / c.RecSize);
    std::optional<std::int64_t> t;
    bool cut = false;
    for (std::int64_t r0 = 0; r0 < c.RecCount && !cut; r0 += chunk) {
      const std::int64_t m = std::min(chunk, c.RecCount - r0);
      buf.resize(static_cast<std::size_t>(m) * rs);
      if (!f.ReadAt(c.HeaderSize + r0 * c.RecSize, buf.data(), buf.size())) return false;
      std::int64_t keep = m;
      for (std::int64_t i = 0; i < m; ++i) {
        // A record is kept only while its time plus one period does not pass the next file's first
        // time. With period 10 and the next file starting at 115, records at 100 and 110 give 110
        // and 120, so only 100 is kept.
        const std::int64_t ti = Le32(buf.data() + static_cast<std::size_t>(i) * rs) + period;
        t = ti;
        if (next && ti > next->FirstTime) {
          keep = i;
          cut = true;
          break;
        }
      }
      out.Put(buf.data(), static_cast<std::size_t>(keep) * rs);
    }
    // t is the last examined record's time plus one period. After a cut it already exceeds the
    // next start, so no fillers follow. Otherwise a last record at 100 with period 10 and a next
    // start of 140 gets fillers at 110, 120 and 130.
    if (next && t) {
      for (std::int64_t g = *t; g < next->FirstTime; g += period) {
        subMakeGapRecord(c.RecKind, g, c.DiCount);
        out.Put(GapRecord.data(), GapRecord.size());
      }
    }
    if (!out.Ok()) return false;
  }
  return true;
}

// Header lines are copied from the first chosen file up to its first data line, each ended with
// CRLF whatever the source used; that first data line is not copied here.
bool JoinText(const std::vector<int>& order, JoinOutput& out) {
  std::string line;
  {
    LineReader r(CouplingList[0].FilePath);
    if (!r.IsOpen()) return false;
    while (r.Next(line) && !IsDataLine(line)) {
      out.Put(line);
      out.Put("\r\n");
    }
  }
  for (std::size_t o = 0; o < order.size(); ++o) {
    const CouplingRec& c = CouplingList[order[o]];
    // A file with no whole record adds nothing, not even fillers.
    if (c.RecCount < 1) continue;
    const CouplingRec* next = o + 1 < order.size() ? &CouplingList[order[o + 1]] : nullptr;
    const std::int64_t period = GetSamplingSeconds(c.SampleCode);
    if (period < 1) return false;
    LineReader r(c.FilePath);
    if (!r.IsOpen()) return false;
    std::optional<std::int64_t> t;
    std::int64_t copied = 0;
    // Whole records only: a partial line at the end is not one.
    while (copied < c.RecCount && r.Next(line)) {
      if (!IsDataLine(line)) continue;
      const auto lt = TimeOfText(line);
      if (!lt) return false;
      t = *lt + period;
      // Applies the same cut rule as the binary join, on the line's leading time plus one period.
      if (next && *t > next->FirstTime) break;
      out.Put(line);
      out.Put("\r\n");
      ++copied;
    }
    if (next && t) {
      for (std::int64_t g = *t; g < next->FirstTime; g += period) {
        // Fillers are text lines stamped with TimeText at each period step, up to but excluding
        // the next file's first time.
        out.Put(GetGapLineText(c.FileKind, c.RecKind, c.Decimals, TimeText(g)));
        out.Put("\r\n");
      }
    }
    if (!out.Ok()) return false;
  }
  return true;
}

// The event header is copied from the first file in order that has an event file: 104 bytes for
// binary, 102 for text, or fewer when the file is shorter. Every record is then copied except
// those cut by the next file.
bool JoinEvents(const std::vector<int>& order, JoinOutput& out) {
  bool headerDone = false;
  std::vector<unsigned char> rec;
  for (std::size_t o = 0; o < order.size(); ++o) {
    const CouplingRec& c = CouplingList[order[o]];
    if (!c.HasEvent) continue;
    platform::BinFile f(c.EventPath, platform::BinFile::Read);
    if (!f.IsOpen()) return false;
    if (!headerDone) {
      std::string head(c.EventKind == 0 ? 104 : 102, '\0');
      head.resize(f.ReadSomeAt(0, head.data(), head.size()));
      out.Put(head);
      headerDone = true;
    }
    const CouplingRec* next = o + 1 < order.size() ? &CouplingList[order[o + 1]] : nullptr;
    // Only a first event that the next event file really holds cuts: one
    // without records (a recording without alarms) has no first time.
    const bool cutAtNext = next && next->HasEvent && next->EventLength >= 103 && next->EventCount >= 1;
    const bool bin = c.EventKind == 0;
    // Records are 38 bytes after a 104-byte header when binary, and 59 bytes after a 102-byte
    // header otherwise.
    const std::size_t size = bin ? 38 : 59;
    const std::int64_t base = bin ? 104 : 102;
    const std::int64_t chunk = (1 << 20) / static_cast<std::int64_t>(size);
    for (std::int64_t r0 = 0; r0 < c.EventCount; r0 += chunk) {
      const std::int64_t m = std::min(chunk, c.EventCount - r0);
      rec.resize(static_cast<std::size_t>(m) * size);
      if (!f.ReadAt(base + r0 * static_cast<std::int64_t>(size), rec.data(), rec.size())) return false;
      // Runs of kept records go out as one piece.
      std::size_t runStart = 0, at = 0;
      for (; at < rec.size(); at += size) {
        const unsigned char* e = rec.data() + at;
        std::int64_t t;
        if (bin) {
          t = Le32(e);
        } else {
          const auto tt = TimeOfText(std::string_view(reinterpret_cast<const char*>(e), 19));
          if (!tt) return false;
          t = *tt;
        }
        // Each record at or after the next event file's first time is left out by writing the run
        // before it and starting a new run after it. With times 10, 20, 30 and a next start of 25,
        // the run 10..20 is written and 30 is dropped.
        if (cutAtNext && t >= next->EventFirstTime) {
          out.Put(rec.data() + runStart, at - runStart);
          runStart = at + size;
        }
      }
      out.Put(rec.data() + runStart, at - runStart);
    }
    if (!out.Ok()) return false;
  }
  return true;
}

}  // namespace

// Binary, with 2 analog, 1 digital and 4 groups: 108 + 112 + 24 + 104 + 2 = 350. Text, with 2
// analog, 1 digital and 8 groups: 136 + 270 + 44 + 408 = 858.
std::int64_t GetFdtHeaderSize(std::int32_t a, std::int32_t d, std::int32_t kind, std::int32_t g) {
  // A file holds 4 group blocks, or 8 when it has 8 groups, whatever fewer
  // groups it uses.
  const std::int64_t blocks = g == 8 ? 8 : 4;
  if (kind != 0) return 136 + 135LL * a + 44LL * d + 51LL * blocks;
  return 108 + 56LL * a + 24LL * d + 26LL * blocks + 2;
}

// Text takes 20 bytes, plus 8 for each channel whose RecKind is nonzero or 16 otherwise, plus 1:
// RecKind {0,1,0} gives 61. Binary takes 4 time bytes, plus 2 or 4 for each analog channel
// (RecKind minus the last diCount entries), plus 2 if any digital input: RecKind {0,1,0} with
// diCount 1 gives 12.
std::int64_t GetFdtRecordSize(std::int32_t kind, const std::vector<std::int32_t>& recKinds, std::int32_t diCount) {
  if (kind != 0) {
    std::int64_t n = 20;
    for (std::int32_t k : recKinds) n += k != 0 ? 8 : 16;
    return n + 1;
  }
  std::int64_t n = 4;
  const std::size_t analog = recKinds.size() >= static_cast<std::size_t>(std::max(0, diCount))
                                 ? recKinds.size() - static_cast<std::size_t>(std::max(0, diCount))
                                 : 0;
  for (std::size_t i = 0; i < analog; ++i) n += recKinds[i] != 0 ? 2 : 4;
  return n + (diCount >= 1 ? 2 : 0);
}

// Codes 0 to 20 index the table, so code 7 is 60 seconds. Any other code gives 0, which the joins
// treat as a failure.
std::int32_t GetSamplingSeconds(std::int32_t code) {
  static constexpr std::int32_t kSeconds[21] = {1,   2,    3,    5,    10,   20,    30,    60,    120,   180,  300,
                                                600, 1200, 1800, 3600, 7200, 10800, 14400, 21600, 43200, 86400};
  return code >= 0 && code <= 20 ? kSeconds[code] : 0;
}

// A negative count gives an empty string.
std::string GetSpaces(int n) { return std::string(static_cast<std::size_t>(std::max(0, n)), ' '); }

// Always sized by the binary record formula. The time is cut to 32 bits and written least
// significant first, as Le32 reads it back.
void subMakeGapRecord(const std::vector<std::int32_t>& recKinds, std::int64_t time, std::int32_t diCount) {
  GapRecord.assign(static_cast<std::size_t>(GetFdtRecordSize(0, recKinds, diCount)), 0);
  const auto v = static_cast<std::uint32_t>(time);
  for (int b = 0; b < 4; ++b) GapRecord[static_cast<std::size_t>(b)] = static_cast<unsigned char>((v >> (8 * b)) & 0xFF);
}

std::string GetGapLineText(std::int32_t kind, const std::vector<std::int32_t>& recKinds,
                           const std::vector<std::int32_t>& decimals, const std::string& timeText) {
  // A binary file has no filler line.
  if (kind == 0) return std::string();
  std::string line = timeText;
  for (std::size_t i = 0; i < recKinds.size(); ++i) {
    const int d = i < decimals.size() ? decimals[i] : 0;
    // Decimals 1 to 4 give a zero with that many places, comma included in 8 characters; any other
    // value gives a plain 0. A channel with RecKind 0 gets the field twice, matching the 16 bytes
    // the record size counts for it.
    const char* text = d == 1 ? ",    0.0" : d == 2 ? ",   0.00" : d == 3 ? ",  0.000" : d == 4 ? ", 0.0000" : ",      0";
    line += text;
    if (recKinds[i] == 0) line += text;
  }
  return line;
}

// A match begins with four digits and holds a space with a digit just before it and a character
// and a digit just after it, followed later by two more character-and-digit pairs. A header line
// of words fails at the first '#'.
bool IsDataLine(std::string_view line) { return Like(line, "####*?#*?# ?#*?#*?#*"); }

std::string CouplingOutputPath(const CouplingRec& first, const char* prefix) {
  const std::string& n = first.FileName;
  // The core drops the first two and the last four characters of the name: "XY1234.FDT" gives
  // "1234", then "SC1234.FDT" in the same folder. A name of 6 characters or fewer gives an empty
  // core.
  const std::string core = n.size() > 6 ? n.substr(2, n.size() - 6) : std::string();
  return FolderOf(first) + prefix + core + ".FDT";
}

// Paths and names are paired only up to the shorter list. Every failure clears CouplingList, so
// the join cannot run on a partial list.
bool subGetCouplingFileInfo(const std::vector<std::string>& paths, const std::vector<std::string>& names,
                            QString& problem) {
  CouplingList.clear();
  CouplingEventFlag = false;
  auto fail = [&](const std::string& path) {
    problem = core::UiText(19811) + QStringLiteral("\r\n") + QString::fromStdString(path);
    CouplingList.clear();
    return false;
  };
  for (std::size_t i = 0; i < paths.size() && i < names.size(); ++i) {
    CouplingRec c;
    c.FilePath = paths[i];
    c.FileName = names[i];
    platform::BinFile f(c.FilePath, platform::BinFile::Read);
    // A file that went since it was chosen stops the join: joining the
    // rest would pass for the join the user asked for.
    if (!f.IsOpen()) return fail(c.FilePath);
    c.FileLength = f.Size();
    unsigned char h[136];
    if (!f.ReadAt(0, h, 108)) return fail(c.FilePath);
    // A zero at byte 102 marks a binary header. The binary header's counts and codes are single
    // bytes at 103 to 107, and a group byte of 0 stands for 4.
    c.FileKind = h[102] == 0 ? 0 : 1;
    std::int64_t chPos;
    if (c.FileKind == 0) {
      c.AnalogCount = h[103];
      c.SampleCode = h[104];
      c.DiCount = h[106];
      c.GroupCount = h[107] == 0 ? 4 : h[107];
      chPos = 108;
      // Channel blocks follow the 108-byte header: 56 bytes per analog channel, then 24 per
      // digital input.
      std::vector<unsigned char> b(static_cast<std::size_t>(56 * c.AnalogCount + 24 * c.DiCount));
      if (!f.ReadAt(chPos, b.data(), b.size())) return fail(c.FilePath);
      for (int k = 0; k < c.AnalogCount; ++k) {
        const unsigned char* p = b.data() + 56 * k;
        c.ChNo.push_back(p[0]);
        c.RecKind.push_back(p[30]);
        c.Decimals.push_back(p[38]);
      }
      for (int k = 0; k < c.DiCount; ++k) {
        const unsigned char* p = b.data() + 56 * c.AnalogCount + 24 * k;
        c.ChNo.push_back(p[0]);
        c.RecKind.push_back(p[22]);
        c.Decimals.push_back(0);
      }
    } else {
      if (!f.ReadAt(0, h, 136)) return fail(c.FilePath);
      const std::string_view s(reinterpret_cast<const char*>(h), 136);
      // pos is 1-based: num(103) reads the two characters at offsets 102 and 103.
      auto num = [&](int pos) { return platform::TextToInt16(s.substr(static_cast<std::size_t>(pos - 1), 2)); };
      const auto a = num(103), sc = num(106);
      const std::string_view di = s.substr(111, 2);
      // A digital count field of two blanks counts as 0.
      const auto d = di == "  " ? std::optional<std::int16_t>(0) : num(112);
      // The whole count field, as the loader reads it: a count written to
      // the right of the field is still the count.
      const std::string_view groups = s.substr(114, 10);
      const auto g = platform::IsNumericText(groups) ? platform::TextToInt16(groups) : std::optional<std::int16_t>(4);
      if (!a || !sc || !d || !g || *a < 0 || *d < 0) return fail(c.FilePath);
      c.AnalogCount = *a;
      c.SampleCode = *sc;
      c.DiCount = *d;
      c.GroupCount = *g;
      // Text channel lines follow the 136-byte header: 135 bytes per analog channel, then 44 per
      // digital input. With 2 and 1 that is 314 bytes.
      std::string b(static_cast<std::size_t>(135 * c.AnalogCount + 44 * c.DiCount), '\0');
      if (!f.ReadAt(136, b.data(), b.size())) return fail(c.FilePath);
      for (int k = 0; k < c.AnalogCount + c.DiCount; ++k) {
        const bool analog = k < c.AnalogCount;
        const std::string_view line = analog ? std::string_view(b).substr(135 * k, 135)
                                             : std::string_view(b).substr(135 * c.AnalogCount + 44 * (k - c.AnalogCount), 44);
        const auto no = platform::TextToInt16(line.substr(2, 2));
        const auto kind = platform::TextToInt16(line.substr(analog ? 52 : 41, 1));
        const auto dec = analog ? platform::TextToInt16(line.substr(80, 1)) : std::optional<std::int16_t>(0);
        if (!no || !kind || !dec) return fail(c.FilePath);
        c.ChNo.push_back(*no);
        c.RecKind.push_back(*kind);
        c.Decimals.push_back(*dec);
      }
    }
    c.HeaderSize = GetFdtHeaderSize(c.AnalogCount, c.DiCount, c.FileKind, c.GroupCount);
    c.RecSize = GetFdtRecordSize(c.FileKind, c.RecKind, c.DiCount);
    // Whole records only: a record cut short at the end is not counted.
    const std::int64_t data = c.FileLength - c.HeaderSize - (c.FileKind == 0 ? 0 : c.RecSize);
    c.RecCount = data > 0 ? data / c.RecSize : 0;
    if (c.RecCount >= 1) {
      if (c.FileKind == 0) {
        unsigned char t[4];
        if (!f.ReadAt(c.HeaderSize, t, 4)) return fail(c.FilePath);
        c.FirstTime = Le32(t);
        if (!f.ReadAt(c.HeaderSize + (c.RecCount - 1) * c.RecSize, t, 4)) return fail(c.FilePath);
        c.LastTime = Le32(t);
      } else {
        char t[19];
        // For text, the first time is read one record after the header and the last at HeaderSize
        // + RecCount * RecSize, matching the record left out of the count.
        if (!f.ReadAt(c.HeaderSize + c.RecSize, t, 19)) return fail(c.FilePath);
        const auto t1 = TimeOfText(std::string_view(t, 19));
        if (!f.ReadAt(c.HeaderSize + c.RecCount * c.RecSize, t, 19)) return fail(c.FilePath);
        const auto t2 = TimeOfText(std::string_view(t, 19));
        if (!t1 || !t2) return fail(c.FilePath);
        c.FirstTime = *t1;
        c.LastTime = *t2;
      }
    }
    // The event file's name is the data file's name with its first character replaced by 'A':
    // "XY1234.FDT" gives "AY1234.FDT".
    const std::string ev = FolderOf(c) + "A" + (c.FileName.empty() ? std::string() : c.FileName.substr(1));
    platform::BinFile e(ev, platform::BinFile::Read);
    if (e.IsOpen()) {
      c.HasEvent = true;
      c.EventPath = ev;
      CouplingEventFlag = true;
      c.EventLength = e.Size();
      // The event count uses the data file's kind for the header and record sizes.
      const std::int64_t data = c.EventLength - (c.FileKind == 0 ? 104 : 102);
      c.EventCount = data > 0 ? data / (c.FileKind == 0 ? 38 : 59) : 0;
      if (c.EventLength >= 103) {
        unsigned char b[19] = {};
        // The zeroed buffer makes a failed one-byte read count as kind 0. EventFirstTime stays 0
        // when its own read fails.
        e.ReadSomeAt(102, b, 1);
        c.EventKind = b[0] == 0 ? 0 : 1;
        if (c.FileKind == 0) {
          if (e.ReadAt(104, b, 4)) c.EventFirstTime = Le32(b);
        } else if (e.ReadAt(102, b, 19)) {
          if (const auto t = TimeOfText(std::string_view(reinterpret_cast<const char*>(b), 19))) c.EventFirstTime = *t;
        }
      } else {
        c.EventKind = 3;
      }
    }
    CouplingList.push_back(std::move(c));
  }
  // An empty path list gives the same message without a path.
  if (CouplingList.empty()) {
    problem = core::UiText(19811);
    return false;
  }
  return true;
}

// First asks before overwriting an existing SC or AC output whose name matches in any case;
// answering anything but Yes returns message 19806. It then gathers one message per difference
// from the first file. Channel numbers and kinds are compared only when the counts match, and an
// event kind mismatch is reported once. An empty result means the join may go on.
QString FuncCheckCouplingFiles() {
  if (CouplingList.empty()) return core::UiText(19811);
  const CouplingRec& a = CouplingList[0];
  for (const char* prefix : {"SC", "AC"}) {
    const std::string out = CouplingOutputPath(a, prefix);
    if (CsvNameTaken(out)) {
      const QString q = core::ReplacePlaceholder(core::UiText(19807), QStringLiteral("@FileName@"),
                                                 QString::fromStdString(out.substr(FolderOf(a).size())));
      if (platform::MsgBox(q, platform::vbYesNo | platform::vbQuestion) != platform::vbYes) return core::UiText(19806);
    }
  }
  QString result;
  const QString crlf2 = QStringLiteral("\r\n\r\n");
  for (std::size_t i = 1; i < CouplingList.size(); ++i) {
    const CouplingRec& b = CouplingList[i];
    if (b.FileKind != a.FileKind) result += core::UiText(19800) + crlf2;
    if (b.SampleCode != a.SampleCode) result += core::UiText(19801) + crlf2;
    if (b.AnalogCount != a.AnalogCount || b.DiCount != a.DiCount) {
      result += core::UiText(19804) + crlf2;
    } else {
      if (b.ChNo != a.ChNo) result += core::UiText(19802) + crlf2;
      if (b.RecKind != a.RecKind) result += core::UiText(19803) + crlf2;
    }
    if (b.GroupCount != a.GroupCount) result += core::UiText(19813) + crlf2;
  }
  for (const CouplingRec& c : CouplingList)
    if (c.HasEvent && c.EventKind != 3 && c.EventKind != a.FileKind) {
      result += core::UiText(19805) + crlf2;
      break;
    }
  return result;
}

// The SC output is committed or removed, at the end of its scope, before the AC output is begun. A
// failed SC stops everything, while a failed AC leaves the committed SC in place.
bool subJoinFiles() {
  if (CouplingList.empty()) return false;
  const std::vector<int> order = JoinOrder();
  const CouplingRec& first = CouplingList[0];
  {
    JoinOutput out(CouplingOutputPath(first, "SC"));
    if (!out.Ok()) return false;
    if (!(first.FileKind == 0 ? JoinBinary(order, out) : JoinText(order, out))) return false;
    if (!out.Commit()) return false;
  }
  if (!CouplingEventFlag) return true;
  JoinOutput ev(CouplingOutputPath(first, "AC"));
  return ev.Ok() && JoinEvents(order, ev) && ev.Commit();
}

}  // namespace exports
