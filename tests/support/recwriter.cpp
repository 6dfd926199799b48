/*
 * Builds measurement, event and flag files as byte strings from a description, then writes them to
 * disk. A measurement file is a 102-byte common header, then either a packed binary header
 * (little-endian fields ended by 0xFF 0xFF) or fixed-width text lines filled by one-based column,
 * then one record per RecordDesc. AppendRecord is the one record encoder behind both
 * MeasRecordBytes and WriteLargeMeasFile. RecordBytes and DataStartBytes compute the same lengths
 * that the header and record writers produce, and Encoding::Text drops the digital inputs
 * everywhere through Dis.
 */
#include "support/recwriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/clock.h"

namespace zvtest {
namespace {

// Cuts to width, then fills with spaces; e.g. Pad("MODEL", 8) is "MODEL   ".
std::string Pad(const std::string& s, std::size_t width) {
  std::string r = s.substr(0, std::min(s.size(), width));
  r.resize(width, ' ');
  return r;
}

// Right-aligned in exactly width characters; printed text wider than the field keeps only its
// first width characters, e.g. Num(123, 2) gives "12".
std::string Num(int v, int width, bool zero = false) {
  char buf[32];
  std::snprintf(buf, sizeof buf, zero ? "%0*d" : "%*d", width, v);
  std::string s = buf;
  return s.substr(0, static_cast<std::size_t>(width));
}

// Columns are one-based as in the layouts, so Put(l, 3, ...) writes from index 2; it overwrites
// characters, so a pre-sized line keeps its length when the text fits.
void Put(std::string& line, int pos, const std::string& text) { line.replace(pos - 1, text.size(), text); }

// Low byte first; negative raw values come out as two's-complement bytes, e.g. -1 gives FF FF.
void Le16(std::string& out, int v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Le32(std::string& out, std::int64_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// 32+2+32+2+20+12+2 = 102 bytes, which is why the text count line's columns are written as file
// column minus 102.
std::string CommonHeader(const MeasDesc& s) {
  return Pad(s.fileName, 32) + "\r\n" + Pad(s.model, 32) + "\r\n" + Pad(s.serial, 20) + Pad(s.version, 12) + "\r\n";
}

// Any groupCount other than 8 writes 4 group entries, while the header still stores groupCount
// itself.
int WrittenGroups(const MeasDesc& s) { return s.groupCount == 8 ? 8 : 4; }

// Text sees an empty list, so its header, records and field counts leave out the inputs; Binary
// and TextDi use s.dis.
const std::vector<DiDesc>& Dis(const MeasDesc& s, Encoding enc) {
  static const std::vector<DiDesc> none;
  return enc == Encoding::Text ? none : s.dis;
}

// Members above 128 are inputs, written as "D" and the last digit of the input number, e.g. 131
// gives "D3" and 140 gives "D2"; 0 gives "00".
std::string GroupMemberText(int m) {
  if (m > 128) return "D" + std::to_string((m - 128) % 10);
  return Num(m, 2, true);
}

}  // namespace

// Codes outside 0..20 fall back to 1 second; e.g. code 7 gives 60.
std::int64_t PeriodOfCode(int code) {
  static const int kSeconds[21] = {1,   2,    3,    5,    10,   20,    30,    60,    120,   180,  300,
                                   600, 1200, 1800, 3600, 7200, 10800, 14400, 21600, 43200, 86400};
  return code >= 0 && code <= 20 ? kSeconds[code] : 1;
}

int AnalogFieldCount(const MeasDesc& s) {
  int v = 0;
  // A min/max pair (recKind 0) takes two fields; any other kind takes one.
  for (const auto& c : s.channels) v += c.recKind == 0 ? 2 : 1;
  return v;
}

int ValueFieldCount(const MeasDesc& s, Encoding enc) {
  int v = AnalogFieldCount(s);
  for (const auto& d : Dis(s, enc)) v += d.recKind == 0 ? 2 : 1;
  return v;
}

// Binary: 4-byte time, 2 bytes per analog field, one 16-bit word for all inputs. Text:
// 19-character time, a comma and 7 characters per field, then CRLF; e.g. 3 fields give 21+24 = 45.
int RecordBytes(const MeasDesc& s, Encoding enc) {
  if (enc == Encoding::Binary) return 4 + 2 * AnalogFieldCount(s) + (s.dis.empty() ? 0 : 2);
  return 21 + 8 * ValueFieldCount(s, enc);
}

// Offset of the first record. Binary: 102 common bytes plus 6 count bytes give 108, followed by 56
// per channel, 24 per input, 26 per group and the 2-byte terminator. Text: 102 plus the
// 34-character count line give 136, and the trailing filler line adds one record's length.
int DataStartBytes(const MeasDesc& s, Encoding enc) {
  const int g = WrittenGroups(s);
  const int ac = static_cast<int>(s.channels.size());
  const int dc = static_cast<int>(Dis(s, enc).size());
  if (enc == Encoding::Binary) return 108 + 56 * ac + 24 * dc + 26 * g + 2;
  return 136 + 135 * ac + 44 * dc + 51 * g + RecordBytes(s, enc);
}

// Scales by 10^decimals with integer division; e.g. raw -1234 with 2 decimals gives "-12.34",
// padded to " -12.34". Text still wider after the zero is dropped keeps its first 7 characters.
std::string ValueText(int raw, int decimals) {
  if (decimals <= 0) return Num(raw, 7);
  int p = 1;
  for (int i = 0; i < decimals; ++i) p *= 10;
  const int a = raw < 0 ? -raw : raw;
  char buf[64];
  decimals = std::min(decimals, 9);
  std::snprintf(buf, sizeof buf, "%s%d.%0*d", raw < 0 ? "-" : "", a / p, decimals, a % p);
  std::string t = buf;
  // Too wide for the field: the zero in front of the separator goes ("-.32768"),
  // which reads back as the same raw value.
  const std::size_t lead = raw < 0 ? 1 : 0;
  if (t.size() > 7 && t.compare(lead, 2, "0.") == 0) t.erase(lead, 1);
  return t.size() >= 7 ? t.substr(0, 7) : std::string(7 - t.size(), ' ') + t;
}

// Always 19 characters for four-digit years, which is the width RecordBytes counts.
std::string TimeText(std::int64_t seconds) {
  platform::DateParts p = platform::PartsFromSeconds(seconds);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
  return buf;
}

std::string MeasHeaderBytes(const MeasDesc& s, Encoding enc) {
  std::string out = CommonHeader(s);
  const int g = WrittenGroups(s);
  const auto& dis = Dis(s, enc);
  if (enc == Encoding::Binary) {
    out += '\0';
    // These six bytes (zero, channel count, sampling code, zero, input count, group count) take
    // the header to 108 bytes; each count is a single byte.
    out += static_cast<char>(s.channels.size());
    out += static_cast<char>(s.sampleCode);
    out += '\0';
    out += static_cast<char>(dis.size());
    out += static_cast<char>(s.groupCount);
    for (const auto& c : s.channels) {
      std::string r;
      r += static_cast<char>(c.no);
      r += Pad(c.tag, 16);
      r += static_cast<char>(c.color);
      r += static_cast<char>(c.inputType);
      r += Pad(c.unit, 7);
      Le16(r, c.scaleLow);
      Le16(r, c.scaleHigh);
      r += static_cast<char>(c.recKind);
      r += static_cast<char>(c.scaleKind);
      Le16(r, c.logParam1);
      Le16(r, c.logParam2);
      r += static_cast<char>(c.exp1 & 0xFF);
      r += static_cast<char>(c.exp2 & 0xFF);
      r += static_cast<char>(c.decimals);
      r += '\0';
      for (int k = 0; k < 4; ++k) {
        r += static_cast<char>(c.alarmOn[k]);
        r += static_cast<char>(c.alarmType[k]);
        Le16(r, c.alarmValue[k]);
      }
      out += r;
    }
    for (const auto& d : dis) {
      out += static_cast<char>(d.no + 128);
      out += Pad(d.tag, 16);
      out += static_cast<char>(d.color);
      Le16(out, d.low);
      Le16(out, d.high);
      out += static_cast<char>(d.recKind);
      out += '\0';
    }
    for (int i = 0; i < g; ++i) {
      // Groups missing from the description are written as unnamed entries with all-zero members,
      // so the number of entries always equals g.
      GroupDesc gs = i < static_cast<int>(s.groups.size()) ? s.groups[i] : GroupDesc{std::string(), {}};
      out += Pad(gs.name, 16);
      for (int m : gs.members) out += static_cast<char>(m);
    }
    // Ends the binary header; these are the 2 bytes DataStartBytes adds.
    out += "\xFF\xFF";
    return out;
  }
  // The count line covers file columns 103..136, so each position is given as file column minus
  // 102; e.g. the channel count at file column 103 lands at line column 1.
  std::string h(34, ' ');
  Put(h, 103 - 102, Num(static_cast<int>(s.channels.size()), 2, true));
  Put(h, 105 - 102, ",");
  Put(h, 106 - 102, Num(s.sampleCode, 2, true));
  Put(h, 108 - 102, ",");
  // Only TextDi fills the input count; Text leaves those columns blank.
  if (enc == Encoding::TextDi) {
    Put(h, 111 - 102, ",");
    Put(h, 112 - 102, Num(static_cast<int>(dis.size()), 2, true));
  }
  Put(h, 114 - 102, ",");
  // A non-empty groupCountText is written as it stands, so a test can write any 10-character
  // field; otherwise 8 or 4 right-aligned.
  Put(h, 115 - 102, s.groupCountText.empty() ? Num(s.groupCount == 8 ? 8 : 4, 10) : Pad(s.groupCountText, 10));
  Put(h, 135 - 102, "\r\n");
  out += h;
  for (const auto& c : s.channels) {
    std::string l(135, ' ');
    Put(l, 3, Num(c.no, 2, true));
    Put(l, 5, ",");
    Put(l, 6, Pad(c.tag, 16));
    Put(l, 23, Num(c.color, 2, true));
    Put(l, 26, Num(c.inputType, 2, true));
    Put(l, 29, Pad(c.unit, 7));
    // A non-zero scaleKind writes the scale ends as plain integers; otherwise they are decimal
    // values with the channel's decimals.
    Put(l, 37, c.scaleKind != 0 ? Num(c.scaleLow, 7) : ValueText(c.scaleLow, c.decimals));
    Put(l, 45, c.scaleKind != 0 ? Num(c.scaleHigh, 7) : ValueText(c.scaleHigh, c.decimals));
    Put(l, 53, Num(c.recKind, 1));
    Put(l, 55, Num(c.scaleKind, 1));
    Put(l, 57, ValueText(c.logParam1, c.decimals));
    Put(l, 65, ValueText(c.logParam2, c.decimals));
    Put(l, 73, Num(c.exp1, 3));
    Put(l, 77, Num(c.exp2, 3));
    Put(l, 81, Num(c.decimals, 1));
    // Four alarm blocks, 13 columns apart, start at columns 83, 96, 109 and 122; the last value
    // ends at 133, and CRLF fills 134..135.
    for (int k = 0; k < 4; ++k) {
      Put(l, 83 + 13 * k, Num(c.alarmOn[k], 1));
      Put(l, 85 + 13 * k, Num(c.alarmType[k], 2, true));
      Put(l, 88 + 13 * k, ValueText(c.alarmValue[k], c.decimals));
    }
    Put(l, 134, "\r\n");
    out += l;
  }
  for (const auto& d : dis) {
    std::string l(44, ' ');
    Put(l, 3, Num(d.no, 2, true));
    Put(l, 6, Pad(d.tag, 16));
    Put(l, 23, Num(d.color, 2, true));
    Put(l, 26, Num(d.low, 7));
    Put(l, 34, Num(d.high, 7));
    Put(l, 42, Num(d.recKind, 1));
    Put(l, 43, "\r\n");
    out += l;
  }
  for (int i = 0; i < g; ++i) {
    GroupDesc gs = i < static_cast<int>(s.groups.size()) ? s.groups[i] : GroupDesc{std::string(), {}};
    std::string l(51, ' ');
    Put(l, 1, Num(i + 1, 2, true));
    Put(l, 4, Pad(gs.name, 16));
    for (int k = 0; k < 10; ++k) Put(l, 21 + 3 * k, GroupMemberText(gs.members[k]));
    Put(l, 50, "\r\n");
    out += l;
  }
  // A blank line one record long ending in CRLF, which is why the text DataStartBytes adds
  // RecordBytes.
  std::string filler(static_cast<std::size_t>(RecordBytes(s, enc)), ' ');
  filler.replace(filler.size() - 2, 2, "\r\n");
  out += filler;
  return out;
}

namespace {

// Reads v in RecordDesc order. The binary input word gives input n bit 2n-2 for its first state
// and bit 2n-1 for its second; inputs above 8 fall outside the word. E.g. input 3 with states 1
// and 0 gives 0x0010.
void AppendRecord(std::string& out, const MeasDesc& s, Encoding enc, std::int64_t time, const int* v) {
  if (enc == Encoding::Binary) {
    Le32(out, time);
    const int analog = AnalogFieldCount(s);
    for (int f = 0; f < analog; ++f) Le16(out, v[f]);
    if (!s.dis.empty()) {
      int word = 0, f = analog;
      for (const auto& d : s.dis) {
        const int b = 2 * d.no - 2;
        const int first = v[f++] & 1;
        const int second = d.recKind == 0 ? v[f++] & 1 : 0;
        if (b >= 0 && b < 16) word |= first << b;
        if (b + 1 >= 0 && b + 1 < 16) word |= second << (b + 1);
      }
      Le16(out, word);
    }
    return;
  }
  out += TimeText(time);
  int f = 0;
  for (const auto& c : s.channels)
    for (int k = 0; k < (c.recKind == 0 ? 2 : 1); ++k) {
      out += ',';
      out += ValueText(v[f++], c.decimals);
    }
  // Input states are plain 7-wide integers, not decimal values.
  for (const auto& d : Dis(s, enc))
    for (int k = 0; k < (d.recKind == 0 ? 2 : 1); ++k) {
      out += ',';
      out += Num(v[f++], 7);
    }
  out += "\r\n";
}

}  // namespace

std::string MeasRecordBytes(const MeasDesc& s, Encoding enc, const RecordDesc& r) {
  // One spare zero-filled slot; a short values list writes zeros for the missing fields, and extra
  // values are ignored.
  std::vector<int> v(static_cast<std::size_t>(ValueFieldCount(s, enc)) + 1, 0);
  std::copy_n(r.values.begin(), std::min(r.values.size(), v.size()), v.begin());
  std::string out;
  AppendRecord(out, s, enc, r.time, v.data());
  return out;
}

std::string MeasFileBytes(const MeasDesc& s, Encoding enc) {
  std::string out = MeasHeaderBytes(s, enc);
  for (const auto& r : s.records) out += MeasRecordBytes(s, enc, r);
  return out;
}

namespace {
// The fclose result counts too, since buffered bytes may fail to reach the disk only when the file
// is closed.
bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}
}  // namespace

bool WriteMeasFile(const std::string& path, const MeasDesc& s, Encoding enc) {
  return WriteBytes(path, MeasFileBytes(s, enc));
}

// Channel c (0-based) ramps by 3+c per record from offset 97c, modulo its span, with the pair's
// max span/50 above its min. E.g. scale 0..1000, c = 0, i = 5 gives 15 and 35. Input d keeps each
// state for 50+13d records, and its second state is the opposite of the first on the first record
// of each run.
void DefaultRecordValues(const MeasDesc& s, Encoding enc, std::int64_t i, int* fields) {
  int f = 0, c = 0;
  for (const auto& ch : s.channels) {
    // At least 1, so the modulo never divides by zero when scaleHigh is not above scaleLow.
    const int span = std::max(1, ch.scaleHigh - ch.scaleLow);
    const int base = ch.scaleLow + static_cast<int>((i * (3 + c) + 97 * c) % span);
    int lo = base, hi = std::min(base + span / 50, 32766);
    if (i % 10007 == 17 + c) lo = hi = -32768;  // input fault
    else if (i % 10009 == 29 + c) lo = hi = 32767;  // over range
    if (ch.recKind == 0) {
      fields[f++] = lo;
      fields[f++] = hi;
    } else {
      fields[f++] = lo;
    }
    ++c;
  }
  int d = 0;
  for (const auto& di : Dis(s, enc)) {
    const int state = static_cast<int>((i / (50 + 13 * d)) & 1);
    fields[f++] = state;
    if (di.recKind == 0) fields[f++] = (i % (50 + 13 * d)) == 0 ? 1 - state : state;
    ++d;
  }
}

bool WriteLargeMeasFile(const std::string& path, const MeasDesc& s, Encoding enc, std::int64_t count,
                        std::int64_t startTime, const RecordFn& fn) {
  // The unique_ptr closes the file on every early false return.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f) return false;
  std::string buf = MeasHeaderBytes(s, enc);
  const std::size_t recBytes = static_cast<std::size_t>(RecordBytes(s, enc));
  // At least 8 MiB (8 << 20), or four records when a record is larger, between writes.
  const std::size_t flushAt = std::max<std::size_t>(8u << 20, recBytes * 4);
  buf.reserve(flushAt + recBytes);
  // Reused for every record, so fn must fill all ValueFieldCount entries each time; untouched
  // entries keep the previous record's values.
  std::vector<int> v(static_cast<std::size_t>(ValueFieldCount(s, enc)) + 1, 0);
  const std::int64_t period = PeriodOfCode(s.sampleCode);
  for (std::int64_t i = 0; i < count; ++i) {
    if (fn) fn(i, v.data());
    else DefaultRecordValues(s, enc, i, v.data());
    AppendRecord(buf, s, enc, startTime + i * period, v.data());
    if (buf.size() >= flushAt) {
      if (std::fwrite(buf.data(), 1, buf.size(), f.get()) != buf.size()) return false;
      buf.clear();
    }
  }
  if (std::fwrite(buf.data(), 1, buf.size(), f.get()) != buf.size()) return false;
  // Released so that the result of closing the file is checked rather than discarded by the
  // deleter.
  return std::fclose(f.release()) == 0;
}

// Uses the same 102-byte header from the four texts. Binary: two zero bytes, then 38-byte records:
// 4-byte time, kind, and either a 32-byte NUL-padded message or four single bytes, padded to 37
// bytes, then 0x01. Text: 59-character lines with the time in columns 1..19 and CRLF at 58..59.
std::string EventFileBytes(const std::vector<EventDesc>& events, bool binary, const EventHeader& h) {
  std::string out = Pad(h.text1, 32) + "\r\n" + Pad(h.text2, 32) + "\r\n" + Pad(h.text3, 20) + Pad(h.text4, 12) + "\r\n";
  if (binary) {
    out += std::string(2, '\0');
    for (const auto& e : events) {
      std::string r;
      Le32(r, e.time);
      r += e.kind;
      if (e.kind == 'M') {
        std::string t = e.text.substr(0, std::min<std::size_t>(e.text.size(), 32));
        t.resize(32, '\0');
        r += t;
      } else {
        r += static_cast<char>(e.channel);
        r += static_cast<char>(e.alarmNo);
        r += static_cast<char>(e.action);
        r += static_cast<char>(e.occurred);
      }
      r.resize(37, '\0');
      r += '\x01';
      out += r;
    }
    return out;
  }
  for (const auto& e : events) {
    std::string l(59, ' ');
    Put(l, 1, TimeText(e.time));
    Put(l, 20, ",");
    // Index 20 is column 21, between the commas Put writes at columns 20 and 22.
    l[20] = e.kind;
    Put(l, 22, ",");
    if (e.kind == 'M') {
      Put(l, 23, Pad(e.text, 32));
    } else {
      Put(l, 23, Num(e.channel, 2, true));
      Put(l, 25, ",");
      Put(l, 26, Num(e.alarmNo, 1));
      Put(l, 27, ",");
      Put(l, 28, Num(e.action, 2, true));
      Put(l, 30, ",");
      Put(l, 31, Num(e.occurred, 1));
    }
    Put(l, 55, ",");
    Put(l, 57, "0");
    Put(l, 58, "\r\n");
    out += l;
  }
  return out;
}

bool WriteEventFile(const std::string& path, const std::vector<EventDesc>& events, bool binary, const EventHeader& h) {
  return WriteBytes(path, EventFileBytes(events, binary, h));
}

std::string FlagFileBytes(const std::vector<FlagDesc>& lines, const EventHeader& h) {
  // "F" replaces the first character of text1; the default "A0001.FDT" gives "F0001.FDT", padded
  // to 32.
  std::string out = "F" + Pad(h.text1.size() > 1 ? h.text1.substr(1) : std::string(), 31) + "\r\n";
  out += Pad(h.text2, 32) + "\r\n";
  // The version field here is 10 characters, not the 12 used by the other headers.
  out += Pad(h.text3, 20) + Pad(h.text4, 10) + "\r\n";
  out += std::string(32, ' ') + "\r\n";
  out += std::string(32, ' ') + "\r\n";
  for (const auto& l : lines) {
    out += TimeText(l.time) + "," + l.kind + "," + (l.shown ? "1" : "0") + "," + Num(l.row, 2, true) + "," +
           Pad(l.text, 32) + "\r\n";
  }
  return out;
}

bool WriteFlagFile(const std::string& path, const std::vector<FlagDesc>& lines, const EventHeader& h) {
  return WriteBytes(path, FlagFileBytes(lines, h));
}

// Channels get scale 0..1000 with one decimal, alarms of types 1 and 2 at raw 900 and 100, and
// colours cycling 1..14. Odd-numbered inputs have two states. The single group takes up to 10
// members, channels first, then inputs as n+128; e.g. 3 channels and 2 inputs give 1, 2, 3, 129,
// 130.
MeasDesc SimpleDesc(int analog, int pairs, int dis, int records, std::int64_t startTime, int sampleCode) {
  MeasDesc s;
  s.sampleCode = sampleCode;
  for (int c = 1; c <= analog; ++c) {
    ChannelDesc ch;
    ch.no = c;
    ch.tag = "TAG" + std::to_string(c);
    ch.color = (c - 1) % 14 + 1;
    ch.recKind = c <= pairs ? 0 : 1;
    ch.scaleLow = 0;
    ch.scaleHigh = 1000;
    ch.decimals = 1;
    ch.alarmOn = {1, 1, 0, 0};
    ch.alarmType = {1, 2, 0, 0};
    ch.alarmValue = {900, 100, 0, 0};
    s.channels.push_back(ch);
  }
  for (int d = 1; d <= dis; ++d) {
    DiDesc di;
    di.no = d;
    di.tag = "DI" + std::to_string(d);
    di.recKind = d % 2 == 1 ? 0 : 1;
    s.dis.push_back(di);
  }
  GroupDesc g;
  g.name = "GROUP1";
  int k = 0;
  for (int c = 1; c <= analog && k < 10; ++c) g.members[k++] = c;
  for (int d = 1; d <= dis && k < 10; ++d) g.members[k++] = d + 128;
  s.groups.push_back(g);
  // Text when there are no inputs, TextDi otherwise; the records hold the generated fields without
  // the spare slot.
  Encoding enc = dis > 0 ? Encoding::TextDi : Encoding::Text;
  std::vector<int> v(static_cast<std::size_t>(ValueFieldCount(s, enc)) + 1);
  for (int i = 0; i < records; ++i) {
    DefaultRecordValues(s, enc, i, v.data());
    s.records.push_back({startTime + i * PeriodOfCode(sampleCode), std::vector<int>(v.begin(), v.end() - 1)});
  }
  return s;
}

}  // namespace zvtest
