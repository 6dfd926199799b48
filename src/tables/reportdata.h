#pragma once
// Daily, monthly and annual report data: per hour, day or month of the chosen
// day, month or year, and for every channel of the current slot, the value at
// the start, the extremes with the time each first occurs, and the sum and
// count of the recorded values, read from the slot's work files.
#include <cstdint>

#include "core/array2d.h"

namespace tables {

// Report kinds.
constexpr int kDaily = 1, kMonthly = 2, kAnnual = 3;

struct ReportCellRec {
  std::int16_t FirstValue = 0;
  std::int16_t MaxValue = 0;
  std::int16_t MinValue = 0;
  std::int32_t MaxTime = 0;  // 0: the period holds no record
  std::int32_t MinTime = 0;
  double Sum = 0;
  std::int32_t Count = 0;
};

// (row 0..P, channel 1..TotalChannels); row P is the whole day, month or year.
inline core::Array2D<ReportCellRec> ReportCells;

// P of a kind for a range starting at `rangeStart`: 24, the days of the
// month, 12.
int ReportPeriods(int kind, std::int64_t rangeStart);
// The start of the day, month or year that holds `base`.
std::int64_t ReportRangeStart(int kind, std::int64_t base);
// The start of period p (0..P) of a range: row P's start is the end of the
// range.
std::int64_t ReportPeriodStart(int kind, std::int64_t rangeStart, int p);
// The base time of a report of the current slot: cursor 1 when it is set,
// else the file's first record.
std::int32_t ReportBaseTime();

// Fills ReportCells for the current slot; false when a work file is missing
// or cannot be read, or the slot has no sampling period (ReportCells is then
// left empty).
bool FuncMakeReportData(int kind);

// Points read from a work file at a time, at most: the memory of a
// report does not grow with the length of the file. Tests make it small.
void SetReportChunkPointsForTest(std::int64_t points);

}  // namespace tables
