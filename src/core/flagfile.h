#pragma once
// The flag file: the display state of a file's alarm and message labels and
// the user's own flags, kept next to the measurement file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

constexpr int kFlagHdrBytes = 168;
constexpr int kFlagLineBytes = 61;
constexpr int kFlagMinUsable = 171;  // at least one event line
constexpr int kFlagTextBytes = 32;

// Writes the current slot's flag file (temporary file, then rename, so a
// failed write keeps the old file). False when it could not be written.
bool subFFileWrite();

// The flag step of the load: applies the flag file to the current slot when
// it fits its events, else gives every event the default display state. An
// unreadable or malformed flag file counts as not fitting.
void subFFileRead();

// The two fit tests; True when the slot has no flag file.
bool FuncFFileCountsOk();
bool FuncFFileTimesOk();

// One event line of a flag file.
struct FlagLine {
  std::int32_t time = 0;
  char kind = 0;  // 'A', 'M', 'F' or another byte
  bool shown = false;
  std::int16_t row = 0;
  std::string text;  // everything after the fourth comma, trailing blanks removed
};

// True when a line matches the event-line pattern "####*?#*?# ?#:?#:?#*".
bool IsFlagEventLine(std::string_view line);

// The event lines of flag file bytes; false when a line that matches the
// pattern cannot be read (too few fields, a shown or row field that is no
// number, a row outside 1..10, no date).
bool ParseFlagLines(std::string_view bytes, std::vector<FlagLine>& out);

}  // namespace core
