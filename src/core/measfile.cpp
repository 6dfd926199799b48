/*
 * Interprets the current slot's measurement file. Most functions read CurFile() and index its
 * 1-based Channels and DiChannels, bounding each loop by both the count field and the vector size.
 * Time helpers convert between "yyyy/mm/dd hh:mm:ss" and seconds. The name helpers derive a
 * companion file by replacing the first letter of the measurement file name, and search the folder
 * without regard to case when the exact name is absent.
 */
#include "core/measfile.h"

#include <QString>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/state.h"
#include "platform/clock.h"
#include "platform/vbnum.h"

namespace core {

// Each analog channel counts 2 units when its RecKind is 0, else 1. With RecKind 0, 0, 1 the count
// is 5, so a binary record is 4 + 10 bytes, plus 2 bytes when there are digital inputs. In text,
// the inputs add units too, and one RecKind-0 input makes 21 + 8 × 7 = 77.
std::int32_t GetRecordSize(std::int16_t mode) {
  const FileRec& f = CurFile();
  std::int32_t v = 0;
  for (std::size_t c = 1; c < f.Channels.size() && c <= static_cast<std::size_t>(std::max<int>(f.AnalogCount, 0)); ++c)
    v += f.Channels[c].RecKind == 0 ? 2 : 1;
  if (mode == 1) return 4 + 2 * v + (f.DiCount > 0 ? 2 : 0);
  for (std::size_t d = 1; d < f.DiChannels.size() && d <= static_cast<std::size_t>(std::max<int>(f.DiCount, 0)); ++d)
    v += f.DiChannels[d].RecKind == 0 ? 2 : 1;
  return 21 + 8 * v;
}

double GetScaledValue(std::int16_t raw, std::int16_t channel) {
  const FileRec& f = CurFile();
  // A channel out of range gives the raw value unscaled.
  if (channel < 1 || static_cast<std::size_t>(channel) >= f.Channels.size()) return raw;
  // With a raw value of 1234 and Decimals 2, the result is 12.34.
  return std::pow(10.0, -f.Channels[channel].Decimals) * raw;
}

bool FuncChExists(std::int16_t number) {
  const FileRec& f = CurFile();
  if (f.TotalChannels < 1) return false;
  // Positions 1..AnalogCount are analog channels; the rest are digital inputs at position minus
  // AnalogCount.
  for (int p = 1; p <= f.TotalChannels; ++p) {
    if (p <= f.AnalogCount) {
      if (static_cast<std::size_t>(p) < f.Channels.size() && f.Channels[p].ChNo == number) return true;
    } else {
      std::size_t d = static_cast<std::size_t>(p - f.AnalogCount);
      if (d < f.DiChannels.size() && f.DiChannels[d].DiNo == number) return true;
    }
  }
  return false;
}

std::int32_t SamplePeriodOfCode(std::int32_t code) {
  static const std::int32_t kSeconds[21] = {1,   2,   3,    5,    10,   20,   30,    60,    120,   180,  300,
                                            600, 1200, 1800, 3600, 7200, 10800, 14400, 21600, 43200, 86400};
  // Only the low 16 bits count, read as signed: 0x10005 gives code 5 (20 s), and 0xFFFF gives -1
  // (0 s).
  std::int16_t c = static_cast<std::int16_t>(code & 0xFFFF);
  return c >= 0 && c <= 20 ? kSeconds[c] : 0;
}

void subSamplePeriodSet(std::int32_t code) {
  std::int32_t s = SamplePeriodOfCode(code);
  // An unknown code leaves the slot's previous period in place.
  if (s > 0) SamplePeriod[CurFileNo] = s;
}

void subDiMaskCalc(std::int16_t n, std::int16_t kind, std::int16_t word, std::int16_t d) {
  const std::uint16_t bits = static_cast<std::uint16_t>(word);
  // Bits outside the 16-bit word read as 0 (inputs numbered outside 1..8).
  auto bit = [bits](int b) -> std::int16_t { return b >= 0 && b <= 15 ? (bits >> b) & 1 : 0; };
  // Input n uses bits 2n−2 and 2n−1; for n = 3 these are bits 4 and 5. A nonzero kind copies the
  // first bit into both columns.
  DiMaskTable(d, 1) = bit(2 * n - 2);
  DiMaskTable(d, 2) = kind == 0 ? bit(2 * n - 1) : DiMaskTable(d, 1);
}

void subDiMaskInit(std::int16_t word) {
  const FileRec& f = CurFile();
  int count = std::max<int>(f.DiCount, 0);
  DiMaskTable.Redim(count, 2);
  for (int d = 1; d <= count && static_cast<std::size_t>(d) < f.DiChannels.size(); ++d) {
    const DiChannelRec& di = f.DiChannels[d];
    // The input number is DiNo − 128, so DiNo 129 reads bits 0 and 1.
    subDiMaskCalc(static_cast<std::int16_t>(di.DiNo - 128), di.RecKind, word, static_cast<std::int16_t>(d));
  }
}

// File values 15..18 become 30..33; all others pass unchanged.
std::int16_t DecodeInputType(std::int16_t v) { return v >= 15 && v <= 18 ? static_cast<std::int16_t>(v + 15) : v; }

std::int16_t DecodeExponent(std::int16_t v, std::int16_t scaleKind) {
  // On scale kind 1, the byte values 247..255 stand for −9..−1.
  return scaleKind == 1 && v >= 247 && v <= 255 ? static_cast<std::int16_t>(v - 256) : v;
}

void FixEqualScaleEnds(std::int16_t scaleKind, std::int16_t& low, std::int16_t& high) {
  if (high != low) return;
  if (scaleKind != 0) {
    // A log span of 5..5 becomes 4..5, while −9..−9 becomes −9..−8, so low stays within range;
    // linear scales likewise raise high only when low is already −32768.
    if (low < -8) ++high; else --low;
  } else {
    if (low == -32768) ++high; else --low;
  }
}

std::optional<std::int32_t> SecondsFromRecordTime(std::string_view text) {
  auto s = platform::ParseDateTime(std::string(text));
  // A date past the 32-bit range of seconds gives nullopt rather than a wrapped value.
  if (!s || !platform::FitsInt32(*s)) return std::nullopt;
  return static_cast<std::int32_t>(*s);
}

std::string RecordTimeText(std::int64_t seconds) {
  platform::DateParts p = platform::PartsFromSeconds(seconds);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                p.second);
  return buf;
}

std::string FileNamePart(const std::string& path) {
  // Both "/" and "\" count as separators, on any platform.
  std::size_t p = path.find_last_of("/\\");
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string FolderPart(const std::string& path) {
  std::size_t p = path.find_last_of("/\\");
  return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

bool IsMeasFileName(const std::string& path) {
  QString name = QString::fromUtf8(FileNamePart(path));
  // The length counts UTF-16 units; "S1.FDT", at 6 characters, is the shortest name accepted.
  if (name.size() < 6 || name.size() > 12) return false;
  if (name[0] != u'S' && name[0] != u's') return false;
  QString ext = name.right(4);
  // Only these three spellings of the extension are accepted, so ".fDT" is rejected.
  return ext == QStringLiteral(".FDT") || ext == QStringLiteral(".Fdt") || ext == QStringLiteral(".fdt");
}

namespace {
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // Only ASCII letters are folded; all other bytes must match exactly.
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string ExactCompanionName(const std::string& measPath, char letter) {
  std::string name = FileNamePart(measPath);
  // The letter replaces the first byte of the name, so "S0001.FDT" with 'F' gives "F0001.FDT".
  return name.empty() ? std::string() : std::string(1, letter) + name.substr(1);
}
}  // namespace

std::string FindCompanion(const std::string& measPath, char letter) {
  const std::string exact = ExactCompanionName(measPath, letter);
  if (exact.size() < 2) return std::string();
  const std::string folder = FolderPart(measPath);
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
  // The exact name wins without a directory scan.
  if (fs::is_regular_file(dir / exact, ec)) return folder + exact;
  std::string best;
  // An error in opening or advancing the directory ends the scan quietly.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (!EqualNoCase(n, exact)) continue;
    std::error_code ec2;
    if (!it->is_regular_file(ec2)) continue;
    // Among case-insensitive matches, the bytewise smallest name is chosen.
    if (best.empty() || n < best) best = n;  // the same choice on every run
  }
  return best.empty() ? std::string() : folder + best;
}

std::string CompanionPathForWrite(const std::string& measPath, char letter) {
  std::string found = FindCompanion(measPath, letter);
  if (!found.empty()) return found;
  // When no companion exists, the exact name in the measurement file's folder is used.
  return FolderPart(measPath) + ExactCompanionName(measPath, letter);
}

}  // namespace core
