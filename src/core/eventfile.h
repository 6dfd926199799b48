#pragma once
// The event file: the alarms and messages of a measurement file, read into
// the current slot's EventListRec.
#include <cstdint>

namespace platform { class BinFile; }

namespace core {

constexpr int kEvHdrBin = 104;   // texts and the 16-bit zero
constexpr int kEvHdrText = 102;  // texts only
constexpr int kEvRecBin = 38;
constexpr int kEvLineText = 59;
constexpr std::int32_t kMaxEventsPerKind = 32767;

// The header (mode 1 binary, 0 text); stores the texts when it is sound.
// Sets ReadOk False on failure.
void subAlarmHeaderRead(platform::BinFile& file, std::int16_t mode);
// All records into Alarms and Messages with their counts. On failure ReadOk
// is False and the slot holds no events.
void subAlarmReadBin(platform::BinFile& file);
void subAlarmReadText(platform::BinFile& file);

// Number of records of an event file of a given length, as the reader counts
// them (rounded, halves to even).
std::int64_t EventRecordCount(std::int64_t fileLength, bool binary);

}  // namespace core
