/*
 * Converts between naive seconds since 1970 and calendar parts by day arithmetic on 400-year eras
 * of 146097 days, parses the program's date texts into seconds, and supplies a wall-clock "now"
 * that tests can pin through g_fixedNow. ParseDateTime and NowSeconds both end in
 * SecondsFromParts, and PartsFromSeconds inverts it, so a valid parsed date gives back the same
 * parts.
 */
#include "platform/clock.h"

#include <cctype>
#include <ctime>

namespace platform {
namespace {
std::optional<std::int64_t> g_fixedNow;

// Division rounding toward minus infinity: FloorDiv(-1, 400) is -1 where -1 / 400 is 0, so
// negative years and seconds before 1970 land in the right era.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
}  // namespace

std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the previous year and the leap
  // day ends the shifted year.
  y -= m <= 2;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (m + 9) % 12;
  // Days from 1 March to month mp plus the day: m 3, d 1 gives mp 0 and doy 0; m 1 gives mp 10 and
  // (1530 + 2) / 5 = 306.
  const std::int64_t doy = (153 * mp + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Trace for 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080; 4 * 146097 + 135080 =
  // 719468, so the result is 0.
  return era * 146097 + doe - 719468;
}

std::int64_t SecondsFromParts(int year, int month, int day, int hour, int minute, int second) {
  return DaysFromCivil(year, month, day) * 86400 + hour * 3600LL + minute * 60LL + second;
}

DateParts PartsFromSeconds(std::int64_t seconds) {
  // FloorDiv keeps rem in 0..86399 for negative input: -1 gives days -1 and rem 86399, that is
  // 23:59:59 on 1969-12-31.
  std::int64_t days = FloorDiv(seconds, 86400);
  std::int64_t rem = seconds - days * 86400;
  DateParts p;
  p.hour = static_cast<int>(rem / 3600);
  p.minute = static_cast<int>(rem / 60 % 60);
  p.second = static_cast<int>(rem % 60);
  p.weekday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  std::int64_t z = days + 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  // yoe is the year within the era, 0..399, after taking out the leap days at the 4, 100 and
  // 400-year points.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  p.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  p.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Months 1 and 2 belong to the next civil year, undoing the March shift.
  p.year = static_cast<int>(yoe + era * 400 + (p.month <= 2));
  return p;
}

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

std::optional<std::int64_t> ParseDateTime(const std::string& text) {
  // v holds year, month, day, hour, minute and second in that order; n counts the parts read, and
  // parts not read stay 0.
  int v[6] = {0, 0, 0, 0, 0, 0};
  int n = 0;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  skipBlanks();
  while (n < 6) {
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    long val = 0;
    int digits = 0;
    // The year has four digits, every other part at most two: a third digit
    // is a damaged time (a blank and a zero swapped), never another date.
    const int most = n == 0 ? 4 : 2;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      val = val * 10 + (text[i] - '0');
      if (++digits > most) return std::nullopt;
      ++i;
    }
    v[n++] = static_cast<int>(val);
    // Text ending after any part stops the loop; the count check below decides whether that form
    // is complete.
    if (i >= text.size()) break;
    char c = text[i];
    if (n < 3) {
      if (c != '/' && c != '-') return std::nullopt;
      ++i;
      // The recorders write a month or day below 10 with a blank for its zero.
      skipBlanks();
    } else if (n == 3) {
      if (c != ' ') return std::nullopt;
      skipBlanks();
      // A date followed only by blanks is a date without a time.
      if (i >= text.size()) break;
    } else if (n < 6) {
      if (c != ':') return std::nullopt;
      ++i;
    } else {
      break;
    }
  }
  skipBlanks();
  if (i != text.size()) return std::nullopt;
  // Only a date alone, a date with hour and minute, or all six parts: "2003/5/7 9" stops with n 4
  // and is refused.
  if (n != 3 && n != 5 && n != 6) return std::nullopt;
  if (!IsValidDate(v[0], v[1], v[2])) return std::nullopt;
  if (v[3] > 23 || v[4] > 59 || v[5] > 59) return std::nullopt;
  return SecondsFromParts(v[0], v[1], v[2], v[3], v[4], v[5]);
}

std::int64_t NowSeconds() {
  if (g_fixedNow) return *g_fixedNow;
  std::time_t t = std::time(nullptr);
  std::tm lt{};
  // localtime_r applies the local zone and daylight saving; its wall-clock parts are then counted
  // as if no zone existed.
  localtime_r(&t, &lt);
  return SecondsFromParts(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min,
                          lt.tm_sec);
}

void SetNowForTest(std::optional<std::int64_t> seconds) { g_fixedNow = seconds; }

}  // namespace platform
