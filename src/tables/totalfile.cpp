/*
 * Loads a totalizer file, binary or text, into the current total slot and formats its values and
 * times. FindFreeTotalSlot picks an unused slot and remembers the previous one.
 * subReadTotalFileBin or subReadTotalFileText then runs RunLoad, which reads the header, channels,
 * groups, data length and page PageNo in that order, each step using fields the one before set in
 * CurTotal(). The steps report through the shared core::ReadOk and ReadErrKind: a failing step
 * clears ReadOk so the later ones are skipped, and RunLoad then shows the error, frees the slot
 * and restores the previous slot.
 */
#include "tables/totalfile.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "core/loadhooks.h"
#include "core/progress.h"
#include "core/startup.h"
#include "core/uitext.h"
#include "platform/binfile.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/vbnum.h"

namespace tables {
namespace {

using core::ReadErrKind;
using core::ReadOk;

// Marks the load as failed with a specific error kind, which RunLoad turns into its message.
void Fail(std::int16_t kind = kTotalWrongFile) {
  ReadOk = false;
  ReadErrKind = kind;
}

// A step that fails on its own (a short read, a bad number) leaves the kind
// as it was.
void FailKeepKind() { ReadOk = false; }

// Little-endian; the bytes FF FF give -1, the mark checked before binary data.
std::int16_t Le16(const unsigned char* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}
std::int32_t Le32(const unsigned char* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// A field of a text line, positions counted from 1 as the layouts give them.
std::string_view Field(std::string_view line, int pos, int len) {
  // Positions count from 1 as in the layouts; the length is clipped at the end of the line, and a
  // start past its end throws std::out_of_range.
  return line.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len));
}

std::optional<std::int16_t> Number(std::string_view line, int pos, int len) {
  return platform::TextToInt16(Field(line, pos, len));
}

std::string Trimmed(std::string_view s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return std::string();
  const std::size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

// Caches the CP932 bytes of core::DecimalSep and converts again only when the separator has
// changed since the last call.
const std::string& DecimalSepBytes() {
  static std::string bytes;
  static QChar cached;
  if (bytes.empty() || cached != core::DecimalSep) {
    cached = core::DecimalSep;
    bytes = platform::ToCp932(QString(cached));
  }
  return bytes;
}

// The slot that was current before FindFreeTotalSlot chose a new one.
std::int16_t g_prevSlot = 1;

// A hdrBinary of 1 selects the binary readers, and any other value selects the text ones.
void RunLoad(std::int16_t hdrBinary) {
  core::ProgressShow(core::UiText(10611));
  ReadErrKind = 0;
  ReadOk = true;
  const bool bin = hdrBinary == 1;
  {
    platform::BinFile f(CurTotal().FilePath, platform::BinFile::Read);
    if (!f.IsOpen()) Fail();
    if (ReadOk) subReadTotalHeader(f, hdrBinary);
    if (ReadOk) bin ? subReadTotalChannelsBin(f) : subReadTotalChannelsText(f);
    if (ReadOk) bin ? subReadTotalGroupsBin(f) : subReadTotalGroupsText(f);
    if (ReadOk) bin ? subCheckTotalDataBin(f) : subCheckTotalDataText();
    if (ReadOk) bin ? subReadTotalPageBin(f) : subReadTotalPageText(f);
  }
  if (!ReadOk) {
    // Kinds outside 0..4 fall back to the message of kind 0.
    const std::int16_t kind = ReadErrKind >= 0 && ReadErrKind <= 4 ? ReadErrKind : 0;
    platform::MsgBox(core::UiText(11120 + kind), platform::vbOKOnly);
    core::ProgressHide();
    // No command may reach a slot that holds no file.
    CurTotal().InUse = 0;
    core::CurTotalSlot = g_prevSlot;
    return;
  }
  core::ProgressSetValue(core::ProgressMax());
  core::ProgressHide();
  // Monitor windows are closed only when one is shown and a hook has been installed.
  if ((core::ComBarShown || core::ComInstShown || core::ComWholeShown || core::ComTrendShown) &&
      core::CloseMonitorWindowsHook)
    core::CloseMonitorWindowsHook();
  ++core::TotalOpenCount;
  if (TotalWindowHook) TotalWindowHook();
  // The slot counts as in use only once every step has succeeded.
  CurTotal().InUse = 1;
}

// The rows of page PageNo, or nullopt when the slot's geometry has no such page.
std::optional<int> PageRows(const core::TotalSlotRec& s) {
  if (s.PageNo < 1 || s.PageNo > s.PageCount) return std::nullopt;
  // Only the last page can be short. With R rows a page and RecCount 2R + 5, PageCount is 3 and
  // page 3 has 5 rows; a PageNo outside 1..PageCount, or a row count outside 1..R, gives no page.
  const std::int64_t rows =
      s.PageNo == s.PageCount ? s.RecCount - std::int64_t{s.PageNo - 1} * kTotalPageRows : kTotalPageRows;
  if (rows < 1 || rows > kTotalPageRows) return std::nullopt;
  return static_cast<int>(rows);
}

// The bytes of page PageNo in one read; the records follow one another.
bool ReadPageBytes(platform::BinFile& f, const core::TotalSlotRec& s, int rows, std::vector<unsigned char>& buf) {
  // Computed in 64 bits so that a large page number times the record size does not overflow.
  const std::int64_t first = std::int64_t{s.PageNo - 1} * kTotalPageRows * s.RecSize + s.DataStart;
  buf.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(s.RecSize));
  return f.ReadAt(first, buf.data(), buf.size());
}

// Called only after a whole page has parsed, so a failed read leaves the slot's previous Page and
// PageRowCount.
void CommitPage(core::TotalSlotRec& s, std::vector<core::TotalPageRec>&& page, int rows) {
  s.Page = std::move(page);
  s.PageRowCount = static_cast<std::int16_t>(rows);
}

}  // namespace

// Takes the lowest slot with InUse 0; when every slot is in use nothing changes and false comes
// back.
bool FindFreeTotalSlot() {
  for (std::int16_t n = 1; n <= core::kTotalSlots; ++n) {
    if (core::TotalSlotRecArr[n].InUse == 0) {
      g_prevSlot = core::CurTotalSlot;
      core::CurTotalSlot = n;
      return true;
    }
  }
  return false;
}

void subReadTotalFileBin() { RunLoad(1); }
void subReadTotalFileText() { RunLoad(0); }

void subReadTotalHeader(platform::BinFile& f, std::int16_t hdrBinary) {
  unsigned char h[kTotalHdrText];
  const std::size_t want = hdrBinary == 1 ? kTotalHdrBin : kTotalHdrText;
  if (!f.ReadAt(0, h, want)) return FailKeepKind();
  const char* c = reinterpret_cast<const char*>(h);
  std::int16_t n = 0, g = 0;
  if (hdrBinary == 1) {
    // Binary header: the channel count is in byte 103 and the group count in byte 107, where 0
    // means 4.
    n = h[103];
    g = h[107] == 0 ? 4 : h[107];
  } else {
    // A text header must hold 10 in byte 135. Its fields count from 1: the channel count is at 103
    // to 104 and the group count at 115 to 116, and non-numeric group text is taken as 4.
    if (h[135] != 10) return FailKeepKind();
    const std::string_view s(c, kTotalHdrText);
    auto nc = Number(s, 103, 2);
    if (!nc) return FailKeepKind();
    const std::string_view gs = Field(s, 115, 2);
    auto gc = platform::IsNumericText(gs) ? platform::TextToInt16(gs) : std::optional<std::int16_t>(4);
    if (!gc) return FailKeepKind();
    n = *nc;
    g = *gc;
  }
  // Only 4 or 8 groups have a layout; a count that tables cannot hold is not
  // a totalizer file.
  if (n < 0 || g < 0 || (g > 4 && g != 8)) return Fail(kTotalWrongFile);
  core::TotalSlotRec& s = CurTotal();
  // Cut by bytes: a double-byte character across the end stays as its bytes.
  s.HdrFileName.assign(c, 32);
  s.HdrModel.assign(c + 34, 32);
  s.HdrSerial.assign(c + 68, 20);
  s.HdrVersion.assign(c + 88, 12);
  s.ChCount = n;
  s.GroupCount = g;
  ReadOk = true;
}

void subReadTotalChannelsBin(platform::BinFile& f) {
  core::TotalSlotRec& s = CurTotal();
  if (s.ChCount == 0) return Fail(kTotalNoChannels);
  // Index 0 is unused: channels are 1..ChCount, so the table holds ChCount + 1 entries.
  s.Channels.assign(static_cast<std::size_t>(s.ChCount) + 1, core::TotalChannelRec{});
  std::vector<unsigned char> buf(static_cast<std::size_t>(s.ChCount) * kTotalChRecBin);
  // All channel records follow the header back to back and are read in one call.
  if (!f.ReadAt(kTotalHdrBin, buf.data(), buf.size())) return FailKeepKind();
  for (int k = 1; k <= s.ChCount; ++k) {
    const unsigned char* b = buf.data() + (k - 1) * kTotalChRecBin;
    core::TotalChannelRec& ch = s.Channels[k];
    ch.ChNo = b[0];
    ch.Tag.assign(reinterpret_cast<const char*>(b + 1), 8);
    ch.AuxNo = b[9];
    ch.OpType = b[10];
    ch.Unit.assign(reinterpret_cast<const char*>(b + 11), 7);
    // Decimals is read before the value text, which is formatted with it.
    ch.Decimals = b[20];
    ch.ValueText = FormatTotalValueBytes(Le16(b + 18), ch.Decimals);
  }
}

void subReadTotalChannelsText(platform::BinFile& f) {
  core::TotalSlotRec& s = CurTotal();
  if (s.ChCount == 0) return Fail(kTotalNoChannels);
  s.Channels.assign(static_cast<std::size_t>(s.ChCount) + 1, core::TotalChannelRec{});
  std::string buf(static_cast<std::size_t>(s.ChCount) * kTotalChLineText, '\0');
  if (!f.ReadAt(kTotalHdrText, buf.data(), buf.size())) return FailKeepKind();
  for (int k = 1; k <= s.ChCount; ++k) {
    const std::string_view line(buf.data() + (k - 1) * kTotalChLineText, kTotalChLineText);
    // ChNo, AuxNo, OpType and Decimals must all parse; one bad field fails the load and keeps the
    // error kind.
    auto no = Number(line, 3, 2), aux = Number(line, 15, 2), op = Number(line, 18, 2), dec = Number(line, 37, 1);
    if (!no || !aux || !op || !dec) return FailKeepKind();
    core::TotalChannelRec& ch = s.Channels[k];
    ch.ChNo = *no;
    ch.Tag.assign(Field(line, 6, 8));
    ch.AuxNo = *aux;
    ch.OpType = *op;
    ch.Unit.assign(Field(line, 21, 7));
    ch.ValueText = Trimmed(Field(line, 29, 7));
    ch.Decimals = *dec;
  }
}

namespace {

// Group g's name and members from its record; member(k) decodes member k.
template <typename MemberFn>
void FillGroup(int g, std::string name, MemberFn member) {
  core::TotalGroupRec& grp = CurTotal().Groups[g];
  grp.Name = std::move(name);
  grp.MemberCount = 0;
  // Each group has ten member slots. A 0 marks an empty one, and any other value must be the ChNo
  // of one of this slot's channels, checked through IsTotalChannel.
  for (int k = 1; k <= 10; ++k) {
    std::optional<std::int16_t> m = member(k);
    if (!m) return FailKeepKind();
    if (*m != 0 && !IsTotalChannel(*m)) return Fail(kTotalBadMember);
    grp.Members[k] = *m;
    if (*m != 0) ++grp.MemberCount;
  }
}

}  // namespace

void subReadTotalGroupsBin(platform::BinFile& f) {
  core::TotalSlotRec& s = CurTotal();
  if (s.GroupCount > 8) return FailKeepKind();
  std::vector<unsigned char> buf(static_cast<std::size_t>(s.GroupCount) * kTotalGroupRecBin);
  if (!f.ReadAt(kTotalHdrBin + std::int64_t{kTotalChRecBin} * s.ChCount, buf.data(), buf.size()))
    return FailKeepKind();
  // ReadOk in the loop condition stops at the first group that failed.
  for (int g = 1; g <= s.GroupCount && ReadOk; ++g) {
    const unsigned char* b = buf.data() + (g - 1) * kTotalGroupRecBin;
    FillGroup(g, std::string(reinterpret_cast<const char*>(b), 16),
              [&](int k) { return std::optional<std::int16_t>(b[16 + k - 1]); });
  }
}

void subReadTotalGroupsText(platform::BinFile& f) {
  core::TotalSlotRec& s = CurTotal();
  if (s.GroupCount > 8) return FailKeepKind();
  std::string buf(static_cast<std::size_t>(s.GroupCount) * kTotalGroupLineText, '\0');
  if (!f.ReadAt(kTotalHdrText + std::int64_t{kTotalChLineText} * s.ChCount, buf.data(), buf.size()))
    return FailKeepKind();
  for (int g = 1; g <= s.GroupCount && ReadOk; ++g) {
    const std::string_view line(buf.data() + (g - 1) * kTotalGroupLineText, kTotalGroupLineText);
    // Text group line: the name is at 4 to 19 and member k at 21 + 3(k - 1), so member 10 is at 48
    // to 49.
    FillGroup(g, std::string(Field(line, 4, 16)), [&](int k) { return Number(line, 21 + 3 * (k - 1), 2); });
  }
}

namespace {

void CheckLength(core::TotalSlotRec& s) {
  // Data must be a whole number of records: with RecSize 48 and 480 bytes after DataStart,
  // RecCount is 10.
  const std::int64_t rest = s.FileLength - s.DataStart;
  if (rest == 0) return Fail(kTotalNoData);
  // A file shorter than its own header cannot hold a record either.
  if (rest < 0 || rest % s.RecSize != 0) return Fail(kTotalBadData);
  if (rest / s.RecSize > INT32_MAX) return Fail(kTotalBadData);
  s.RecCount = static_cast<std::int32_t>(rest / s.RecSize);
  s.PageNo = 1;
  // The page count is rounded up, and page 1 is chosen.
  s.PageCount = s.RecCount / kTotalPageRows + (s.RecCount % kTotalPageRows != 0 ? 1 : 0);
}

}  // namespace

void subCheckTotalDataBin(platform::BinFile& f) {
  core::TotalSlotRec& s = CurTotal();
  // A binary record holds two 32-bit times and one 32-bit value per channel, as the page reader
  // decodes it: 10 channels give 48 bytes.
  s.RecSize = 8 + 4 * s.ChCount;
  // DataStart grows by 22 bytes per channel and depends on whether the file has 8 groups; 10
  // channels with 4 groups give 434.
  s.DataStart = (s.GroupCount == 8 ? 318 : 214) + 22 * s.ChCount;
  unsigned char w[2];
  // The two bytes just before the data must read as -1, or the file is rejected with the error
  // kind unchanged.
  if (!f.ReadAt(s.DataStart - 2, w, 2) || Le16(w) != -1) return FailKeepKind();
  CheckLength(s);
}

void subCheckTotalDataText() {
  core::TotalSlotRec& s = CurTotal();
  // A text record holds two 19-character times at 1 and 21, then one 12-character field per
  // channel from 41.
  s.RecSize = 41 + 12 * s.ChCount;
  // DataStart lies one record length past the fixed part, so that record-sized block is never read
  // as data.
  s.DataStart = (s.GroupCount == 8 ? 544 : 340) + 40 * s.ChCount + s.RecSize;
  CheckLength(s);
}

void subReadTotalPageBin(platform::BinFile& f) {
  core::TotalSlotRec& s = CurTotal();
  const std::optional<int> rows = PageRows(s);
  if (!rows) return FailKeepKind();
  core::ProgressSetMax(*rows);
  std::vector<unsigned char> buf;
  if (!ReadPageBytes(f, s, *rows, buf)) return FailKeepKind();
  std::vector<core::TotalPageRec> page(static_cast<std::size_t>(*rows) + 1);
  const unsigned char* p = buf.data();
  // Rows are 1-based like the channels, and row 0 stays empty; p steps one record at a time
  // through the single page buffer.
  for (int r = 1; r <= *rows; ++r, p += s.RecSize) {
    core::TotalPageRec& row = page[r];
    row.StartTime = TotalTimeText(Le32(p));
    row.EndTime = TotalTimeText(Le32(p + 4));
    row.Values.resize(static_cast<std::size_t>(s.ChCount) + 1);
    for (int k = 1; k <= s.ChCount; ++k)
      row.Values[k] = FormatTotalValueBytes(Le32(p + 8 + 4 * (k - 1)), s.Channels[k].Decimals);
    core::ProgressSetValue(r);
  }
  CommitPage(s, std::move(page), *rows);
}

void subReadTotalPageText(platform::BinFile& f) {
  core::TotalSlotRec& s = CurTotal();
  const std::optional<int> rows = PageRows(s);
  if (!rows) return FailKeepKind();
  core::ProgressSetMax(*rows);
  std::vector<unsigned char> buf;
  if (!ReadPageBytes(f, s, *rows, buf)) return FailKeepKind();
  std::vector<core::TotalPageRec> page(static_cast<std::size_t>(*rows) + 1);
  const std::string& sep = DecimalSepBytes();
  for (int r = 1; r <= *rows; ++r) {
    const std::string_view rec(reinterpret_cast<const char*>(buf.data()) + std::size_t(r - 1) * s.RecSize,
                               static_cast<std::size_t>(s.RecSize));
    auto t1 = platform::ParseDateTime(std::string(Field(rec, 1, 19)));
    auto t2 = platform::ParseDateTime(std::string(Field(rec, 21, 19)));
    if (!t1 || !t2) return FailKeepKind();
    core::TotalPageRec& row = page[r];
    row.StartTime = TotalTimeText(*t1);
    row.EndTime = TotalTimeText(*t2);
    row.Values.resize(static_cast<std::size_t>(s.ChCount) + 1);
    for (int k = 1; k <= s.ChCount; ++k) {
      const std::string_view v = Field(rec, 41 + 12 * (k - 1), kTotalValueWidth);
      const int d = s.Channels[k].Decimals;
      // With d decimals, the field's own separator sits at index kTotalValueWidth - 1 - d and is
      // replaced by the current decimal separator. With width W and d = 2, the text keeps indices
      // 0 to W - 4, then the separator, then the last two characters.
      if (d > 0 && d < kTotalValueWidth) {
        std::string& out = row.Values[k];
        out.reserve(kTotalValueWidth + sep.size());
        out.assign(v.substr(0, static_cast<std::size_t>(kTotalValueWidth - 1 - d)));
        out += sep;
        out.append(v.substr(static_cast<std::size_t>(kTotalValueWidth - d)));
      } else {
        row.Values[k].assign(v);
      }
    }
    core::ProgressSetValue(r);
  }
  CommitPage(s, std::move(page), *rows);
}

bool IsTotalChannel(std::int16_t chNo) {
  const core::TotalSlotRec& s = CurTotal();
  for (int k = 1; k <= s.ChCount && k < static_cast<int>(s.Channels.size()); ++k)
    if (s.Channels[k].ChNo == chNo) return true;
  return false;
}

std::string FormatTotalValueBytes(std::int32_t value, std::int16_t decimals) {
  char buf[32];
  const std::int64_t v = value;
  // Widened to 64 bits so that the magnitude of INT32_MIN can be taken.
  const std::uint64_t mag = static_cast<std::uint64_t>(v < 0 ? -v : v);
  // One to four decimals split the magnitude: -12345 with 2 gives -123, the separator and 45. -5
  // with 2 gives -0, the separator and 05, because the fraction is padded to the number of
  // decimals.
  if (decimals >= 1 && decimals <= 4) {
    static constexpr std::uint64_t kPow[5] = {1, 10, 100, 1000, 10000};
    const std::uint64_t p = kPow[decimals];
    const int n = std::snprintf(buf, sizeof buf, "%s%llu", v < 0 ? "-" : "", static_cast<unsigned long long>(mag / p));
    std::string out(buf, static_cast<std::size_t>(n));
    out += DecimalSepBytes();
    std::snprintf(buf, sizeof buf, "%0*llu", decimals, static_cast<unsigned long long>(mag % p));
    out += buf;
    return out;
  }
  // A whole number: the value itself, or scaled and rounded with halves away
  // from zero; nothing of a 32-bit value is left after ten decimals. (No
  // file holds a count below 0: both variants store it unsigned.)
  std::uint64_t whole = mag;
  // Other decimal counts: 0 or fewer print the value as is, and 5 to 9 round, so 150000 with 5
  // gives (150000 + 50000) / 100000 = 2.
  if (decimals > 0) {
    if (decimals >= 10) {
      whole = 0;
    } else {
      std::uint64_t p = 1;
      for (int i = 0; i < decimals; ++i) p *= 10;
      whole = (mag + p / 2) / p;
    }
  }
  // The sign is dropped when rounding leaves 0, as for -4 with 5 decimals.
  const int n = std::snprintf(buf, sizeof buf, "%s%llu", v < 0 && whole != 0 ? "-" : "",
                              static_cast<unsigned long long>(whole));
  return std::string(buf, static_cast<std::size_t>(n));
}

QString FormatTotalValue(std::int32_t value, std::int16_t channel) {
  const core::TotalSlotRec& s = CurTotal();
  const std::int16_t d =
      channel >= 1 && channel < static_cast<int>(s.Channels.size()) ? s.Channels[channel].Decimals : 0;
  return platform::FromCp932(FormatTotalValueBytes(value, d));
}

std::string TotalTimeText(std::int64_t seconds) {
  const platform::DateParts p = platform::PartsFromSeconds(seconds);
  char buf[48];
  // Zero-padded fields give 19 characters for a four-digit year.
  const int n = std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                              p.minute, p.second);
  return std::string(buf, static_cast<std::size_t>(n));
}

}  // namespace tables
