#include <gtest/gtest.h>

#include "platform/clock.h"

using namespace platform;

TEST(Clock, CivilArithmeticBothWays) {
  struct Case {
    int y, mo, d, h, mi, s;
    std::int64_t secs;
  } cases[] = {
      {1970, 1, 1, 0, 0, 0, 0},
      {1970, 1, 1, 23, 59, 59, 86399},
      {2000, 2, 29, 12, 0, 0, 951825600},
      {2038, 1, 19, 3, 14, 8, 2147483648LL},  // past 32 bits
      {1969, 12, 31, 23, 59, 59, -1},
      {2100, 3, 1, 0, 0, 0, 4107542400LL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SecondsFromParts(c.y, c.mo, c.d, c.h, c.mi, c.s), c.secs);
    DateParts p = PartsFromSeconds(c.secs);
    EXPECT_EQ(p.year, c.y);
    EXPECT_EQ(p.month, c.mo);
    EXPECT_EQ(p.day, c.d);
    EXPECT_EQ(p.hour, c.h);
    EXPECT_EQ(p.minute, c.mi);
    EXPECT_EQ(p.second, c.s);
  }
  EXPECT_EQ(PartsFromSeconds(0).weekday, 4);  // Thursday
}

TEST(Clock, ParsesDateTexts) {
  EXPECT_EQ(ParseDateTime("1970/1/1 00:00:00"), 0);
  EXPECT_EQ(ParseDateTime("2004/05/06 07:08:09"), SecondsFromParts(2004, 5, 6, 7, 8, 9));
  EXPECT_EQ(ParseDateTime("2004-05-06"), SecondsFromParts(2004, 5, 6, 0, 0, 0));
  EXPECT_EQ(ParseDateTime("2004/5/6 7:08"), SecondsFromParts(2004, 5, 6, 7, 8, 0));
  // Blanks in place of the leading zeros of month, day and hour, as the
  // recorders write them.
  const std::pair<const char*, std::int64_t> padded[] = {
      {"2003/ 5/ 7 09:05:00", SecondsFromParts(2003, 5, 7, 9, 5, 0)},
      {"2003/ 5/ 7  9:05:00", SecondsFromParts(2003, 5, 7, 9, 5, 0)},
      {"2003/12/ 7 23:59:59", SecondsFromParts(2003, 12, 7, 23, 59, 59)},
      {"2003/ 1/31 00:00:00", SecondsFromParts(2003, 1, 31, 0, 0, 0)},
      {"2003- 5- 7", SecondsFromParts(2003, 5, 7, 0, 0, 0)},
  };
  for (const auto& [text, seconds] : padded) EXPECT_EQ(ParseDateTime(text), seconds) << text;
  // Blanks stand only for leading zeros: none inside a number, none before
  // the minutes or seconds, none before a separator.
  for (const char* bad : {"", "2004/02/30 00:00:00", "2004/13/01", "abc", "2004/01/01 24:00:00",
                          "2004/01/01 00:00:00x", "2004/ /07 09:05:00", "2004/1 2/07 09:05:00",
                          "2004 /05/07 09:05:00", "2004/05/07 09: 5:00", "2004/05/07 09:05: 0",
                          "2004/05/07 09 :05:00", "2004/05/ "})
    EXPECT_FALSE(ParseDateTime(bad).has_value()) << bad;
  // Four digits in the year, at most two in every other part: a third is a
  // damaged time, never another date.
  for (const char* bad : {"2003/05/030 9:05:00", "2003/005/07 09:05:00", "2003/ 5/007", "2003/05/07 009:05:00",
                          "2003/05/07 09:005:00", "2003/05/07 09:05:000", "20030/5/7"})
    EXPECT_FALSE(ParseDateTime(bad).has_value()) << bad;
}

TEST(Clock, NowCanBeFixed) {
  SetNowForTest(12345);
  EXPECT_EQ(NowSeconds(), 12345);
  SetNowForTest(std::nullopt);
  EXPECT_GT(NowSeconds(), 1700000000);
}
