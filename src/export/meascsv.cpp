// The measurement CSV and the event CSV.
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

#include "core/logscale.h"
#include "core/progress.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/texts.h"
#include "core/uitext.h"
#include "export/csvexport.h"
#include "export/csvfile.h"
#include "platform/binfile.h"
#include "platform/codepage.h"

namespace exports {
namespace {

// The files the last run of each kind created (1 measurement, 2 totalizer).
std::vector<std::string> g_lastRun[3];

// Counts the lines before the first data row: three header lines, the counts line, one line per
// analog channel, DI channel and group, and the column-header row. For example, 4 channels, 2 DI
// and 1 group give 5+4+2+1 = 12.
std::int64_t HeaderLines(const core::FileRec& f) { return 5 + f.AnalogCount + f.DiCount + f.GroupCount; }

// A value formatted as GetFormatText does it, from the channel's decimals.
bool AppendFormatValue(std::string& out, double value, std::int16_t channel, std::size_t width) {
  // The text is converted to code page 932 before padding, and the padding result is passed back
  // so a failure stops the export.
  const std::string text = platform::ToCp932(core::GetFormatText(value, channel));
  return PadLeft(out, text, width);
}

bool FuncPutCsvHeader(std::string& out, const core::FileRec& f, const std::string& sep) {
  // The first three lines are the file name, the model, and the serial number followed by the
  // version on one line.
  out += f.HdrFileName + "\r\n" + f.HdrModel + "\r\n" + f.HdrSerial + f.HdrVersion + "\r\n";
  AppendNumber(out, f.AnalogCount, 2);
  out += sep;
  AppendNumber(out, f.SampleCode, 2);
  // The counts line holds the analog count, the sample code, a fixed 08, the DI count and the
  // group count, then 18 spaces.
  out += sep + "08" + sep;
  AppendNumber(out, f.DiCount, 2);
  out += sep;
  AppendNumber(out, f.GroupCount, 2);
  out.append(18, ' ');
  out += "\r\n";
  return true;
}

bool FuncPutCsvChannels(std::string& out, const core::FileRec& f, const std::string& sep) {
  // Channels are indexed from 1 to AnalogCount.
  for (int c = 1; c <= f.AnalogCount; ++c) {
    const core::ChannelRec& ch = f.Channels[c];
    const auto idx = static_cast<std::int16_t>(c);
    out += "CH";
    AppendNumber(out, ch.ChNo, 2);
    out += sep + ch.Tag + sep;
    AppendNumber(out, ch.ColorNo, 2);
    out += sep;
    AppendNumber(out, ch.InputType, 2);
    out += sep + ch.Unit + sep;
    for (double v : {ch.ScaleLowOrig, ch.ScaleHighOrig}) {
      // A linear channel's scale limits are written with its decimals. Other channels are rounded
      // to whole numbers, so 99.6 becomes "100", padded to 7.
      if (ch.ScaleKind == 0) {
        if (!AppendFormatValue(out, v, idx, 7)) return false;
      } else if (!PadLeft(out, std::to_string(static_cast<long long>(std::llround(v))), 7)) {
        return false;
      }
      out += sep;
    }
    AppendNumber(out, ch.RecKind, 1);
    out += sep;
    AppendNumber(out, ch.ScaleKind, 1);
    out += sep;
    for (double v : {ch.LogParam1, ch.LogParam2}) {
      if (!AppendFormatValue(out, v, idx, 7)) return false;
      out += sep;
    }
    // The exponents as loaded: a logarithmic channel's -6 is "-006".
    AppendNumber(out, ch.Exp1, 3);
    out += sep;
    AppendNumber(out, ch.Exp2, 3);
    out += sep;
    AppendNumber(out, ch.Decimals, 1);
    // There are four alarm slots, indexed 1 to 4, each written as on flag, type and value.
    for (int k = 1; k <= 4; ++k) {
      out += sep;
      AppendNumber(out, ch.AlarmOn[k], 1);
      out += sep;
      AppendNumber(out, ch.AlarmType[k], 2);
      out += sep;
      if (!AppendFormatValue(out, ch.AlarmValue[k], idx, 7)) return false;
    }
    out += "\r\n";
  }
  return true;
}

bool FuncPutCsvDI(std::string& out, const core::FileRec& f, const std::string& sep) {
  for (int d = 1; d <= f.DiCount; ++d) {
    const core::DiChannelRec& di = f.DiChannels[d];
    out += "DI";
    // DI numbers are stored offset by 128 and written without the offset, so 129 is written as two
    // digits for 1.
    AppendNumber(out, di.DiNo - 128, 2);
    out += sep + di.Tag + sep;
    AppendNumber(out, di.ColorNo, 2);
    out += sep;
    if (!PadLeft(out, std::to_string(di.DiLow), 7)) return false;
    out += sep;
    if (!PadLeft(out, std::to_string(di.DiHigh), 7)) return false;
    out += sep;
    AppendNumber(out, di.RecKind, 1);
    out += "\r\n";
  }
  return true;
}

}  // namespace

// Shared with the totalizer CSV: "G" and the number, the name, ten members.
void AppendGroupLine(std::string& out, int g, const std::string& name, const std::int16_t* members,
                     const std::string& sep) {
  // Members above 128 are written as D plus the number less 128 (130 gives D2), and others as
  // two-digit channel numbers. members points at the first of ten entries.
  out += "G" + std::to_string(g) + sep + name;
  for (int k = 0; k < 10; ++k) {
    out += sep;
    const int m = members[k];
    if (m > 128) {
      out += 'D';
      AppendNumber(out, m - 128, 1);
    } else {
      AppendNumber(out, m, 2);
    }
  }
  out += "\r\n";
}

// Any kind other than 1 selects slot 2, so g_lastRun[0] is never used.
std::vector<std::string>& LastRun(int kind) { return g_lastRun[kind == 1 ? 1 : 2]; }

namespace {

// A group line for each display group 1..GroupCount.
bool FuncPutCsvGroups(std::string& out, const core::FileRec& f, const std::string& sep) {
  // At most eight groups are written, whatever GroupCount says. Members is indexed from 1, hence
  // data() + 1.
  for (int g = 1; g <= f.GroupCount && g <= 8; ++g)
    AppendGroupLine(out, g, f.Groups[g].GroupName, f.Groups[g].Members.data() + 1, sep);
  return true;
}

// A MIN/MAX record (kind 0) takes two columns, and PV or AVG take one. "PV " keeps the same width
// as "AVG". An unknown kind gives an empty name.
std::string GetCsvColumnName(int recKind, int number, const std::string& sep) {
  std::string n = number > 128 ? "DI" : "CH";
  AppendNumber(n, number > 128 ? number - 128 : number, 2);
  switch (recKind) {
    case 0: return n + "MIN" + sep + n + "MAX";
    case 1: return n + "PV ";
    case 2: return n + "AVG";
    default: return std::string();
  }
}

// The column-header row and every data row, split into parts.
bool FuncPutCsvData(CsvOutput& csv, const core::FileRec& f, const std::string& sep, const std::string& base,
                    bool split) {
  std::string& out = csv.Buffer();
  // The 19 spaces stand over the time column, which is 19 characters wide in text records.
  out.append(19, ' ');
  for (int c = 1; c <= f.AnalogCount; ++c) out += sep + GetCsvColumnName(f.Channels[c].RecKind, f.Channels[c].ChNo, sep);
  for (int d = 1; d <= f.DiCount; ++d) out += sep + GetCsvColumnName(f.DiChannels[d].RecKind, f.DiChannels[d].DiNo, sep);
  out += "\r\n";

  const bool binary = f.RecFormat == core::kRecFormatBinary;
  const std::string decimal = DecimalSepBytes();
  // A one-byte separator goes into the cells themselves.
  const std::string lead = sep.size() == 1 ? sep : std::string();
  // The cells of each channel kind, shared by the channels alike: a linear
  // channel by its decimals, a logarithmic one by its parameters.
  std::vector<std::unique_ptr<CellTexts>> tables;
  // Channels that share scale kind and decimals, plus parameters and exponents for logarithmic
  // ones, share a single CellTexts. tables owns the instances and byKind finds them by that tuple.
  std::map<std::tuple<int, double, double, int, int, int>, const CellTexts*> byKind;
  auto tableOf = [&](const core::ChannelRec& ch) {
    const bool log = ch.ScaleKind != 0;
    // Linear decimals outside 1 to 4 count as 0, so decimals 6 and decimals 0 share one table and
    // are formatted alike.
    const int d = log ? ch.Decimals : ch.Decimals >= 1 && ch.Decimals <= 4 ? ch.Decimals : 0;
    const auto key = log ? std::tuple(1, ch.LogParam1, ch.LogParam2, int{ch.Exp1}, int{ch.Exp2}, d)
                         : std::tuple(0, 0.0, 0.0, 0, 0, d);
    const CellTexts*& t = byKind[key];
    if (!t) {
      std::function<std::string(std::int16_t)> text;
      if (log)
        text = [ch](std::int16_t raw) {
          return platform::ToCp932(
              core::GetLogValueText(ch.LogParam1, ch.LogParam2, ch.Exp1, ch.Exp2, ch.Decimals, raw));
        };
      else
        text = [d, decimal](std::int16_t raw) {
          char buf[48];
          // FormatScaledWith writes into buf and returns the number of bytes written, using the
          // locale's decimal separator.
          return std::string(buf, FormatScaledWith(buf, raw, d, decimal));
        };
      tables.push_back(std::make_unique<CellTexts>(std::move(text), lead));
      t = tables.back().get();
    }
    return t;
  };
  // Where each value cell of a record is and how it is written.
  struct Cell {
    const CellTexts* texts;
    int at;        // byte offset of the field in the record
    int decimals;  // text: the channel's decimals, by which the field is read
  };
  std::vector<Cell> cells;
  int fields = 0;
  for (int c = 1; c <= f.AnalogCount; ++c) {
    const core::ChannelRec& ch = f.Channels[c];
    const int d = ch.Decimals;
    // A MIN/MAX channel holds two fields. In binary records, fields are 2 bytes each after a
    // 4-byte time; in text records, 8 bytes each after 20 bytes. The third field, for example, is
    // at 4+2*2 = 8 or at 20+8*2 = 36.
    for (int i = 0; i < (ch.RecKind == 0 ? 2 : 1); ++i, ++fields)
      cells.push_back({tableOf(ch), binary ? 4 + 2 * fields : 20 + 8 * fields, d});
  }
  const std::size_t recSize = static_cast<std::size_t>(f.RecSize);
  const std::size_t need = binary ? 4 + 2 * static_cast<std::size_t>(fields) : 20 + 8 * static_cast<std::size_t>(fields);
  // A record too short for all its fields fails the export instead of being read past its end.
  if (recSize < need) return false;

  // A separator ends the row when digital inputs follow (their cells stay
  // empty) and after the time of a record without analog values.
  const bool trailingSep = f.DiCount > 0 || cells.empty();
  const RowSep rowSep(sep);
#if defined(__SSE2__)
  // Text records whose fields are already written as their cells are
  // copied; the fields of a linear channel of 0 to 4 decimals can be.
  std::unique_ptr<TextFieldCopier> copier;
  // The copier is used only for text records with a one-byte separator, a one-byte decimal
  // separator and CsvCopyTextFields set.
  if (!binary && !lead.empty() && decimal.size() == 1 && CsvCopyTextFields) {
    std::vector<TextFieldCopier::Field> fieldsOf;
    std::size_t i = 0;
    for (int c = 1; c <= f.AnalogCount; ++c) {
      const core::ChannelRec& ch = f.Channels[c];
      // -1 marks the fields that cannot be copied as they stand: logarithmic channels and decimals
      // outside 0 to 4.
      const int d = ch.ScaleKind == 0 && ch.Decimals >= 0 && ch.Decimals <= 4 ? ch.Decimals : -1;
      for (int k = 0; k < (ch.RecKind == 0 ? 2 : 1); ++k, ++i) fieldsOf.push_back({cells[i].texts, cells[i].decimals, d});
    }
    copier = std::make_unique<TextFieldCopier>(fieldsOf, lead[0], decimal[0]);
  }
#endif
  // Turns n consecutive records starting at rec into rows at p and returns the new end. It returns
  // nullptr on a field that cannot be read, which fails the export.
  auto format = [&](const unsigned char* rec, std::int64_t n, char* p) -> char* {
    // Locals, so that the writes through p do not make them be read again.
    const Cell* const c0 = cells.data();
    const Cell* const c1 = c0 + cells.size();
    const RowSep rs = rowSep;
    const std::size_t size = recSize;
    const bool bin = binary, trail = trailingSep, fused = !lead.empty();
#if defined(__SSE2__)
    if (copier) {
      const TextFieldCopier& fields = *copier;
      for (std::int64_t r = 0; r < n; ++r, rec += size) {
        // The first 19 bytes of a text record are its time, copied unchanged.
        std::memcpy(p, rec, 19);
        p = fields.Put(reinterpret_cast<const char*>(rec) + 19, p + 19);
        if (!p) return nullptr;
        if (trail) p = rs.Put(p);
        p = PutLineEnd(p);
      }
      return p;
    }
#endif
    CsvTimeCells times;
    for (std::int64_t r = 0; r < n; ++r, rec += size) {
      if (bin) {
        // The binary time is a little-endian 32-bit value at offset 0.
        p = times.Put(p, static_cast<std::int32_t>(rec[0] | rec[1] << 8 | rec[2] << 16 |
                                                   static_cast<std::uint32_t>(rec[3]) << 24));
      } else {
        std::memcpy(p, rec, 19);
        p += 19;
      }
      for (const Cell* c = c0; c != c1; ++c) {
        // With a one-byte separator the cell texts already begin with it, so only a longer
        // separator is written separately.
        if (!fused) p = rs.Put(p);
        std::int16_t raw;
        if (bin) {
          // Each binary value is a little-endian 16-bit integer at the cell's offset.
          raw = static_cast<std::int16_t>(static_cast<std::uint16_t>(rec[c->at] | rec[c->at + 1] << 8));
        } else {
          // A text field is read into the raw value using the channel's decimals; a field that
          // cannot be read stops the export.
          if (!TextFieldRaw(reinterpret_cast<const char*>(rec) + c->at, c->decimals, raw)) return nullptr;
        }
        p = c->texts->Put(p, raw);
        if (!p) return nullptr;
      }
      if (trail) p = rs.Put(p);
      p = PutLineEnd(p);
    }
    return p;
  };
  // The first part loses the header lines from its row quota. maxRowBytes bounds one row: for 3
  // cells and a one-byte separator it is 40+5+21+2 = 68 bytes.
  return WriteRecordRows(csv,
                         {.path = f.FilePath, .dataStart = f.DataStart, .recSize = f.RecSize, .count = f.RecCount,
                          .firstPartRows = kCsvPartLines - HeaderLines(f), .split = split, .base = base,
                          .maxRowBytes = 40 + sep.size() * (cells.size() + 2) + 7 * cells.size() + 2},
                         format);
}

// The event CSV's three header lines.
void FuncPutAlarmCsvHeader(std::string& out, const core::EventListRec& ev) {
  // The third line joins AHdrText3 and AHdrText4.
  out += ev.AHdrText1 + "\r\n" + ev.AHdrText2 + "\r\n" + ev.AHdrText3 + ev.AHdrText4 + "\r\n";
}

// A binary event file as rows of 59 characters. Stops at the end of the file
// (a file shorter than its counts is reported, never read past).
bool FuncPutAlarmCsvData(CsvOutput& csv, const core::EventListRec& ev, const std::string& sep) {
  platform::BinFile in(ev.AFilePath, platform::BinFile::Read);
  if (!in.IsOpen()) return false;
  const std::int64_t size = in.Size();
  std::int32_t a = 0, m = 0;
  // Records of 38 bytes follow the first 104 bytes, so record n starts at 104+38*(n-1).
  std::int64_t pos = 104;
  unsigned char rec[38];
  // Reading continues until both the alarm count and the message count are reached.
  while (a < ev.AlarmCount || m < ev.MessageCount) {
    if (pos + 38 > size || !in.ReadAt(pos, rec, sizeof rec)) return false;
    pos += 38;
    const std::int32_t t = static_cast<std::int32_t>(rec[0] | rec[1] << 8 | rec[2] << 16 | static_cast<std::uint32_t>(rec[3]) << 24);
    std::string& row = csv.Buffer();
    // Byte 4 tells alarm records from message records. A record beyond its kind's count is skipped
    // but still moves pos forward.
    if (rec[4] == 65) {
      if (a >= ev.AlarmCount) continue;
      AppendCsvTime(row, t);
      row += sep + "A" + sep;
      AppendNumber(row, rec[5], 2);
      row += sep;
      AppendNumber(row, rec[6], 1);
      row += sep;
      AppendNumber(row, rec[7], 2);
      row += sep;
      AppendNumber(row, rec[8], 1);
      // The alarm row is padded with 26 spaces after its fields.
      row.append(26, ' ');
      ++a;
    } else {
      if (m >= ev.MessageCount) continue;
      AppendCsvTime(row, t);
      row += sep + "M" + sep;
      // The message text is 32 raw bytes, copied as they are.
      row.append(reinterpret_cast<const char*>(rec + 5), 32);
      row += sep;
      AppendNumber(row, rec[37], 2);
      ++m;
    }
    row += "\r\n";
    // A failed write stops the export.
    if (!csv.MaybeFlush()) return false;
  }
  return csv.Flush();
}

bool CopyFile(CsvOutput& csv, const std::string& from) {
  platform::BinFile in(from, platform::BinFile::Read);
  if (!in.IsOpen()) return false;
  // The file is copied in chunks of 1 MiB.
  std::vector<char> buf(1 << 20);
  std::int64_t pos = 0;
  for (;;) {
    const std::size_t n = in.ReadSomeAt(pos, buf.data(), buf.size());
    if (n == 0) break;
    csv.Buffer().append(buf.data(), n);
    if (!csv.Flush()) return false;
    pos += static_cast<std::int64_t>(n);
  }
  // Succeeds only when every byte was copied; a read that stops early leaves pos short of Size.
  return pos == in.Size();
}

}  // namespace

std::vector<std::string> MeasCsvNames(std::int16_t slot) {
  const core::FileRec& f = core::FileRecArr[slot];
  // Returns the names of every part the measurement CSV would be split into, plus the event CSV
  // named after the event file when there is one.
  std::vector<std::string> names = CsvNames(CsvBase(f.FilePath), HeaderLines(f) + f.RecCount);
  const std::string& ev = core::EventListRecArr[slot].AFilePath;
  if (!ev.empty()) names.push_back(CsvBase(ev) + ".CSV");
  return names;
}

// Returns 0 on success and 1 on failure.
std::int16_t FuncMeasToCsv(const std::string& csvName, const std::string& eventCsvName) {
  const core::FileRec& f = core::CurFile();
  const std::string sep = ListSepBytes();
  LastRun(1).clear();
  core::ProgressShowLabelled(core::UiText(18210), core::UiText(18211));
  const std::int64_t lines = HeaderLines(f) + f.RecCount;
  // The output is split when the header plus the records exceed kCsvPartLines, and the first part
  // is then named base_1.CSV.
  const bool split = lines > kCsvPartLines;
  const std::string base = CsvBase(csvName);
  CsvOutput csv;
  bool ok = csv.Create(split ? base + "_1.CSV" : csvName);
  if (ok) {
    std::string& out = csv.Buffer();
    // The sections are written in file order, and && stops at the first failure.
    ok = FuncPutCsvHeader(out, f, sep) && FuncPutCsvChannels(out, f, sep) && FuncPutCsvDI(out, f, sep) &&
         FuncPutCsvGroups(out, f, sep) && FuncPutCsvData(csv, f, sep, base, split);
  }
  // Close always runs, even after a failure, and a failed close also fails the export.
  ok = csv.Close() && ok;
  if (ok && !eventCsvName.empty()) {
    ok = csv.Create(eventCsvName);
    const core::EventListRec& ev = core::CurEvents();
    if (ok) {
      // A binary event file is converted to rows; otherwise the event file is copied as it is.
      if (f.RecFormat == core::kRecFormatBinary) {
        FuncPutAlarmCsvHeader(csv.Buffer(), ev);
        ok = FuncPutAlarmCsvData(csv, ev, sep);
      } else {
        ok = CopyFile(csv, ev.AFilePath);
      }
    }
    ok = csv.Close() && ok;
  }
  core::ProgressSetValue(core::ProgressMax());
  core::ProgressHide();
  if (!ok) {
    // On failure Discard is called, and LastRun(1) stays empty from the clear above, so subKillCsv
    // has nothing to remove.
    csv.Discard();
    return 1;
  }
  // The created files are recorded only on success, so subKillCsv later removes exactly these.
  LastRun(1) = csv.Created();
  return 0;
}

std::int16_t FuncCsvExists(std::int16_t kind) {
  const std::vector<std::string> names =
      kind == 1 ? MeasCsvNames(core::CurFileNo) : TotalCsvNames(core::CurTotalSlot);
  // A single taken name is enough to return 1; 0 means none of the names is taken.
  for (const std::string& n : names)
    if (CsvNameTaken(n)) return 1;
  return 0;
}

void subKillCsv(std::int16_t kind) {
  // Only what the last run left: a file that was there before is the user's.
  for (const std::string& p : LastRun(kind)) std::remove(p.c_str());
  LastRun(kind).clear();
}

}  // namespace exports
