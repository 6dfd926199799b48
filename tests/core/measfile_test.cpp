/*
 * Tests the record-format helpers that the loader relies on: record sizes per encoding, the fixes
 * applied to scale ends, exponents and input types, sample-period codes, the digital-input status
 * word, value texts with decimals, channel lookup and scaling, measurement file names and
 * case-insensitive companion lookup. Most tests fill the current slot's FileRec from CurFile() by
 * hand and then check a helper's result. The channel and input vectors are indexed from 1, so each
 * one is sized to its count plus one.
 */
#include <gtest/gtest.h>

#include "core/measfile.h"
#include "core/workfiles.h"
#include "core/state.h"
#include "recfixture.h"

namespace {
using namespace core;

class MeasFileTest : public zvtest::RecFileTest {};

TEST_F(MeasFileTest, RecordSizeOfMixedChannels) {
  FileRec& f = CurFile();
  f.AnalogCount = 4;
  f.DiCount = 2;
  f.Channels.resize(5);
  // Channels 1-3 get RecKind 0 and channel 4 gets RecKind 1, which gives three values stored as
  // pairs and one single value.
  for (int c = 1; c <= 4; ++c) f.Channels[c].RecKind = c <= 3 ? 0 : 1;
  f.DiChannels.resize(3);
  f.DiChannels[1].RecKind = 0;
  f.DiChannels[2].RecKind = 1;
  // Binary: 4 bytes ahead of the values, then three pairs plus one single, which is 7 16-bit
  // values or 14 bytes, then 2 bytes for the input word; without inputs the size drops to 4 + 14 =
  // 18.
  EXPECT_EQ(GetRecordSize(1), 4 + 2 * 7 + 2);  // 20
  // Text: 21 characters plus 8 per field, with 7 analog fields and 3 input fields (input 1,
  // RecKind 0, gives two fields and input 2 gives one), so 101 characters; without inputs it is
  // 77.
  EXPECT_EQ(GetRecordSize(0), 21 + 8 * (7 + 3));
  f.DiCount = 0;
  f.DiChannels.resize(1);
  EXPECT_EQ(GetRecordSize(1), 18);
  EXPECT_EQ(GetRecordSize(0), 21 + 8 * 7);
  // The fixture writer agrees with the reader.
  zvtest::MeasDesc s = zvtest::MixedDesc(1);
  EXPECT_EQ(zvtest::RecordBytes(s, zvtest::Encoding::Binary), 20);
}

TEST_F(MeasFileTest, DecodingRules) {
  struct Case { std::int16_t kind, low, high, wantLow, wantHigh; };
  // Equal ends in these cases: a negative end raises the high end by one (-9/-9 becomes -9/-8) and
  // a positive end lowers the low end (100/100 becomes 99/100); unequal ends such as 0/10 stay as
  // they are.
  for (Case c : {Case{0, -32768, -32768, -32768, -32767}, Case{0, 100, 100, 99, 100}, Case{1, -9, -9, -9, -8},
                 Case{1, 2, 2, 1, 2}, Case{0, 0, 10, 0, 10}, Case{2, -12, -12, -12, -11}}) {
    std::int16_t lo = c.low, hi = c.high;
    FixEqualScaleEnds(c.kind, lo, hi);
    EXPECT_EQ(lo, c.wantLow) << c.kind << " " << c.low;
    EXPECT_EQ(hi, c.wantHigh) << c.kind << " " << c.low;
  }
  // Only under scale kind 1 does 250 read as -6 (250 - 256); under kind 0 it stays 250, and 246
  // stays 246 even under kind 1.
  EXPECT_EQ(DecodeExponent(250, 1), -6);
  EXPECT_EQ(DecodeExponent(250, 0), 250);
  EXPECT_EQ(DecodeExponent(246, 1), 246);
  // In these cases 16 and 15 gain 15 (31 and 30) while 19 is kept.
  EXPECT_EQ(DecodeInputType(16), 31);
  EXPECT_EQ(DecodeInputType(15), 30);
  EXPECT_EQ(DecodeInputType(19), 19);
}

TEST_F(MeasFileTest, SamplePeriodCodes) {
  SamplePeriod[CurFileNo] = 77;
  // Codes outside 0..20, such as 21 and -1, leave the stored period at 77.
  subSamplePeriodSet(21);
  EXPECT_EQ(SamplePeriod[CurFileNo], 77);
  subSamplePeriodSet(-1);
  EXPECT_EQ(SamplePeriod[CurFileNo], 77);
  for (auto [code, secs] : {std::pair{0, 1}, {3, 5}, {10, 300}, {14, 3600}, {20, 86400}}) {
    subSamplePeriodSet(code);
    EXPECT_EQ(SamplePeriod[CurFileNo], secs) << code;
  }
  // Only the low 16 bits count, so 0x10007 reads as code 7, which is 60 s.
  subSamplePeriodSet(0x10000 + 7);  // only the low 16 bits count
  EXPECT_EQ(SamplePeriod[CurFileNo], 60);
}

TEST_F(MeasFileTest, DigitalInputStatusWord) {
  FileRec& f = CurFile();
  f.DiCount = 3;
  f.DiChannels.resize(4);
  f.DiChannels[1] = {129, "", 0, 0, 0, 0};
  f.DiChannels[2] = {130, "", 0, 0, 0, 0};
  f.DiChannels[3] = {130, "", 0, 0, 0, 1};
  // Input n reads bits 2(n-1) and 2(n-1)+1 of the word: with mask 0b1001, input 129 reads bits 0/1
  // as 1/0 and input 130 reads bits 2/3 as 0/1, while the third entry, which differs only in its
  // last field, reads 0/0.
  subDiMaskInit(0b1001);
  EXPECT_EQ(DiMaskTable(1, 1), 1);
  EXPECT_EQ(DiMaskTable(1, 2), 0);
  EXPECT_EQ(DiMaskTable(2, 1), 0);
  EXPECT_EQ(DiMaskTable(2, 2), 1);
  EXPECT_EQ(DiMaskTable(3, 1), 0);
  EXPECT_EQ(DiMaskTable(3, 2), 0);
  // Input 8 reads bits 14 and 15, the sign bit of the word.
  f.DiCount = 1;
  f.DiChannels.resize(2);
  f.DiChannels[1] = {136, "", 0, 0, 0, 0};
  subDiMaskInit(static_cast<std::int16_t>(0x8000));
  EXPECT_EQ(DiMaskTable(1, 1), 0);
  EXPECT_EQ(DiMaskTable(1, 2), 1);
  // The table has one row per input, so after DiCount = 1 its upper bound is 1.
  EXPECT_EQ(DiMaskTable.UBound1(), 1u);
  // Numbers outside 1..8 read no bit at all.
  f.DiChannels[1] = {137, "", 0, 0, 0, 0};
  subDiMaskInit(-1);
  EXPECT_EQ(DiMaskTable(1, 1), 0);
  EXPECT_EQ(DiMaskTable(1, 2), 0);
}

TEST_F(MeasFileTest, ValueTexts) {
  struct Case { const char* text; int dec; std::optional<std::int16_t> want; };
  // The separator (dot or comma) ahead of the given number of decimals is taken out and the rest
  // must be a 16-bit whole number: ' 3276.8' at one decimal becomes 32768 and fails, and decimal
  // counts of 7 or -1 fail too.
  for (Case c : {Case{"  12.34", 2, 1234}, Case{"  12,34", 2, 1234}, Case{"-327.68", 2, -32768},
                 Case{"  123.4", 1, 1234}, Case{"  32767", 0, 32767}, Case{"  -12.3", 1, -123},
                 Case{"  100.0", 1, 1000}, Case{"  -0.05", 2, -5}, Case{" 3276.8", 1, std::nullopt},
                 Case{"   abc ", 1, std::nullopt}, Case{"       ", 0, std::nullopt}, Case{"  12.34", 7, std::nullopt},
                 Case{"  12.34", -1, std::nullopt}}) {
    EXPECT_EQ(RawFromTextDecimals(c.text, c.dec), c.want) << c.text << " " << c.dec;
  }
}

TEST_F(MeasFileTest, ChannelLookup) {
  FileRec& f = CurFile();
  // With no counts set, no channel number exists.
  EXPECT_FALSE(FuncChExists(1));
  f.AnalogCount = 2;
  f.DiCount = 1;
  f.TotalChannels = 3;
  f.Channels.resize(3);
  f.Channels[1].ChNo = 5;
  f.Channels[2].ChNo = 7;
  f.Channels[1].Decimals = 2;
  f.DiChannels.resize(2);
  f.DiChannels[1].DiNo = 131;
  // Analog numbers match ChNo and input numbers match DiNo, so 6 and 129, which neither list
  // holds, are not found.
  EXPECT_TRUE(FuncChExists(5));
  EXPECT_TRUE(FuncChExists(7));
  EXPECT_TRUE(FuncChExists(131));
  EXPECT_FALSE(FuncChExists(6));
  EXPECT_FALSE(FuncChExists(129));
  // Channel 1 has 2 decimals, so 1234 reads 12.34; channel 2 keeps zero decimals, so -5 stays -5.
  EXPECT_DOUBLE_EQ(GetScaledValue(1234, 1), 12.34);
  EXPECT_DOUBLE_EQ(GetScaledValue(-5, 2), -5);
}

TEST_F(MeasFileTest, NameCheckLooksAtTheNameOnly) {
  // Only the last path part counts: an S, 1 to 7 more characters and .FDT, .fdt or .Fdt; a folder
  // with a dot is fine, but 8 characters after the S, a bare S, another first letter, .fDT or a
  // trailing separator fail.
  for (const char* ok : {"C:\\x\\S1.FDT", "C:\\x\\s1.Fdt", "C:\\x\\S1234567.fdt", "/home/u/S0001.FDT", "s_x.fdt",
                         "/a.b/S#[1].FDT"})
    EXPECT_TRUE(IsMeasFileName(ok)) << ok;
  for (const char* bad : {"C:\\x\\S1.TXT", "C:\\x\\S12345678.FDT", "C:\\x\\S.FDT", "C:\\records\\ABCDEFGHS.FDT",
                          "C:\\x\\S1XFDT", "C:\\x\\S1.fDT", "/x/A0001.FDT", "/S0001.FDT/", ""})
    EXPECT_FALSE(IsMeasFileName(bad)) << bad;
}

TEST_F(MeasFileTest, CompanionsIgnoreCaseAndAreNoPattern) {
  auto touch = [&](const std::string& n) { ASSERT_TRUE(zvtest::WriteFileBytes(Data(n), "x")); };
  touch("a0001.fdt");
  // The companion swaps the leading S for the given letter and matches names without regard to
  // case.
  EXPECT_EQ(FindCompanion(Data("S0001.FDT"), 'A'), Data("a0001.fdt"));
  touch("A0001.FDT");
  EXPECT_EQ(FindCompanion(Data("S0001.FDT"), 'A'), Data("A0001.FDT"));  // the exact name wins
  // With no exact match, the first candidate by name is chosen, and 'A0001.FDT' sorts before
  // 'a0001.fdt' in byte order.
  EXPECT_EQ(FindCompanion(Data("s0001.fdt"), 'A'), Data("A0001.FDT"));  // no exact name: the first by name
  EXPECT_EQ(FindCompanion(Data("S0001.FDT"), 'F'), "");
  // The path for writing is formed even when no such file exists.
  EXPECT_EQ(CompanionPathForWrite(Data("S0001.FDT"), 'F'), Data("F0001.FDT"));
  // Wildcard characters are plain characters.
  touch("Ax1.FDT");
  // ? and * only match themselves, so 'Ax1.FDT' does not answer 'S?1.FDT'.
  EXPECT_EQ(FindCompanion(Data("S?1.FDT"), 'A'), "");
  EXPECT_EQ(FindCompanion(Data("S*.FDT"), 'A'), "");
  touch("A*.FDT");
  EXPECT_EQ(FindCompanion(Data("S*.FDT"), 'A'), Data("A*.FDT"));
  // A folder of the companion's name is not a file.
  std::filesystem::create_directory(Data("A0002.FDT"));
  EXPECT_EQ(FindCompanion(Data("S0002.FDT"), 'A'), "");
}

}  // namespace
