/*
 * Builds totalizer file bytes from a TotalDesc: a 102-byte text header common to both variants, a
 * binary or text layout of channels and groups, then one record per TotalRecordDesc.
 * TotalDataStart and TotalRecordBytes give the byte counts these writers produce, so tests can
 * locate records. Files are either built whole in memory or, for large ones, generated and flushed
 * in chunks.
 */
#include "support/totalwriter.h"

#include <algorithm>
#include <cstdio>

#include "support/recwriter.h"

namespace zvtest {
namespace {

// Cuts or space-fills to exactly width bytes: Pad("AB", 4) gives "AB  ".
std::string Pad(const std::string& s, std::size_t width) {
  std::string r = s.substr(0, std::min(s.size(), width));
  r.resize(width, ' ');
  return r;
}

// Zero-fills, then keeps the last width characters: Digits(7, 2) is "07", Digits(123, 2) is "23".
std::string Digits(int v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*d", width, v);
  std::string s = buf;
  return s.substr(s.size() > static_cast<std::size_t>(width) ? s.size() - width : 0);
}

// Appends the low bytes of v, least significant first: Le(out, 0x1234, 2) adds 0x34 then 0x12.
void Le(std::string& out, std::int64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Eight groups only for a count of exactly 8; any other count lays out four.
int WrittenGroups(const TotalDesc& d) { return d.groupCount == 8 ? 8 : 4; }

// 32 + 2 + 32 + 2 + 20 + 12 + 2 = 102 bytes, so the next byte is byte 103.
std::string CommonHeader(const TotalDesc& d) {
  return Pad(d.fileName, 32) + "\r\n" + Pad(d.model, 32) + "\r\n" + Pad(d.serial, 20) + Pad(d.version, 12) + "\r\n";
}

const TotalGroupDesc& GroupOrEmpty(const TotalDesc& d, int g) {
  static const TotalGroupDesc empty{"", {}};
  return g < static_cast<int>(d.groups.size()) ? d.groups[g] : empty;
}

}  // namespace

int TotalRecordBytes(const TotalDesc& d, bool binary) {
  const int n = static_cast<int>(d.channels.size());
  // Binary: two 4-byte times and 4 bytes a channel. Text: 41 bytes for two times, comma and CR LF,
  // plus a comma and 11-character field a channel.
  return binary ? 8 + 4 * n : 41 + 12 * n;
}

int TotalDataStart(const TotalDesc& d, bool binary) {
  const int n = static_cast<int>(d.channels.size());
  const int g = WrittenGroups(d);
  // Binary: 108 header bytes, 22 per channel, 26 per group (name and 10 members), two 0xFF bytes.
  // Text: 136, 40 per channel line, 51 per group line, and the one-record RECSIZE line.
  if (binary) return 108 + 22 * n + 26 * g + 2;
  return 136 + 40 * n + 51 * g + TotalRecordBytes(d, false);
}

std::string TotalValueField(std::int64_t raw, int decimals) {
  std::string text;
  if (decimals <= 0) {
    text = std::to_string(raw);
  } else {
    std::int64_t p = 1;
    for (int i = 0; i < decimals; ++i) p *= 10;
    const std::int64_t mag = raw < 0 ? -raw : raw;
    // Splits the magnitude at the point and zero-fills the fraction: raw -1234 with 2 decimals
    // gives "-12.34", then padded to "     -12.34".
    text = (raw < 0 ? "-" : "") + std::to_string(mag / p) + "." + Digits(static_cast<int>(mag % p), decimals);
  }
  if (text.size() < 11) text.insert(0, 11 - text.size(), ' ');
  return text;
}

std::string TotalHeaderBytes(const TotalDesc& d, bool binary) {
  const int n = static_cast<int>(d.channels.size());
  std::string out = CommonHeader(d);
  if (binary) {
    out += '\0';                                            // 103: binary
    out += static_cast<char>(n & 0xFF);                     // 104: N
    out += std::string(3, '\0');                            // 105-107
    out += static_cast<char>(d.groupCount & 0xFF);          // 108: G
    for (const TotalChannelDesc& c : d.channels) {
      out += static_cast<char>(c.no & 0xFF);
      out += Pad(c.tag, 8);
      out += static_cast<char>(c.aux & 0xFF);
      out += static_cast<char>(c.opType & 0xFF);
      out += Pad(c.unit, 7);
      Le(out, c.value, 2);
      out += static_cast<char>(c.decimals & 0xFF);
      out += '\0';
    }
    for (int g = 0; g < WrittenGroups(d); ++g) {
      const TotalGroupDesc& grp = GroupOrEmpty(d, g);
      out += Pad(grp.name, 16);
      for (int m : grp.members) out += static_cast<char>(m & 0xFF);
    }
    out += "\xFF\xFF";
    return out;
  }
  // 103-136: N, ten bytes, G, nineteen bytes, CR LF.
  out += Digits(n, 2);
  out += Pad("TOTAL", 10);
  // A non-empty groupCountText replaces the number, so a field that is not a count can be written.
  out += d.groupCountText.empty() ? Digits(d.groupCount, 2) : Pad(d.groupCountText, 2);
  out += Pad("", 18);
  out += "\r\n";
  for (const TotalChannelDesc& c : d.channels) {
    // The value field drops its first 4 of 11 characters: value 100 with 1 decimal, "       10.0",
    // becomes "   10.0".
    std::string line = "CH" + Digits(c.no, 2) + "," + Pad(c.tag, 8) + "," + Digits(c.aux, 2) + "," +
                       Digits(c.opType, 2) + "," + Pad(c.unit, 7) + "," +
                       Pad(TotalValueField(c.value, c.decimals).substr(4), 7) + "," + Digits(c.decimals, 1) +
                       ",";
    out += Pad(line, 38) + "\r\n";
  }
  for (int g = 0; g < WrittenGroups(d); ++g) {
    const TotalGroupDesc& grp = GroupOrEmpty(d, g);
    std::string line = "G" + Digits(g + 1, 1) + "," + Pad(grp.name, 16) + ",";
    for (int m : grp.members) line += Digits(m, 2) + ",";
    out += Pad(line, 49) + "\r\n";
  }
  const int rs = TotalRecordBytes(d, false);
  // Padded to the record size less 2 so that, with CR LF, this line takes exactly one record's
  // bytes.
  out += Pad("RECSIZE," + std::to_string(rs), static_cast<std::size_t>(rs - 2)) + "\r\n";
  return out;
}

std::string TotalRecordBytes(const TotalDesc& d, bool binary, const TotalRecordDesc& r) {
  const std::size_t n = d.channels.size();
  std::string out;
  if (binary) {
    Le(out, r.start, 4);
    Le(out, r.end, 4);
    // Channels without a value get 0; values beyond the channel count are not written.
    for (std::size_t k = 0; k < n; ++k) Le(out, k < r.values.size() ? r.values[k] : 0, 4);
    return out;
  }
  out = TimeText(r.start) + "," + TimeText(r.end);
  for (std::size_t k = 0; k < n; ++k)
    out += "," + TotalValueField(k < r.values.size() ? r.values[k] : 0, d.channels[k].decimals);
  out += "\r\n";
  return out;
}

std::string TotalFileBytes(const TotalDesc& d, bool binary) {
  std::string out = TotalHeaderBytes(d, binary);
  for (const TotalRecordDesc& r : d.records) out += TotalRecordBytes(d, binary, r);
  return out;
}

bool WriteTotalFile(const std::string& path, const TotalDesc& d, bool binary) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const std::string bytes = TotalFileBytes(d, binary);
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing can fail while flushing, so its result counts as well as the write.
  return std::fclose(f) == 0 && ok;
}

bool WriteLargeTotalFile(const std::string& path, const TotalDesc& d, bool binary, std::int64_t count,
                         std::int64_t start, std::int64_t period) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::string buf = TotalHeaderBytes(d, binary);
  bool ok = true;
  TotalRecordDesc r;
  r.values.resize(d.channels.size());
  for (std::int64_t i = 0; i < count && ok; ++i) {
    r.start = start + i * period;
    r.end = r.start + period;
    // Record 2, channel index 0 gets 2 * 3 * 7 = 42; the modulo keeps values below 99999.
    for (std::size_t k = 0; k < r.values.size(); ++k) r.values[k] = (i * (static_cast<std::int64_t>(k) + 3) * 7) % 99999;
    buf += TotalRecordBytes(d, binary, r);
    if (buf.size() > (1u << 20)) {
      ok = std::fwrite(buf.data(), 1, buf.size(), f) == buf.size();
      buf.clear();
    }
  }
  if (ok && !buf.empty()) ok = std::fwrite(buf.data(), 1, buf.size(), f) == buf.size();
  return std::fclose(f) == 0 && ok;
}

TotalDesc SimpleTotalDesc(int channels, int records, std::int64_t start) {
  TotalDesc d;
  TotalGroupDesc all{"GROUP1", {}};
  for (int c = 1; c <= channels; ++c) {
    TotalChannelDesc ch;
    ch.no = c;
    ch.tag = "TOT" + std::to_string(c);
    ch.opType = (c - 1) % 3;
    ch.decimals = (c - 1) % 4;
    ch.value = 100 * c;
    d.channels.push_back(ch);
    if (c <= 10) all.members[c - 1] = c;
  }
  d.groups.push_back(all);
  for (int i = 0; i < records; ++i) {
    // Hourly records; channel c of record i holds 1000 * c + i, so channel 2 of record 3 holds
    // 2003.
    TotalRecordDesc r{start + 3600 * i, start + 3600 * (i + 1), {}};
    for (int c = 1; c <= channels; ++c) r.values.push_back(1000 * c + i);
    d.records.push_back(r);
  }
  return d;
}

}  // namespace zvtest
