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

// Defined with the measurement CSV and shared here.
void AppendGroupLine(std::string& out, int g, const std::string& name, const std::int16_t* members,
                     const std::string& sep);
std::vector<std::string>& LastRun(int kind);

namespace {

// Lines before the first data row: three header lines, the counts line, a
// line per channel and per group, and the column-header row. The file's own
// group count, so that no part grows past 65536 lines.
std::int64_t HeaderLines(const core::TotalSlotRec& s) { return 5 + s.ChCount + s.GroupCount; }

void FuncPutTotalCsvHeader(std::string& out, const core::TotalSlotRec& s, const std::string& sep) {
  out += s.HdrFileName + "\r\n" + s.HdrModel + "\r\n" + s.HdrSerial + s.HdrVersion + "\r\n";
  AppendNumber(out, s.ChCount, 2);
  // The counts line holds the channel count, three fixed 00 fields, the group count, then 19
  // spaces.
  out += sep + "00" + sep + "00" + sep + "00" + sep;
  AppendNumber(out, s.GroupCount, 2);
  out.append(19, ' ');
  out += "\r\n";
}

bool FuncPutTotalCsvChannels(std::string& out, const core::TotalSlotRec& s, const std::string& sep) {
  for (int k = 1; k <= s.ChCount; ++k) {
    const core::TotalChannelRec& c = s.Channels[k];
    out += "CH";
    AppendNumber(out, c.ChNo, 2);
    out += sep + c.Tag + sep;
    AppendNumber(out, c.AuxNo, 2);
    out += sep;
    AppendNumber(out, c.OpType, 2);
    out += sep + c.Unit + sep;
    // ValueText is padded to 7, and a failed padding stops the export. Each channel line ends with
    // a space before CRLF.
    if (!PadLeft(out, c.ValueText, 7)) return false;
    out += sep;
    AppendNumber(out, c.Decimals, 1);
    out += " \r\n";
  }
  return true;
}

// A group line for each group 1..GroupCount.
void FuncPutTotalCsvGroups(std::string& out, const core::TotalSlotRec& s, const std::string& sep) {
  // At most eight groups are written; Members is indexed from 1, hence data() + 1.
  for (int g = 1; g <= s.GroupCount && g <= 8; ++g)
    AppendGroupLine(out, g, s.Groups[g].Name, s.Groups[g].Members.data() + 1, sep);
}

bool FuncPutTotalCsvData(CsvOutput& csv, const core::TotalSlotRec& s, const std::string& sep, const std::string& base,
                         bool split) {
  std::string& head = csv.Buffer();
  // The header has two 19-space blanks over the start and end times, then for each channel CH, the
  // number and 7 spaces, 11 characters in all, matching the value width.
  head.append(19, ' ');
  head += sep;
  head.append(19, ' ');
  for (int k = 1; k <= s.ChCount; ++k) {
    head += sep + "CH";
    AppendNumber(head, s.Channels[k].ChNo, 2);
    head.append(7, ' ');
  }
  head += "\r\n";

  const bool binary = s.HdrBinary != 0;
  const std::size_t recSize = static_cast<std::size_t>(s.RecSize);
  // Binary records hold two 4-byte times, then 4 bytes per channel. Text records hold 19-character
  // times at 0 and 20, then 12 bytes per channel from 40. Three channels need 20 or 76 bytes.
  const std::size_t need = binary ? 8 + 4 * static_cast<std::size_t>(s.ChCount) : 40 + 12 * static_cast<std::size_t>(s.ChCount);
  if (recSize < need) return false;
  const std::string decimal = DecimalSepBytes();
  std::vector<int> decimals;
  for (int k = 1; k <= s.ChCount; ++k) decimals.push_back(s.Channels[k].Decimals);

  const RowSep rowSep(sep);
  auto le32 = [](const unsigned char* q) {
    return static_cast<std::int32_t>(q[0] | q[1] << 8 | q[2] << 16 | static_cast<std::uint32_t>(q[3]) << 24);
  };
  auto format = [&](const unsigned char* rec, std::int64_t n, char* p) -> char* {
    // Locals, so that the writes through p do not make them be read again.
    const int* const d0 = decimals.data();
    const std::size_t count = decimals.size();
    const RowSep rs = rowSep;
    const std::size_t size = recSize;
    const bool bin = binary;
    const std::string_view dec = decimal;
    const bool oneByte = dec.size() == 1;
    const char point = oneByte ? dec[0] : '.';
    CsvTimeCells starts, ends;
    for (std::int64_t r = 0; r < n; ++r, rec += size) {
      if (bin) {
        // The row begins with the start time, the separator and the end time.
        p = ends.Put(rs.Put(starts.Put(p, le32(rec))), le32(rec + 4));
      } else {
        std::memcpy(p, rec, 19);
        p = rs.Put(p + 19);
        std::memcpy(p, rec + 20, 19);
        p += 19;
      }
      for (std::size_t k = 0; k < count; ++k) {
        p = rs.Put(p);
        const int d = d0[k];
        std::int64_t v;
        if (bin) {
          v = le32(rec + 8 + 4 * k);
        } else if (!ParseShortField(reinterpret_cast<const char*>(rec) + 40 + 12 * k, 11, d > 0 && d < 11 ? 10 - d : -1,
                                    v) ||
                   v < INT32_MIN || v > INT32_MAX) {
          return nullptr;
        }
        // FormatTotalValue of the value, right-justified in 11.
        const auto v32 = static_cast<std::int32_t>(v);
        // With a one-byte decimal point, 0 to 4 decimals use the fixed writers; everything else
        // goes through PutScaledRight with the full decimal string.
        switch (oneByte ? d : -1) {
          case 0: p = PutScaled11<0>(p, v32, point); break;
          case 1: p = PutScaled11<1>(p, v32, point); break;
          case 2: p = PutScaled11<2>(p, v32, point); break;
          case 3: p = PutScaled11<3>(p, v32, point); break;
          case 4: p = PutScaled11<4>(p, v32, point); break;
          default: p = PutScaledRight<11>(p, v, d, dec); break;
        }
        if (!p) return nullptr;
      }
      // With no channels the row still ends in a separator after the end time.
      if (count == 0) p = rs.Put(p);
      p = PutLineEnd(p);
    }
    return p;
  };
  // maxRowBytes for 2 channels and a one-byte separator is 80+4+22+2 = 108 bytes.
  return WriteRecordRows(csv,
                         {.path = s.FilePath, .dataStart = s.DataStart, .recSize = s.RecSize, .count = s.RecCount,
                          .firstPartRows = kCsvPartLines - HeaderLines(s), .split = split, .base = base,
                          .maxRowBytes = 80 + sep.size() * (decimals.size() + 2) + 11 * decimals.size() + 2},
                         format);
}

}  // namespace

std::vector<std::string> TotalCsvNames(std::int16_t totalSlot) {
  // A slot outside 1 to kTotalSlots yields no names.
  if (totalSlot < 1 || totalSlot > core::kTotalSlots) return {};
  const core::TotalSlotRec& s = core::TotalSlotRecArr[totalSlot];
  return CsvNames(CsvBase(s.FilePath), HeaderLines(s) + s.RecCount);
}

std::int16_t FuncTotalToCsv(const std::string& csvName) {
  // Returns 0 on success and 1 on failure, including a slot outside the valid range.
  if (core::CurTotalSlot < 1 || core::CurTotalSlot > core::kTotalSlots) return 1;
  const core::TotalSlotRec& s = core::TotalSlotRecArr[core::CurTotalSlot];
  // Only a slot that holds a file: a closed window's slot keeps stale fields.
  if (s.InUse != 1) return 1;
  const std::string sep = ListSepBytes();
  LastRun(2).clear();
  core::ProgressShowLabelled(core::UiText(18210), core::UiText(18211));
  // The output is split when the header plus the records exceed kCsvPartLines, and the first part
  // is then base_1.CSV.
  const bool split = HeaderLines(s) + s.RecCount > kCsvPartLines;
  const std::string base = CsvBase(csvName);
  CsvOutput csv;
  bool ok = csv.Create(split ? base + "_1.CSV" : csvName);
  if (ok) {
    std::string& out = csv.Buffer();
    FuncPutTotalCsvHeader(out, s, sep);
    ok = FuncPutTotalCsvChannels(out, s, sep);
    // Groups and data are written only after every channel line succeeded.
    if (ok) FuncPutTotalCsvGroups(out, s, sep);
    ok = ok && FuncPutTotalCsvData(csv, s, sep, base, split);
  }
  // Close always runs, and a failed close also fails the export.
  ok = csv.Close() && ok;
  core::ProgressSetValue(core::ProgressMax());
  core::ProgressHide();
  if (!ok) {
    csv.Discard();
    return 1;
  }
  // The created files are recorded only on success, for subKillCsv to remove later.
  LastRun(2) = csv.Created();
  return 0;
}

}  // namespace exports
