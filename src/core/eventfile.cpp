/*
 * Reads an event file of alarms and messages into the current slot's EventListRec.
 * subAlarmHeaderRead reads the fixed header and sets ReadOk; subAlarmReadBin or subAlarmReadText
 * then take the record count from AFileLength, read fixed-size records in chunks and append to
 * arrays whose element 0 stays unused. A bad record clears both lists and drops ReadOk, so a
 * failed read leaves no partial events.
 */
#include "core/eventfile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/measfile.h"
#include "core/state.h"
#include "platform/binfile.h"
#include "platform/vbnum.h"

namespace core {
namespace {

// Assembles a little-endian value byte by byte, whatever the host byte order; shifting unsigned
// values avoids signed overflow before the cast.
std::int32_t Le32(const unsigned char* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// One default element stays in each list as the unused index 0, so size is always count + 1.
void ClearEvents(EventListRec& ev) {
  ev.Alarms.assign(1, AlarmRec{});
  ev.Messages.assign(1, MessageRec{});
  ev.AlarmCount = 0;
  ev.MessageCount = 0;
}

void Fail(EventListRec& ev) {
  ClearEvents(ev);
  ReadOk = false;
}

// Records are read in chunks so a long file costs few reads and bounded memory.
constexpr std::int64_t kChunkRecords = 8192;

}  // namespace

// Rounds (length minus header) divided by record size to the nearest integer and clamps at zero,
// so a file shorter than its header yields no records.
std::int64_t EventRecordCount(std::int64_t fileLength, bool binary) {
  const double hdr = binary ? kEvHdrBin : kEvHdrText;
  const double rec = binary ? kEvRecBin : kEvLineText;
  std::int64_t n = platform::RoundToInt((static_cast<double>(fileLength) - hdr) / rec);
  return n < 0 ? 0 : n;
}

void subAlarmHeaderRead(platform::BinFile& file, std::int16_t mode) {
  unsigned char hdr[kEvHdrBin];
  const std::size_t want = mode == 1 ? kEvHdrBin : kEvHdrText;
  // A failed read of the header marks the file unreadable and leaves the event lists untouched.
  if (!file.ReadAt(0, hdr, want)) {
    ReadOk = false;
    return;
  }
  // Binary headers need bytes 102 and 103 both zero; text mode keeps ReadOk as the caller set it.
  if (mode == 1) ReadOk = hdr[102] == 0 && hdr[103] == 0;
  if (!ReadOk) return;
  EventListRec& ev = CurEvents();
  const char* c = reinterpret_cast<const char*>(hdr);
  // The four header texts come from fixed places: 32 bytes at 0, 32 at 34, 20 at 68 and 12 at 88,
  // skipping the bytes between them.
  ev.AHdrText1.assign(c, 32);
  ev.AHdrText2.assign(c + 34, 32);
  ev.AHdrText3.assign(c + 68, 20);
  ev.AHdrText4.assign(c + 88, 12);
}

void subAlarmReadBin(platform::BinFile& file) {
  EventListRec& ev = CurEvents();
  // The count comes from the stored file length, taken before the lists are cleared.
  const std::int64_t n = EventRecordCount(ev.AFileLength, true);
  ClearEvents(ev);
  std::vector<unsigned char> buf;
  std::int32_t alarms = 0, messages = 0;
  for (std::int64_t done = 0; done < n;) {
    // With 20,000 records the chunks are 8192, 8192 and 3616 records.
    const std::int64_t k = std::min(kChunkRecords, n - done);
    buf.resize(static_cast<std::size_t>(k * kEvRecBin));
    if (!file.ReadAt(kEvHdrBin + done * kEvRecBin, buf.data(), buf.size())) return Fail(ev);
    for (std::int64_t i = 0; i < k; ++i) {
      const unsigned char* r = buf.data() + i * kEvRecBin;
      if (r[4] == 'A') {
        // Events past kMaxEventsPerKind of one kind are skipped but still read, so the other kind
        // keeps filling.
        if (alarms >= kMaxEventsPerKind) continue;
        ++alarms;
        AlarmRec& a = ev.Alarms.emplace_back();
        a.EvTime = Le32(r);
        a.EvKind = "A";
        // After the 4-byte time and the kind byte at 4, channel, alarm number, action and occurred
        // flag are single bytes at 5 to 8.
        a.ChNo = r[5];
        a.AlarmNo = r[6];
        a.Action = r[7];
        a.Occurred = r[8];
      } else if (r[4] == 'M') {
        if (messages >= kMaxEventsPerKind) continue;
        ++messages;
        MessageRec& m = ev.Messages.emplace_back();
        m.EvTime = Le32(r);
        m.EvKind = "M";
        const char* t = reinterpret_cast<const char*>(r + 5);
        // strnlen stops at the first NUL or after 32 bytes, so an unterminated text is cut to 32.
        m.MsgText.assign(t, strnlen(t, 32));
      } else {
        // A kind byte other than 'A' or 'M' rejects the whole file.
        return Fail(ev);
      }
    }
    done += k;
  }
  ev.AlarmCount = alarms;
  ev.MessageCount = messages;
}

void subAlarmReadText(platform::BinFile& file) {
  EventListRec& ev = CurEvents();
  const std::int64_t n = EventRecordCount(ev.AFileLength, false);
  ClearEvents(ev);
  std::vector<char> buf;
  std::int32_t alarms = 0, messages = 0;
  for (std::int64_t done = 0; done < n;) {
    const std::int64_t k = std::min(kChunkRecords, n - done);
    buf.resize(static_cast<std::size_t>(k * kEvLineText));
    if (!file.ReadAt(kEvHdrText + done * kEvLineText, buf.data(), buf.size())) return Fail(ev);
    for (std::int64_t i = 0; i < k; ++i) {
      const std::string_view line(buf.data() + i * kEvLineText, kEvLineText);
      // Column 20 holds the kind, after the 19-character time stamp at column 0.
      const char kind = line[20];
      if (kind != 'A' && kind != 'M') return Fail(ev);
      // The kind is checked before the cap, so an unknown kind fails the file even when both lists
      // are full.
      if ((kind == 'A' && alarms >= kMaxEventsPerKind) || (kind == 'M' && messages >= kMaxEventsPerKind))
        continue;
      auto t = SecondsFromRecordTime(line.substr(0, 19));
      if (!t) return Fail(ev);
      if (kind == 'A') {
        // Fixed columns: channel 22 to 23, alarm number 25, action 27 to 28, occurred 30; any
        // field that does not parse fails the file.
        auto ch = platform::TextToInt16(line.substr(22, 2));
        auto no = platform::TextToInt16(line.substr(25, 1));
        auto act = platform::TextToInt16(line.substr(27, 2));
        auto occ = platform::TextToInt16(line.substr(30, 1));
        if (!ch || !no || !act || !occ) return Fail(ev);
        ++alarms;
        AlarmRec& a = ev.Alarms.emplace_back();
        a.EvTime = *t;
        a.EvKind = "A";
        a.ChNo = *ch;
        a.AlarmNo = *no;
        a.Action = *act;
        a.Occurred = *occ;
      } else {
        ++messages;
        MessageRec& m = ev.Messages.emplace_back();
        m.EvTime = *t;
        m.EvKind = "M";
        // The message is the 32 raw characters from column 22, padding included.
        m.MsgText.assign(line.substr(22, 32));
      }
    }
    done += k;
  }
  ev.AlarmCount = alarms;
  ev.MessageCount = messages;
}

}  // namespace core
