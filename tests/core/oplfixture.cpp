/*
 * Writes measurement files of a chosen shape, text or binary, and fills a core state slot with the
 * geometry a load would give the same file, so tests can skip parsing. A FixLayout is the single
 * input. FixRecSize and FixDataStart compute sizes from it, and BinaryHeader, TextHeader and
 * WriteMeasFile produce bytes whose lengths match those sizes. SetupSlot copies the same numbers
 * into FileRecArr and SamplePeriod without reading the file. The header writers and the size
 * functions must change together, or the slot geometry will no longer match the bytes on disk.
 */
#include "core/oplfixture.h"

#include <cstdio>
#include <cstring>

#include "core/state.h"
#include "platform/clock.h"

namespace zvtest {
namespace {

// Number of group records written into every header; SetupSlot stores the same count as
// GroupCount.
constexpr int kGroups = 4;
// Sample periods in seconds, indexed by sampleCode; WriteMeasFile spaces record times by these, so
// code 0 gives one record per second and code 4 gives ten seconds.
const int kPeriods[] = {1, 2, 3, 5, 10, 20, 30, 60, 120, 180, 300, 600, 1200, 1800, 3600,
                        7200, 10800, 14400, 21600, 43200, 86400};

// Overwrites text.size() characters starting at a 1-based column, so positions can be written as
// the layouts number them; the string keeps its length when the text fits.
void Put(std::string& s, std::size_t pos1, const std::string& text) {  // 1-based position
  s.replace(pos1 - 1, text.size(), text);
}

// Right-aligned and space-padded, for example Num(7, 3) gives "  7"; a wider number is not cut.
std::string Num(int v, int width) {
  char b[32];
  std::snprintf(b, sizeof b, "%*d", width, v);
  return b;
}

// Zero-padded, for example Num0(7, 2) gives "07".
std::string Num0(int v, int width) {
  char b[32];
  std::snprintf(b, sizeof b, "%0*d", width, v);
  return b;
}

std::string CommonHeader() {
  // Both header forms begin with these 102 bytes: three fixed lines, each closed by CRLF at
  // columns 33, 67 and 101.
  std::string h(102, ' ');
  Put(h, 1, "S0001");
  Put(h, 33, "\r\n");
  Put(h, 35, "FIXTURE");
  Put(h, 67, "\r\n");
  Put(h, 69, "0000001");
  Put(h, 89, "1.00");
  Put(h, 101, "\r\n");
  return h;
}

// Produces the 19-character "YYYY/MM/DD hh:mm:ss" form that fills bytes 0..18 of each text record.
std::string TimeText(std::int64_t t) {
  platform::DateParts p = platform::PartsFromSeconds(t);
  char b[32];
  std::snprintf(b, sizeof b, "%04d/%02d/%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                p.second);
  return b;
}

// Layout: 102 common bytes plus 6 count bytes (108), then 56 bytes per analog channel, 24 per
// input and 26 per group, then a 2-byte end mark; FixDataStart's binary branch adds up the same
// sizes.
std::string BinaryHeader(const FixLayout& s) {
  std::string h = CommonHeader();
  h += std::string(6, '\0');
  h[103 - 1] = 0;
  // Counts are stored as single bytes.
  h[104 - 1] = static_cast<char>(s.analog.size());
  h[105 - 1] = static_cast<char>(s.sampleCode);
  h[107 - 1] = static_cast<char>(s.di.size());
  h[108 - 1] = 0;  // four groups
  for (std::size_t c = 0; c < s.analog.size(); ++c) {
    std::string r(56, '\0');
    r[0] = static_cast<char>(c + 1);
    std::string tag = "TAG" + Num0(static_cast<int>(c + 1), 2);
    tag.resize(16, ' ');
    r.replace(1, 16, tag);
    r[17] = 1;
    r.replace(19, 7, "       ");
    const std::int16_t lo = 0, hi = 1000;
    // Scale limits 0 and 1000 are copied in host byte order.
    std::memcpy(&r[26], &lo, 2);
    std::memcpy(&r[28], &hi, 2);
    // A pair channel is marked 0 and a single one 1, the same mapping SetupSlot uses for RecKind.
    r[30] = s.analog[c].pair ? 0 : 1;
    r[38] = static_cast<char>(s.analog[c].decimals);
    h += r;
  }
  for (const FixDi& d : s.di) {
    std::string r(24, '\0');
    // Input numbers are stored with 128 added, as SetupSlot stores DiNo.
    r[0] = static_cast<char>(d.no + 128);
    r.replace(1, 16, std::string(16, ' '));
    r[17] = 2;
    r[22] = d.two ? 0 : 1;
    h += r;
  }
  for (int g = 0; g < kGroups; ++g) {
    std::string r(26, '\0');
    r.replace(0, 16, std::string(16, ' '));
    // Only the first group gets a member: channel 1, or, when there are no analog channels, the
    // first input's number plus 128.
    if (g == 0) r[16] = s.analog.empty() ? static_cast<char>(s.di[0].no + 128) : 1;
    h += r;
  }
  h += "\xff\xff";
  return h;
}

// Layout: 136 header bytes, a 135-character line per analog channel, a 44-character line per
// input, a 51-character line per group, then one blank record; FixDataStart's text branch sums
// exactly these.
std::string TextHeader(const FixLayout& s) {
  std::string h = CommonHeader();
  h += std::string(34, ' ');
  Put(h, 103, Num0(static_cast<int>(s.analog.size()), 2));
  Put(h, 106, Num0(s.sampleCode, 2));
  if (!s.di.empty()) {
    Put(h, 111, ",");
    Put(h, 112, Num0(static_cast<int>(s.di.size()), 2));
  }
  Put(h, 115, Num(kGroups, 10));
  Put(h, 135, "\r\n");
  h[136 - 1] = '\n';
  h[135 - 1] = '\r';
  for (std::size_t c = 0; c < s.analog.size(); ++c) {
    std::string l(135, ' ');
    Put(l, 3, Num0(static_cast<int>(c + 1), 2));
    Put(l, 6, "TAG" + Num0(static_cast<int>(c + 1), 2));
    Put(l, 23, " 1");
    Put(l, 26, " 0");
    // FixValueText returns 7 characters, so each value field covers columns 37..43, 45..51 and so
    // on.
    Put(l, 37, FixValueText(0, s.analog[c].decimals));
    Put(l, 45, FixValueText(1000, s.analog[c].decimals));
    Put(l, 53, s.analog[c].pair ? "0" : "1");
    Put(l, 55, "0");
    Put(l, 57, FixValueText(0, s.analog[c].decimals));
    Put(l, 65, FixValueText(0, s.analog[c].decimals));
    Put(l, 73, "  0");
    Put(l, 77, "  0");
    Put(l, 81, std::to_string(s.analog[c].decimals));
    // Four 13-column blocks start at columns 83, 96, 109 and 122; the last ends at column 133,
    // just before the CRLF at 134.
    for (int k = 0; k < 4; ++k) {
      Put(l, 83 + 13 * k, "0");
      Put(l, 85 + 13 * k, " 0");
      Put(l, 88 + 13 * k, FixValueText(0, s.analog[c].decimals));
    }
    Put(l, 134, "\r\n");
    h += l;
  }
  for (const FixDi& d : s.di) {
    std::string l(44, ' ');
    Put(l, 3, Num0(d.no, 2));
    Put(l, 23, " 2");
    Put(l, 26, Num(0, 7));
    Put(l, 34, Num(1, 7));
    Put(l, 42, d.two ? "0" : "1");
    Put(l, 43, "\r\n");
    h += l;
  }
  for (int g = 0; g < kGroups; ++g) {
    std::string l(51, ' ');
    for (int k = 0; k < 10; ++k) Put(l, 21 + 3 * k, "00");
    // With no analog channels the first member is written as "D" plus the input number, for
    // example "D3".
    if (g == 0) Put(l, 21, s.analog.empty() ? "D" + std::to_string(s.di[0].no) : std::string("01"));
    Put(l, 50, "\r\n");
    h += l;
  }
  // The blank line is one record long and ends in CRLF; FixDataStart counts it through the +
  // FixRecSize(s) term.
  std::string spare(static_cast<std::size_t>(FixRecSize(s)), ' ');
  spare.replace(spare.size() - 2, 2, "\r\n");
  h += spare;
  return h;
}

}  // namespace

// Example: one pair channel, one single channel and one two-state input give 2 + 1 + 2 = 5 slots.
int ValueSlots(const FixLayout& s) {
  int v = 0;
  for (const FixAnalog& a : s.analog) v += a.pair ? 2 : 1;
  for (const FixDi& d : s.di) v += d.two ? 2 : 1;
  return v;
}

std::int32_t FixRecSize(const FixLayout& s) {
  // Text record: 19 time characters, then a comma and 7 characters (8 bytes) per slot, then CRLF;
  // with 5 slots that is 21 + 40 = 61.
  if (s.text) return 21 + 8 * ValueSlots(s);
  int v = 0;
  for (const FixAnalog& a : s.analog) v += a.pair ? 2 : 1;
  // Binary record: a 4-byte time, 2 bytes per analog value, and one shared 2-byte word for all
  // input states however many inputs there are; one pair plus one single channel with inputs gives
  // 4 + 6 + 2 = 12.
  return 4 + 2 * v + (s.di.empty() ? 0 : 2);
}

std::int32_t FixDataStart(const FixLayout& s) {
  const std::int32_t ac = static_cast<std::int32_t>(s.analog.size());
  const std::int32_t dc = static_cast<std::int32_t>(s.di.size());
  // Example: one single channel, no inputs, text: record 29, so 136 + 204 + 135 + 29 = 504.
  if (s.text) return 136 + 51 * kGroups + 135 * ac + 44 * dc + FixRecSize(s);
  // Example: one analog channel, no inputs, binary: 108 + 104 + 2 + 56 = 270.
  return 108 + 26 * kGroups + 2 + 56 * ac + 24 * dc;
}

int FixSamplePeriod(int code) { return kPeriods[code]; }

// The raw value is divided by 10^decimals and right-aligned to 7 characters: raw -1234 with 2
// decimals gives p = 100, a = 1234 and " -12.34"; raw -5 gives "  -0.05", with the sign added by
// hand because a / p alone would lose it.
std::string FixValueText(std::int16_t raw, int decimals) {
  char b[32];
  if (decimals == 0) {
    std::snprintf(b, sizeof b, "%7d", raw);
  } else {
    int p = 1;
    for (int i = 0; i < decimals; ++i) p *= 10;
    const int a = raw < 0 ? -raw : raw;
    char inner[24];
    std::snprintf(inner, sizeof inner, "%s%d.%0*d", raw < 0 ? "-" : "", a / p, decimals, a % p);
    std::snprintf(b, sizeof b, "%7s", inner);
  }
  return b;
}

// The file is opened in binary mode, so CRLF bytes are written unchanged. Records are built one at
// a time into rec and appended to buf; the first failed write ends the loop. Open, write and close
// failures all return false.
bool WriteMeasFile(const std::string& path, const FixLayout& s, std::int64_t records, const ValueFn& values) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::string head = s.text ? TextHeader(s) : BinaryHeader(s);
  bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size();
  const int nslots = ValueSlots(s);
  const std::size_t rs = static_cast<std::size_t>(FixRecSize(s));
  const int period = FixSamplePeriod(s.sampleCode);
  std::vector<std::int16_t> v(static_cast<std::size_t>(nslots) + 1);
  std::string buf;
  buf.reserve(1 << 20);
  std::string rec(rs, ' ');
  // One decimals entry per value slot, in the order ValueSlots counts them; input slots use 0, so
  // text records print their states as integers.
  std::vector<int> decimals;  // per value slot
  for (const FixAnalog& a : s.analog) decimals.insert(decimals.end(), a.pair ? 2 : 1, a.decimals);
  for (const FixDi& d : s.di) decimals.insert(decimals.end(), d.two ? 2 : 1, 0);
  for (std::int64_t r = 0; r < records && ok; ++r) {
    values(r, v.data());
    // Record r is stamped firstTime + r * period; with sampleCode 4 the records are 10 s apart.
    const std::int64_t t = s.firstTime + r * period;
    if (s.text) {
      rec.replace(0, 19, TimeText(t));
      for (int k = 0; k < nslots; ++k) {
        // Slot k occupies the comma at byte 19 + 8k and the value at bytes 20 + 8k through 26 +
        // 8k.
        rec[19 + 8 * k] = ',';
        rec.replace(20 + 8 * k, 7, FixValueText(v[k], decimals[k]));
      }
      // rec is reused across records; both branches overwrite every byte of it, so nothing from
      // the previous record remains.
      rec[rs - 2] = '\r';
      rec[rs - 1] = '\n';
    } else {
      // The time is cut to 32 bits and copied in host byte order.
      const std::int32_t t32 = static_cast<std::int32_t>(t);
      std::memcpy(&rec[0], &t32, 4);
      int k = 0, w = 0;
      for (const FixAnalog& a : s.analog) {
        for (int i = 0; i < (a.pair ? 2 : 1); ++i) std::memcpy(&rec[4 + 2 * w++], &v[k++], 2);
      }
      if (!s.di.empty()) {
        std::uint16_t word = 0;
        for (const FixDi& d : s.di) {
          // Input n puts its first state in bit 2n - 2 and its second in bit 2n - 1 (input 3 uses
          // bits 4 and 5); any nonzero slot value sets the bit. A one-state input still consumes
          // exactly one slot.
          if (v[k++]) word |= static_cast<std::uint16_t>(1u << (2 * d.no - 2));
          if (d.two && v[k++]) word |= static_cast<std::uint16_t>(1u << (2 * d.no - 1));
        }
        std::memcpy(&rec[4 + 2 * w], &word, 2);
      }
    }
    buf += rec;
    // Writes in chunks of about 1 MiB instead of one write per record.
    if (buf.size() >= (1 << 20)) {
      ok = std::fwrite(buf.data(), 1, buf.size(), f) == buf.size();
      buf.clear();
    }
  }
  if (ok && !buf.empty()) ok = std::fwrite(buf.data(), 1, buf.size(), f) == buf.size();
  // The close result is included, so a failure while flushing on close also returns false.
  return std::fclose(f) == 0 && ok;
}

// FileRec is reset first so nothing from an earlier use of the slot survives. Channels and
// DiChannels are indexed from 1, and element 0 keeps its default value.
void SetupSlot(int slot, const FixLayout& s, const std::string& path, std::int64_t records) {
  using namespace core;
  CurFileNo = static_cast<std::int16_t>(slot);
  FileRec& f = FileRecArr[slot];
  f = FileRec{};
  f.FilePath = path;
  f.AnalogCount = static_cast<std::int16_t>(s.analog.size());
  f.DiCount = static_cast<std::int16_t>(s.di.size());
  f.TotalChannels = static_cast<std::int16_t>(f.AnalogCount + f.DiCount);
  f.SampleCode = static_cast<std::int16_t>(s.sampleCode);
  f.GroupCount = kGroups;
  f.RecFormat = s.text ? (s.di.empty() ? kRecFormatText : kRecFormatTextDi) : kRecFormatBinary;
  f.Channels.assign(f.AnalogCount + 1, ChannelRec{});
  for (int c = 1; c <= f.AnalogCount; ++c) {
    f.Channels[c].ChNo = static_cast<std::int16_t>(c);
    f.Channels[c].RecKind = s.analog[c - 1].pair ? 0 : 1;
    f.Channels[c].Decimals = static_cast<std::int16_t>(s.analog[c - 1].decimals);
  }
  f.DiChannels.assign(f.DiCount + 1, DiChannelRec{});
  for (int d = 1; d <= f.DiCount; ++d) {
    f.DiChannels[d].DiNo = static_cast<std::int16_t>(s.di[d - 1].no + 128);
    f.DiChannels[d].RecKind = s.di[d - 1].two ? 0 : 1;
  }
  f.RecSize = FixRecSize(s);
  f.DataStart = FixDataStart(s);
  // Text records have one column per channel plus the time; binary records have one per analog
  // channel, plus the time, plus one for the shared input word when there are inputs.
  f.ColsPerRec = s.text ? f.TotalChannels + 1 : f.AnalogCount + (f.DiCount ? 2 : 1);
  f.RecCount = static_cast<std::int32_t>(records);
  f.FileLength = f.DataStart + records * f.RecSize;
  f.FirstRecNo = 1;
  f.LastRecNo = f.RecCount;
  // Levels and overview step as the geometry step of the load computes them.
  int e = 0;
  std::int64_t p = 1;
  while (static_cast<double>(records) / p >= DecimLimit) ++e, p *= 10;
  int m = 1;
  while (static_cast<double>(records) / (m * p) >= 600) ++m;
  f.DecimRatio = static_cast<std::int32_t>(m * p);
  // When m reaches DecimBase, the result counts as one more whole level with multiplier 1.
  if (m == DecimBase) {
    f.DecimMult = 1;
    f.DecimLevels = static_cast<std::int16_t>(e + 1);
  } else {
    f.DecimMult = static_cast<std::int16_t>(m);
    f.DecimLevels = static_cast<std::int16_t>(e);
  }
  SamplePeriod[slot] = FixSamplePeriod(s.sampleCode);
  f.FirstTime = s.firstTime;
  // LastTime is the time of the last record, firstTime + (records - 1) * period.
  f.LastTime = static_cast<std::int32_t>(s.firstTime + (records - 1) * SamplePeriod[slot]);
}

}  // namespace zvtest
