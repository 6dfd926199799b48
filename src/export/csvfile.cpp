#include "export/csvfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/progress.h"
#include "core/startup.h"
#include "platform/clock.h"
#include "platform/codepage.h"

namespace exports {

std::string ListSepBytes() { return platform::ToCp932(QString(core::ListSep)); }

namespace {
// The user's decimal separator in the file code page, converted once per value
// of the setting.
const std::string& DecimalSepBytes() {
  static QChar cached;
  static std::string bytes;
  if (bytes.empty() || cached != core::DecimalSep) {
    cached = core::DecimalSep;
    bytes = platform::ToCp932(QString(cached));
  }
  return bytes;
}
}  // namespace

bool PadLeft(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() > width) return false;
  out.append(width - text.size(), ' ');
  out.append(text);
  return true;
}

std::string GetPadLeft(int width, std::string_view text) {
  std::string out;
  return width >= 0 && PadLeft(out, text, static_cast<std::size_t>(width)) ? out : std::string();
}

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
  if (p.year < 1000 || p.year > 9999) {  // outside four digits: the plain form
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%04d/%2d/%2d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                                p.minute, p.second);
    out.append(buf, static_cast<std::size_t>(n));
    return;
  }
  char t[19] = {'0', '0', '0', '0', '/', ' ', '0', '/', ' ', '0', ' ', '0', '0', ':', '0', '0', ':', '0', '0'};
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

std::string CsvBase(const std::string& path) { return path.size() >= 4 ? path.substr(0, path.size() - 4) : path; }

std::vector<std::string> CsvNames(const std::string& base, std::int64_t lines) {
  if (lines <= kCsvPartLines) return {base + ".CSV"};
  std::vector<std::string> names;
  const std::int64_t parts = (lines + kCsvPartLines - 1) / kCsvPartLines;
  for (std::int64_t k = 1; k <= parts; ++k) names.push_back(base + "_" + std::to_string(k) + ".CSV");
  return names;
}

bool CsvNameTaken(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  if (info.exists() || info.isSymLink()) return true;
  const QDir dir = info.absoluteDir();
  const QString name = info.fileName();
  for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

CsvOutput::~CsvOutput() {
  if (fd_ >= 0) ::close(fd_);
}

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

bool CsvOutput::Flush() {
  if (fd_ < 0) return buf_.empty() && !failed_;
  const char* p = buf_.data();
  std::size_t left = buf_.size();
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
  buf_.clear();
  return !failed_;
}

bool CsvOutput::Close() {
  if (fd_ < 0) return !failed_;
  bool ok = Flush();
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  if (!ok) failed_ = true;
  return ok;
}

void CsvOutput::Discard() {
  buf_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  for (const std::string& p : created_) ::unlink(p.c_str());
  created_.clear();
}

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

void CsvProgress::Step(std::int64_t record) {
  while (record >= next_) {
    next_ += step_;
    if (value_ < max_) core::ProgressSetValue(++value_);
  }
}

void CsvProgress::Finish() { core::ProgressSetValue(max_); }

namespace {

// Digits of v, at least `digits` of them, written backwards from end; the
// start of the text.
char* Digits(char* end, std::uint64_t v, int digits) {
  char* p = end;
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
    --digits;
  } while (v != 0 || digits > 0);
  return p;
}

}  // namespace

void AppendNumber(std::string& out, std::int64_t n, int digits) {
  char buf[48];
  char* end = buf + sizeof buf;
  const bool neg = n < 0;
  char* p = Digits(end, neg ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n), digits);
  if (neg) *--p = '-';
  out.append(p, static_cast<std::size_t>(end - p));
}

std::size_t FormatScaled(char* buf, std::int64_t raw, int decimals) {
  char tmp[48];
  char* end = tmp + sizeof tmp;
  const bool neg = raw < 0;
  const std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
  char* p;
  if (decimals >= 1 && decimals <= 4) {
    static constexpr std::uint64_t kPow[5] = {1, 10, 100, 1000, 10000};
    p = Digits(end, mag % kPow[decimals], decimals);
    const std::string& sep = DecimalSepBytes();
    p -= sep.size();
    std::memcpy(p, sep.data(), sep.size());
    p = Digits(p, mag / kPow[decimals], 1);
    if (neg) *--p = '-';
  } else {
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
    p = Digits(end, whole, 1);
    if (neg && whole != 0) *--p = '-';
  }
  const std::size_t n = static_cast<std::size_t>(end - p);
  std::memcpy(buf, p, n);
  return n;
}

void AppendScaled(std::string& out, std::int64_t raw, int decimals) {
  char buf[48];
  out.append(buf, FormatScaled(buf, raw, decimals));
}

bool AppendScaledPadded(std::string& out, std::int64_t raw, int decimals, std::size_t width) {
  char buf[48];
  const std::size_t n = FormatScaled(buf, raw, decimals);
  if (n > width) return false;
  out.append(width - n, ' ');
  out.append(buf, n);
  return true;
}

bool ParseFieldInt(std::string_view f, std::int64_t& value) {
  std::size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  bool neg = false;
  if (i < f.size() && (f[i] == '-' || f[i] == '+')) neg = f[i++] == '-';
  std::size_t digits = 0;
  std::int64_t v = 0;
  while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
    v = v * 10 + (f[i++] - '0');
    if (++digits > 18) return false;
  }
  while (i < f.size() && f[i] == ' ') ++i;
  if (digits == 0 || i != f.size()) return false;
  value = neg ? -v : v;
  return true;
}

}  // namespace exports
