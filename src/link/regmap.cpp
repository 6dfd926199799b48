/*
 * Parses the register map text into RegGroupTable, a list of named groups, each with a base
 * address, a block shape and its word and item entries, and answers lookups by group and entry
 * name. FuncInitSetRead clears the state and hands the file's text to FuncInitSetParse, and the
 * lookups search the table through FindGroup. GetRegAddress also copies the found group's block
 * registers, block count and block bytes into the Cur values, so callers read those right after
 * looking up that group.
 */
#include "link/regmap.h"

#include <filesystem>

#include "core/state.h"
#include "core/uitext.h"
#include "platform/appdir.h"
#include "platform/binfile.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"

namespace reclink {
extern const unsigned char kInitSetData[];
extern const std::size_t kInitSetDataSize;

namespace {

std::string Trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return s.substr(a, b - a);
}

// A parsed field has its blanks trimmed and then every double quote removed wherever it stands, so
// "PV"  becomes PV.
std::string Field(const std::string& raw) {
  std::string t = Trim(raw), out;
  for (char c : t)
    if (c != '"') out += c;
  return out;
}

// Cut to or filled with blanks to width bytes.
std::string Fixed(const std::string& s, std::size_t width) {
  std::string t = platform::CutBytes(s, width);
  t.resize(width, ' ');
  return t;
}

// A decimal whole number within [lo, hi]; false for anything else.
bool WholeNumber(const std::string& s, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
  std::size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  // Rejects an empty digit run, which includes a lone sign, and more than ten digits, which keeps
  // v well inside int64 before the range test.
  if (i == s.size() || s.size() - i > 10) return false;
  std::int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = neg ? -v : v;
  return out >= lo && out <= hi;
}

bool Int16Field(const std::string& s, std::int16_t& out) {
  std::int64_t v;
  if (!WholeNumber(s, -32768, 32767, v)) return false;
  out = static_cast<std::int16_t>(v);
  return true;
}

const RegGroupRec* FindGroup(const std::string& group) {
  if (RegGroupTable.empty()) return nullptr;
  // After a failed parse the table may hold groups while RegGroupMax is still 0, so only the first
  // of them is searched then.
  const std::size_t last = std::min<std::size_t>(RegGroupMax, RegGroupTable.size() - 1);
  for (std::size_t g = 0; g <= last; ++g)
    if (RegGroupTable[g].Name == group) return &RegGroupTable[g];
  return nullptr;
}

void Reset() {
  RegGroupTable.clear();
  RegGroupMax = 0;
  CurRegBlockRegs = CurRegBlocks = CurRegBlockBytes = 0;
  RegMapComplete = false;
}
const bool kRegistered = (core::RegisterReset(&Reset), true);

}  // namespace

bool FuncInitSetParse(const std::string& text) {
  // The Cur values are not cleared here; on any false return the groups parsed so far stay in the
  // table with RegMapComplete false.
  RegGroupTable.clear();
  RegGroupMax = 0;
  RegMapComplete = false;
  // Lines end with CR LF or CR; a bare LF ends one too, for maps edited here.
  std::vector<std::vector<std::string>> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    if (line.empty() || line[0] == ';') continue;
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
      std::size_t comma = line.find(',', start);
      fields.push_back(Field(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    // More than nine fields fails the whole parse; fewer are padded with empty fields so
    // f[0]..f[8] can always be indexed.
    if (fields.size() > 9) return false;
    fields.resize(9);
    lines.push_back(std::move(fields));
  }

  RegGroupRec* running = nullptr;
  std::int32_t bytes = 0;
  auto close = [&] {
    if (!running) return;
    running->BlockBytes = static_cast<std::int16_t>(bytes);
    running->WordCount = static_cast<std::int16_t>(running->Words.size());
    running->ItemCount = static_cast<std::int16_t>(running->Items.size());
  };
  for (const auto& f : lines) {
    // Field 0 selects the record: "1" opens a group, "0" adds an entry to the latest group, and
    // anything else is ignored.
    if (f[0] == "1") {
      close();
      RegGroupRec g;
      g.Name = Fixed(f[1], 3);
      std::int64_t base;
      if (!WholeNumber(f[2], INT32_MIN, INT32_MAX, base) || !Int16Field(f[3], g.BlockRegs) ||
          !Int16Field(f[4], g.Blocks))
        return false;
      g.Base = static_cast<std::int32_t>(base);
      RegGroupTable.push_back(std::move(g));
      running = &RegGroupTable.back();
      bytes = 0;
    } else if (f[0] == "0") {
      // An entry line whose field 3 is neither "0" nor "1" is skipped; a valid entry line before
      // any group fails the parse.
      if (f[3] != "0" && f[3] != "1") continue;
      if (!running) return false;
      if (f[3] == "1") {
        RegItemRec it;
        it.Name = Fixed(f[1], 4);
        it.Text = Fixed(f[4], 64);
        if (!Int16Field(f[2], it.Offset) || !Int16Field(f[5], it.Size)) return false;
        // Example: a group with two words and one item of Size 10 closes with BlockBytes 2 + 2 +
        // 10 = 14, WordCount 2 and ItemCount 1.
        bytes += it.Size;
        running->Items.push_back(std::move(it));
      } else {
        RegWordRec w;
        w.Name = Fixed(f[1], 4);
        if (!Int16Field(f[2], w.Offset) || !Int16Field(f[4], w.Param1) || !Int16Field(f[5], w.Param2) ||
            !Int16Field(f[6], w.Param3))
          return false;
        bytes += 2;
        running->Words.push_back(std::move(w));
      }
      if (bytes > 32767) return false;
    }
  }
  if (!running) return false;
  close();
  RegGroupMax = static_cast<std::int16_t>(RegGroupTable.size() - 1);
  RegMapComplete = true;
  return true;
}

bool FuncInitSetRead() {
  // Reset first, so a missing file leaves an empty table, zeroed Cur values and RegMapComplete
  // false.
  Reset();
  std::string text;
  if (!platform::ReadWholeFile(platform::AppFile("InitSet.txt"), text)) return false;
  return FuncInitSetParse(text);
}

std::int32_t GetRegAddress(const std::string& group, const std::string& entry) {
  // A found group's block values are copied even when the entry then turns out missing; an unknown
  // group leaves them as they were.
  const RegGroupRec* g = FindGroup(group);
  if (g) {
    CurRegBlockRegs = g->BlockRegs;
    CurRegBlocks = g->Blocks;
    CurRegBlockBytes = g->BlockBytes;
  }
  // The four-blank entry asks for the base; words are searched before items, so a name in both
  // yields the word's offset.
  if (entry == "    ") return g ? g->Base : 0;
  if (!g) return 0;
  for (const auto& w : g->Words)
    if (w.Name == entry) return w.Offset;
  for (const auto& it : g->Items)
    if (it.Name == entry) return it.Offset;
  return 0;
}

bool RegEntryExists(const std::string& group, const std::string& entry) {
  const RegGroupRec* g = FindGroup(group);
  if (!g) return false;
  if (entry == "    ") return true;
  for (const auto& w : g->Words)
    if (w.Name == entry) return true;
  for (const auto& it : g->Items)
    if (it.Name == entry) return true;
  return false;
}

std::string GetRegChars(std::int32_t value) {
  const auto u = static_cast<std::uint16_t>(value);
  // Example: 0x4241 gives "AB"; 0x0041 gives "A " because the zero high byte turns into a blank.
  auto ch = [](unsigned b) { return static_cast<char>(b == 0 ? ' ' : b); };
  return {ch(u & 0xFF), ch(u >> 8)};
}

std::vector<std::string> MissingRegEntries(const std::vector<RegNeed>& needs) {
  std::vector<std::string> missing;
  // A map that did not load completely is reported as the single text "InitSet.txt" instead of
  // per-entry gaps.
  if (!RegMapComplete) {
    missing.push_back("InitSet.txt");
    return missing;
  }
  for (const auto& n : needs)
    if (!RegEntryExists(n.group, n.entry)) {
      std::string e = Trim(n.entry);
      missing.push_back(Trim(n.group) + (e.empty() ? "" : "/" + e));
    }
  return missing;
}

bool FuncRegMapCheck(const std::vector<RegNeed>& needs) {
  auto missing = MissingRegEntries(needs);
  if (missing.empty()) return true;
  QString list;
  for (const auto& m : missing) list += (list.isEmpty() ? "" : ", ") + QString::fromStdString(m);
  platform::MsgBox(core::ReplacePlaceholder(core::UiText(18910), QStringLiteral("@ITEM@"), list), platform::vbOKOnly);
  return false;
}

std::string DefaultRegisterMap() {
  return std::string(reinterpret_cast<const char*>(kInitSetData), kInitSetDataSize);
}

void InstallRegisterMapIfMissing() {
  const std::string path = platform::AppFile("InitSet.txt");
  std::error_code ec;
  // Writes only when the file is known to be absent; an error while checking also leaves the
  // folder as it is.
  if (std::filesystem::exists(path, ec) || ec) return;
  platform::WriteFileAtomically(path, DefaultRegisterMap());
}

}  // namespace reclink
