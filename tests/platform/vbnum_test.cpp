/*
 * Checks the numeric helpers against fixed answers. IntDiv truncates toward zero, and Mod takes
 * the dividend's sign. RoundToInt sends halves to the even neighbour, IntPart floors and FixPart
 * truncates. The 16-bit conversions return an empty optional when out of range, IsNumericText
 * accepts only plain decimal forms, and DoubleText writes at most 15 significant digits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/vbnum.h"

using namespace platform;

TEST(VbNum, DivisionModAndRounding) {
  EXPECT_EQ(IntDiv(7, 2), 3);
  EXPECT_EQ(IntDiv(-7, 2), -3);
  EXPECT_EQ(Mod(-7, 3), -1);
  EXPECT_EQ(Mod(7, -3), 1);
  EXPECT_EQ(RoundToInt(0.5), 0);
  EXPECT_EQ(RoundToInt(1.5), 2);
  EXPECT_EQ(RoundToInt(2.5), 2);
  EXPECT_EQ(RoundToInt(-2.5), -2);
  EXPECT_EQ(RoundToInt(-3.5), -4);
  EXPECT_EQ(RoundToInt(2.6), 3);
  EXPECT_EQ(IntPart(-0.5), -1);
  EXPECT_EQ(IntPart(1.9), 1);
  EXPECT_EQ(FixPart(-1.9), -1);
}

// The rounding without a library call must agree with nearbyint everywhere:
// halves, the neighbours of halves, both sides of 2^52 and beyond.
TEST(VbNum, RoundToIntAgreesWithNearbyint) {
  // 4503599627370495.5 is the last half below 2^52. From 2^52 up every double is whole, so
  // rounding must leave such values unchanged.
  std::vector<double> v = {0.0, -0.0, 0.49999999999999994, 0.5, 1.5, 2.5, -0.5, -1.5, 1e15 + 0.5, 4503599627370495.5,
                           4503599627370496.0, 4503599627370497.0, -4503599627370495.5, 9007199254740993.0, 1e18,
                           -1e18, 32767.5, -32768.5, 1234567.25};
  // The base grows by a factor of 3.7 until it passes 1e7. Each base, its two neighbouring doubles
  // and the nearest half are tried with both signs.
  for (double base = 0.5; base < 1e7; base *= 3.7)
    for (double d : {base, std::nextafter(base, 0.0), std::nextafter(base, 1e300)}) {
      v.push_back(d);
      v.push_back(-d);
      v.push_back(std::floor(d) + 0.5);
      v.push_back(-std::floor(d) - 0.5);
    }
  for (double d : v) EXPECT_EQ(RoundToInt(d), static_cast<std::int64_t>(std::nearbyint(d))) << d;
}

TEST(VbNum, SixteenBitRange) {
  EXPECT_TRUE(FitsInt16(std::int64_t{-32768}));
  EXPECT_FALSE(FitsInt16(std::int64_t{32768}));
  EXPECT_EQ(ToInt16(32767.4), 32767);
  EXPECT_FALSE(ToInt16(32767.5).has_value());  // rounds to 32768
  EXPECT_EQ(ToInt16(-32768.5), -32768);        // half to even
  EXPECT_FALSE(ToInt16(std::nan("")).has_value());
}

TEST(VbNum, StrictNumericTexts) {
  for (const char* ok : {"0", "12", "-3", "+4", " 5 ", "1.5", ".5", "5.", "1e3", "-2.5E-2"})
    EXPECT_TRUE(IsNumericText(ok)) << ok;
  for (const char* bad : {"", " ", "-", ".", "1,000", "0x10", "&H10", "12a", "1e", "1.2.3", "--1"})
    EXPECT_FALSE(IsNumericText(bad)) << bad;
  // Text goes through the same half-to-even rounding: 2.5 gives 2 and 3.5 gives 4. 40000 fails the
  // 16-bit range but fits 32 bits.
  EXPECT_EQ(TextToInt16("2.5"), 2);
  EXPECT_EQ(TextToInt16("3.5"), 4);
  EXPECT_FALSE(TextToInt16("40000").has_value());
  EXPECT_EQ(TextToInt32("40000"), 40000);
}

TEST(VbNum, DoubleTexts) {
  EXPECT_EQ(DoubleText(0), "0");
  EXPECT_EQ(DoubleText(1.5), "1.5");
  EXPECT_EQ(DoubleText(-3), "-3");
  EXPECT_EQ(DoubleText(0.1), "0.1");
  EXPECT_EQ(DoubleText(100), "100");
  EXPECT_EQ(DoubleText(1.0 / 3), "0.333333333333333");
}
