/*
 * Shared machinery for the CSV exports. It provides separator bytes, padded and blank-led date and
 * time texts, part file names split at kCsvPartLines rows, and name checks that ignore case.
 * CsvOutput creates each file exclusively, buffers and writes it, and remembers what it created so
 * Discard can delete it. CellTexts caches the 8-byte text of each 16-bit value, and
 * TextFieldCopier checks and copies numeric fields sixteen bytes at a time on SSE2, falling back
 * per field. WriteRecordRows reads a record file in blocks, formats them on worker threads through
 * RunBlocksInOrder, and writes them in order, opening the next part file at each part boundary.
 */
#include "export/csvfile.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "core/progress.h"
#include "core/startup.h"
#include "core/workfiles.h"
#include "platform/clock.h"
#include "platform/codepage.h"

namespace exports {

// The separator is converted to code page 932 bytes, so it may be more than one byte.
std::string ListSepBytes() { return platform::ToCp932(QString(core::ListSep)); }

std::string DecimalSepBytes() { return platform::ToCp932(QString(core::DecimalSep)); }

// Text longer than the width fails and leaves out unchanged: "12" with width 5 appends "   12".
bool PadLeft(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() > width) return false;
  out.append(width - text.size(), ' ');
  out.append(text);
  return true;
}

// A negative width or text that does not fit gives an empty string.
std::string GetPadLeft(int width, std::string_view text) {
  std::string out;
  return width >= 0 && PadLeft(out, text, static_cast<std::size_t>(width)) ? out : std::string();
}

// A month or day written with a leading zero at offset 5 or 8 gets a space there instead, so month
// "07" shows as " 7". Text shorter than 9 characters is returned unchanged.
std::string GetCsvDateText(std::string_view s) {
  std::string out(s);
  if (out.size() >= 9) {
    if (out[5] == '0') out[5] = ' ';
    if (out[8] == '0') out[8] = ' ';
  }
  return out;
}

void AppendCsvTime(std::string& out, std::int64_t seconds) {
  const platform::DateParts p = platform::PartsFromSeconds(seconds);
  // Outside four-digit years, snprintf gives the same blank-led month and day but a year of any
  // width.
  if (p.year < 1000 || p.year > 9999) {  // outside four digits: the plain form
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%04d/%2d/%2d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                                p.minute, p.second);
    out.append(buf, static_cast<std::size_t>(n));
    return;
  }
  char t[19] = {'0', '0', '0', '0', '/', ' ', '0', '/', ' ', '0', ' ', '0', '0', ':', '0', '0', ':', '0', '0'};
  // With blank set, a value below 10 gets a space as its tens digit: month 7 gives " 7", while
  // hour 7 gives "07".
  auto two = [&](int at, int v, bool blank) {
    t[at] = v >= 10 || !blank ? static_cast<char>('0' + v / 10) : ' ';
    t[at + 1] = static_cast<char>('0' + v % 10);
  };
  t[0] = static_cast<char>('0' + p.year / 1000);
  t[1] = static_cast<char>('0' + p.year / 100 % 10);
  t[2] = static_cast<char>('0' + p.year / 10 % 10);
  t[3] = static_cast<char>('0' + p.year % 10);
  two(5, p.month, true);
  two(8, p.day, true);
  two(11, p.hour, false);
  two(14, p.minute, false);
  two(17, p.second, false);
  out.append(t, 19);
}

// Drops the last four characters, such as ".CSV". Shorter paths are kept whole.
std::string CsvBase(const std::string& path) { return path.size() >= 4 ? path.substr(0, path.size() - 4) : path; }

// Rows that fit one part give base.CSV. Otherwise the number of parts is rounded up and the names
// are numbered from 1, so 2 * kCsvPartLines + 1 rows give _1, _2 and _3.
std::vector<std::string> CsvNames(const std::string& base, std::int64_t lines) {
  if (lines <= kCsvPartLines) return {base + ".CSV"};
  std::vector<std::string> names;
  const std::int64_t parts = (lines + kCsvPartLines - 1) / kCsvPartLines;
  for (std::int64_t k = 1; k <= parts; ++k) names.push_back(base + "_" + std::to_string(k) + ".CSV");
  return names;
}

// Scans the whole folder, hidden and system entries included, and returns every name equal to the
// given one when case is ignored; the exact name is included if it exists. A missing folder gives
// none.
std::vector<std::string> SameNameAnyCase(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  const QDir dir = info.absoluteDir();
  const QString name = info.fileName();
  std::vector<std::string> found;
  for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) found.push_back(dir.filePath(entry).toStdString());
  return found;
}

bool CsvNameTaken(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  // exists() is false for a link whose target is gone, so the link itself is checked as well.
  if (info.exists() || info.isSymLink()) return true;
  return !SameNameAnyCase(path).empty();
}

// Only closes the file. Data still buffered is not written.
CsvOutput::~CsvOutput() {
  if (fd_ >= 0) ::close(fd_);
}

// The current file must close cleanly first, so any earlier failure makes Create fail. O_EXCL
// makes the open fail if the name appears meanwhile, so no existing file is overwritten. Each
// created path is recorded for Discard.
bool CsvOutput::Create(const std::string& path) {
  if (!Close()) return false;
  // A name of another case is the same file to the user.
  if (CsvNameTaken(path)) return false;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd_ < 0) return false;
  created_.push_back(path);
  failed_ = false;
  return true;
}

// Interrupted writes are retried and partial writes continued. Any other error sticks in failed_.
bool CsvOutput::WriteAll(const char* p, std::size_t left) {
  while (left > 0 && !failed_) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return !failed_;
}

bool CsvOutput::Flush() {
  // With no file open, it succeeds only when nothing is pending and no failure was recorded.
  if (fd_ < 0) return buf_.empty() && !failed_;
  WriteAll(buf_.data(), buf_.size());
  buf_.clear();
  return !failed_;
}

// Pending bytes are flushed first so the direct write stays in order.
bool CsvOutput::Write(const char* p, std::size_t n) {
  if (fd_ < 0) return false;
  return Flush() && WriteAll(p, n);
}

bool CsvOutput::Close() {
  if (fd_ < 0) return !failed_;
  bool ok = Flush();
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  // A failed flush or close is remembered, so every later Create and Close reports false.
  if (!ok) failed_ = true;
  return ok;
}

void CsvOutput::Discard() {
  buf_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // Deletes every file this output created, whether finished or not. Files it did not create are
  // not on the list.
  for (const std::string& p : created_) ::unlink(p.c_str());
  created_.clear();
}

// At most 100 bar steps. 250 records give a step of 3 and a maximum of 100, while 50 records give
// a maximum of 50 with a step of 1.
void CsvProgress::Start(std::int64_t records) {
  if (records >= 100) {
    max_ = 100;
    step_ = (records + 99) / 100;
  } else {
    max_ = static_cast<int>(std::max<std::int64_t>(records, 0));
    step_ = 1;
  }
  next_ = step_;
  value_ = 0;
  core::ProgressSetMax(max_);
  core::ProgressSetValue(0);
}

// The bar advances once for each step boundary the record has reached and stops at the maximum.
// With step 3, record 7 moves it from 0 to 2.
void CsvProgress::Step(std::int64_t record) {
  while (record >= next_) {
    next_ += step_;
    if (value_ < max_) core::ProgressSetValue(++value_);
  }
}

void CsvProgress::Finish() { core::ProgressSetValue(max_); }

void AppendNumber(std::string& out, std::int64_t n, int digits) {
  char buf[48];
  char* end = buf + sizeof buf;
  const bool neg = n < 0;
  // Negating through uint64 also covers the smallest int64. The text is built backwards from the
  // end of the stack buffer.
  char* p = detail::Digits(end, neg ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n), digits);
  if (neg) *--p = '-';
  out.append(p, static_cast<std::size_t>(end - p));
}

// The text is built backwards in a 48-byte scratch buffer and then copied to buf, which must have
// room for it. The length is returned.
std::size_t FormatScaledWith(char* buf, std::int64_t raw, int decimals, std::string_view decimalSep) {
  char tmp[48];
  char* end = tmp + sizeof tmp;
  const char* p = ScaledBackwards(end, raw, decimals, decimalSep);
  const std::size_t n = static_cast<std::size_t>(end - p);
  std::memcpy(buf, p, n);
  return n;
}

// Only the first character of lead is used, so a cell is 7 or 8 characters wide. The 65536 words
// hold one cached cell for each int16 value, indexed as uint16.
CellTexts::CellTexts(std::function<std::string(std::int16_t)> text, std::string_view lead)
    : text_(std::move(text)),
      lead_(lead.substr(0, 1)),
      width_(7 + lead_.size()),
      cells_(static_cast<std::uint64_t*>(std::calloc(65536, sizeof(std::uint64_t)))) {
  // Zeroed pages: only the values a file holds ever become resident.
  if (!cells_) throw std::bad_alloc();
}

CellTexts::~CellTexts() { std::free(cells_); }

// The text is right-aligned in 7 characters after the lead: lead "," and text "12.5" give ",
// 12.5". Text over 7 characters stores kTooLong instead.
std::uint64_t CellTexts::Make(std::int16_t raw) const {
  const std::string t = text_(raw);
  std::uint64_t e = kTooLong;
  if (t.size() <= 7) {
    char cell[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::memcpy(cell, lead_.data(), lead_.size());
    std::memcpy(cell + lead_.size() + (7 - t.size()), t.data(), t.size());
    std::memcpy(&e, cell, 8);
  }
  // Threads that make the same cell at once store the same word.
  std::atomic_ref<std::uint64_t>(cells_[static_cast<std::uint16_t>(raw)]).store(e, std::memory_order_relaxed);
  return e;
}

// The general path parses the 7-character field with core::RawFromTextDecimals.
bool detail::TextFieldRawGeneral(const char* f, int decimals, std::int16_t& raw) {
  const auto r = core::RawFromTextDecimals(std::string_view(f, 7), decimals);
  if (!r) return false;
  raw = *r;
  return true;
}

#if defined(__SSE2__)
// Fields are grouped in pairs, each taking 8 lanes: a separator lane, then 7 text lanes. The masks
// mark the text lanes, the lanes kept from the input, the separator and decimal characters put in,
// the first text lane, the lane that must hold the point, the lanes that must be digits, the lanes
// where a leading zero is wrong, and the first 2 or 3 lanes, where a digit would be a fifth digit.
// With 2 decimals, "  12.34" has its point at lane 4 and digits required at lanes 3, 5 and 6.
// Decimals outside 0 to 4 send the whole field to the slow path.
TextFieldCopier::TextFieldCopier(const std::vector<Field>& fields, char sep, char decimal) : fields_(fields) {
  for (std::size_t k = 0; k < fields.size(); k += 2) {
    alignas(16) unsigned char b[8][16] = {};
    Pair p{};
    p.count = k + 1 < fields.size() ? 2 : 1;
    for (int i = 0; i < p.count; ++i) {
      const Field& f = fields[k + static_cast<std::size_t>(i)];
      const int at = 8 * i;  // lane of the separator
      b[2][at] = static_cast<unsigned char>(sep);
      const int d = f.decimals;
      if (d < 0 || d > 4) p.slow |= 0xFFu << at;
      for (int c = 0; c < 7; ++c) {
        const int lane = at + 1 + c;
        b[0][lane] = 0xFF;
        const bool point = d > 0 && c == 6 - d;
        const bool wholeLast = c == (d > 0 ? 5 - d : 6);
        b[1][lane] = point ? 0 : 0xFF;
        if (point) b[2][lane] = static_cast<unsigned char>(decimal);
        b[3][lane] = c == 0 ? 0xFF : 0;
        b[4][lane] = point ? 0xFF : 0;
        b[5][lane] = wholeLast || (d > 0 && c > 6 - d) ? 0xFF : 0;
        b[6][lane] = wholeLast ? 0 : 0xFF;
        b[7][lane] = c < (d > 0 ? 2 : 3) ? 0xFF : 0;
      }
    }
    auto v = [&](int i) { return _mm_load_si128(reinterpret_cast<const __m128i*>(b[i])); };
    p.lanes = v(0);
    p.keep = v(1);
    p.put = v(2);
    p.start = v(3);
    p.point = v(4);
    p.digit = v(5);
    p.zero = v(6);
    p.longer = v(7);
    pairs_.push_back(p);
  }
}

// Reads and writes 16 bytes per pair even when only one field remains, but advances by 8 per
// field, so both buffers need 16 bytes of slack.
char* TextFieldCopier::Put(const char* in, char* out) const {
  const __m128i blank = _mm_set1_epi8(' '), zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9),
                minus = _mm_set1_epi8('-'), point = _mm_set1_epi8('.');
  const Field* f = fields_.data();
  for (const Pair& p : pairs_) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i isBlank = _mm_cmpeq_epi8(x, blank);
    const __m128i t = _mm_sub_epi8(x, zero);
    // Subtracting '0' and taking the unsigned minimum with 9 leaves a byte unchanged only for '0'
    // to '9'.
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(t, nine), t);
    const __m128i isMinus = _mm_cmpeq_epi8(x, minus);
    const __m128i isZero = _mm_cmpeq_epi8(x, zero);
    const __m128i isPoint = _mm_cmpeq_epi8(x, point);
    // Lanes whose character before is a blank, or that begin a field.
    const __m128i afterBlank = _mm_or_si128(_mm_slli_si128(isBlank, 1), p.start);
    const __m128i firstDigit = _mm_or_si128(afterBlank, _mm_slli_si128(isMinus, 1));
    // A blank or a minus after anything but blanks, a point out of place, a
    // missing digit, a leading zero, a fifth digit, any other character.
    __m128i bad = _mm_andnot_si128(afterBlank, _mm_or_si128(isBlank, isMinus));
    bad = _mm_or_si128(bad, _mm_xor_si128(isPoint, p.point));
    bad = _mm_or_si128(bad, _mm_andnot_si128(isDigit, p.digit));
    // A zero counts as leading only after a blank, a minus or the field start, and never at the
    // last whole digit, so "   0.50" passes while "  05.00" does not.
    bad = _mm_or_si128(bad, _mm_and_si128(_mm_and_si128(isZero, firstDigit), p.zero));
    bad = _mm_or_si128(bad, _mm_and_si128(isDigit, p.longer));
    bad = _mm_or_si128(bad, _mm_andnot_si128(_mm_or_si128(_mm_or_si128(isBlank, isDigit), _mm_or_si128(isMinus, isPoint)),
                                             p.lanes));
    unsigned b = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(bad, p.lanes))) | p.slow;
    const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(isMinus, p.lanes)));
    if (m != 0) [[unlikely]] {
      // A minus before nothing but zeros: the cell of 0 has none.
      const unsigned nonzero = static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(isZero, isDigit)));
      for (unsigned field = 0xFF; field <= 0xFF00; field <<= 8)
        if ((m & field) != 0 && (nonzero & field) == 0) b |= field;
    }
    // Every field is stored first, with the point swapped for the decimal separator. Flagged
    // fields are then parsed and rewritten through their CellTexts, and a parse or write failure
    // returns null.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(_mm_and_si128(x, p.keep), p.put));
    if (b != 0) [[unlikely]] {
      for (int i = 0; i < p.count; ++i) {
        if ((b >> (8 * i) & 0xFF) == 0) continue;
        std::int16_t v;
        if (!TextFieldRaw(in + 8 * i + 1, f[i].read, v)) return nullptr;
        if (!f[i].texts->Put(out + 8 * i, v)) return nullptr;
      }
    }
    in += 8 * p.count;
    out += 8 * p.count;
    f += p.count;
  }
  return out;
}
#endif

bool CsvTimeCells::NewDay(std::int64_t seconds) {
  // Floor division, so -1 second falls in day -1, which starts at -86400.
  const std::int64_t day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  const std::int64_t start = day * 86400;
  const platform::DateParts d = platform::PartsFromSeconds(start);
  if (d.year < 1000 || d.year > 9999) return false;  // the plain form, not kept
  std::string t;
  AppendCsvTime(t, start);
  // Keeps the first 11 characters, the blank-led date and its space, for every time of that day.
  std::memcpy(date_, t.data(), 11);
  dayStart_ = start;
  dayEnd_ = start + 86400;
  return true;
}

// Writes the full text, in the plain form when needed, and returns the end of what it wrote.
char* CsvTimeCells::PutPlain(char* p, std::int64_t seconds) {
  std::string t;
  AppendCsvTime(t, seconds);
  std::memcpy(p, t.data(), t.size());
  return p + t.size();
}

// Counts the processors in the affinity mask, falling back to hardware_concurrency, and clamps the
// result to between 1 and cap.
int UsableThreads(int cap) {
  cpu_set_t set;
  CPU_ZERO(&set);
  int n = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
  if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(n, 1, std::max(1, cap));
}

// Workers produce blocks in any order into slot k % ring, while the calling thread consumes blocks
// 0, 1, 2 and so on in order. Both callbacks get the slot so callers can keep per-slot buffers.
// Claims stay below consumed + ring: with 3 workers the ring is 6, and block 8 shares slot 2 with
// block 2, so it is claimed only after block 2 has been consumed.
bool RunBlocksInOrder(std::int64_t count, int workers, const std::function<bool(std::int64_t, int)>& produce,
                      const std::function<bool(std::int64_t, int)>& consume) {
  // No workers, or at most one block, runs produce then consume for each block on this thread, in
  // slot 0.
  if (workers <= 0 || count <= 1) {
    for (std::int64_t k = 0; k < count; ++k)
      if (!produce(k, 0) || !consume(k, 0)) return false;
    return true;
  }
  const int ring = 2 * workers;
  struct Slot {
    std::int64_t block = -1;
    bool ok = false;
  };
  std::vector<Slot> slot(static_cast<std::size_t>(ring));
  std::mutex mu;
  std::condition_variable ready, room;
  std::int64_t claimed = 0, consumed = 0;
  bool stop = false;
  auto work = [&] {
    for (;;) {
      std::int64_t k;
      {
        std::unique_lock lock(mu);
        room.wait(lock, [&] { return stop || claimed >= count || claimed < consumed + ring; });
        if (stop || claimed >= count) return;
        k = claimed++;
      }
      bool ok;
      // An exception from produce counts as a failed block instead of ending the thread.
      try {
        ok = produce(k, static_cast<int>(k % ring));
      } catch (...) {
        ok = false;
      }
      {
        std::lock_guard lock(mu);
        Slot& s = slot[static_cast<std::size_t>(k % ring)];
        s.block = k;
        s.ok = ok;
      }
      ready.notify_one();
    }
  };
  std::vector<std::thread> pool;
  for (int i = 0; i < workers; ++i) pool.emplace_back(work);
  bool ok = true;
  for (std::int64_t k = 0; k < count && ok; ++k) {
    Slot* s = &slot[static_cast<std::size_t>(k % ring)];
    {
      std::unique_lock lock(mu);
      // The bounded claims keep block k + ring out of this slot until block k has been consumed.
      ready.wait(lock, [&] { return s->block == k; });
    }
    try {
      ok = s->ok && consume(k, static_cast<int>(k % ring));
    } catch (...) {
      ok = false;
    }
    {
      std::lock_guard lock(mu);
      ++consumed;
      // The first failure stops further claims. Workers finish the block they hold and then exit.
      if (!ok) stop = true;
    }
    room.notify_all();
  }
  {
    std::lock_guard lock(mu);
    // Stop is set, and every worker joined, before returning, so no worker touches the caller's
    // buffers afterwards.
    stop = true;
  }
  room.notify_all();
  for (std::thread& t : pool) t.join();
  return ok;
}

// Rows before firstPartRows form the first part when split; later parts are kCsvPartLines rows
// each. Output goes to the file csv already has open.
bool WriteRecordRows(CsvOutput& csv, const RecordRows& rows, const RowFormatter& format) {
  const int fd = ::open(rows.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  const std::int64_t n = std::max<std::int64_t>(rows.count, 0);
  const std::int64_t first = rows.split ? std::min(rows.firstPartRows, n) : n;
  // Blocks of about 1 MiB of text; a power of two rows, so that a part of
  // 65536 rows is whole blocks and no block runs into the next part.
  const std::size_t rowBytes = std::max<std::size_t>(rows.maxRowBytes, 1);
  // With 100 bytes per row, 1048576 / 100 gives 10485, which rounds down to a power of two: 8192
  // rows per block.
  const std::int64_t per = std::clamp<std::int64_t>(
      static_cast<std::int64_t>(std::bit_floor(std::max<std::size_t>((1u << 20) / rowBytes, 1))), 1, kCsvPartLines);
  // The first part is cut into blocks on its own. With 100 first rows and 64 rows per block, its
  // blocks are 0..64 and 64..100, and the next block starts at 100.
  const std::int64_t firstBlocks = (first + per - 1) / per;
  const std::int64_t blocks = firstBlocks + (n - first + per - 1) / per;
  auto range = [&](std::int64_t k) {
    std::int64_t a, b;
    if (k < firstBlocks) {
      a = k * per;
      b = std::min(a + per, first);
    } else {
      a = first + (k - firstBlocks) * per;
      b = std::min(a + per, n);
    }
    return std::pair(a, b);
  };
  // Worth threads only when there is more than a block or two, and more
  // than one processor.
  const int usable = UsableThreads(64);
  // Fewer than four blocks, or a single processor, gives the serial path with one buffer.
  const int workers = blocks >= 4 && usable > 1 ? std::min(CsvThreadCap, usable) : 0;
  struct Buffers {
    std::vector<unsigned char> in;
    std::unique_ptr<char[]> out;
    std::size_t cap = 0, len = 0;
  };
  // One buffer per ring slot, which is twice the worker count, matching the slot numbers
  // RunBlocksInOrder passes.
  std::vector<Buffers> buf(static_cast<std::size_t>(workers <= 0 ? 1 : 2 * workers));
  auto produce = [&](std::int64_t k, int slot) {
    const auto [a, b] = range(k);
    Buffers& s = buf[static_cast<std::size_t>(slot)];
    const std::size_t inBytes = static_cast<std::size_t>(b - a) * static_cast<std::size_t>(rows.recSize);
    // The 16 spare bytes let 16-byte loads run past the last field.
    s.in.resize(inBytes + 16);
    std::size_t got = 0;
    while (got < inBytes) {
      const ssize_t r = ::pread(fd, s.in.data() + got, inBytes - got,
                                static_cast<off_t>(rows.dataStart + a * rows.recSize + static_cast<std::int64_t>(got)));
      if (r < 0 && errno == EINTR) continue;
      // An error or early end of file fails the block.
      if (r <= 0) return false;
      got += static_cast<std::size_t>(r);
    }
    // maxRowBytes is the most a formatter writes per row; the 16 spare bytes take 16-byte stores
    // at the end.
    const std::size_t need = static_cast<std::size_t>(b - a) * rowBytes + 16;
    if (s.cap < need) {
      s.out.reset(new char[need]);
      s.cap = need;
    }
    const char* end = format(s.in.data(), b - a, s.out.get());
    if (!end) return false;
    s.len = static_cast<std::size_t>(end - s.out.get());
    return true;
  };
  CsvProgress progress;
  progress.Start(n);
  std::int64_t partEnd = first;
  int part = 1;
  auto consume = [&](std::int64_t k, int slot) {
    const auto [a, b] = range(k);
    const Buffers& s = buf[static_cast<std::size_t>(slot)];
    if (!csv.Write(s.out.get(), s.len)) return false;
    progress.At(b);
    // A new part begins only when a block ends exactly on the part boundary and rows remain. That
    // boundary moves first to firstPartRows, then on by kCsvPartLines each time.
    if (rows.split && b == partEnd && b < n) {
      ++part;
      if (!csv.Create(rows.base + "_" + std::to_string(part) + ".CSV")) return false;
      partEnd += kCsvPartLines;
    }
    return true;
  };
  // Flushes the last part's buffer but leaves the file open.
  return RunBlocksInOrder(blocks, workers, produce, consume) && csv.Flush();
}

}  // namespace exports
