#pragma once
// What every CSV file of the export shares: names and parts, the cells, and
// an output that creates its files exclusively, writes through a large
// buffer and can take back everything it created.
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
  bool Close();
  void Discard();
  const std::vector<std::string>& Created() const { return created_; }

 private:
  static constexpr std::size_t kFlushAt = 1u << 20;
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

// Appends n as decimal digits, at least `digits` of them (zeros in front).
void AppendNumber(std::string& out, std::int64_t n, int digits = 1);
// raw x 10^-decimals: 1..4 decimals shown with the user's separator, any
// other count as a rounded whole number (halves away from zero).
void AppendScaled(std::string& out, std::int64_t raw, int decimals);
// The same, right-justified in width; false (nothing appended) when longer.
bool AppendScaledPadded(std::string& out, std::int64_t raw, int decimals, std::size_t width);
// The text of AppendScaled into buf (48 bytes); its length.
std::size_t FormatScaled(char* buf, std::int64_t raw, int decimals);

// A whole number read from a text field with blanks around and an optional
// minus sign; false when it is not one.
bool ParseFieldInt(std::string_view field, std::int64_t& value);

}  // namespace exports
