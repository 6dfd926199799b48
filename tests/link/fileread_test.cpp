/*
 * Checks the text helpers of the file-read code: size texts that cut to whole B, KB or MB, record
 * dates with blanks for the leading zeros of month and day, values right-justified in seven
 * characters, and a whole text line built from a binary record using the link slot's counts and
 * the MonChannel and MonDi settings.
 */
#include <gtest/gtest.h>

#include "core/state.h"
#include "link/fileread.h"
#include "link/state.h"
#include "support/testenv.h"

using namespace reclink;

namespace {

class FileReadTexts : public zvtest::StateTest {};

TEST_F(FileReadTexts, SizeTextsCutWithoutRounding) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0B"},       {999, "999B"},       {1000, "1KB"},         {1999, "1KB"},
      {99999, "99KB"}, {999999, "999KB"},   {1000000, "1MB"},      {2147483647, "2147MB"},
      {4294967295LL, "4294MB"},  // a size with the high bit set stays positive
  };
  // Sizes are divided by 1000 and the remainder dropped: 1999 gives 1KB, and 4294967295 gives
  // 4294MB.
  for (const auto& [size, text] : cases) EXPECT_EQ(GetSizeText(size), QString::fromLatin1(text)) << size;
}

TEST_F(FileReadTexts, RecordsOfATextHeaderBecomeTextLines) {
  EXPECT_EQ(GetRecDateText("2003/05/07 12:34:56"), "2003/ 5/ 7 12:34:56");
  EXPECT_EQ(GetRecDateText("2003/12/17 12:34:56"), "2003/12/17 12:34:56");
  EXPECT_EQ(GetPad7("1.2"), "    1.2");
  EXPECT_EQ(GetPad7("-3276.80"), "-3276.80");

  core::FileRec& f = core::FileRecArr[core::kLinkSlot];
  f.AnalogCount = 2;
  f.DiCount = 1;
  MonChannel[1].DispMode = 0;  // a pair
  MonChannel[1].Decimals = 1;
  MonChannel[2].DispMode = 1;
  MonChannel[2].Decimals = 0;
  MonDi[1].DiNo = 129;
  MonDi[1].RecKind = 0;
  // The time is 0 (1970/1/1). Channel 1, as a pair, takes two words, 0xFFFB = -5 and 12, which one
  // decimal makes -0.5 and 1.2. Channel 2 reads 0x012C = 300 with no decimals.
  const std::uint8_t rec[] = {0, 0, 0, 0, 0xFB, 0xFF, 12, 0, 0x2C, 0x01, 2, 0};
  const std::string line = GetRecTextLine(rec);
  EXPECT_EQ(line, "1970/ 1/ 1 00:00:00,   -0.5,    1.2,    300,      0,      1\r\n");
  // A 19-character date plus five fields of a comma and seven characters each, plus CR LF: 19 + 40
  // + 2 = 61.
  EXPECT_EQ(line.size(), 61u);

  f.AnalogCount = 1;
  f.DiCount = 0;
  MonChannel[1].DispMode = 1;
  const std::uint8_t low[] = {0, 0, 0, 0, 0x00, 0x80};
  // 0x8000 is -32768; channel 1 still has one decimal, giving "-3276.8", which already fills seven
  // characters.
  EXPECT_EQ(GetRecTextLine(low), "1970/ 1/ 1 00:00:00,-3276.8\r\n");
}

}  // namespace
