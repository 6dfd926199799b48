/*
 * Opens a measurement file, binary or text, into a slot and fills that slot's records from it.
 * FuncMeasFileOpen checks the name, gets a slot from FileSelectHook or DefaultFileSelect, and
 * notes the alarm ('A') and flag ('F') companion paths. It then reads two bytes to pick the
 * encoding and starts RunChain, which runs header, analog channels, digital inputs, groups,
 * geometry, work-file build, alarm file and flag file in that order. Every step reports through
 * the shared ReadOk and ReadErrKind, and each later step runs only while ReadOk holds. A snapshot
 * of the slot, taken before anything is written, lets a failed load reset the slot and put
 * CurFileNo back.
 */
#include "core/measload.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <string_view>
#include <vector>

#include "core/eventfile.h"
#include "core/flagfile.h"
#include "core/loadhooks.h"
#include "core/measfile.h"
#include "core/progress.h"
#include "core/state.h"
#include "core/uitext.h"
#include "core/workfiles.h"
#include "platform/binfile.h"
#include "platform/msgbox.h"
#include "platform/vbnum.h"

namespace core {
namespace {

// Little-endian signed 16 bits: the bytes 0xFE 0xFF give 0xFFFE, which becomes -2.
std::int16_t Le16(const unsigned char* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}
// Little-endian signed 32 bits, byte 0 lowest, assembled unsigned so the shifts cannot overflow.
std::int32_t Le32(const unsigned char* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// Steps call this as `return Fail();`, so a step stops at its first error and the chain skips
// every step after it.
void Fail(std::int16_t kind = kErrWrongFile) {
  ReadOk = false;
  ReadErrKind = kind;
}

void ShowLoadMessage(int id) { platform::MsgBox(UiText(id), platform::vbOKOnly); }

// A field of a text line (positions counted from 1, as the layouts give them).
std::string_view Field(std::string_view line, int pos, int len) {
  // Field(s, 103, 2) takes the characters at indexes 102 and 103. A start past the end makes
  // substr throw std::out_of_range, which reaches the catch in FuncMeasFileOpen.
  return line.substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len));
}

// The scale ends, after the empty-span rule, as values.
void FinishChannel(ChannelRec& c, std::int16_t logRaw1, std::int16_t logRaw2, const std::int16_t alarmRaw[5]) {
  // With Decimals 2 the unit is 0.01, so a raw 1234 becomes 12.34.
  const double unit = std::pow(10.0, -c.Decimals);
  c.LogParam1 = unit * logRaw1;
  c.LogParam2 = unit * logRaw2;
  // Alarm values use indexes 1 to 4; index 0 stays unused.
  for (int k = 1; k <= 4; ++k) c.AlarmValue[k] = unit * alarmRaw[k];
  // The raw ends are adjusted before they are scaled, so ScaleLow, ScaleHigh and their Orig copies
  // all see the adjusted ends.
  FixEqualScaleEnds(c.ScaleKind, c.ScaleLowRaw, c.ScaleHighRaw);
  // Only kind 0 scales its ends by the decimals; other kinds keep the raw integers, which the text
  // reader also parses without decimals.
  if (c.ScaleKind == 0) {
    c.ScaleLow = unit * c.ScaleLowRaw;
    c.ScaleHigh = unit * c.ScaleHighRaw;
  } else {
    c.ScaleLow = c.ScaleLowRaw;
    c.ScaleHigh = c.ScaleHighRaw;
  }
  // The Orig copies keep the ends as loaded, apart from the live ScaleLow and ScaleHigh.
  c.ScaleLowOrig = c.ScaleLow;
  c.ScaleHighOrig = c.ScaleHigh;
}

// What the chain changes outside FileRec and EventListRec, so that a failed
// load leaves the slot as it found it.
struct SlotSnapshot {
  std::int16_t decimLevel, decimMult;
  double appliedFactor;
  std::int32_t samplePeriod, instRowBase;
  std::string flagFilePath;
};

// Copies exactly the values FreeSlot puts back.
SlotSnapshot TakeSnapshot(std::int16_t slot) {
  const DisplayRec& d = DisplayRecArr[slot];
  return {d.DecimLevel, d.DecimMult, d.AppliedFactor, SamplePeriod[slot], InstRowBase[slot], FlagFilePath[slot]};
}

// FileRec and EventListRec go back to their defaults; the display, period, row and flag-path
// values are restored from the snapshot.
void FreeSlot(std::int16_t slot, const SlotSnapshot& s) {
  FileRecArr[slot] = FileRec{};
  EventListRecArr[slot] = EventListRec{};
  DisplayRec& d = DisplayRecArr[slot];
  d.DecimLevel = s.decimLevel;
  d.DecimMult = s.decimMult;
  d.AppliedFactor = s.appliedFactor;
  SamplePeriod[slot] = s.samplePeriod;
  InstRowBase[slot] = s.instRowBase;
  FlagFilePath[slot] = s.flagFilePath;
}

// The snapshot of the slot as it was before FuncMeasFileOpen touched it.
SlotSnapshot g_before{};
// Set by FuncMeasFileOpen just before it calls a loader. RunChain takes g_before and clears the
// flag, so a loader called on its own snapshots the slot at the chain's start instead.
bool g_haveBefore = false;

void RunChain(std::int16_t savedSlot, std::int16_t mode) {
  const std::int16_t slot = CurFileNo;
  const SlotSnapshot before = g_haveBefore ? g_before : TakeSnapshot(slot);
  g_haveBefore = false;
  ProgressShow(UiText(10611));
  // Cleared here so that an outcome left by an earlier load cannot stop this chain's steps.
  ReadErrKind = 0;
  ReadOk = true;
  {
    // The measurement file is closed at the end of this block, before the alarm file is opened.
    platform::BinFile f(CurFile().FilePath, platform::BinFile::Read);
    if (!f.IsOpen()) Fail();
    if (ReadOk) subMeasHeaderRead(f, mode);
    if (ReadOk && CurFile().AnalogCount != 0) mode == 1 ? subMeasChannelsBin(f) : subMeasChannelsText(f);
    // A file of digital inputs only has an empty channel table, not none.
    if (ReadOk && CurFile().AnalogCount == 0) CurFile().Channels.assign(1, ChannelRec{});
    if (ReadOk && CurFile().DiCount != 0) mode == 1 ? subMeasDiBin(f) : subMeasDiText(f);
    if (ReadOk) mode == 1 ? subMeasGroupsBin(f) : subMeasGroupsText(f);
    if (ReadOk) subMeasGeometry(f, mode);
    if (ReadOk) {
      // A set hook replaces the default work-file build for both encodings.
      if (WorkFileBuildHook) WorkFileBuildHook(f, mode);
      else if (mode == 1) subOplBuildBin(f);
      else subOplBuildText(f);
    }
  }
  EventListRec& ev = CurEvents();
  if (!ev.AFilePath.empty()) {
    platform::BinFile a(ev.AFilePath, platform::BinFile::Read);
    // The ReadOk test keeps the error kind of an earlier failure instead of replacing it with
    // kErrWrongFile.
    if (ReadOk && !a.IsOpen()) Fail();
    if (ReadOk) subAlarmHeaderRead(a, mode);
    if (ReadOk) mode == 1 ? subAlarmReadBin(a) : subAlarmReadText(a);
  } else {
    // Without an alarm companion the event lists are empty rather than left over.
    ev.AlarmCount = 0;
    ev.MessageCount = 0;
  }
  // A failed load applies no flags: the slot is given back anyway.
  if (ReadOk) subFFileRead();

  // A failure shows the message for its kind, deletes the work files, resets the slot from the
  // snapshot and makes the saved slot current again.
  if (!ReadOk) {
    ShowLoadMessage(LoadErrorTextId(ReadErrKind));
    subOplDelete();
    FreeSlot(slot, before);
    CurFileNo = savedSlot;
    ProgressHide();
    return;
  }
  ProgressSetValue(ProgressMax());
  ProgressHide();
  if ((ComBarShown || ComInstShown || ComWholeShown || ComTrendShown) && CloseMonitorWindowsHook)
    CloseMonitorWindowsHook();
  DisplayMode = 1;
  ++MeasOpenCount;
  // InUse is set only here, after every step has succeeded.
  FileRecArr[slot].InUse = true;
  if (TrendWindowHook) TrendWindowHook(slot);
}

}  // namespace

// Kinds 0 to 6 map to 11190 to 11196; for example, kind 3 gives 11193. Any other kind gets 11190.
int LoadErrorTextId(std::int16_t kind) { return kind >= 0 && kind <= 6 ? 11190 + kind : 11190; }

QString TrendWindowCaption(std::int16_t slot) {
  // The slot number is padded to two digits, so slot 7 gives "07".
  QString text = ReplacePlaceholder(UiText(19500), QStringLiteral("@FileNumber@"),
                                    QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0')));
  return text + u'[' + QString::fromStdString(FileRecArr[slot].FilePath) + u']';
}

void subMeasHeaderRead(platform::BinFile& f, std::int16_t mode) {
  FileRec& r = CurFile();
  unsigned char h[kHdrText];
  const std::size_t want = mode == 1 ? kHdrBin : kHdrText;
  // A file shorter than the header fails as the wrong file.
  if (!f.ReadAt(0, h, want)) return Fail();
  const char* c = reinterpret_cast<const char*>(h);
  // The four header texts sit at the same offsets in both encodings.
  auto texts = [&] {
    r.HdrFileName.assign(c, 32);
    r.HdrModel.assign(c + 34, 32);
    r.HdrSerial.assign(c + 68, 20);
    r.HdrVersion.assign(c + 88, 12);
  };
  if (mode == 1) {
    // A group-count byte of 0 means four groups.
    r.GroupCount = h[107] == 0 ? 4 : h[107];
    ReadOk = true;
    texts();
    r.DiCount = h[106];
    r.AnalogCount = h[103];
    r.SampleCode = h[104];
    r.TotalChannels = static_cast<std::int16_t>(r.AnalogCount + r.DiCount);
  } else {
    // A text header is accepted only when the byte at index 135 is 10.
    ReadOk = h[135] == 10;
    if (ReadOk) {
      texts();
      const std::string_view s(c, kHdrText);
      std::optional<std::int16_t> di = std::int16_t{0};
      // The DI count is read only in the DI text format, which FuncMeasFileOpen chose from a ','
      // at index 110; other text files have no digital inputs.
      if (r.RecFormat == kRecFormatTextDi) di = platform::TextToInt16(Field(s, 112, 2));
      auto ac = platform::TextToInt16(Field(s, 103, 2));
      auto sc = platform::TextToInt16(Field(s, 106, 2));
      const std::string_view g = Field(s, 115, 10);
      std::optional<std::int16_t> gc = std::int16_t{4};
      // A group field that is not numeric leaves the default of four groups.
      if (platform::IsNumericText(g)) gc = platform::TextToInt16(g);
      if (!di || !ac || !sc || !gc) return Fail();
      // Counts below zero cannot size a table.
      if (*di < 0 || *ac < 0) return Fail();
      r.DiCount = *di;
      r.AnalogCount = *ac;
      r.SampleCode = *sc;
      r.GroupCount = *gc;
      r.TotalChannels = static_cast<std::int16_t>(r.AnalogCount + r.DiCount);
    }
  }
  // For example, 12 analog and 4 DI channels give 16, which is checked against kMaxChannels.
  if (r.TotalChannels == 0) Fail(kErrNoChannels);
  else if (r.TotalChannels > kMaxChannels) Fail(kErrTooManyChannels);
}

void subMeasChannelsBin(platform::BinFile& f) {
  FileRec& r = CurFile();
  // Entry 0 is left empty and channels fill indexes 1 to AnalogCount. Their records follow the
  // header back to back.
  r.Channels.assign(static_cast<std::size_t>(r.AnalogCount) + 1, ChannelRec{});
  std::vector<unsigned char> buf(static_cast<std::size_t>(r.AnalogCount) * kChRecBin);
  if (!f.ReadAt(kHdrBin, buf.data(), buf.size())) return Fail();
  for (int i = 1; i <= r.AnalogCount; ++i) {
    const unsigned char* b = buf.data() + (i - 1) * kChRecBin;
    ChannelRec& ch = r.Channels[i];
    ch.ChNo = b[0];
    ch.Tag.assign(reinterpret_cast<const char*>(b + 1), 16);
    ch.ColorNo = b[17];
    ch.InputType = DecodeInputType(b[18]);
    ch.Unit.assign(reinterpret_cast<const char*>(b + 19), 7);
    ch.ScaleLowRaw = Le16(b + 26);
    ch.ScaleHighRaw = Le16(b + 28);
    ch.RecKind = b[30];
    ch.ScaleKind = b[31];
    ch.Exp1 = DecodeExponent(b[36], ch.ScaleKind);
    ch.Exp2 = DecodeExponent(b[37], ch.ScaleKind);
    ch.Decimals = b[38];
    std::int16_t alarmRaw[5] = {};
    for (int k = 1; k <= 4; ++k) {
      // Four 4-byte alarm blocks start at offset 40, each holding on, type and a 16-bit value;
      // alarm 3 starts at offset 48.
      const unsigned char* a = b + 40 + 4 * (k - 1);
      ch.AlarmOn[k] = a[0];
      ch.AlarmType[k] = a[1];
      alarmRaw[k] = Le16(a + 2);
    }
    // The two log parameters are the 16-bit values at offsets 32 and 34.
    FinishChannel(ch, Le16(b + 32), Le16(b + 34), alarmRaw);
  }
}

void subMeasChannelsText(platform::BinFile& f) {
  FileRec& r = CurFile();
  r.Channels.assign(static_cast<std::size_t>(r.AnalogCount) + 1, ChannelRec{});
  std::string buf(static_cast<std::size_t>(r.AnalogCount) * kChLineText, '\0');
  if (!f.ReadAt(kHdrText, buf.data(), buf.size())) return Fail();
  for (int i = 1; i <= r.AnalogCount; ++i) {
    const std::string_view line(buf.data() + (i - 1) * kChLineText, kChLineText);
    ChannelRec& ch = r.Channels[i];
    auto num = [&](int pos, int len) { return platform::TextToInt16(Field(line, pos, len)); };
    // One unparsable number fails the whole load. Channels already filled stay filled until
    // FreeSlot resets the record.
    auto no = num(3, 2), color = num(23, 2), type = num(26, 2), recKind = num(53, 1), scaleKind = num(55, 1);
    auto e1 = num(73, 3), e2 = num(77, 3), dec = num(81, 1);
    if (!no || !color || !type || !recKind || !scaleKind || !e1 || !e2 || !dec) return Fail();
    ch.ChNo = *no;
    ch.Tag.assign(Field(line, 6, 16));
    ch.ColorNo = *color;
    ch.InputType = DecodeInputType(*type);
    ch.Unit.assign(Field(line, 29, 7));
    ch.RecKind = *recKind;
    ch.ScaleKind = *scaleKind;
    ch.Exp1 = DecodeExponent(*e1, ch.ScaleKind);
    ch.Exp2 = DecodeExponent(*e2, ch.ScaleKind);
    ch.Decimals = *dec;
    // Parses a 7-character value at the channel's decimals into a raw integer.
    auto value = [&](int pos) { return RawFromTextDecimals(Field(line, pos, 7), ch.Decimals); };
    auto lo = ch.ScaleKind != 0 ? num(37, 7) : value(37);
    auto hi = ch.ScaleKind != 0 ? num(45, 7) : value(45);
    auto l1 = value(57), l2 = value(65);
    if (!lo || !hi || !l1 || !l2) return Fail();
    ch.ScaleLowRaw = *lo;
    ch.ScaleHighRaw = *hi;
    std::int16_t alarmRaw[5] = {};
    for (int k = 1; k <= 4; ++k) {
      // Alarm fields repeat every 13 characters: for alarm 2, on is at 96, type at 98 and value at
      // 101.
      const int o = 13 * (k - 1);
      auto on = num(83 + o, 1), type2 = num(85 + o, 2), v = value(88 + o);
      if (!on || !type2 || !v) return Fail();
      ch.AlarmOn[k] = *on;
      ch.AlarmType[k] = *type2;
      alarmRaw[k] = *v;
    }
    FinishChannel(ch, *l1, *l2, alarmRaw);
  }
}

void subMeasDiBin(platform::BinFile& f) {
  FileRec& r = CurFile();
  r.DiChannels.assign(static_cast<std::size_t>(r.DiCount) + 1, DiChannelRec{});
  std::vector<unsigned char> buf(static_cast<std::size_t>(r.DiCount) * kDiRecBin);
  // The DI records follow the analog records, so they start kChRecBin bytes later for each analog
  // channel.
  if (!f.ReadAt(kHdrBin + std::int64_t{kChRecBin} * r.AnalogCount, buf.data(), buf.size())) return Fail();
  for (int i = 1; i <= r.DiCount; ++i) {
    const unsigned char* b = buf.data() + (i - 1) * kDiRecBin;
    DiChannelRec& d = r.DiChannels[i];
    d.DiNo = b[0];
    d.Tag.assign(reinterpret_cast<const char*>(b + 1), 16);
    d.ColorNo = b[17];
    d.DiLow = Le16(b + 18);
    d.DiHigh = Le16(b + 20);
    d.RecKind = b[22];
  }
}

void subMeasDiText(platform::BinFile& f) {
  FileRec& r = CurFile();
  r.DiChannels.assign(static_cast<std::size_t>(r.DiCount) + 1, DiChannelRec{});
  std::string buf(static_cast<std::size_t>(r.DiCount) * kDiLineText, '\0');
  if (!f.ReadAt(kHdrText + std::int64_t{kChLineText} * r.AnalogCount, buf.data(), buf.size())) return Fail();
  for (int i = 1; i <= r.DiCount; ++i) {
    const std::string_view line(buf.data() + (i - 1) * kDiLineText, kDiLineText);
    auto num = [&](int pos, int len) { return platform::TextToInt16(Field(line, pos, len)); };
    auto n = num(3, 2), color = num(23, 2), lo = num(26, 7), hi = num(34, 7), kind = num(42, 1);
    if (!n || !color || !lo || !hi || !kind) return Fail();
    DiChannelRec& d = r.DiChannels[i];
    // Text DI numbers are moved up by 128, the same shift that group member "D" entries get. For
    // example, "03" becomes 131.
    d.DiNo = static_cast<std::int16_t>(*n + 128);
    d.Tag.assign(Field(line, 6, 16));
    d.ColorNo = *color;
    d.DiLow = *lo;
    d.DiHigh = *hi;
    d.RecKind = *kind;
  }
}

namespace {

// Members of groups 1..GroupCount from eight group records; `member` decodes
// member k of record g (nullopt: no number).
template <typename NameFn, typename MemberFn>
void FillGroups(NameFn name, MemberFn member) {
  FileRec& r = CurFile();
  // A count above kMaxGroups fails before any group is written.
  if (r.GroupCount > kMaxGroups) return Fail();
  bool any = false;
  for (int g = 1; g <= r.GroupCount; ++g) {
    r.Groups[g].GroupName = name(g);
    for (int k = 1; k <= 10; ++k) {
      std::optional<std::int16_t> m = member(g, k);
      if (!m) return Fail();
      // Member 0 is an empty place; any other number must name an existing channel.
      if (*m != 0 && !FuncChExists(*m)) return Fail();
      r.Groups[g].Members[k] = *m;
      any = any || *m != 0;
    }
  }
  // Groups that are all empty fail with their own error kind.
  if (!any) Fail(kErrNoGroupMember);
}

}  // namespace

void subMeasGroupsBin(platform::BinFile& f) {
  FileRec& r = CurFile();
  // Eight records are read whatever the count says; past the end of the file
  // they read as zeros.
  unsigned char buf[kMaxGroups * kGroupRecBin] = {};
  // Its result is not checked: the zero-filled buffer stands in for any bytes it did not read.
  f.ReadSomeAt(kHdrBin + std::int64_t{kChRecBin} * r.AnalogCount + std::int64_t{kDiRecBin} * r.DiCount, buf,
               sizeof buf);
  FillGroups([&](int g) { return std::string(reinterpret_cast<const char*>(buf + (g - 1) * kGroupRecBin), 16); },
             [&](int g, int k) -> std::optional<std::int16_t> { return buf[(g - 1) * kGroupRecBin + 16 + k - 1]; });
}

void subMeasGroupsText(platform::BinFile& f) {
  FileRec& r = CurFile();
  std::string buf(kMaxGroups * kGroupLineText, '\0');
  f.ReadSomeAt(kHdrText + std::int64_t{kChLineText} * r.AnalogCount + std::int64_t{kDiLineText} * r.DiCount,
               buf.data(), buf.size());
  auto line = [&](int g) { return std::string_view(buf).substr((g - 1) * kGroupLineText, kGroupLineText); };
  FillGroups([&](int g) { return std::string(Field(line(g), 4, 16)); },
             [&](int g, int k) -> std::optional<std::int16_t> {
               // Member k is two characters at position 21+3(k-1), so member 10 is at position 48.
               std::string_view m = Field(line(g), 21 + 3 * (k - 1), 2);
               // Only "D" followed by one digit maps to a DI number: "D5" gives 133. Anything else
               // must parse as a plain number.
               if (m[0] == 'D' && m[1] >= '0' && m[1] <= '9') return static_cast<std::int16_t>(m[1] - '0' + 128);
               return platform::TextToInt16(m);
             });
}

void subMeasGeometry(platform::BinFile& f, std::int16_t mode) {
  FileRec& r = CurFile();
  const std::int16_t slot = CurFileNo;
  r.RecSize = GetRecordSize(mode);
  // Only a count of exactly eight reserves eight group records; any other count reserves four.
  const std::int64_t groups = r.GroupCount == 8 ? 8 : 4;
  if (mode == 1)
    r.DataStart = static_cast<std::int32_t>(kHdrBin + kGroupRecBin * groups + kEndMarkBin +
                                            std::int64_t{kChRecBin} * r.AnalogCount + std::int64_t{kDiRecBin} * r.DiCount);
  else
    r.DataStart = static_cast<std::int32_t>(kHdrText + kGroupLineText * groups + std::int64_t{kChLineText} * r.AnalogCount +
                                            std::int64_t{kDiLineText} * r.DiCount + r.RecSize);
  // Binary records carry one extra column, or two when there are digital inputs. Text records
  // carry one column per channel plus one.
  r.ColsPerRec = mode == 1 ? r.AnalogCount + (r.DiCount != 0 ? 2 : 1) : r.DiCount + r.AnalogCount + 1;
  // A file that ends at or before the data start has no records.
  if (r.FileLength <= r.DataStart) return Fail(kErrNoData);
  // For example, a 10,000-byte file with data at 1,000 and 30-byte records holds 300 records; a
  // remainder of 1 to 29 bytes fails instead.
  if ((r.FileLength - r.DataStart) % r.RecSize != 0) return Fail(kErrIncompleteRecord);
  const std::int64_t count = (r.FileLength - r.DataStart) / r.RecSize;
  if (count > std::numeric_limits<std::int32_t>::max()) return Fail();
  r.RecCount = static_cast<std::int32_t>(count);
  r.FirstRecNo = 1;
  r.LastRecNo = r.RecCount;

  // When the globals are unset or out of range, the base is 10 and the limit 6000.
  const std::int64_t base = DecimBase > 1 ? DecimBase : 10;
  const double limit = DecimLimit > 0 ? DecimLimit : 6000;
  std::int16_t e = 0;
  std::int64_t p = 1;
  // Finds the smallest e with RecCount/base^e below the limit. With 250,000 records: 250,000 and
  // 25,000 are too many, 2,500 is below 6000, so e is 2 and p is 100.
  while (!(static_cast<double>(r.RecCount) / static_cast<double>(p) < limit)) {
    ++e;
    p *= base;
  }
  std::int64_t m = 1;
  while (!(static_cast<double>(r.RecCount) / static_cast<double>(m * p) < 600.0)) ++m;
  r.DecimLevels = e;
  r.DecimMult = static_cast<std::int16_t>(m);
  // With 59,999 records, p is 10 and m reaches 10, so the multiplier becomes one more level
  // instead. Levels is then 2, multiplier 1, and the ratio stays 100.
  if (m == base) {
    r.DecimMult = 1;
    r.DecimLevels = static_cast<std::int16_t>(e + 1);
  }
  r.DecimRatio = static_cast<std::int32_t>(m * p);
  if (r.DecimRatio == 1) {
    // The ratio is 1 only below 600 records: 300 to 600 give 3 steps, below 200 give 1, and 200 to
    // 299 give 2.
    r.ZoomSteps = r.RecCount >= 300 && r.RecCount <= 600 ? 3 : r.RecCount < 200 ? 1 : 2;
    r.ZoomModeInit = 0;
  } else {
    r.ZoomSteps = 3 * r.DecimRatio;
    r.ZoomModeInit = 1;
  }
  // These display values and InstRowBase change the slot outside FileRec, which is why the
  // snapshot restores them.
  DisplayRec& d = DisplayRecArr[slot];
  d.DecimLevel = r.DecimLevels;
  d.DecimMult = r.DecimMult;
  d.AppliedFactor = r.DecimRatio;
  d.Reserved16[0] = 0;
  InstRowBase[slot] = r.TotalChannels + 9;

  // Each record starts with its time: binary records with a 4-byte little-endian count, text
  // records with 19 characters.
  const std::int64_t firstPos = r.DataStart, lastPos = r.FileLength - r.RecSize;
  if (mode == 1) {
    unsigned char t[4];
    if (!f.ReadAt(firstPos, t, 4)) return Fail();
    r.FirstTime = Le32(t);
    if (!f.ReadAt(lastPos, t, 4)) return Fail();
    r.LastTime = Le32(t);
  } else {
    char t[19];
    if (!f.ReadAt(firstPos, t, 19)) return Fail();
    auto first = SecondsFromRecordTime(std::string_view(t, 19));
    if (!f.ReadAt(lastPos, t, 19)) return Fail();
    auto last = SecondsFromRecordTime(std::string_view(t, 19));
    if (!first || !last) return Fail();
    r.FirstTime = *first;
    r.LastTime = *last;
  }
  // Every view divides by the sampling period: a code without one is no file
  // of ours.
  if (SamplePeriodOfCode(r.SampleCode) == 0) return Fail();
  // This runs only after the period check above passes.
  subSamplePeriodSet(r.SampleCode);
}

void subMeasLoadBin(std::int16_t savedSlot) { RunChain(savedSlot, 1); }
void subMeasLoadText(std::int16_t savedSlot) { RunChain(savedSlot, 0); }

std::int16_t FuncMeasFileOpen(const std::string& path) {
  if (!IsMeasFileName(path)) {
    ShowLoadMessage(11112);
    return 1;
  }
  const std::int16_t saved = CurFileNo;
  // A slot outside 1 to kUserSlots is refused with CurFileNo restored.
  const std::int16_t slot = FileSelectHook ? FileSelectHook() : DefaultFileSelect();
  if (slot < 1 || slot > kUserSlots) {
    CurFileNo = saved;
    ShowLoadMessage(11113);
    return 1;
  }
  CurFileNo = slot;
  // Taken before the slot is changed, so every refusal and failure can restore it.
  const SlotSnapshot before = TakeSnapshot(slot);
  // Also clears g_haveBefore, so a stale snapshot is never picked up by a later chain.
  auto refuse = [&] {
    ProgressHide();
    subOplDelete();
    FreeSlot(slot, before);
    CurFileNo = saved;
    g_haveBefore = false;
    ShowLoadMessage(11112);
    return std::int16_t{1};
  };
  try {
    EventListRec& ev = EventListRecArr[slot];
    ev = EventListRec{};
    ev.AFilePath = FindCompanion(path, 'A');
    if (!ev.AFilePath.empty()) {
      const std::int64_t len = platform::FileLength(ev.AFilePath);
      // The length is clamped into the int32 range: a negative result becomes 0 and an oversized
      // one becomes the maximum.
      ev.AFileLength = static_cast<std::int32_t>(std::clamp<std::int64_t>(len, 0, std::numeric_limits<std::int32_t>::max()));
    }
    const std::string flag = FindCompanion(path, 'F');
    // A flag file shorter than kFlagMinUsable is treated as absent.
    FlagFilePath[slot] = !flag.empty() && platform::FileLength(flag) >= kFlagMinUsable ? flag : std::string();

    FileRec& r = FileRecArr[slot];
    r = FileRec{};
    r.FilePath = path;
    // A negative length is refused after the open below.
    r.FileLength = platform::FileLength(path);
    unsigned char b103 = 0, b111 = 0;
    // Only a plain file: opening a pipe or a device could block for ever.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return refuse();
    {
      platform::BinFile f(path, platform::BinFile::Read);
      if (!f.IsOpen() || r.FileLength < 0) return refuse();
      // Past the end of a short file both bytes read as 0.
      f.ReadSomeAt(102, &b103, 1);
      // Reads the bytes at indexes 102 and 110.
      f.ReadSomeAt(110, &b111, 1);
    }
    g_before = before;
    g_haveBefore = true;
    // Zero at index 102 selects the binary layout; otherwise the file is text, in the DI format
    // when index 110 holds ','.
    if (b103 == 0) {
      r.RecFormat = kRecFormatBinary;
      subMeasLoadBin(saved);
    } else {
      r.RecFormat = b111 == ',' ? kRecFormatTextDi : kRecFormatText;
      subMeasLoadText(saved);
    }
    return 0;
  } catch (const std::exception&) {
    // RunChain may already have put the saved slot back. The loaded slot is made current again so
    // that refuse cleans up this slot before it restores the saved one.
    CurFileNo = slot;
    return refuse();
  }
}

}  // namespace core
