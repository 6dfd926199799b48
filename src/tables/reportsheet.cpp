/*
 * Turns a report template into cell text for a slot's report. Each quoted cell is a key that
 * GetChohyoCellText resolves into a date, a channel label from the slot's FileRec, or a statistic
 * read from ReportCells; plain cells pass through unchanged. The template's rows repeat once per
 * block of N channels, and block b shifts the channel numbers in keys by N times b.
 * BuildReportSheet pads its grid to the widest row. BuildReportCsv writes CP932 text, and the
 * lines up to the last WORKTIME line appear only once.
 */
#include "tables/reportsheet.h"

#include <sys/stat.h>

#include <QStringList>
#include <cerrno>
#include <cmath>
#include <filesystem>

#include "core/logscale.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/texts.h"
#include "core/uitext.h"
#include "core/workfiles.h"
#include "platform/appdir.h"
#include "platform/binfile.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "tables/reportdata.h"

namespace tables {
// Default template bytes, one array per kind in kDaily, kMonthly, kAnnual order;
// InstallReportTemplatesIfMissing writes them out unchanged.
extern const unsigned char kDailyTemplate[], kMonthlyTemplate[], kAnnualTemplate[];
extern const std::size_t kDailyTemplateSize, kMonthlyTemplateSize, kAnnualTemplateSize;

namespace {

// The text for any value that cannot be shown: an unknown channel, an empty period, a digital
// input's statistic or an unknown field.
const QString kDash = QStringLiteral("       -   ");
const QString kWorkTime = QStringLiteral("\"WORKTIME\"");
const QString kDailyKey = QStringLiteral("\"D_DAILY\"");
const QString kMonthlyKey = QStringLiteral("\"M_MONTHLY\"");
const QString kAnnualKey = QStringLiteral("\"A_ANNUAL\"");

// A time by a pattern of yyyy, mm (month), dd, hh, nn, ss and literals.
QString Fmt(std::int64_t seconds, QString pattern) {
  const platform::DateParts d = platform::PartsFromSeconds(seconds);
  auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  // Every replacement inserts digits only, so a later pattern cannot match inside an earlier
  // result; text that is not a token stays, as the slash in "yyyy/".
  pattern.replace(QLatin1String("yyyy"), QStringLiteral("%1").arg(d.year, 4, 10, QLatin1Char('0')));
  pattern.replace(QLatin1String("mm"), two(d.month));
  pattern.replace(QLatin1String("dd"), two(d.day));
  pattern.replace(QLatin1String("hh"), two(d.hour));
  pattern.replace(QLatin1String("nn"), two(d.minute));
  pattern.replace(QLatin1String("ss"), two(d.second));
  return pattern;
}

// The number in characters pos..pos+len-1 (1-based) of a key: digits only.
std::optional<int> Num(const QString& key, int pos, int len) {
  // A key too short fails rather than reading past its end; Num("C05UNIT", 2, 2) reads "05" and
  // gives 5.
  if (key.size() < pos - 1 + len) return std::nullopt;
  int v = 0;
  for (int i = pos - 1; i < pos - 1 + len; ++i) {
    // isDigit also accepts digits of other scripts; the bound on '9' keeps only ASCII 0 to 9.
    if (!key[i].isDigit() || key[i].unicode() > '9') return std::nullopt;
    v = v * 10 + (key[i].unicode() - '0');
  }
  return v;
}

bool DigitsAt(const QString& key, int pos, int len) { return Num(key, pos, len).has_value(); }

// The text of a channel key: the channel table for analog channels, the
// digital-input table after them.
std::optional<QString> ChannelText(const QString& key, int offset, const core::FileRec& f) {
  // Key layout: C, two digits for the channel within the block, then the field name from the
  // fourth character on, as in C05UNIT.
  const auto n = Num(key, 2, 2);
  if (!n) return std::nullopt;
  const int ch = *n + offset;
  // Past the last channel the cell shows the dash, so a last block that is not full still lays
  // out; a number below 1 is malformed instead.
  if (ch > f.TotalChannels) return kDash;
  if (ch < 1) return std::nullopt;
  const QString what = key.mid(3);
  std::string tag, unit;
  int number;
  if (ch <= f.AnalogCount && ch < static_cast<int>(f.Channels.size())) {
    const core::ChannelRec& c = f.Channels[ch];
    tag = c.Tag;
    unit = c.Unit;
    number = c.ChNo;
  } else {
    // Digital inputs follow the analog channels, so channel AnalogCount + 1 is digital input 1.
    const int d = ch - f.AnalogCount;
    if (d < 1 || d >= static_cast<int>(f.DiChannels.size())) return kDash;
    tag = f.DiChannels[d].Tag;
    number = f.DiChannels[d].DiNo - 128;
  }
  if (what == QLatin1String("CHNO")) {
    const QString no = QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
    // The number shows as two digits after the UI text, with a D in front for a digital input, as
    // 05 or D05.
    return core::UiText(41205) + (ch <= f.AnalogCount ? no : QStringLiteral("D") + no);
  }
  // Tag halves of eight bytes each; a double-byte character across the cut
  // goes to the second half whole.
  const std::string first = platform::CutBytes(tag, 8);
  if (what == QLatin1String("TAG ")) return platform::FromCp932(first);
  if (what == QLatin1String("TAG2")) return platform::FromCp932(platform::CutBytes(tag.substr(first.size()), 8));
  if (what == QLatin1String("UNIT")) return platform::FromCp932(unit);
  return kDash;
}

// "#0." and one 0 per decimal.
QString Fixed(double v, int decimals) { return core::FormatFixed(v, decimals < 0 ? 0 : decimals); }

// Statistic keys: a kind letter, two two-digit numbers a and b, C, a two-digit channel, then a
// two-letter field; D0001C05MX is the maximum of channel 5 in row 0.
std::optional<QString> StatText(const QString& key, int offset, const ReportContext& ctx) {
  const core::FileRec& f = core::FileRecArr[ctx.slot];
  const auto a = Num(key, 2, 2), b = Num(key, 4, 2), n = Num(key, 7, 2);
  if (!a || !b || !n) return std::nullopt;
  const int ch = *n + offset;
  if (ch > f.TotalChannels) return kDash;
  if (ch < 1) return std::nullopt;
  const int P = static_cast<int>(ReportCells.UBound1());
  if (ReportCells.Empty() || static_cast<int>(ReportCells.UBound2()) < ch) return kDash;
  int row = P;
  // Only a pair with b = a + 1 picks a single period row; any other pair, as 00 and 24, picks row
  // P, the whole range.
  if (*b == *a + 1) {
    if (*a >= P) return kDash;
    row = *a;
  }
  const ReportCellRec& r = ReportCells(row, ch);
  // A MaxTime of 0 marks a period without records, so every field of it shows the dash.
  if (r.MaxTime == 0) return kDash;
  // Digital inputs have no decimals, scale or unit: their statistics show as
  // the dash text.
  if (ch > f.AnalogCount || ch >= static_cast<int>(f.Channels.size())) return kDash;
  if (key.size() != 10 || key[5] != u'C' || !DigitsAt(key, 2, 4)) return kDash;
  const core::ChannelRec& c = f.Channels[ch];
  // A nonzero ScaleKind shows the first value and the extremes through the log conversion, and
  // leaves averages and sums as the dash.
  const bool log = c.ScaleKind != 0;
  auto value = [&](std::int16_t raw) {
    QString t = core::FormatValue(raw, c.Decimals, c.InputType);
    if (log && core::IsValidRaw(raw))
      t = core::GetLogValueText(c.LogParam1, c.LogParam2, c.Exp1, c.Exp2, c.Decimals, raw);
    return t;
  };
  const double scale = std::pow(10.0, c.Decimals);
  const std::int64_t sp = core::SamplePeriod[ctx.slot];
  auto sum = [&](double seconds) -> QString {
    if (log) return kDash;
    if (r.Count == 0) return core::UiText(19309);
    if (sp <= 0) return kDash;
    // The sum is scaled to the given span: with a sampling period of 10, sum(120) divides Sum by
    // 12, so a raw Sum of 3600 at one decimal gives 300 and shows 30.0.
    const double q = std::trunc(r.Sum / (seconds / static_cast<double>(sp)));
    return Fixed(q / scale, c.Decimals);
  };
  const QString s = key.right(2);
  if (s == QLatin1String("PV")) return value(r.FirstValue);
  if (s == QLatin1String("MX")) return value(r.MaxValue);
  if (s == QLatin1String("MI")) return value(r.MinValue);
  if (s == QLatin1String("TX")) return core::DateTextOfSeconds(r.MaxTime);
  if (s == QLatin1String("TI")) return core::DateTextOfSeconds(r.MinTime);
  if (s == QLatin1String("AV")) {
    if (log) return kDash;
    if (r.Count == 0) return core::UiText(19309);
    return Fixed(r.Sum / r.Count / scale, c.Decimals);
  }
  if (s == QLatin1String("SM")) return sum(120);
  if (s == QLatin1String("SH")) return sum(7200);
  if (s == QLatin1String("SD")) return sum(172800);
  return kDash;
}

std::vector<QString> Cells(const QString& line) {
  const QStringList parts = line.split(u',');
  return std::vector<QString>(parts.begin(), parts.end());
}

// The count of channel blocks, rounded up: 10 channels with N = 4 give 3 blocks at offsets 0, 4
// and 8, and in the last block keys numbered 3 and 4 show the dash. An N of 0 or below, or no
// channels, gives no blocks and so an empty result.
int Blocks(const ReportTemplate& t, const ReportContext& ctx) {
  const int tc = core::FileRecArr[ctx.slot].TotalChannels;
  return t.N > 0 && tc > 0 ? (tc + t.N - 1) / t.N : 0;
}

}  // namespace

const char* ReportTemplateName(int kind) {
  return kind == kMonthly ? "MonthlyReportFormat.txt" : kind == kAnnual ? "AnnualReportFormat.txt" : "DailyReportFormat.txt";
}

int ReportTitleId(int kind) { return kind == kMonthly ? 41202 : kind == kAnnual ? 41203 : 41201; }

bool ReadReportTemplate(const std::string& path, ReportTemplate& out) {
  out = ReportTemplate{};
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes) || bytes.size() > 32767) return false;
  // Every line counts, the last one too when no line end follows it.
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t nl = bytes.find('\n', pos);
    std::string line = bytes.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  if (lines.size() < 4) return false;
  const QString n = platform::FromCp932(lines[3]).trimmed();
  bool ok = false;
  const int N = n.toInt(&ok);
  // A negative N is accepted here and later gives no blocks.
  if (!ok || N == 0) return false;
  out.N = N;
  for (std::size_t i = 4; i < lines.size(); ++i) out.lines.push_back(platform::FromCp932(lines[i]));
  return true;
}

void InstallReportTemplatesIfMissing() {
  const std::pair<const unsigned char*, std::size_t> data[] = {
      {kDailyTemplate, kDailyTemplateSize}, {kMonthlyTemplate, kMonthlyTemplateSize}, {kAnnualTemplate, kAnnualTemplateSize}};
  for (int kind = kDaily; kind <= kAnnual; ++kind) {
    const std::string path = platform::AppFile(ReportTemplateName(kind));
    struct stat st {};
    // A path that exists in any form, even a dangling link, or that cannot be checked for a reason
    // other than absence, is left alone.
    if (::lstat(path.c_str(), &st) == 0 || errno != ENOENT) continue;  // the user's own stays
    const auto& [bytes, size] = data[kind - 1];
    platform::WriteFileAtomically(path, std::string(reinterpret_cast<const char*>(bytes), size));
  }
}

std::optional<QString> GetChohyoCellText(const QString& key, int offset, const ReportContext& ctx,
                                         std::int64_t now) {
  const core::FileRec& f = core::FileRecArr[ctx.slot];
  if (key == QLatin1String("WORKTIME")) return Fmt(now, QStringLiteral("yyyy/mm/dd hh:nn:ss"));
  if (key == QLatin1String("M_MONTHLY") || key == QLatin1String("D_DAILY") || key == QLatin1String("A_ANNUAL"))
    return Fmt(ctx.base, QStringLiteral("yyyy/mm/dd hh:nn:ss"));
  if (key.startsWith(u'C')) return ChannelText(key, offset, f);
  // Period labels: D, four digits, DSP; D0001DSP gives "0 - 1H", and any other first letter gives
  // b alone, as 1 for M0001DSP.
  if (key.size() == 8 && key.endsWith(QLatin1String("DSP")) && DigitsAt(key, 2, 4)) {
    const int a = *Num(key, 2, 2), b = *Num(key, 4, 2);
    if (key[0] == u'D') return QStringLiteral("%1 - %2H").arg(a).arg(b);
    return QString::number(b);
  }
  // Any other key that does not start with A, M or D comes back with its quotes, as literal text.
  if (key.isEmpty() || (key[0] != u'A' && key[0] != u'M' && key[0] != u'D'))
    return QStringLiteral("\"") + key + QStringLiteral("\"");
  return StatText(key, offset, ctx);
}

bool BuildReportSheet(const ReportTemplate& t, const ReportContext& ctx, std::int64_t now, ReportSheet& out) {
  out.clear();
  std::size_t cols = 0;
  const int blocks = Blocks(t, ctx);
  for (int b = 0; b < blocks; ++b) {
    for (const QString& line : t.lines) {
      const std::vector<QString> cells = Cells(line);
      // A row starts as wide as the widest earlier row, so the final padding only has to widen
      // rows that came before a wider one.
      std::vector<QString> row(std::max(cols, cells.size()));
      auto widen = [&](std::size_t n) {
        if (row.size() < n) row.resize(n);
      };
      for (std::size_t i = 0; i < cells.size(); ++i) {
        const QString& cell = cells[i];
        if (cell.isEmpty()) continue;
        if (cell == kWorkTime) {
          // WORKTIME spreads over three columns; a later non-empty cell in those columns
          // overwrites its part, while an empty one keeps it.
          widen(i + 3);
          row[i] = Fmt(now, QStringLiteral("yyyy/"));
          row[i + 1] = Fmt(now, QStringLiteral("mm/dd"));
          row[i + 2] = Fmt(now, QStringLiteral("hh-nn-ss"));
        } else if (cell == kDailyKey) {
          widen(i + 2);
          row[i] = Fmt(ctx.base, QStringLiteral("yyyy/"));
          row[i + 1] = Fmt(ctx.base, QStringLiteral("mm/dd"));
        } else if (cell == kMonthlyKey) {
          widen(i + 2);
          row[i] = Fmt(ctx.base, QStringLiteral("yyyy/"));
          row[i + 1] = Fmt(ctx.base, QStringLiteral("mm"));
        } else if (cell == kAnnualKey) {
          row[i] = Fmt(ctx.base, QStringLiteral("yyyy"));
        } else if (cell.startsWith(u'"')) {
          // A lone quote has no key; otherwise the first and last characters are dropped, whatever
          // the last one is.
          if (cell.size() < 2) return false;
          const auto text = GetChohyoCellText(cell.mid(1, cell.size() - 2), t.N * b, ctx, now);
          if (!text) return false;
          row[i] = *text;
        } else {
          row[i] = cell;
        }
      }
      cols = std::max(cols, row.size());
      out.push_back(std::move(row));
    }
  }
  for (auto& row : out) row.resize(cols);
  return true;
}

bool BuildReportCsv(const ReportTemplate& t, const ReportContext& ctx, std::int64_t now, std::string& out) {
  out.clear();
  const QString sep = core::ListSep;
  const int blocks = Blocks(t, ctx);
  // The first template line each block writes. It moves past the last WORKTIME line, so with
  // WORKTIME at line index 2, block 0 writes from index 0 and later blocks start at index 3.
  // Without WORKTIME, every block repeats all lines.
  std::size_t restart = 0;
  for (int b = 0; b < blocks; ++b) {
    std::size_t next = restart;
    for (std::size_t li = restart; li < t.lines.size(); ++li) {
      const QString& tl = t.lines[li];
      QString line;
      if (!tl.isEmpty()) {
        for (const QString& cell : Cells(tl)) {
          if (cell == kWorkTime) {
            line += Fmt(now, QStringLiteral("yyyy/mm/dd hh:nn:ss"));
            next = li + 1;  // the head lines up to here are written once
          } else if (cell == kDailyKey) {
            line += Fmt(ctx.base, QStringLiteral("yyyy/mm/dd "));
          } else if (cell == kMonthlyKey) {
            line += Fmt(ctx.base, QStringLiteral("yyyy/mm "));
          } else if (cell == kAnnualKey) {
            line += Fmt(ctx.base, QStringLiteral("yyyy/"));
          } else if (cell.startsWith(u'"')) {
            if (cell.size() < 2) return false;
            const auto text = GetChohyoCellText(cell.mid(1, cell.size() - 2), t.N * b, ctx, now);
            if (!text) return false;
            line += *text;
          } else {
            line += cell;
          }
          // Every field, the last one too, is followed by ListSep; an empty template line gives
          // just CR LF.
          line += sep;
        }
      }
      out += platform::ToCp932(line) + "\r\n";
    }
    restart = next;
  }
  return true;
}

std::string ReportCsvPath(const ReportContext& ctx) {
  const std::string& path = core::FileRecArr[ctx.slot].FilePath;
  const QString pattern = ctx.kind == kMonthly ? QStringLiteral("yyyymm")
                          : ctx.kind == kAnnual ? QStringLiteral("yyyy")
                                                : QStringLiteral("yyyymmdd");
  const QString tail = core::UiText(ReportTitleId(ctx.kind)) + Fmt(ctx.base, pattern) + QStringLiteral(".csv");
  // Drops the last four characters as the extension, and a path shorter than that is dropped
  // whole; a daily report then ends with the base as yyyymmdd and .csv.
  return path.substr(0, path.size() >= 4 ? path.size() - 4 : 0) + tail.toStdString();
}

}  // namespace tables
