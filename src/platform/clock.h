#pragma once
// Naive local time: whole seconds since 1970-01-01 00:00:00 on the local wall
// clock, with no time zone and no daylight saving. All arithmetic is plain
// civil-calendar arithmetic on 64-bit values.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct DateParts {
  int year = 1970;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 4;  // 0 Sunday .. 6 Saturday
};

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d);
// Seconds since 1970 of the given date and time.
std::int64_t SecondsFromParts(int year, int month, int day, int hour, int minute, int second);
// The date parts of seconds since 1970.
DateParts PartsFromSeconds(std::int64_t seconds);

bool IsValidDate(int year, int month, int day);
int DaysInMonth(int year, int month);

// Reads "yyyy/m/d h:mm:ss", "yyyy/m/d" or "yyyy-mm-dd hh:mm:ss" (the
// separators may be "/" or "-"; time optional). Month, day and hour may
// stand behind blanks in place of their leading zeros ("2003/ 5/ 7  9:05:00").
// Up to four digits in the year, up to two in every other part.
std::optional<std::int64_t> ParseDateTime(const std::string& text);

// "Now" from the local wall clock, as naive seconds. Tests may fix it.
std::int64_t NowSeconds();
void SetNowForTest(std::optional<std::int64_t> seconds);

}  // namespace platform
