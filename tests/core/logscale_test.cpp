#include <gtest/gtest.h>

#include "core/logscale.h"
#include "core/startup.h"
#include "support/testenv.h"

namespace {

class LogScaleTest : public zvtest::StateTest {};

struct Channel {
  double p1, p2;
  std::int16_t e1, e2, dec;
};

TEST_F(LogScaleTest, ValueTexts) {
  const Channel five{0.0, 100.0, -3, 2, 0};   // five decades over 100 raw units
  const Channel scaled{0.0, 10.0, -3, 2, 1};  // the same, parameters stored / 10^decimals
  const Channel nine{0.0, 1000.0, 0, 9, 0};
  const Channel flat{5.0, 5.0, -4, 3, 0};     // lo = hi
  const Channel same{0.0, 100.0, 2, 2, 0};    // Exp1 = Exp2
  struct Case {
    Channel c;
    std::int16_t raw;
    const char* text;
  } cases[] = {
      {five, 0, "1.00E-3"},     {five, 100, "1.00E+2"},    {five, 50, "3.16E-1"},
      {five, 20, "1.00E-2"},    {five, 60, "1.00E+0"},     {five, 70, "3.16E+0"},
      {five, 80, "1.00E+1"},    {five, 1000, "1.00E+9"},   {five, -1000, "1.00E-9"},
      {five, 32767, "1.00E+9"}, {five, -32768, "1.00E-9"}, {scaled, 50, "3.16E-1"},
      {nine, 1, "1.02E+0"},     {flat, 123, "1.00E-4"},    {same, -500, "1.00E+2"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(core::GetLogValueText(c.c.p1, c.c.p2, c.c.e1, c.c.e2, c.c.dec, c.raw), c.text) << c.raw;
}

TEST_F(LogScaleTest, MantissaRoundingAtDecadeEnds) {
  // 18 decades over 20000 raw: raw 19999 is L = 8.9991, mantissa 997.9.
  EXPECT_EQ(core::GetLogValueText(0.0, 20000.0, -9, 9, 0, 19999), "9.98E+8");
  // One decade over 30000 raw: raw 29999 lies 1/30000 decade below the top,
  // and its mantissa rounds up into the next decade.
  EXPECT_EQ(core::GetLogValueText(0.0, 30000.0, 0, 1, 0, 29999), "1.00E+1");
  EXPECT_EQ(core::GetLogValueText(0.0, 30000.0, -3, -2, 0, 29999), "1.00E-2");
  // Just below 10^0 from the negative side: 1.00E+0, not 1.00E-0.
  EXPECT_EQ(core::GetLogValueText(0.0, 30000.0, -1, 0, 0, 29999), "1.00E+0");
}

TEST_F(LogScaleTest, DecimalSeparator) {
  core::DecimalSep = u',';
  // lo 0, hi 100, -3..2: L = -2.3 at raw 14 -> 10^0.7 = 5.01 -> 5,01E-3.
  EXPECT_EQ(core::GetLogValueText(0.0, 100.0, -3, 2, 0, 14), "5,01E-3");
}

TEST_F(LogScaleTest, Positions) {
  struct Case {
    double p1, p2;
    std::int16_t e1, e2, dec, x, pos;
  } cases[] = {
      {0.0, 100.0, -3, 2, 0, -1, 40},      {0.0, 100.0, -3, 2, 0, 2, 100},   {0.0, 100.0, -3, 2, 0, -3, 0},
      {0.0, 10.0, -3, 2, 1, -1, 40},       // params in units of 10^-decimals
      {0.0, 100.0, 0, 3, 0, 1, 33},        // 33.3 rounds to 33
      {0.0, 5.0, 0, 2, 0, 1, 3},           // 2.5: halves up
      {0.0, 5.0, 0, 2, 0, -1, -2},         // -2.5: halves up
      {0.0, 100.0, 2, 2, 0, 5, 0},         // Exp1 = Exp2: lo
      {0.0, 30000.0, 0, 1, 0, 5, 32767},   // clamped
      {0.0, 30000.0, 0, 1, 0, -5, -32767}, // never -32768
      {100.0, 0.0, -3, 2, 0, -1, 60},      // falling scale
      {0.0, 100.0, 2, -3, 0, -1, 60},      // exponents reversed: b < 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(core::GetLogPosition(c.p1, c.p2, c.e1, c.e2, c.dec, c.x), c.pos) << c.x;
}

TEST_F(LogScaleTest, PositionShowsAsItsDecade) {
  for (std::int16_t x = -3; x <= 2; ++x) {
    const std::int16_t raw = core::GetLogPosition(0.0, 100.0, -3, 2, 0, x);
    const QString expected = QStringLiteral("1.00E%1%2").arg(x < 0 ? "-" : "+").arg(std::abs(x));
    EXPECT_EQ(core::GetLogValueText(0.0, 100.0, -3, 2, 0, raw), expected) << x;
  }
}

}  // namespace
