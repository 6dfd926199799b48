// The text blocks of a page: the header, the cursor value table and the
// flag table.
#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/startup.h"
#include "core/texts.h"
#include "core/uitext.h"
#include "core/logscale.h"
#include "core/workfiles.h"
#include "platform/binfile.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "print/pagedetail.h"
#include "print/state.h"
#include "trend/render.h"

namespace print {

using detail::R32;
using detail::TextAt;

std::int32_t L(int id) {
  // The layout numbers never change while the program runs.
  static QHash<int, std::int32_t> cache;
  auto it = cache.constFind(id);
  if (it != cache.constEnd()) return *it;
  std::int32_t v = core::UiNumber(id);
  cache.insert(id, v);
  return v;
}

QString PageNumberText(double v) {
  QString t = QString::fromStdString(platform::DoubleText(v));
  if (t.startsWith(QLatin1String("0."))) t.remove(0, 1);
  else if (t.startsWith(QLatin1String("-0."))) t.remove(1, 1);
  if (core::DecimalSep != QLatin1Char('.')) t.replace(QLatin1Char('.'), core::DecimalSep);
  return (v >= 0 ? QStringLiteral(" ") : QString()) + t + QLatin1Char(' ');
}

namespace detail {

void TagHalves(std::string tag, bool trimTrailing, QString& first, QString& second) {
  if (trimTrailing) {
    std::size_t end = tag.find_last_not_of(' ');
    tag.resize(end == std::string::npos ? 0 : end + 1);
  }
  std::string a = platform::CutBytes(tag, 8);
  std::string rest = tag.substr(a.size());
  std::string b = platform::CutBytes(rest, 16 - a.size());
  first = platform::FromCp932(a);
  second = platform::FromCp932(b);
}

QString ValueText(const core::ChannelRec& ch, std::int16_t raw) {
  QString s = core::FormatValue(raw, ch.Decimals, ch.InputType);
  if (ch.ScaleKind != 0 && core::IsValidRaw(raw))
    s = core::GetLogValueText(ch.LogParam1, ch.LogParam2, ch.Exp1, ch.Exp2, ch.Decimals, raw);
  return s;
}

QString UnitText(const core::ChannelRec& ch) {
  std::string u = platform::CutBytes(ch.Unit, 7);
  std::size_t end = u.find_last_not_of(' ');
  return platform::FromCp932(u.substr(0, end == std::string::npos ? 0 : end + 1));
}

QString PlainDateText(std::int32_t seconds) {
  platform::DateParts d = platform::PartsFromSeconds(seconds);
  return QString::asprintf("%04d/%02d/%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
}

QString DateText(std::int32_t seconds) { return core::GetDateText(PlainDateText(seconds)); }

bool WindowFraction(std::int32_t t, double& f) {
  const core::DisplayRec& d = core::CurDisplay();
  if (t < d.ViewStart || t > d.ViewEnd) return false;
  f = d.ViewEnd == d.ViewStart ? 0.0 : static_cast<double>(t - d.ViewStart) / (static_cast<double>(d.ViewEnd) - d.ViewStart);
  return true;
}

}  // namespace detail

// ---- Page header --------------------------------------------------------------

void HeaderPrint(Page& p) {
  platform::Surface& s = p.s;
  const double k = p.k;
  const core::FileRec& f = core::CurFile();
  const core::DisplayRec& d = core::CurDisplay();
  // Throws PageFault before anything is drawn when the group is outside 1..9 or the recording
  // period code is outside 0..21. These ranges keep the DispGroups index and the TimeLblArr index
  // below in bounds.
  if (d.GroupNo < 1 || d.GroupNo > 9) throw PageFault("display group out of range");
  if (f.SampleCode < 0 || f.SampleCode > 21) throw PageFault("recording period out of range");

  s.ForeColor = 0;
  s.SetFontSize(L(15200) * k);
  // The time printed in the header is the moment of printing, not a time from the data.
  const platform::DateParts now = platform::PartsFromSeconds(platform::NowSeconds());
  const double yTime = L(15125) * k;
  // Each of the three time texts sits 300 layout units left of its layout number.
  TextAt(p, (L(15116) - 300) * k, yTime, core::UiText(15000));
  TextAt(p, (L(15117) - 300) * k, yTime, QString::asprintf("%04d/%02d/%02d", now.year, now.month, now.day));
  TextAt(p, (L(15118) - 300) * k, yTime, QString::asprintf("%02d:%02d:%02d", now.hour, now.minute, now.second));

  s.SetFontSize(L(15201) * k);
  s.SetFontBold(true);
  TextAt(p, L(15108) * k, L(15127) * k, platform::FromCp932(d.PageTitle));
  s.SetFontSize(L(15200) * k);

  // Group 9 stands for all channels: it prints "ALL" and leaves the group name row empty. Other
  // groups print "G" and their number, for example "G3".
  const core::DispGroupRec& grp = d.DispGroups[d.GroupNo];
  auto cp = [](const std::string& b) { return platform::FromCp932(b); };
  // The order must match the label ids 15001..15011, which the loop below takes as 15001 + r for r
  // = 0..10.
  const QString values[11] = {
      QString::fromStdString(f.FilePath),
      cp(f.HdrModel),
      cp(f.HdrSerial),
      cp(f.HdrVersion),
      PageNumberText(grp.GrpCount),
      TimeLblArr[static_cast<std::size_t>(f.SampleCode)],
      PageNumberText(f.RecCount),
      d.GroupNo == 9 ? QStringLiteral("ALL") : QStringLiteral("G%1").arg(d.GroupNo),
      d.GroupNo == 9 ? QString() : cp(f.Groups[d.GroupNo].GroupName),
      detail::DateText(f.FirstTime),
      detail::DateText(f.LastTime),
  };
  // Each row moves down one line pitch, L(15128)*k. Row 0 is drawn 200*k higher, and y is then
  // pulled up by the same amount. Rows 4..6 put the colon and the value one pitch below their
  // label. Row 3 adds a 400*k gap before them.
  std::int32_t y = R32(L(15126) * k);
  for (int r = 0; r <= 10; ++r) {
    const std::int32_t xl = R32(L(15108) * k);
    y = R32(L(15128) * k + y);
    s.SetFontBold(true);
    TextAt(p, xl, r == 0 ? y - 200 * k : y, core::UiText(15001 + r));
    if (r >= 4 && r <= 6) y = R32(L(15128) * k + y);
    const double y2 = r == 0 ? y - 200 * k : y;
    TextAt(p, R32(L(15109) * k), y2, QStringLiteral(":"));
    s.SetFontBold(false);
    TextAt(p, L(15110) * k, y2, values[r]);
    if (r == 0) y = R32(y - 200 * k);
    if (r == 3) y = R32(400 * k + y);
  }
}

// ---- Cursor value table -------------------------------------------------------

void CursorValuePrint(Page& p) {
  platform::Surface& s = p.s;
  const double k = p.k;
  const core::FileRec& f = core::CurFile();
  core::DisplayRec& d = core::CurDisplay();
  const core::DispGroupRec& grp = detail::CurGroup();

  // Outside group 9 the table always has ten rows. In group 9 it has one row per group channel.
  // With TwoPage, each page takes half, and the first page (PrnFirstCh 0) takes the odd one. For
  // example, GrpCount 15 gives 8 rows on the first page and 7 on the second.
  std::int32_t rows = 10;
  if (d.GroupNo == 9) {
    rows = grp.GrpCount;
    if (TwoPage) rows = grp.GrpCount / 2 + ((grp.GrpCount % 2 != 0 && PrnFirstCh == 0) ? 1 : 0);
  }
  // A cursor counts only when it is set and its time lies inside the window. A lone cursor 2
  // therefore gives mode 0, like no cursor at all.
  auto inside = [&d](bool set, std::int32_t t) { return set && d.ViewStart <= t && t <= d.ViewEnd; };
  const bool c1 = inside(d.Cursor1Set, d.Cursor1Time), c2 = inside(d.Cursor2Set, d.Cursor2Time);
  const int mode = c1 && c2 ? 2 : (c1 ? 1 : 0);
  // Statistics are read over the span between the two cursors. With one cursor, or none, they
  // cover a single instant: the cursor's time or the window start.
  if (mode == 2)
    core::subStatRead(std::min(d.Cursor1Time, d.Cursor2Time), std::max(d.Cursor1Time, d.Cursor2Time));
  else if (mode == 1)
    core::subStatRead(d.Cursor1Time, d.Cursor1Time);
  else
    core::subStatRead(d.ViewStart, d.ViewStart);

  // A factor below one would divide by zero; it counts as one.
  const std::int64_t F = std::max<std::int64_t>(1, platform::RoundToInt(d.AppliedFactor));
  // This turns the cursor's record position into a column of PlotData at the applied factor. For
  // example, F 2, FirstRecNo 1 and Cursor1Pos 10 give 10/2 - 0 + 1 = 6. When the column lies
  // beyond PlotData, gate is false and rows show only their numbers.
  const std::int64_t col = d.Cursor1Pos / F - (static_cast<std::int64_t>(f.FirstRecNo) - 1) / F + 1;
  const bool gate = col <= static_cast<std::int64_t>(d.PlotData.UBound1());

  s.ForeColor = 0;
  const std::int32_t xNo = R32(L(15111) * k);
  std::int32_t y = R32(L(15126) * k);
  // The header takes two lines when i is 0. Channel rows run from 1 to 36. The jump at the end of
  // the loop stops it after the last row.
  for (int i = 0; i <= 38; ++i) {
    y = R32(y + L(15128) * k);
    s.CurrentX = xNo;
    s.CurrentY = y;
    s.SetFontBold(true);
    if (i == 0) {
      if (mode == 2) {
        TextAt(p, L(15112) * k, y, core::UiText(15015));
        TextAt(p, L(15123) * k, y, core::UiText(15016));
        s.SetFontBold(false);
        TextAt(p, L(15122) * k, y, detail::DateText(d.Cursor1Time));
        TextAt(p, L(15124) * k, y, detail::DateText(d.Cursor2Time));
      } else {
        TextAt(p, L(15112) * k, y, core::UiText(mode == 1 ? 15015 : 15014));
        s.SetFontBold(false);
        TextAt(p, L(15114) * k, y, detail::DateText(mode == 1 ? d.Cursor1Time : d.ViewStart));
      }
      s.SetFontBold(true);
      y = R32(y + L(15128) * k);
      TextAt(p, L(15114) * k, y, core::UiText(15017));
      TextAt(p, L(15118) * k, y, core::UiText(15018));
    }
    if (i >= 1 && i <= 36) {
      // The row label is printed for every row, even one with no channel. For example, PrnFirstCh
      // 10 and i 3 label the row 13.
      TextAt(p, xNo, y, core::ReplacePlaceholder(core::UiText(15083), QStringLiteral("@num@"),
                                                 QString::number(PrnFirstCh + i)));
      const std::int32_t n = PrnFirstCh + i;
      if (gate && i <= rows && n >= 1 && n <= core::kMaxPens && grp.GrpCh[n] != 0) {
        const std::int32_t pos = grp.GrpPos[n];
        const std::int32_t ch = grp.GrpCh[n];
        // A position from 1 to AnalogCount picks an analog channel. A larger position picks a
        // digital input at pos - AnalogCount. For example, AnalogCount 20 and pos 23 give
        // DiChannels[3].
        const core::ChannelRec* a = pos >= 1 && pos <= f.AnalogCount && pos < static_cast<std::int32_t>(f.Channels.size())
                                        ? &f.Channels[pos] : nullptr;
        const std::int32_t di = pos - f.AnalogCount;
        const core::DiChannelRec* dig = di >= 1 && di < static_cast<std::int32_t>(f.DiChannels.size())
                                            ? &f.DiChannels[di] : nullptr;
        if (a || dig) {
          s.SetFontBold(false);
          QString t1, t2;
          detail::TagHalves(a ? a->Tag : dig->Tag, false, t1, t2);
          TextAt(p, L(15112) * k, y, t1);
          TextAt(p, L(15113) * k, y, t2);
          // Channel numbers above 128 are digital inputs and print as "D" plus the rest, so 131
          // becomes "D3".
          TextAt(p, L(15114) * k, y, ch > 128 ? QStringLiteral("D%1").arg(ch - 128) : QString::number(ch));
          const std::int16_t colourNo = a ? a->ColorNo : dig->ColorNo;
          s.ForeColor = platform::ColorFromText(grp.PenColor[n]);
          // The colour name is drawn in the pen's own colour. A colour number outside 1..14 prints
          // nothing.
          TextAt(p, L(15115) * k, y, colourNo >= 1 && colourNo <= 14 ? ColorNameArr[colourNo] : QString());
          s.ForeColor = 0;
          // StatResult holds each position's minimum in column 1 and the second value in column 2.
          // A position without a row falls back to -32768 for both values.
          const bool hasStat = pos >= 1 && static_cast<std::size_t>(pos) <= core::StatResult.UBound1();
          const std::int16_t vMin = hasStat ? core::StatResult(pos, 1) : -32768;
          const std::int16_t vMax = hasStat ? core::StatResult(pos, 2) : -32768;
          // A digital input shows its states as plain numbers.
          auto text = [&](std::int16_t v) { return a ? detail::ValueText(*a, v) : QString::number(v); };
          s.SetFontBold(true);
          // With two cursors, or for a channel of RecKind 0, the row shows two labelled values.
          // Otherwise it shows one value, labelled 15051 for a digital input or RecKind 1 and
          // 15052 for any other kind.
          if (mode == 2 || (a && a->RecKind == 0)) {
            TextAt(p, L(15121) * k, y, core::UiText(15050));
            s.SetFontBold(false);
            TextAt(p, L(15116) * k, y, text(vMin));
            s.SetFontBold(true);
            TextAt(p, L(15120) * k, y, core::UiText(15053));
            s.SetFontBold(false);
            TextAt(p, L(15117) * k, y, text(vMax));
          } else {
            TextAt(p, L(15121) * k, y, core::UiText(!a || a->RecKind == 1 ? 15051 : 15052));
            s.SetFontBold(false);
            TextAt(p, L(15120) * k, y, text(vMin));
          }
          if (a) TextAt(p, L(15118) * k, y, detail::UnitText(*a));
        }
      }
    }
    if ((d.GroupNo != 9 && i == 10) || (d.GroupNo == 9 && i == rows)) i = 37;
  }
}

// ---- Flag table ---------------------------------------------------------------

namespace {

// The texts of the analog channels of one record, by channel position;
// false when the record cannot be read.
bool ReadRecordTexts(std::int32_t record, std::vector<QString>& out) {
  const core::FileRec& f = core::CurFile();
  if (record < 0 || record >= f.RecCount || f.RecSize <= 0) return false;
  platform::BinFile file(f.FilePath, platform::BinFile::Read);
  if (!file.IsOpen()) return false;
  std::string rec(static_cast<std::size_t>(f.RecSize), '\0');
  // The record's offset is computed in 64 bits. For example, RecSize 100, record 5 and DataStart
  // 512 give byte 1012.
  if (!file.ReadAt(static_cast<std::int64_t>(f.RecSize) * record + f.DataStart, rec.data(), rec.size())) return false;
  // Slot c holds channel position c, and slot 0 is unused. Channels after a short read keep empty
  // texts, yet the function still returns true.
  out.assign(static_cast<std::size_t>(f.AnalogCount) + 1, QString());
  if (f.RecFormat == core::kRecFormatBinary) {
    // Binary values start at byte 4 as little-endian 16-bit numbers, so the bytes 0x34 0x12 read
    // as 0x1234.
    std::size_t at = 4;
    auto next = [&](std::int16_t& v) {
      if (at + 2 > rec.size()) return false;
      std::uint16_t u = static_cast<unsigned char>(rec[at]) | (static_cast<unsigned char>(rec[at + 1]) << 8);
      v = static_cast<std::int16_t>(u);
      at += 2;
      return true;
    };
    for (std::int32_t c = 1; c <= f.AnalogCount && c < static_cast<std::int32_t>(f.Channels.size()); ++c) {
      const core::ChannelRec& ch = f.Channels[c];
      // A channel of RecKind 0 stores a pair and shows its average. Plain text uses the average
      // cut toward zero, and log text uses RoundToInt of the average. For example, 3 and 6 average
      // 4.5, and plain text shows 4.
      if (ch.RecKind != 0) {
        std::int16_t raw;
        if (!next(raw)) break;
        out[c] = detail::ValueText(ch, raw);
      } else {
        std::int16_t lo, hi;
        if (!next(lo) || !next(hi)) break;
        const double avg = (static_cast<double>(lo) + hi) / 2;
        out[c] = core::FormatValue(static_cast<std::int16_t>(std::trunc(avg)), ch.Decimals, ch.InputType);
        const auto rounded = static_cast<std::int16_t>(platform::RoundToInt(avg));
        if (ch.ScaleKind != 0 && core::IsValidRaw(static_cast<std::int16_t>(std::trunc(avg))))
          out[c] = core::GetLogValueText(ch.LogParam1, ch.LogParam2, ch.Exp1, ch.Exp2, ch.Decimals, rounded);
      }
    }
    return true;
  }
  // Text records: 7-character fields from byte 21, 8 bytes apart, read as
  // the loader reads them.
  std::size_t at = 20;
  auto field = [&](std::optional<std::int16_t>& v, std::int16_t decimals) {
    if (at + 7 > rec.size()) return false;
    v = core::RawFromTextDecimals(std::string_view(rec).substr(at, 7), decimals);
    at += 8;
    return true;
  };
  for (std::int32_t c = 1; c <= f.AnalogCount && c < static_cast<std::int32_t>(f.Channels.size()); ++c) {
    const core::ChannelRec& ch = f.Channels[c];
    if (ch.RecKind != 0) {
      std::optional<std::int16_t> raw;
      if (!field(raw, ch.Decimals)) break;
      // A field that yields no number leaves the channel's text empty.
      if (raw) out[c] = detail::ValueText(ch, *raw);
    } else {
      std::optional<std::int16_t> lo, hi;
      if (!field(lo, ch.Decimals) || !field(hi, ch.Decimals)) break;
      // Both fields have been consumed, so the channels that follow stay in step even when this
      // pair gives no text.
      if (!lo || !hi) continue;
      const double avg = (static_cast<double>(*lo) + *hi) / 2;
      const auto cut = static_cast<std::int16_t>(std::trunc(avg));
      out[c] = core::FormatValue(cut, ch.Decimals, ch.InputType);
      if (ch.ScaleKind != 0 && core::IsValidRaw(cut))
        out[c] = core::GetLogValueText(ch.LogParam1, ch.LogParam2, ch.Exp1, ch.Exp2, ch.Decimals,
                                       static_cast<std::int16_t>(platform::RoundToInt(avg)));
    }
  }
  return true;
}

}  // namespace

void GetFlagData(FlagData& out) {
  // Starts from an empty result, so a call that returns early leaves no texts from an earlier
  // page.
  out = FlagData{};
  const core::DisplayRec& d = core::CurDisplay();
  const core::FileRec& f = core::CurFile();
  int limit = 0;
  // Flags are collected only in cursor print mode 1. The limit is 4 for PaperOrient 1 and 6
  // otherwise, and it is 0 in any other mode.
  if (core::PrnCursorMode == 1) limit = core::PaperOrient == 1 ? 4 : 6;
  std::array<std::int32_t, 7> index{};
  // index[1..count] holds, in order, the FlagTime slots of the first flags that lie inside the
  // window.
  for (std::int32_t i = 1; i <= d.FlagCount && i < static_cast<std::int32_t>(d.FlagTime.size()); ++i) {
    const std::int32_t t = d.FlagTime[i];
    if (t < d.ViewStart || t > d.ViewEnd) continue;
    if (out.count >= limit) break;
    index[++out.count] = i;
  }
  const std::int32_t period = core::SamplePeriod[core::CurFileNo];
  // A period of zero or less, or a group outside 1..9, stops the function before any record is
  // read. The flag count stays as it is, so the headings still print over empty cells.
  if (period <= 0 || d.GroupNo < 1 || d.GroupNo > 9) return;
  const core::DispGroupRec& grp = d.DispGroups[d.GroupNo];
  std::vector<QString> texts;
  for (int n = 1; n <= out.count; ++n) {
    // The flag's record number comes from time and period. For example, FirstTime 1000, a flag at
    // 1600 and period 60 give record 10.
    const double r = (static_cast<double>(d.FlagTime[index[n]]) - f.FirstTime) / period;
    if (!platform::FitsInt32(platform::RoundToInt(r))) continue;
    // A flag outside the file's records or a file that cannot be read
    // leaves its column empty; the page still prints.
    if (!ReadRecordTexts(static_cast<std::int32_t>(platform::RoundToInt(r)), texts)) continue;
    // Row i of the table takes the text of the channel at position GrpPos[i] in the display group.
    // Positions beyond the record's analog channels leave their cells empty.
    for (int i = 1; i <= 10; ++i) {
      const std::int32_t pos = grp.GrpPos[i];
      if (pos >= 1 && pos < static_cast<std::int32_t>(texts.size())) out.cell[i][n] = texts[pos];
    }
  }
}

void FlagTablePrint(Page& p) {
  platform::Surface& s = p.s;
  const double k = p.k;
  const core::FileRec& f = core::CurFile();
  const core::DispGroupRec& grp = detail::CurGroup();
  s.ForeColor = 0;
  FlagData data;
  GetFlagData(data);
  const std::int32_t base = R32(600 * k);
  s.SetFontBold(true);
  // Headings sit one line pitch below base. Their x values are fixed layout units, scaled by k
  // like all positions here.
  const double yh = L(15128) * k + base;
  const std::pair<int, int> head[] = {{3150, 15085}, {3500, 15086}, {4500, 15087}, {5500, 15088},
                                      {6900, 15018}, {7750, 15017}, {8050, 15089}};
  for (auto [x, id] : head) TextAt(p, x * k, yh, core::UiText(id));
  // flagX[n] is the x of flag column n, and slot 0 is unused. A column heading (15090..15095)
  // appears only when that flag exists. Columns 5 and 6 appear only in landscape.
  const int flagX[7] = {0, 8900, 9550, 10200, 10850, 11500, 12150};
  for (int n = 1; n <= 4; ++n)
    if (data.count >= n) TextAt(p, flagX[n] * k, yh, core::UiText(15089 + n));
  if (core::PaperOrient == 2)
    for (int n = 5; n <= 6; ++n)
      if (data.count >= n) TextAt(p, flagX[n] * k, yh, core::UiText(15089 + n));

  // Rows start 200*k below base and step down 200*k each.
  std::int32_t y = R32(200 * k + base);
  for (int i = 1; i <= 10; ++i) {
    y = R32(200 * k + y);
    s.SetFontBold(false);
    TextAt(p, R32(3200 * k), y, PageNumberText(i));
    const std::int32_t pos = grp.GrpPos[i];
    // Position 0 marks an empty slot: the row keeps its number and nothing else.
    if (pos == 0) continue;
    const core::ChannelRec* a = pos >= 1 && pos <= f.AnalogCount && pos < static_cast<std::int32_t>(f.Channels.size())
                                    ? &f.Channels[pos] : nullptr;
    const std::int32_t di = pos - f.AnalogCount;
    const core::DiChannelRec* dig = di >= 1 && di < static_cast<std::int32_t>(f.DiChannels.size()) ? &f.DiChannels[di] : nullptr;
    if (!a && !dig) continue;
    QString t1, t2;
    detail::TagHalves(a ? a->Tag : dig->Tag, false, t1, t2);
    TextAt(p, 3500 * k, y, t1);
    TextAt(p, 4500 * k, y, t2);
    if (a) {
      TextAt(p, 5500 * k, y, PageNumberText(a->ScaleLow));
      // The high end of the scale follows text 15084 on the same line.
      TextAt(p, 6100 * k, y, core::UiText(15084) + PageNumberText(a->ScaleHigh));
      TextAt(p, 6900 * k, y, detail::UnitText(*a));
      TextAt(p, 7800 * k, y, QString::number(grp.GrpCh[i]));
    } else {
      // A digital input: its two scale numbers and its own number.
      TextAt(p, 5500 * k, y, PageNumberText(dig->DiLow));
      TextAt(p, 6100 * k, y, core::UiText(15084) + PageNumberText(dig->DiHigh));
      TextAt(p, 7800 * k, y, QStringLiteral("D%1").arg(grp.GrpCh[i] - 128));
    }
    const std::int16_t colourNo = a ? a->ColorNo : dig->ColorNo;
    s.ForeColor = platform::ColorFromText(grp.PenColor[i]);
    TextAt(p, 8050 * k, y, colourNo >= 1 && colourNo <= 14 ? ColorNameArr[colourNo] : QString());
    s.ForeColor = 0;
    // The number of flag cells per row follows the orientation, as the headings do.
    const int cells = core::PaperOrient == 2 ? 6 : 4;
    for (int n = 1; n <= cells; ++n)
      if (!data.cell[i][n].isEmpty()) TextAt(p, flagX[n] * k, y, data.cell[i][n]);
  }
}

}  // namespace print
