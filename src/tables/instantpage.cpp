/*
 * Reads one page of records of the current slot's measurement file straight from disk, turns each
 * record into a time text and per-channel value texts, and lays them out in the slot's
 * instant-value grid. subReadInstantPage picks the binary or text decoder by record format. Both
 * decoders go through ReadPageBytes, which first checks that the file is unchanged, and both store
 * the finished page in InstantTable. Value texts come from two process-wide caches that are
 * emptied whenever the decimal separator changes. The grid procedures then build the columns from
 * the shown display group, the headers from channel records and the cells from the stored page.
 */
#include "tables/instantpage.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "core/logscale.h"
#include "core/measfile.h"
#include "core/startup.h"
#include "core/texts.h"
#include "core/uitext.h"
#include "platform/binfile.h"
#include "platform/codepage.h"
#include "platform/grid.h"
#include "platform/msgbox.h"
#include "platform/vbnum.h"
#include "tables/frminstantvalue.h"
#include "trend/render.h"

namespace tables {
namespace {

// Assembles a little-endian value independent of host byte order; bytes 01 00 00 00 give 1, and FF
// FF FF FF give -1.
std::int32_t Le32(const unsigned char* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

std::int16_t Le16(const unsigned char* p) {
  // The OR is done in int and then narrowed, so bytes FF FF give -1.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}

// A page shows the same few thousand value texts over and over: each text
// is made once and then shared (a QString copy only counts a reference).
// The texts depend on the decimals, on whether the input type names a
// failed input "ｲｼﾞｮｳ", and on the user's decimal separator.
struct TextKey {
  std::int16_t decimals;
  bool fault;
  bool operator==(const TextKey&) const = default;
};

// Input types 30 through 34 inclusive are the fault-word types, and they get their own text table.
bool FaultWord(std::int16_t inputType) { return inputType >= 30 && inputType <= 34; }

class BinTexts {
 public:
  const QString& Get(std::int16_t raw, std::int16_t decimals, std::int16_t inputType) {
    Table& t = TableFor(decimals, inputType);
    // Shifts -32768..32767 onto 0..65535; raw -1 lands at 32767. A null QString marks an entry not
    // yet formatted, so each text is made on first use.
    QString& s = t.texts[static_cast<std::size_t>(raw + 32768)];
    if (s.isNull()) s = core::FormatValue(raw, decimals, inputType);
    return s;
  }

 private:
  struct Table {
    TextKey key;
    std::vector<QString> texts;
  };
  Table& TableFor(std::int16_t decimals, std::int16_t inputType) {
    // Every cached text may contain the separator, so a new separator drops all the tables.
    if (sep_ != core::DecimalSep) {
      tables_.clear();
      sep_ = core::DecimalSep;
    }
    const TextKey key{decimals, FaultWord(inputType)};
    // Tables are keyed by decimals and fault flag. A new key allocates 65536 empty strings at
    // once.
    for (auto& t : tables_)
      if (t->key == key) return *t;
    // Each table sits behind a unique_ptr, so growing tables_ does not move a table that is
    // already in use.
    tables_.push_back(std::make_unique<Table>(Table{key, std::vector<QString>(65536)}));
    return *tables_.back();
  }
  std::vector<std::unique_ptr<Table>> tables_;
  QChar sep_;
};

// The 7 bytes of a text field as the key of its display text.
class FieldTexts {
 public:
  const QString& Get(const char* field, std::int16_t decimals, std::int16_t inputType, bool digital) {
    if (sep_ != core::DecimalSep) {
      maps_.clear();
      sep_ = core::DecimalSep;
    }
    std::uint64_t bytes = 0;
    // The seven bytes fill the low bytes of a zeroed 64-bit key and the eighth byte stays zero, so
    // equal fields always give equal keys.
    std::memcpy(&bytes, field, 7);
    // All digital fields share the key (-1, false) and are only trimmed, never formatted.
    const TextKey key{digital ? std::int16_t(-1) : decimals, !digital && FaultWord(inputType)};
    Map* map = nullptr;
    for (auto& m : maps_)
      if (m.first == key) map = &m.second;
    if (!map) {
      maps_.emplace_back(key, Map{});
      map = &maps_.back().second;
    }
    // Files with noisy values could fill the map without end.
    if (map->size() > 200000) map->clear();
    auto [it, added] = map->try_emplace(bytes);
    if (added) {
      // Latin-1 keeps each byte as one character; trimming removes the field's padding.
      const QString text = QString::fromLatin1(field, 7).trimmed();
      it->second = digital ? text : core::FormatTextValue(text, decimals, inputType);
    }
    return it->second;
  }

 private:
  using Map = std::unordered_map<std::uint64_t, QString>;
  std::vector<std::pair<TextKey, Map>> maps_;
  QChar sep_;
};

BinTexts& BinCache() {
  // Made on first use and shared by every slot and every page.
  static BinTexts c;
  return c;
}

FieldTexts& FieldCache() {
  static FieldTexts c;
  return c;
}

// The file must be the one that was loaded: same length, same first and
// last record times.
bool OpenUnchanged(platform::BinFile& f, const core::FileRec& r, bool binary) {
  // Any difference in length or in the first or last record time counts as a changed file.
  if (!f.Open(r.FilePath, platform::BinFile::Read)) return false;
  if (f.Size() != r.FileLength || r.RecSize <= 0) return false;
  // The last record starts one record before the end; a length of 1000 with RecSize 40 gives 960.
  // A RecSize of zero or less is rejected one line earlier.
  const std::int64_t firstPos = r.DataStart, lastPos = r.FileLength - r.RecSize;
  if (binary) {
    unsigned char t[4];
    // A binary record starts with its time as 4-byte little-endian seconds.
    if (!f.ReadAt(firstPos, t, 4) || Le32(t) != r.FirstTime) return false;
    if (!f.ReadAt(lastPos, t, 4) || Le32(t) != r.LastTime) return false;
    return true;
  }
  // A text record starts with a 19-character timestamp, which is converted to seconds for the
  // comparison.
  char t[19];
  if (!f.ReadAt(firstPos, t, 19) || core::SecondsFromRecordTime(std::string_view(t, 19)) != r.FirstTime) return false;
  if (!f.ReadAt(lastPos, t, 19) || core::SecondsFromRecordTime(std::string_view(t, 19)) != r.LastTime) return false;
  return true;
}

// The bytes of the page's records, from its first record on.
bool ReadPageBytes(std::int32_t page, bool binary, std::int32_t& rows, std::string& bytes) {
  const core::FileRec& r = core::CurFile();
  rows = InstantPageRowCount();
  // k0 is the 1-based record number: with InstRowBase 10, page 11 is record 1. The whole page must
  // fit, so with RecCount 5000 and 1202 rows, k0 can be at most 3799.
  const std::int64_t k0 = static_cast<std::int64_t>(page) - core::InstRowBase[core::CurFileNo];
  if (rows <= 0 || k0 < 1 || k0 + rows - 1 > r.RecCount) return false;
  platform::BinFile f;
  if (!OpenUnchanged(f, r, binary)) return false;
  bytes.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(r.RecSize));
  // Record k0 begins (k0 - 1) records after DataStart.
  return f.ReadAt(r.DataStart + (k0 - 1) * r.RecSize, bytes.data(), bytes.size());
}

platform::FlexGrid* Grid() {
  // There is no grid when the slot has no instant-value window; every grid procedure then does
  // nothing.
  auto* w = dynamic_cast<frmInstantvalue*>(core::InstantForm[core::CurFileNo]);
  return w ? w->MSFlexGrid1 : nullptr;
}

const core::DispGroupRec& ShownGroup() {
  const core::DisplayRec& d = core::CurDisplay();
  // A GroupNo outside 1..9 falls back to group 1.
  return d.DispGroups[d.GroupNo >= 1 && d.GroupNo <= 9 ? d.GroupNo : 1];
}

// The record kind of channel position p (analog, then digital inputs); -1
// for a position outside the file.
std::int16_t KindOf(int p) {
  const core::FileRec& f = core::CurFile();
  // Both arrays are used from index 1 and are bounds-checked, so counts that disagree with the
  // arrays give -1 and never an out-of-range read. With AnalogCount 8, position 10 is digital
  // input 2.
  if (p >= 1 && p <= f.AnalogCount && p < static_cast<int>(f.Channels.size())) return f.Channels[p].RecKind;
  const int d = p - f.AnalogCount;
  if (p > f.AnalogCount && d >= 1 && d < static_cast<int>(f.DiChannels.size())) return f.DiChannels[d].RecKind;
  return -1;
}

// The tag's bytes 1..8 and 9..16; a double-byte character across the split
// belongs to neither half.
std::pair<QString, QString> SplitTag(const std::string& tag) {
  // cut moves forward one whole character at a time, counting a lead byte as two, and stops at or
  // before byte 8.
  std::size_t cut = 0;
  while (cut < tag.size()) {
    const std::size_t step = platform::IsLeadByte(static_cast<unsigned char>(tag[cut])) ? 2 : 1;
    if (cut + step > 8) break;
    cut += step;
  }
  // If a double-byte character would cross byte 8, cut stops at 7 and that character's two bytes
  // are skipped, so the second half starts at byte index 9. A tag shorter than 8 bytes leaves
  // start at its end.
  const std::size_t start = cut < 8 && cut < tag.size() ? cut + 2 : cut;
  // The length 16 - start keeps the second half within byte 16; a start of 16 or more gives an
  // empty half.
  const std::string second = start < tag.size() ? tag.substr(start, start < 16 ? 16 - start : 0) : std::string();
  return {platform::FromCp932(tag.substr(0, cut)), platform::FromCp932(second)};
}

// The text of a logarithmic channel's cell: the quantity its raw value
// stands for; a text that is no number (a fault word) stays as it is.
QString LogText(const QString& s, const core::ChannelRec& q) {
  QString number = s;
  // The user's separator is turned into '.' only for the number test; the text itself keeps it.
  number.replace(core::DecimalSep, u'.');
  if (!platform::IsNumericText(number.toStdString())) return s;
  QString digits = s;
  if (q.Decimals != 0) {
    // The separator is expected Decimals places from the end. With Decimals 2, "12.34" gives at =
    // 2, and removing it leaves "1234", so raw is 1234.
    const qsizetype at = s.size() - q.Decimals - 1;
    if (at < 0) return s;
    digits.remove(at, 1);
  }
  const auto raw = platform::TextToInt16(digits.toStdString());
  // Digits that do not fit a 16-bit value leave the text unchanged.
  if (!raw) return s;
  return core::GetLogValueText(q.LogParam1, q.LogParam2, q.Exp1, q.Exp2, q.Decimals, *raw);
}

}  // namespace

std::int32_t InstantPageRowCount() {
  const std::int32_t n = core::CurFile().RecCount;
  // A negative record count gives 0 rows.
  return n < kInstantPageRows ? std::max(n, 0) : kInstantPageRows;
}

bool subReadInstantPage(std::int32_t page) {
  return core::CurFile().RecFormat == core::kRecFormatBinary ? subReadInstantPageBin(page)
                                                             : subReadInstantPageText(page);
}

bool subReadInstantPageBin(std::int32_t page) {
  std::int32_t rows = 0;
  std::string bytes;
  if (!ReadPageBytes(page, true, rows, bytes)) return false;
  const core::FileRec& f = core::CurFile();
  // Entries 2p - 1 and 2p serve position p, so the vector needs 2 x TotalChannels + 1 slots, and
  // slot 0 is unused. A negative channel count counts as 0.
  const std::size_t entries = 2 * static_cast<std::size_t>(std::max<int>(f.TotalChannels, 0)) + 2;
  // Index 0 of each channel array is unused, so the usable count is size - 1.
  const int analog = std::min<int>(f.AnalogCount, static_cast<int>(f.Channels.size()) - 1);
  const int dis = std::min<int>(f.DiCount, static_cast<int>(f.DiChannels.size()) - 1);
  BinTexts& texts = BinCache();
  std::vector<InstantRowRec> table(static_cast<std::size_t>(rows));
  for (std::int32_t i = 0; i < rows; ++i) {
    const auto* rec = reinterpret_cast<const unsigned char*>(bytes.data()) + static_cast<std::size_t>(i) * f.RecSize;
    InstantRowRec& row = table[static_cast<std::size_t>(i)];
    row.ValueTexts.resize(entries);
    row.TimeText = core::DateTextOfSeconds(Le32(rec));
    std::size_t off = 4, n = 0;
    auto next = [&]() -> std::int16_t {
      // A read past the record's end yields 0 instead of bytes of the next record.
      if (off + 2 > static_cast<std::size_t>(f.RecSize)) return 0;
      const std::int16_t v = Le16(rec + off);
      off += 2;
      return v;
    };
    for (int a = 1; a <= analog; ++a) {
      const core::ChannelRec& q = f.Channels[a];
      row.ValueTexts[n + 1] = texts.Get(next(), q.Decimals, q.InputType);
      // A nonzero RecKind stores one value, and it is shown in both entries; kind 0 stores a pair,
      // first the minimum and then the maximum.
      row.ValueTexts[n + 2] = q.RecKind != 0 ? row.ValueTexts[n + 1] : texts.Get(next(), q.Decimals, q.InputType);
      n += 2;
    }
    if (f.DiCount != 0) {
      // A single 16-bit word after the analog values holds the digital inputs; subDiMaskInit is
      // given that word before DiMaskTable is read for each input's two entries.
      core::subDiMaskInit(next());
      static const QString kBit[2] = {QStringLiteral("0"), QStringLiteral("1")};
      for (int j = 1; j <= dis; ++j) {
        row.ValueTexts[n + 1] = kBit[core::DiMaskTable(j, 1) != 0];
        row.ValueTexts[n + 2] = kBit[core::DiMaskTable(j, 2) != 0];
        n += 2;
      }
    }
  }
  // The stored page is replaced only after every row is built; a failed read returns earlier and
  // the old page stays.
  InstantTable[core::CurFileNo] = std::move(table);
  return true;
}

bool subReadInstantPageText(std::int32_t page) {
  std::int32_t rows = 0;
  std::string bytes;
  if (!ReadPageBytes(page, false, rows, bytes)) return false;
  const core::FileRec& f = core::CurFile();
  const std::size_t entries = 2 * static_cast<std::size_t>(std::max<int>(f.TotalChannels, 0)) + 2;
  const int analog = std::min<int>(f.AnalogCount, static_cast<int>(f.Channels.size()) - 1);
  const int dis = std::min<int>(f.DiCount, static_cast<int>(f.DiChannels.size()) - 1);
  FieldTexts& texts = FieldCache();
  static const char kBlank[7] = {' ', ' ', ' ', ' ', ' ', ' ', ' '};
  std::vector<InstantRowRec> table(static_cast<std::size_t>(rows));
  for (std::int32_t i = 0; i < rows; ++i) {
    const char* rec = bytes.data() + static_cast<std::size_t>(i) * f.RecSize;
    InstantRowRec& row = table[static_cast<std::size_t>(i)];
    row.ValueTexts.resize(entries);
    // Value fields start at byte 20, after the 19-character time and one separator byte.
    row.TimeText = core::GetDateText(QString::fromLatin1(rec, 19));
    std::size_t c = 20, n = 0;
    // Value field after value field: a separator byte, then 7 characters.
    auto next = [&]() -> const char* {
      // A field that would run past the record reads as seven blanks, which trim to an empty text.
      const char* field = c + 7 <= static_cast<std::size_t>(f.RecSize) ? rec + c : kBlank;
      c += 8;
      return field;
    };
    for (int a = 1; a <= analog; ++a) {
      const core::ChannelRec& q = f.Channels[a];
      row.ValueTexts[n + 1] = texts.Get(next(), q.Decimals, q.InputType, false);
      row.ValueTexts[n + 2] =
          q.RecKind != 0 ? row.ValueTexts[n + 1] : texts.Get(next(), q.Decimals, q.InputType, false);
      n += 2;
    }
    for (int j = 1; j <= dis; ++j) {
      // Digital fields pass decimals 0 and the digital flag, so they are only trimmed.
      row.ValueTexts[n + 1] = texts.Get(next(), 0, 0, true);
      row.ValueTexts[n + 2] = f.DiChannels[j].RecKind != 0 ? row.ValueTexts[n + 1] : texts.Get(next(), 0, 0, true);
      n += 2;
    }
  }
  InstantTable[core::CurFileNo] = std::move(table);
  return true;
}

std::int16_t GetGroupChannelCount() {
  const core::DispGroupRec& g = ShownGroup();
  int count = 0;
  for (int j = 1; j <= core::kMaxPens; ++j) {
    // Kind -1 means an unused slot or a position outside the file, and such a slot adds no column.
    const std::int16_t kind = g.GrpPos[j] == 0 ? -1 : KindOf(g.GrpPos[j]);
    // A pair takes two columns and a single value one; an analog pair plus a single digital input
    // gives 3.
    if (kind >= 0) count += kind == 0 ? 2 : 1;
  }
  return static_cast<std::int16_t>(count);
}

void subSetInstantRows() {
  platform::FlexGrid* g = Grid();
  if (!g) return;
  // The fixed rows are set once the rows exist (a grid keeps no more fixed
  // rows than it has).
  g->SetCols(GetGroupChannelCount() + 1);
  // The five header rows come first, and column 0 holds the record times.
  g->SetRows(kInstantFixedRows + InstantPageRowCount());
  g->SetFixedRows(kInstantFixedRows);
  g->SetFixedCols(1);
}

void subSetInstantAlign() {
  platform::FlexGrid* g = Grid();
  if (!g) return;
  for (int c = 0; c < g->Cols(); ++c) g->SetColAlignment(c, Qt::AlignCenter);
}

void subSetInstantColWidth() {
  platform::FlexGrid* g = Grid();
  if (!g) return;
  // The widths come from UI texts parsed as numbers; a text that is not a number gives width 0.
  const int time = core::UiText(19313).toInt(), value = core::UiText(19314).toInt();
  for (int c = 0; c < g->Cols(); ++c) g->SetColWidth(c, c == 0 ? time : value);
}

void subSetInstantHeader() {
  platform::FlexGrid* g = Grid();
  if (!g) return;
  const core::FileRec& f = core::CurFile();
  const core::DispGroupRec& grp = ShownGroup();
  // A column that showed another channel before keeps nothing of it.
  for (int r = 0; r < kInstantFixedRows; ++r)
    for (int c = 1; c < g->Cols(); ++c) g->SetTextMatrix(r, c, QString());
  g->SetTextMatrix(4, 0, core::UiText(19302));
  auto kindText = [](std::int16_t kind) { return core::UiText(kind == 1 ? 19307 : 19308); };
  int m = 1;
  // m counts group slots and c counts grid columns. A pair advances c one extra time inside the
  // loop, so the two counters drift apart after each pair.
  for (int c = 1; c < g->Cols(); ++c, ++m) {
    const std::int16_t place = trend::GetGroupSlot(static_cast<std::int16_t>(m));
    if (place < 1 || place > core::kMaxPens) continue;
    const std::int16_t ch = grp.GrpCh[place];
    // The result is reset first, so a channel that is not found leaves 0 and its column is
    // skipped.
    trend::ChPosResult = 0;
    trend::subChPosGet(ch);
    const int p = trend::ChPosResult;
    trend::subChLabelSet(ch);
    const QString label = QString::fromStdString(trend::ChLabelStr);
    // Channel numbers below 129 are looked up among the analog channels, and the rest among the
    // digital inputs.
    if (ch < 129) {
      if (p < 1 || p > f.AnalogCount || p >= static_cast<int>(f.Channels.size())) continue;
      const core::ChannelRec& q = f.Channels[p];
      const auto [tag1, tag2] = SplitTag(q.Tag);
      const QString unit = platform::FromCp932(q.Unit).trimmed();
      // For a pair, the label, both tag halves and the unit go into both of its columns.
      const int last = q.RecKind == 0 ? c + 1 : c;
      for (int col = c; col <= last; ++col) {
        g->SetTextMatrix(0, col, core::UiText(19305) + label);
        g->SetTextMatrix(1, col, tag1);
        g->SetTextMatrix(2, col, tag2);
        g->SetTextMatrix(3, col, unit);
      }
      if (q.RecKind != 0) {
        g->SetTextMatrix(4, c, kindText(q.RecKind));
      } else {
        g->SetTextMatrix(4, c, core::UiText(19304));
        g->SetTextMatrix(4, c + 1, core::UiText(19303));
        ++c;
      }
    } else {
      // Digital headers put the kind text in row 3, one row higher than analog headers, and leave
      // row 4 as cleared.
      const int d = p - f.AnalogCount;
      if (p <= f.AnalogCount || d < 1 || d >= static_cast<int>(f.DiChannels.size())) continue;
      const core::DiChannelRec& q = f.DiChannels[d];
      const int last = q.RecKind == 0 ? c + 1 : c;
      for (int col = c; col <= last; ++col) {
        g->SetTextMatrix(0, col, core::UiText(19306) + label);
        g->SetTextMatrix(1, col, platform::FromCp932(q.Tag).trimmed());
        g->SetTextMatrix(2, col, QString());
      }
      if (q.RecKind != 0) {
        g->SetTextMatrix(3, c, kindText(q.RecKind));
      } else {
        g->SetTextMatrix(3, c, core::UiText(19304));
        g->SetTextMatrix(3, c + 1, core::UiText(19303));
        ++c;
      }
    }
  }
  const std::vector<InstantRowRec>& page = InstantTable[core::CurFileNo];
  const std::int32_t rows = InstantPageRowCount();
  // Rows beyond the stored page get an empty time text.
  for (std::int32_t i = 1; i <= rows; ++i)
    g->SetTextMatrix(kInstantFixedRows - 1 + i, 0,
                     i <= static_cast<std::int32_t>(page.size()) ? page[i - 1].TimeText : QString());
}

void subFillInstantGrid() {
  platform::FlexGrid* g = Grid();
  if (!g) return;
  const core::FileRec& f = core::CurFile();
  const core::DispGroupRec& grp = ShownGroup();
  const std::vector<InstantRowRec>& page = InstantTable[core::CurFileNo];
  const std::int32_t rows = InstantPageRowCount();
  const QString none;
  // A row beyond the stored page, or an entry out of range, yields the shared empty text.
  auto text = [&](std::int32_t i, int entry) -> const QString& {
    if (i > static_cast<std::int32_t>(page.size())) return none;
    const std::vector<QString>& t = page[static_cast<std::size_t>(i - 1)].ValueTexts;
    return entry >= 0 && entry < static_cast<int>(t.size()) ? t[static_cast<std::size_t>(entry)] : none;
  };
  int m = 1;
  for (int c = 1; c < g->Cols(); ++c, ++m) {
    const std::int16_t place = trend::GetGroupSlot(static_cast<std::int16_t>(m));
    if (place < 1 || place > core::kMaxPens) continue;
    const int p = grp.GrpPos[place];
    const std::int16_t kind = p == 0 ? -1 : KindOf(p);
    if (kind < 0) continue;
    const bool pair = kind == 0;
    // Position p owns entries 2p - 1 and 2p; p = 3 uses entries 5 and 6.
    const int lo = 2 * p - 1, hi = 2 * p;
    const core::ChannelRec* logChannel =
        p <= f.AnalogCount && f.Channels[p].ScaleKind != 0 ? &f.Channels[p] : nullptr;
    if (!logChannel) {
      for (std::int32_t i = 1; i <= rows; ++i) {
        const int row = kInstantFixedRows - 1 + i;
        g->SetTextMatrix(row, c, text(i, lo));
        if (pair) g->SetTextMatrix(row, c + 1, text(i, hi));
      }
    } else {
      // Rows repeat the same texts, so each distinct text of this column is converted only once.
      QHash<QString, QString> shown;  // the same raw value, the same quantity
      auto convert = [&](const QString& s) {
        auto it = shown.constFind(s);
        if (it == shown.constEnd()) it = shown.insert(s, LogText(s, *logChannel));
        return *it;
      };
      for (std::int32_t i = 1; i <= rows; ++i) {
        const int row = kInstantFixedRows - 1 + i;
        g->SetTextMatrix(row, c, convert(text(i, lo)));
        if (pair) g->SetTextMatrix(row, c + 1, convert(text(i, hi)));
      }
    }
    // This must match the header's extra column step, or values would sit under the wrong headers.
    if (pair) ++c;
  }
}

bool InstantPageReload(std::int32_t page) {
  // On failure the message is shown and the grid is left untouched.
  if (!subReadInstantPage(page)) {
    platform::MsgBox(core::UiText(18806), platform::vbOKOnly);
    return false;
  }
  platform::FlexGrid* g = Grid();
  // Redraw stays off while the header and the cells are rewritten, so the grid is repainted once
  // after both.
  if (g) g->SetRedraw(false);
  subSetInstantHeader();
  subFillInstantGrid();
  if (g) g->SetRedraw(true);
  return true;
}

}  // namespace tables
