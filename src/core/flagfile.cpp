/*
 * Reads, checks and writes the current slot's flag file. ReadFlagFile loads the whole file at
 * FlagFilePath[CurFileNo], and ParseFlagLines turns each line that matches the event-line pattern
 * into a FlagLine. CountsOk and TimesOk compare those lines with CurEvents(). subFFileRead applies
 * the lines to the alarms, messages and display flags only when both tests pass, and otherwise
 * gives every event the defaults from ApplyDefaults. subFFileWrite builds the complete file in
 * memory (a fixed-width header, then one fixed-width line per alarm, message and flag) and writes
 * it in one call.
 */
#include "core/flagfile.h"

#include <algorithm>

#include "core/measfile.h"
#include "core/state.h"
#include "platform/binfile.h"
#include "platform/codepage.h"
#include "platform/vbnum.h"

namespace core {
namespace {

// "#" a digit, "?" any one byte, "*" any run of bytes. Linear in practice: a
// "*" only remembers the last place to retry from.
bool Like(std::string_view s, std::string_view p) {
  // i walks the text and j the pattern; star is the position of the last '*' seen and mark the
  // text position that star currently absorbs up to.
  std::size_t i = 0, j = 0, star = std::string_view::npos, mark = 0;
  auto one = [](char pc, char sc) {
    return pc == '?' || (pc == '#' ? sc >= '0' && sc <= '9' : pc == sc);
  };
  while (i < s.size()) {
    if (j < p.size() && p[j] == '*') {
      star = j++;
      mark = i;
    } else if (j < p.size() && one(p[j], s[i])) {
      ++i;
      ++j;
    } else if (star != std::string_view::npos) {
      // On a mismatch after a '*', the star takes one more byte: the pattern restarts just after
      // it, and the text restarts one byte further on than last time.
      j = star + 1;
      i = ++mark;
    } else {
      return false;
    }
  }
  while (j < p.size() && p[j] == '*') ++j;
  // Trailing stars match an empty run, so "12*" matches "12"; any other pattern left over means no
  // match.
  return j == p.size();
}

// Only spaces are removed; tabs and other blanks stay.
std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Cut to at most width bytes, then padded with spaces to exactly width, so each field has the same
// byte length in every line.
std::string Fit(std::string_view bytes, std::size_t width) {
  std::string s = platform::CutBytes(bytes, width);
  s.resize(width, ' ');
  return s;
}

bool ReadFlagFile(std::vector<FlagLine>& lines) {
  const std::string& path = FlagFilePath[CurFileNo];
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return false;
  return ParseFlagLines(bytes, lines);
}

// Lines of kind 'F' are not counted; both counts must equal the slot's counts exactly.
bool CountsOk(const std::vector<FlagLine>& lines) {
  const EventListRec& ev = CurEvents();
  std::int64_t a = 0, m = 0;
  for (const FlagLine& l : lines) {
    if (l.kind == 'A') ++a;
    else if (l.kind == 'M') ++m;
  }
  return a == ev.AlarmCount && m == ev.MessageCount;
}

bool TimesOk(const std::vector<FlagLine>& lines) {
  const EventListRec& ev = CurEvents();
  std::vector<std::int32_t> at, mt;
  // Event entries start at index 1, and each loop is bounded by both the count and the vector
  // size.
  at.reserve(ev.AlarmCount);
  mt.reserve(ev.MessageCount);
  for (std::int32_t i = 1; i <= ev.AlarmCount && static_cast<std::size_t>(i) < ev.Alarms.size(); ++i)
    at.push_back(ev.Alarms[i].EvTime);
  for (std::int32_t i = 1; i <= ev.MessageCount && static_cast<std::size_t>(i) < ev.Messages.size(); ++i)
    mt.push_back(ev.Messages[i].EvTime);
  // Sorted so that binary_search can look up each line's time.
  std::sort(at.begin(), at.end());
  std::sort(mt.begin(), mt.end());
  // Each A or M line whose time occurs among that kind's event times adds one, and duplicates
  // count again: two A lines at time 100 with one alarm at 100 give 2.
  std::int64_t found = 0;
  for (const FlagLine& l : lines) {
    if (l.kind == 'A') found += std::binary_search(at.begin(), at.end(), l.time);
    else if (l.kind == 'M') found += std::binary_search(mt.begin(), mt.end(), l.time);
  }
  return found == static_cast<std::int64_t>(ev.AlarmCount) + ev.MessageCount;
}

// Resets the display state from the given 1-based indices to the end of each list: alarms are
// hidden on row 2, and messages are hidden on row 5 with an empty label.
void ApplyDefaults(std::int32_t fromAlarm, std::int32_t fromMessage) {
  EventListRec& ev = CurEvents();
  for (std::int32_t i = std::max(fromAlarm, 1); static_cast<std::size_t>(i) < ev.Alarms.size() && i <= ev.AlarmCount; ++i) {
    ev.Alarms[i].Shown = false;
    ev.Alarms[i].Row = 2;
  }
  for (std::int32_t i = std::max(fromMessage, 1);
       static_cast<std::size_t>(i) < ev.Messages.size() && i <= ev.MessageCount; ++i) {
    ev.Messages[i].Shown = false;
    ev.Messages[i].Row = 5;
    ev.Messages[i].Label.clear();
  }
}

}  // namespace

// The line must start with four digits and contain digit pairs in the shape of a date and a time
// of day; anything else, such as a header line, is not an event line.
bool IsFlagEventLine(std::string_view line) { return Like(line, "####*?#*?# ?#:?#:?#*"); }

bool ParseFlagLines(std::string_view bytes, std::vector<FlagLine>& out) {
  out.clear();
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    pos = end;
    // One CR and then one LF are consumed, so "\r\n" is a single break, while "\n\r" leaves an
    // empty line that fails the pattern and is skipped.
    if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
    if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
    if (!IsFlagEventLine(line)) continue;
    std::string_view f[4];
    std::size_t start = 0;
    for (int k = 0; k < 4; ++k) {
      std::size_t c = line.find(',', start);
      // A line that matches the pattern but has fewer than four commas fails the whole parse;
      // lines already stored stay in out.
      if (c == std::string_view::npos) return false;
      f[k] = line.substr(start, c - start);
      start = c + 1;
    }
    FlagLine l;
    l.text.assign(TrimRight(line.substr(start)));
    l.kind = f[1].size() == 1 ? f[1][0] : '\0';
    // The kind field must be exactly one byte; lines of any other kind are skipped, not rejected.
    if (l.kind != 'A' && l.kind != 'M' && l.kind != 'F') continue;
    auto t = SecondsFromRecordTime(f[0]);
    auto shown = platform::ParseNumber(f[2]);
    auto row = platform::TextToInt16(f[3]);
    if (!t || !shown || !row) return false;
    l.time = *t;
    // Shown only when the number equals 1; 2 or 0.5 read as not shown.
    l.shown = *shown == 1;
    // A row outside the ten of the label strip (a damaged or hand-edited
    // file) is taken to the nearest one, as the writer does, rather than
    // throwing every position of the file away.
    l.row = static_cast<std::int16_t>(std::clamp<int>(*row, 1, 10));
    out.push_back(std::move(l));
  }
  return true;
}

bool FuncFFileCountsOk() {
  // A slot without a flag file passes, while an unreadable or malformed file fails.
  if (FlagFilePath[CurFileNo].empty()) return true;
  std::vector<FlagLine> lines;
  return ReadFlagFile(lines) && CountsOk(lines);
}

bool FuncFFileTimesOk() {
  if (FlagFilePath[CurFileNo].empty()) return true;
  std::vector<FlagLine> lines;
  return ReadFlagFile(lines) && TimesOk(lines);
}

void subFFileRead() {
  DisplayRec& disp = CurDisplay();
  EventListRec& ev = CurEvents();
  std::vector<FlagLine> lines;
  const bool usable =
      !FlagFilePath[CurFileNo].empty() && ReadFlagFile(lines) && CountsOk(lines) && TimesOk(lines);
  if (!usable) {
    // Flags of whatever the slot showed before belong to another file.
    disp.FlagCount = 0;
    disp.ResizeFlags(0);
    ApplyDefaults(1, 1);
    return;
  }
  std::int32_t a = 1, m = 1, f = 0;
  // The F lines are counted first, so the flag arrays are sized once before any of them is filled.
  for (const FlagLine& l : lines) f += l.kind == 'F';
  disp.FlagCount = 0;
  disp.ResizeFlags(f);
  f = 1;
  for (FlagLine& l : lines) {
    // A and M lines are given to events 1, 2, … in file order; they are not matched by time. The
    // times test only shows that each event's time occurs in the file.
    if (l.kind == 'A' && static_cast<std::size_t>(a) < ev.Alarms.size()) {
      ev.Alarms[a].Shown = l.shown;
      ev.Alarms[a].Row = l.row;
      ++a;
    } else if (l.kind == 'M' && static_cast<std::size_t>(m) < ev.Messages.size()) {
      ev.Messages[m].Shown = l.shown;
      ev.Messages[m].Row = l.row;
      ++m;
    } else if (l.kind == 'F') {
      disp.FlagTime[f] = l.time;
      disp.FlagShown[f] = l.shown;
      disp.FlagRow[f] = l.row;
      disp.FlagText[f] = std::move(l.text);
      ++f;
    }
  }
  // f ends one past the last flag stored, so three F lines give FlagCount 3.
  disp.FlagCount = f - 1;
  // Once CountsOk has passed, a and m are AlarmCount + 1 and MessageCount + 1, so both loops start
  // past the end.
  ApplyDefaults(a, m);
}

bool subFFileWrite() {
  const FileRec& file = CurFile();
  const EventListRec& ev = CurEvents();
  const DisplayRec& disp = CurDisplay();
  // A slot without a measurement path writes nothing.
  if (file.FilePath.empty()) return false;
  const std::string path = CompanionPathForWrite(file.FilePath, 'F');

  std::string out;
  out.reserve(kFlagHdrBytes + kFlagLineBytes * (static_cast<std::size_t>(ev.AlarmCount) + ev.MessageCount +
                                                 std::max(disp.FlagCount, 0)));
  const std::string_view t1(ev.AHdrText1);
  out += 'F';
  // The first header line is 'F' followed by AHdrText1 from its second character on, padded to 31
  // bytes. The header totals 32 + 32 + 30 + 32 + 32 bytes plus five CRLFs, which is 168 bytes, or
  // kFlagHdrBytes.
  out += Fit(t1.substr(std::min(platform::ByteOffsetOfChar(t1, 1), t1.size())), 31);
  out += "\r\n";
  out += Fit(ev.AHdrText2, 32) + "\r\n";
  out += Fit(ev.AHdrText3, 20) + Fit(ev.AHdrText4, 10) + "\r\n";
  out += std::string(32, ' ') + "\r\n";
  out += std::string(32, ' ') + "\r\n";

  auto line = [&out](std::int64_t time, char kind, bool shown, std::int16_t row, std::string_view text) {
    out += RecordTimeText(time);
    out += ',';
    out += kind;
    out += ',';
    out += shown ? '1' : '0';
    out += ',';
    // The row is written as two digits (7 gives "07", 10 gives "10"). Each line is 19 bytes of
    // time, kind, shown, row, 32 bytes of text, four commas and CRLF, 61 bytes in all, or
    // kFlagLineBytes.
    const int r = std::clamp<int>(row, 1, 10);
    out += static_cast<char>('0' + r / 10);
    out += static_cast<char>('0' + r % 10);
    out += ',';
    std::string t = Fit(text, kFlagTextBytes);
    // A CR or LF inside a flag text would split the line, and ParseFlagLines would then read two
    // lines.
    std::replace_if(t.begin(), t.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    out += t;
    out += "\r\n";
  };
  // Alarms and messages carry no text, so their text field is 32 spaces, which the reader trims
  // away.
  for (std::int32_t i = 1; i <= ev.AlarmCount && static_cast<std::size_t>(i) < ev.Alarms.size(); ++i)
    line(ev.Alarms[i].EvTime, 'A', ev.Alarms[i].Shown, ev.Alarms[i].Row, {});
  for (std::int32_t i = 1; i <= ev.MessageCount && static_cast<std::size_t>(i) < ev.Messages.size(); ++i)
    line(ev.Messages[i].EvTime, 'M', ev.Messages[i].Shown, ev.Messages[i].Row, {});
  for (std::int32_t i = 1; i <= disp.FlagCount && static_cast<std::size_t>(i) < disp.FlagTime.size(); ++i)
    line(disp.FlagTime[i], 'F', disp.FlagShown[i], disp.FlagRow[i], disp.FlagText[i]);
  return platform::WriteFileAtomically(path, out);
}

}  // namespace core
