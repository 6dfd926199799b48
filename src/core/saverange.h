#pragma once
// Saving the part of the current file that its trend window shows as a new
// measurement file and, beside it, a new event file.
#include <cstdint>
#include <string>

namespace core {

// Copies the header and the records from ViewStart to ViewEnd (LastTime at
// most) of the current slot's file to newName. 0 when complete, 1 when it
// failed. The copy is written to a temporary file in the target folder and
// renamed into place only when complete; an existing file of that name is
// never replaced, and a target that is a source file (names differing only
// in case included) is refused.
std::int16_t FuncMeasRangeSave(const std::string& newName);

// The same for the event file: its header and the events of the range,
// counted from the file itself. An existing target is replaced (the command
// has asked); a failed copy leaves it as it was.
std::int16_t FuncAlarmRangeSave(const std::string& newName);

// True when a and b name the same file, or the same name in the same folder
// without regard to case.
bool SameFileName(const std::string& a, const std::string& b);

}  // namespace core
