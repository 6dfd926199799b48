#pragma once
// What every CSV file of the export shares: names and parts, the cells, and
// an output that creates its files exclusively, writes through a large
// buffer and can take back everything it created.
#include <QString>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace exports {

constexpr std::int64_t kCsvPartLines = 65536;

// The file code page's byte of the list separator.
std::string ListSepBytes();

// spaces before text up to width; false (text untouched) when it is longer.
bool PadLeft(std::string& out, std::string_view text, std::size_t width);
// Text form, as the original's callers use it: the padded text, or an empty
// text when it does not fit.
std::string GetPadLeft(int width, std::string_view text);

// "yyyy/mm/dd hh:mm:ss" with a leading zero of month and day made a blank.
std::string GetCsvDateText(std::string_view time19);
// Seconds after 1970 as the 19-character cell of a binary record.
void AppendCsvTime(std::string& out, std::int64_t seconds);

// base + ".CSV" when lines fit one file, else base + "_k.CSV", k = 1..parts.
std::vector<std::string> CsvNames(const std::string& base, std::int64_t lines);
// The path without its last four characters.
std::string CsvBase(const std::string& path);

// True when a file of this name exists in its folder, its name compared
// without regard to case (the recorders' files come from a system that
// ignores case).
bool CsvNameTaken(const std::string& path);
// The entries of path's folder whose names are path's name in any case.
std::vector<std::string> SameNameAnyCase(const std::string& path);

// The output of one export run. Every file is created new (an existing one
// is never written into); Discard deletes every file this run created.
class CsvOutput {
 public:
  CsvOutput() = default;
  ~CsvOutput();
  CsvOutput(const CsvOutput&) = delete;
  CsvOutput& operator=(const CsvOutput&) = delete;

  // Closes the file in hand and creates path; false when it exists or
  // cannot be made.
  bool Create(const std::string& path);
  std::string& Buffer() { return buf_; }
  // Writes the buffer out once it is large; false after a write failure.
  bool MaybeFlush() { return buf_.size() < kFlushAt || Flush(); }
  bool Flush();
  // The buffer, then these bytes, straight to the file.
  bool Write(const char* p, std::size_t n);
  bool Close();
  void Discard();
  const std::vector<std::string>& Created() const { return created_; }

 private:
  static constexpr std::size_t kFlushAt = 1u << 20;
  bool WriteAll(const char* p, std::size_t n);
  int fd_ = -1;
  bool failed_ = false;
  std::string buf_;
  std::vector<std::string> created_;
};

// The progress bar of an export: 0..100 from 100 records on, one step every
// ceil(n / 100) records; otherwise 0..n, one step per record.
class CsvProgress {
 public:
  void Start(std::int64_t records);
  void At(std::int64_t record) {
    if (record >= next_) Step(record);
  }
  void Finish();

 private:
  void Step(std::int64_t record);
  std::int64_t step_ = 1, next_ = 1;
  int value_ = 0, max_ = 0;
};

// The data rows of a record file: records [0, count) of recSize bytes from
// dataStart. The first part holds firstPartRows of them, every later part
// 65536; a new part file base + "_k.CSV" is started only when split.
struct RecordRows {
  std::string path;
  std::int64_t dataStart = 0;
  std::int64_t recSize = 0;
  std::int64_t count = 0;
  std::int64_t firstPartRows = 0;
  bool split = false;
  std::string base;
  std::size_t maxRowBytes = 0;  // no row is longer
};
// The list separator of the rows (one or two bytes).
struct RowSep {
  explicit RowSep(std::string_view sep)
      : b0(sep.empty() ? '\0' : sep[0]), b1(sep.size() > 1 ? sep[1] : '\0'), n(std::min<std::size_t>(sep.size(), 2)) {}
  // Writes two bytes, of which n count.
  char* Put(char* p) const {
    p[0] = b0;
    p[1] = b1;
    return p + n;
  }
  char b0, b1;
  std::size_t n;
};
inline char* PutLineEnd(char* p) {
  p[0] = '\r';
  p[1] = '\n';
  return p + 2;
}

// Formats n whole records at rec (16 readable bytes after them) into out
// (room for n rows of maxRowBytes and 16 bytes more); the end of what it
// wrote, or nullptr when a record cannot be written. Called on several
// threads at once for blocks of a large file.
using RowFormatter = std::function<char*(const unsigned char* rec, std::int64_t n, char* out)>;
// False: every value field of a text record is read and formatted on its
// own (tests compare the two).
inline bool CsvCopyTextFields = true;
// At most this many threads format the rows of one export besides the one
// that writes them (0: that one formats them too).
inline int CsvThreadCap = 4;
// Reads the records in blocks, formats the blocks (on a few threads when the
// file is large) and writes them in order through csv, advancing the
// progress bar and starting the parts. False at the first failure.
bool WriteRecordRows(CsvOutput& csv, const RecordRows& rows, const RowFormatter& format);

// Runs produce(k) for k = 0 .. count-1 on `workers` threads (none: on the
// calling thread), at most 2 x workers blocks ahead, and consume(k) on the
// calling thread in the order of k. Stops at the first false of either.
// Block k is in slot k % (2 x workers).
bool RunBlocksInOrder(std::int64_t count, int workers, const std::function<bool(std::int64_t k, int slot)>& produce,
                      const std::function<bool(std::int64_t k, int slot)>& consume);
// Threads this process may run on, at most `cap`.
int UsableThreads(int cap);

// The right-justified 7-byte cells of the 65536 values of a 16-bit field,
// each made on first use; safe to use from several threads. A one-byte
// list separator can be kept in front of every cell, so that a cell and the
// separator before it are one copy.
class CellTexts {
 public:
  // text(raw) gives the cell's text before padding; lead is "" or one byte.
  CellTexts(std::function<std::string(std::int16_t)> text, std::string_view lead);
  ~CellTexts();
  CellTexts(const CellTexts&) = delete;
  CellTexts& operator=(const CellTexts&) = delete;

  // Writes 8 bytes at p, of which the lead and the 7 of the cell count; the
  // end of the cell, or nullptr when its text is longer than 7.
  char* Put(char* p, std::int16_t raw) const {
    std::uint64_t e = std::atomic_ref<std::uint64_t>(cells_[static_cast<std::uint16_t>(raw)]).load(std::memory_order_relaxed);
    if (e == kNotMade) [[unlikely]]
      e = Make(raw);
    if (e == kTooLong) [[unlikely]]
      return nullptr;
    std::memcpy(p, &e, 8);
    return p + width_;
  }

 private:
  // No cell is all zero bytes (it holds blanks or digits) or all 0xFF.
  static constexpr std::uint64_t kNotMade = 0, kTooLong = ~std::uint64_t{0};
  std::uint64_t Make(std::int16_t raw) const;
  std::function<std::string(std::int16_t)> text_;
  std::string lead_;
  std::size_t width_;
  std::uint64_t* cells_;
};

// "00" .. "99".
inline constexpr char kDigitPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The "yyyy/ m/ d hh:mm:ss" cell of seconds, the date kept between calls
// of the same day (one per thread).
class CsvTimeCells {
 public:
  // Writes at most 40 bytes at p; the end of the cell.
  char* Put(char* p, std::int64_t seconds) {
    if (seconds < dayStart_ || seconds >= dayEnd_) [[unlikely]] {
      if (!NewDay(seconds)) return PutPlain(p, seconds);
    }
    const int s = static_cast<int>(seconds - dayStart_);
    std::memcpy(p, date_, 11);
    std::memcpy(p + 11, kDigitPairs + 2 * (s / 3600), 2);
    p[13] = ':';
    std::memcpy(p + 14, kDigitPairs + 2 * (s / 60 % 60), 2);
    p[16] = ':';
    std::memcpy(p + 17, kDigitPairs + 2 * (s % 60), 2);
    return p + 19;
  }

 private:
  bool NewDay(std::int64_t seconds);
  static char* PutPlain(char* p, std::int64_t seconds);
  std::int64_t dayStart_ = 1, dayEnd_ = 0;
  char date_[11] = {};
};

// Appends n as decimal digits, at least `digits` of them (zeros in front).
void AppendNumber(std::string& out, std::int64_t n, int digits = 1);
// raw x 10^-decimals: 1..4 decimals shown with the user's separator
// (decimalSep), any other count as a rounded whole number (halves away from
// zero); the text into buf (48 bytes), its length. Safe on any thread.
std::size_t FormatScaledWith(char* buf, std::int64_t raw, int decimals, std::string_view decimalSep);

namespace detail {
// Digits of v, at least `digits` of them, written backwards from end; the
// start of the text.
inline char* Digits(char* end, std::uint64_t v, int digits) {
  char* p = end;
  while (v >= 100) {
    const std::uint64_t r = v % 100;
    v /= 100;
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * r, 2);
  }
  if (v >= 10) {
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * v, 2);
  } else {
    *--p = static_cast<char>('0' + v);
  }
  while (end - p < digits) *--p = '0';
  return p;
}

// The fraction of mag with D decimals, the separator and the whole part,
// backwards from end (D a constant: the divisions become multiplications).
template <int D>
inline char* FixedBackwards(char* end, std::uint64_t mag, bool neg, std::string_view sep) {
  constexpr std::uint64_t kPow = D == 1 ? 10 : D == 2 ? 100 : D == 3 ? 1000 : 10000;
  char* p = Digits(end, mag % kPow, D);
  p -= sep.size();
  if (sep.size() == 1) *p = sep[0];
  else std::memcpy(p, sep.data(), sep.size());
  p = Digits(p, mag / kPow, 1);
  if (neg) *--p = '-';
  return p;
}

}  // namespace detail

// The text of FormatScaledWith written backwards to end (at most 24 bytes
// before it); its start.
inline char* ScaledBackwards(char* end, std::int64_t raw, int decimals, std::string_view sep) {
  sep = sep.substr(0, 2);  // one character of the code page
  const bool neg = raw < 0;
  const std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
  switch (decimals) {
    case 1: return detail::FixedBackwards<1>(end, mag, neg, sep);
    case 2: return detail::FixedBackwards<2>(end, mag, neg, sep);
    case 3: return detail::FixedBackwards<3>(end, mag, neg, sep);
    case 4: return detail::FixedBackwards<4>(end, mag, neg, sep);
    default: break;
  }
  std::uint64_t whole = mag;
  if (decimals > 0) {
    if (decimals >= 19) {
      whole = 0;
    } else {
      std::uint64_t q = 1;
      for (int i = 0; i < decimals; ++i) q *= 10;
      whole = (mag + q / 2) / q;
    }
  }
  char* p = detail::Digits(end, whole, 1);
  if (neg && whole != 0) *--p = '-';
  return p;
}

// The text of FormatScaledWith right-justified in W bytes at out; the end of
// the cell, or nullptr (nothing written) when the text is longer.
template <std::size_t W>
char* PutScaledRight(char* out, std::int64_t raw, int decimals, std::string_view decimalSep) {
  static_assert(W <= 32);
  char tmp[40];
  std::memset(tmp, ' ', 32);  // the text ends where the blanks do: one copy
  char* end = tmp + 32;
  const char* p = ScaledBackwards(end, raw, decimals, decimalSep);
  if (end - p > static_cast<std::ptrdiff_t>(W)) return nullptr;
  std::memcpy(out, end - W, W);
  return out + W;
}

// The ten decimal digits of v < 10^10 (zeros in front), first digit first:
// two in hi, eight in lo (a word's bytes in memory order).
inline void TenDigits(std::uint64_t v, std::uint16_t& hi, std::uint64_t& lo) {
  const std::uint64_t h = v / 100000000, l = v % 100000000;
  std::memcpy(&hi, kDigitPairs + 2 * h, 2);
  // Four digits in each half of a word, then two in each quarter, then one
  // in each byte: divisions by 100 and 10 as multiplications, lane by lane.
  std::uint64_t x = l / 10000 | (l % 10000) << 32;
  std::uint64_t q = ((x * 10486) >> 20) & 0x0000007F0000007Full;
  x = q | (x - q * 100) << 16;
  q = ((x * 103) >> 10) & 0x000F000F000F000Full;
  x = q | (x - q * 10) << 8;
  lo = x + 0x3030303030303030ull;
}

// Decimal digits of v, at least 1.
inline int DigitCount(std::uint64_t v) {
  static constexpr std::uint64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                                             1000000000, 10000000000ull};
  const int t = (std::bit_width(v | 1) * 1233) >> 12;
  return t + (v >= kPow10[t]);
}

// FormatScaledWith of a 32-bit value with D (0..4) decimals and a one-byte
// separator, right-justified in 11 bytes at out: the digits written at
// once, the leading zeros made blanks. The end of the cell, or nullptr
// when the text is longer than 11. May write 8 bytes past the cell.
template <int D>
inline char* PutScaled11(char* out, std::int32_t raw, char sep) {
  static_assert(D >= 0 && D <= 4);
  const bool neg = raw < 0;
  const std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(raw)) : static_cast<std::uint64_t>(raw);
  std::uint16_t hi;
  std::uint64_t lo;
  TenDigits(mag, hi, lo);
  const std::uint64_t frac = D > 0 ? lo >> (8 * (8 - D)) : 0;
  // Blanks before the digits: the leading zeros, the last whole digit kept.
  const int blanks = std::min(10 - DigitCount(mag), 9 - D);
  if (blanks >= 2) {
    hi = 0x2020;
    const std::uint64_t m = (std::uint64_t{1} << (8 * (blanks - 2))) - 1;  // blanks - 2 <= 7
    lo = (lo & ~m) | (0x2020202020202020ull & m);
  } else if (blanks == 1) {
    hi = static_cast<std::uint16_t>((hi & 0xFF00) | 0x20);
  }
  char* t = D == 0 ? out + 1 : out;  // where the ten digits go
  if (D == 0) out[0] = ' ';
  std::memcpy(t, &hi, 2);
  std::memcpy(t + 2, &lo, 8);
  if (D > 0) {
    std::memcpy(out + 11 - D, &frac, 8);
    out[10 - D] = sep;
  }
  if (neg) {
    if (D > 0 && blanks == 0) return nullptr;  // twelve characters
    t[blanks - 1] = '-';
  }
  return out + 11;
}

// The user's decimal separator in the file code page.
std::string DecimalSepBytes();

// A whole number read from the width characters at f without the one at
// `skip` (the decimal point of a fixed-point field; -1 drops none): blanks
// around, an optional sign right before the digits; false when it is not one.
inline bool ParseFieldIntSkipping(const char* f, int width, int skip, std::int64_t& value) {
  int state = 0;  // 0 blanks before, 1 after the sign, 2 digits, 3 blanks after
  int digits = 0;
  bool neg = false;
  std::int64_t v = 0;
  for (int i = 0; i < width; ++i) {
    if (i == skip) continue;
    const char c = f[i];
    if (c >= '0' && c <= '9') {
      if (state == 3 || ++digits > 18) return false;
      v = v * 10 + (c - '0');
      state = 2;
    } else if (c == ' ') {
      if (state == 1) return false;
      if (state == 2) state = 3;
    } else if ((c == '-' || c == '+') && state == 0) {
      neg = c == '-';
      state = 1;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  value = neg ? -v : v;
  return true;
}

// ParseFieldIntSkipping of a field of at most 16 characters, all of its
// characters looked at side by side; 16 bytes from f must be readable.
inline bool ParseShortField(const char* f, int width, int skip, std::int64_t& value) {
#if defined(__SSE2__)
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f));
  const unsigned keep = ((1u << width) - 1) & ~(skip >= 0 ? 1u << skip : 0u);
  const __m128i t = _mm_sub_epi8(x, _mm_set1_epi8('0'));
  const unsigned digit =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(9)), t))) & keep;
  const unsigned space = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')))) & keep;
  const unsigned sign = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
                            _mm_cmpeq_epi8(x, _mm_set1_epi8('-')), _mm_cmpeq_epi8(x, _mm_set1_epi8('+'))))) &
                        keep;
  if ((digit | space | sign) != keep || digit == 0) return false;
  // Positions with the skipped one taken out: what is side by side in the text.
  auto squeeze = [skip](unsigned m) { return skip < 0 ? m : (m & ((1u << skip) - 1)) | ((m >> (skip + 1)) << skip); };
  const unsigned d = squeeze(digit), g = squeeze(sign);
  const int lo = std::countr_zero(d);
  const unsigned run = d >> lo;
  // One run of digits, at most one sign right before it, blanks elsewhere.
  if ((run & (run + 1)) != 0 || (g != 0 && (lo == 0 || g != 1u << (lo - 1)))) return false;
  std::int64_t v = 0;
  if (width <= 8) {
    // The digits' values side by side in one word, the first in the low
    // byte, the last moved to the top byte; then eight digits at once.
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m128i kept = _mm_andnot_si128(_mm_cmpeq_epi8(index, _mm_set1_epi8(static_cast<char>(skip))),
                                          _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(width))));
    const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(9)), t);
    std::uint64_t u = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_and_si128(t, _mm_and_si128(isDigit, kept))));
    if (skip >= 0) {
      const std::uint64_t low = skip == 0 ? 0 : u & (~std::uint64_t{0} >> (64 - 8 * skip));
      const std::uint64_t high = skip >= 7 ? 0 : (u >> (8 * skip + 8)) << (8 * skip);
      u = low | high;
    }
    u <<= 8 * (8 - std::bit_width(d));
    u = (u * 2561) >> 8;
    u = ((u & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
    v = static_cast<std::int64_t>(((u & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32);
  } else {
    for (unsigned m = digit; m != 0; m &= m - 1) v = v * 10 + (f[std::countr_zero(m)] - '0');
  }
  value = sign != 0 && f[std::countr_zero(sign)] == '-' ? -v : v;
  return true;
#else
  return ParseFieldIntSkipping(f, width, skip, value);
#endif
}

namespace detail {
// core::RawFromTextDecimals, the loader's rule.
bool TextFieldRawGeneral(const char* f, int decimals, std::int16_t& raw);
}  // namespace detail

// A value field of a text record (7 characters at f, 16 bytes readable) as
// the loader reads it for the trend, by the channel's decimals: the plain
// form here at once (the loader gives it the same verdict), any other by the
// loader's rule, so that a file that loads converts with the values it
// shows. False when the loader refuses it.
inline bool TextFieldRaw(const char* f, int decimals, std::int16_t& raw) {
  std::int64_t v;
  if (decimals >= 0 && decimals < 7 && ParseShortField(f, 7, decimals > 0 ? 6 - decimals : -1, v)) [[likely]] {
    if (v < -32768 || v > 32767) return false;
    raw = static_cast<std::int16_t>(v);
    return true;
  }
  return detail::TextFieldRawGeneral(f, decimals, raw);
}

#if defined(__SSE2__)
// The value fields of text records copied as they stand where they are
// already written as their cells would be (blanks, a minus, the digits
// without leading zeros, the decimal point in its place; at most four
// digits, so in range), two fields with the separator before each at a
// time; any other field is read and formatted on its own.
class TextFieldCopier {
 public:
  struct Field {
    const CellTexts* texts;
    int read;       // the channel's decimals, by which the field is read (TextFieldRaw)
    int decimals;   // 0..4 when a field in its cell's form can be copied, else -1
  };
  TextFieldCopier(const std::vector<Field>& fields, char sep, char decimal);
  // Reads the fields from the separator before the first (and 16 bytes
  // past the last) and writes them with their separators at out (16 bytes
  // of room past them); the end, or nullptr when a field cannot be written.
  char* Put(const char* in, char* out) const;

 private:
  // One pair of fields (or the last field alone) as 16 lanes: the separator
  // in lanes 0 and 8, the characters of the fields in 1..7 and 9..15.
  struct Pair {
    __m128i lanes;    // the characters of the fields present
    __m128i keep;     // what is copied: the characters but the decimal point
    __m128i put;      // the list and decimal separators put in the rest
    __m128i start;    // the first character of each field
    __m128i point;    // where the decimal point is
    __m128i digit;    // where a digit must be: the whole part's last and the fraction
    __m128i zero;     // where a first digit 0 would be a leading zero
    __m128i longer;   // where a digit means more than four
    unsigned slow;    // mask bits of the fields that are never copied
    int count;        // fields in the pair
  };
  std::vector<Pair> pairs_;
  std::vector<Field> fields_;
};
#endif

}  // namespace exports
