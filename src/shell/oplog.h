#pragma once
// The operation log "LogMsg.txt" in the program folder: one line per event,
// the date and time, a blank and the message; the last 10000 lines are kept.
#include <QString>
#include <cstdint>
#include <string>

namespace shell {

constexpr int kLogMaxLines = 10000;

// Appends a line. Never stops its caller: false when the log could not be
// written (the failure is otherwise ignored).
bool subWriteLog(const QString& text);

// The date-time part of a log line: "yyyy/mm/dd hh:mm:ss", the date alone at
// exactly midnight, cut to 20 characters.
std::string LogTimeText(std::int64_t seconds);

}  // namespace shell
