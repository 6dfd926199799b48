/*
 * Checks the core text formatters against fixed examples. Date texts are built from a seconds
 * offset and a base date text, and shown in DateFormat layouts 1 to 5. Raw 16-bit values and value
 * texts are shown with a number of decimals and the DecimalSep character. The raw values -32768,
 * 32767 and -32767 show UiText words instead of digits, doubles are rounded to a channel's
 * decimals, and a few small lookups are checked. Tests write globals such as DateFormat,
 * DecimalSep and CurFileNo directly, and DateFromSecondsInFormat1 sets no DateFormat, so it relies
 * on the starting state the StateTest fixture gives each test.
 */
#include <gtest/gtest.h>

#include "core/startup.h"
#include "core/state.h"
#include "core/texts.h"
#include "core/uitext.h"
#include "support/testenv.h"

namespace {

class TextsTest : public zvtest::StateTest {};

// Base text in format 1 with an unpadded month and day; GetDateTextFromSeconds adds its seconds to
// this time, so an offset of 0 gives the base itself, zero-padded.
const QString kBase = QStringLiteral("1970/1/1 00:00:00");

TEST_F(TextsTest, DateFromSecondsInFormat1) {
  EXPECT_EQ(core::GetDateTextFromSeconds(0, kBase), "1970/01/01 00:00:00");
  EXPECT_EQ(core::GetDateTextFromSeconds(86399, kBase), "1970/01/01 23:59:59");
  EXPECT_EQ(core::GetDateTextFromSeconds(951782400, kBase), "2000/02/29 00:00:00");
  // The largest 32-bit signed count of seconds is still converted to a date rather than refused.
  EXPECT_EQ(core::GetDateTextFromSeconds(2147483647, kBase), "2038/01/19 03:14:07");
  // A negative offset goes back past the base: -1 is one second before midnight of the base day.
  EXPECT_EQ(core::GetDateTextFromSeconds(-1, kBase), "1969/12/31 23:59:59");
  // A base of 23:59:30 on the last day of 2004 plus 60 s carries through minute, hour, day, month
  // and year.
  EXPECT_EQ(core::GetDateTextFromSeconds(60, QStringLiteral("2004/12/31 23:59:30")), "2005/01/01 00:00:30");
  // A base that does not read as a date gives an empty text rather than a time.
  EXPECT_EQ(core::GetDateTextFromSeconds(0, QStringLiteral("not a date")), "");
}

TEST_F(TextsTest, EveryDateFormat) {
  // 2010/11/22 07:08:09, the date of the View menu's samples.
  const std::int64_t t = 1290409689;
  // Indexed by format number, so entry 0 is unused; formats 3 and 5 write a two-digit year and a
  // three-letter English month.
  const char* expected[] = {"", "2010/11/22 07:08:09", "22/11/2010 07:08:09", "22-Nov-10 07:08:09",
                            "11/22/2010 07:08:09", "Nov-22-10 07:08:09"};
  for (int f = 1; f <= 5; ++f) {
    core::DateFormat = static_cast<std::uint8_t>(f);
    EXPECT_EQ(core::DateTextOfSeconds(t), expected[f]) << f;
    // GetDateText reads a format-1 text, even with a one-digit hour, and rewrites it in the
    // current format, matching what DateTextOfSeconds gives for the same moment.
    EXPECT_EQ(core::GetDateText(QStringLiteral("2010/11/22 7:08:09")), expected[f]) << f;
  }
  core::DateFormat = 3;
  EXPECT_EQ(core::GetDateText(QStringLiteral("2005/01/06 00:00:00")), "06-Jan-05 00:00:00");
  core::DateFormat = 4;
  // Format 4 puts the month first, so 2004/05/06 becomes 05/06/2004, May 6, not June 5.
  EXPECT_EQ(core::GetDateText(QStringLiteral("2004/05/06 07:08:09")), "05/06/2004 07:08:09");
}

TEST_F(TextsTest, FormatOutsideOneToFiveShowsFormatOne) {
  // DateFormat is a byte, so 255 is its largest value; 0 and anything above 5 fall back to the
  // format-1 layout.
  for (int f : {0, 6, 255}) {
    core::DateFormat = static_cast<std::uint8_t>(f);
    EXPECT_EQ(core::GetDateTextFromSeconds(86399, kBase), "1970/01/01 23:59:59") << f;
  }
}

TEST_F(TextsTest, GetDateTextOfANonDateReturnsItUnchanged) {
  EXPECT_EQ(core::GetDateText(QStringLiteral("abc")), "abc");
  // 2004 is a leap year, yet February 30 is still no date, so the text comes back as given rather
  // than rolled into March.
  EXPECT_EQ(core::GetDateText(QStringLiteral("2004/02/30 00:00:00")), "2004/02/30 00:00:00");
  EXPECT_EQ(core::GetDateText(QString()), "");
}

TEST_F(TextsTest, FormatValue) {
  struct Case {
    std::int16_t raw, decimals;
    const char* text;
  } cases[] = {
      {12345, 2, "123.45"}, {12345, 0, "12345"}, {12345, 5, "12345"}, {12345, -1, "12345"},
      {-5, 1, "-0.5"},      {5, 4, "0.0005"},    {0, 3, "0.000"},     {-32766, 4, "-3.2766"},
      {100, 1, "10.0"},     {32766, 1, "3276.6"}, {-1, 2, "-0.01"},
  };
  // Decimals 0 to 4 put a point that many digits from the right and pad with zeros (5 with 4
  // decimals gives 0.0005, -5 with 1 gives -0.5); 5 and -1 leave the raw integer as it is. The
  // third argument is 1 in each case, which selects none of the special words.
  for (const Case& c : cases) EXPECT_EQ(core::FormatValue(c.raw, c.decimals, 1), c.text) << c.raw << " " << c.decimals;
  core::DecimalSep = u',';
  // With DecimalSep set to a comma only the separator changes.
  EXPECT_EQ(core::FormatValue(12345, 2, 1), "123,45");
}

TEST_F(TextsTest, SpecialRawValuesShowTheirWords) {
  for (std::int16_t decimals : {0, 1, 4}) {
    // -32768 gives word 19309 for third arguments 30 and 34 but word 19310 for 29 and 35; 32767
    // and -32767 each have one word; the decimals never change the result.
    EXPECT_EQ(core::FormatValue(-32768, decimals, 30), core::UiText(19309));
    EXPECT_EQ(core::FormatValue(-32768, decimals, 34), core::UiText(19309));
    EXPECT_EQ(core::FormatValue(-32768, decimals, 29), core::UiText(19310));
    EXPECT_EQ(core::FormatValue(-32768, decimals, 35), core::UiText(19310));
    EXPECT_EQ(core::FormatValue(32767, decimals, 30), core::UiText(19311));
    EXPECT_EQ(core::FormatValue(-32767, decimals, 30), core::UiText(19312));
  }
  // Compares with literal texts only once the table holds them, so an empty table skips these
  // checks rather than failing them.
  if (core::UiText(19309).isEmpty()) GTEST_SKIP() << "UI text table not filled yet";
  EXPECT_EQ(core::FormatValue(-32768, 1, 30), QStringLiteral("ｲｼﾞｮｳ"));
  EXPECT_EQ(core::FormatValue(-32768, 1, 35), QStringLiteral("ﾊﾞｰﾝｱｳﾄ"));
}

TEST_F(TextsTest, FormatTextValue) {
  // The text is read as a number with the given decimals, so -3276.8 at 1 decimal is raw -32768
  // and shows the same words FormatValue shows for that raw value.
  EXPECT_EQ(core::FormatTextValue(QStringLiteral("-3276.8"), 1, 30), core::UiText(19309));
  EXPECT_EQ(core::FormatTextValue(QStringLiteral("-3276.8"), 1, 35), core::UiText(19310));
  EXPECT_EQ(core::FormatTextValue(QStringLiteral("327.67"), 2, 1), core::UiText(19311));
  EXPECT_EQ(core::FormatTextValue(QStringLiteral("-32767"), 0, 1), core::UiText(19312));
  EXPECT_EQ(core::FormatTextValue(QStringLiteral("12.34"), 2, 1), "12.34");
  // A text that already holds a point keeps its digits even when decimals is 0; it is not
  // rescaled.
  EXPECT_EQ(core::FormatTextValue(QStringLiteral("12.34"), 0, 1), "12.34");
  // Too short to hold its decimals: unchanged.
  EXPECT_EQ(core::FormatTextValue(QStringLiteral("12"), 2, 1), "12");
  EXPECT_EQ(core::FormatTextValue(QStringLiteral(""), 1, 1), "");
  EXPECT_EQ(core::FormatTextValue(QStringLiteral(".5"), 1, 1), ".5");
  core::DecimalSep = u',';
  EXPECT_EQ(core::FormatTextValue(QStringLiteral("12.34"), 2, 1), "12,34");
  // Only the separator is swapped; the sign and the leading zero stay.
  EXPECT_EQ(core::FormatTextValue(QStringLiteral("-0.5"), 1, 1), "-0,5");
  if (core::UiText(19309).isEmpty()) GTEST_SKIP() << "UI text table not filled yet";
  EXPECT_EQ(core::FormatTextValue(QStringLiteral("-3276.8"), 1, 30), QStringLiteral("ｲｼﾞｮｳ"));
}

TEST_F(TextsTest, GetFormatTextUsesTheChannelsDecimals) {
  core::CurFileNo = 2;
  // GetFormatText takes the channel's decimals from the record of the slot CurFileNo selects, so
  // both the slot number and its channels must be set before the call.
  auto& channels = core::FileRecArr[2].Channels;
  channels.resize(4);
  channels[1].Decimals = 0;
  channels[2].Decimals = 2;
  channels[3].Decimals = 5;
  struct Case {
    double value;
    std::int16_t ch;
    const char* text;
  } cases[] = {
      {2.5, 1, "3"},  // halves away from zero
      {3.5, 1, "4"},     {-2.5, 1, "-3"},     {3.14159, 2, "3.14"},   {1.005, 2, "1.01"},
      {-0.001, 2, "0.00"}, {1234567.891, 2, "1234567.89"}, {3.14159, 3, "3"}, {7.6, 9, "8"},
      {0.125, 2, "0.13"}, {-0.125, 2, "-0.13"},
  };
  // Channel 3 holds 5 decimals yet rounds to whole numbers, and channel 9 lies past the four
  // channels and also rounds to whole numbers. 1.005 is stored in binary just below 1.005 yet is
  // expected as 1.01, and -0.001 gives 0.00 without a minus sign.
  for (const Case& c : cases) EXPECT_EQ(core::GetFormatText(c.value, c.ch), c.text) << c.value << " ch " << c.ch;
}

TEST_F(TextsTest, SmallHelpers) {
  // Only ASCII 0 to 9 count: an empty text, a sign and full-width digits all give false.
  EXPECT_FALSE(core::FuncIsDigits(QString()));
  EXPECT_TRUE(core::FuncIsDigits(QStringLiteral("007")));
  EXPECT_FALSE(core::FuncIsDigits(QStringLiteral("12a")));
  EXPECT_FALSE(core::FuncIsDigits(QStringLiteral("-1")));
  EXPECT_FALSE(core::FuncIsDigits(QStringLiteral("１２")));  // full-width digits

  // -1 gives text 19028; 0 and 1 both give 19027.
  EXPECT_EQ(core::GetOnOffText(-1), core::UiText(19028));
  EXPECT_EQ(core::GetOnOffText(1), core::UiText(19027));
  EXPECT_EQ(core::GetOnOffText(0), core::UiText(19027));

  EXPECT_EQ(core::GetEventKindNo(QStringLiteral("Alarm")), 1);
  EXPECT_EQ(core::GetEventKindNo(QStringLiteral("Message")), 2);
  EXPECT_EQ(core::GetEventKindNo(QStringLiteral("Flag")), 3);
  // Names match case-sensitively; anything else, the empty text included, gives 0.
  EXPECT_EQ(core::GetEventKindNo(QStringLiteral("alarm")), 0);
  EXPECT_EQ(core::GetEventKindNo(QString()), 0);
}

}  // namespace
