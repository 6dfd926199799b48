// The totalizer CSV.
#include <algorithm>
#include <cstring>

#include "core/progress.h"
#include "core/state.h"
#include "core/uitext.h"
#include "export/csvexport.h"
#include "export/csvfile.h"
#include "platform/binfile.h"
#include "tables/totalfile.h"

namespace exports {

void AppendGroupLine(std::string& out, int g, const std::string& name, const std::int16_t* members,
                     const std::string& sep);
std::vector<std::string>& LastRun(int kind);

namespace {

// Lines before the first data row: three header lines, the counts line, a
// line per channel and per group, and the column-header row. The file's own
// group count, so that no part grows past 65536 lines.
std::int64_t HeaderLines(const core::TotalSlotRec& s) { return 5 + s.ChCount + s.GroupCount; }

void PutHeader(std::string& out, const core::TotalSlotRec& s, const std::string& sep) {
  out += s.HdrFileName + "\r\n" + s.HdrModel + "\r\n" + s.HdrSerial + s.HdrVersion + "\r\n";
  AppendNumber(out, s.ChCount, 2);
  out += sep + "00" + sep + "00" + sep + "00" + sep;
  AppendNumber(out, s.GroupCount, 2);
  out.append(19, ' ');
  out += "\r\n";
}

bool PutChannels(std::string& out, const core::TotalSlotRec& s, const std::string& sep) {
  for (int k = 1; k <= s.ChCount; ++k) {
    const core::TotalChannelRec& c = s.Channels[k];
    out += "CH";
    AppendNumber(out, c.ChNo, 2);
    out += sep + c.Tag + sep;
    AppendNumber(out, c.AuxNo, 2);
    out += sep;
    AppendNumber(out, c.OpType, 2);
    out += sep + c.Unit + sep;
    if (!PadLeft(out, c.ValueText, 7)) return false;
    out += sep;
    AppendNumber(out, c.Decimals, 1);
    out += " \r\n";
  }
  return true;
}

bool PutData(CsvOutput& csv, const core::TotalSlotRec& s, const std::string& sep, const std::string& base,
             bool split) {
  std::string& head = csv.Buffer();
  head.append(19, ' ');
  head += sep;
  head.append(19, ' ');
  for (int k = 1; k <= s.ChCount; ++k) {
    head += sep + "CH";
    AppendNumber(head, s.Channels[k].ChNo, 2);
    head.append(7, ' ');
  }
  head += "\r\n";

  platform::BinFile in(s.FilePath, platform::BinFile::Read);
  if (!in.IsOpen()) return false;
  const bool binary = s.HdrBinary != 0;
  const std::int64_t n = s.RecCount;
  const std::size_t recSize = static_cast<std::size_t>(s.RecSize);
  const std::size_t need = binary ? 8 + 4 * static_cast<std::size_t>(s.ChCount) : 40 + 12 * static_cast<std::size_t>(s.ChCount);
  if (recSize < need) return false;
  CsvProgress progress;
  progress.Start(n);
  std::int64_t limit = kCsvPartLines - HeaderLines(s);
  int part = 1;
  const std::int64_t chunk = std::max<std::int64_t>(1, (1 << 20) / static_cast<std::int64_t>(recSize));
  std::vector<unsigned char> buf;
  for (std::int64_t r0 = 0; r0 < n; r0 += chunk) {
    const std::int64_t m = std::min(chunk, n - r0);
    buf.resize(static_cast<std::size_t>(m) * recSize);
    if (!in.ReadAt(s.DataStart + r0 * static_cast<std::int64_t>(recSize), buf.data(), buf.size())) return false;
    for (std::int64_t i = 0; i < m; ++i) {
      const std::int64_t r = r0 + i + 1;
      progress.At(r);
      const unsigned char* p = buf.data() + static_cast<std::size_t>(i) * recSize;
      std::string& row = csv.Buffer();
      auto le32 = [](const unsigned char* q) {
        return static_cast<std::int32_t>(q[0] | q[1] << 8 | q[2] << 16 | static_cast<std::uint32_t>(q[3]) << 24);
      };
      if (binary) {
        AppendCsvTime(row, le32(p));
        row += sep;
        AppendCsvTime(row, le32(p + 4));
      } else {
        row.append(reinterpret_cast<const char*>(p), 19);
        row += sep;
        row.append(reinterpret_cast<const char*>(p) + 20, 19);
      }
      row += sep;
      for (int k = 1; k <= s.ChCount; ++k) {
        std::int64_t v = 0;
        const int d = s.Channels[k].Decimals;
        if (binary) {
          v = le32(p + 8 + 4 * (k - 1));
        } else {
          const std::string_view field(reinterpret_cast<const char*>(p) + 40 + 12 * (k - 1), 11);
          // The decimal point dropped: characters 1..10-d and 12-d..11.
          char digits[12];
          std::size_t len = field.size();
          std::memcpy(digits, field.data(), len);
          if (d > 0 && d < 11) {
            std::memmove(digits + 10 - d, digits + 11 - d, static_cast<std::size_t>(d));
            --len;
          }
          if (!ParseFieldInt(std::string_view(digits, len), v) || v < INT32_MIN || v > INT32_MAX) return false;
        }
        // FormatTotalValue of the value, right-justified in 11.
        if (!AppendScaledPadded(row, v, d, 11)) return false;
        row += k < s.ChCount ? sep : std::string("\r\n");
      }
      if (s.ChCount == 0) row += "\r\n";
      if (!csv.MaybeFlush()) return false;
      if (split && r == limit && r < n) {
        ++part;
        if (!csv.Create(base + "_" + std::to_string(part) + ".CSV")) return false;
        limit += kCsvPartLines;
      }
    }
  }
  return csv.Flush();
}

}  // namespace

std::vector<std::string> TotalCsvNames(std::int16_t totalSlot) {
  if (totalSlot < 1 || totalSlot > core::kTotalSlots) return {};
  const core::TotalSlotRec& s = core::TotalSlotRecArr[totalSlot];
  return CsvNames(CsvBase(s.FilePath), HeaderLines(s) + s.RecCount);
}

std::int16_t FuncTotalToCsv(const std::string& csvName) {
  if (core::CurTotalSlot < 1 || core::CurTotalSlot > core::kTotalSlots) return 1;
  const core::TotalSlotRec& s = core::TotalSlotRecArr[core::CurTotalSlot];
  // Only a slot that holds a file: a closed window's slot keeps stale fields.
  if (s.InUse != 1) return 1;
  const std::string sep = ListSepBytes();
  LastRun(2).clear();
  core::ProgressShow(core::UiText(18210));
  const bool split = HeaderLines(s) + s.RecCount > kCsvPartLines;
  const std::string base = CsvBase(csvName);
  CsvOutput csv;
  bool ok = csv.Create(split ? base + "_1.CSV" : csvName);
  if (ok) {
    std::string& out = csv.Buffer();
    PutHeader(out, s, sep);
    ok = PutChannels(out, s, sep);
    for (int g = 1; ok && g <= s.GroupCount && g <= 8; ++g)
      AppendGroupLine(out, g, s.Groups[g].Name, s.Groups[g].Members.data() + 1, sep);
    ok = ok && PutData(csv, s, sep, base, split);
  }
  ok = csv.Close() && ok;
  core::ProgressSetValue(core::ProgressMax());
  core::ProgressHide();
  if (!ok) {
    csv.Discard();
    return 1;
  }
  LastRun(2) = csv.Created();
  return 0;
}

}  // namespace exports
