/*
 * Tests the loading of totalizer files in binary and text form into total slots. Layout values are
 * derived from the header: group count, record size, data start, page count and rows. The first
 * page's texts, paging by 1202 records, and each kind of refusal are checked; a refusal gives
 * message 11120 + kind, closes the progress box and restores the current slot. Header text
 * cutting, value formatting, slot search and the hooks a successful load runs are also covered.
 * Each load goes through the fixture's Open, with files written from a TotalDesc or as raw bytes.
 */
#include <gtest/gtest.h>

#include "core/startup.h"
#include "tables/totalfile.h"
#include "totalfixture.h"

namespace {
using core::TotalSlotRec;
using zvtest::TotalDesc;
using zvtest::TotalTest;

TotalDesc ThreeChannels(int records) {
  TotalDesc d = zvtest::SimpleTotalDesc(3, records, TotalTest::k2024);
  // So these files have four groups whichever way they are written.
  d.groupCount = 0;  // binary: read as 4
  return d;
}

TEST_F(TotalTest, BinaryGeometryAndFirstRecord) {
  TotalDesc d = ThreeChannels(2);
  // Start time, end time, then one raw value per channel.
  d.records[0] = {k2024, k2024 + 3600, {12345, -7, 250}};
  d.channels[0].decimals = 2;
  d.channels[1].decimals = 1;
  d.channels[2].decimals = 0;
  const std::string bytes = zvtest::TotalFileBytes(d, true);
  // The -1 word at positions 279-280, the first record from 281.
  ASSERT_EQ(bytes.substr(278, 2), "\xFF\xFF");
  ASSERT_TRUE(Open(WriteBytes(bytes)));
  const TotalSlotRec& s = core::TotalSlotRecArr[1];
  EXPECT_TRUE(core::ReadOk);
  EXPECT_EQ(s.GroupCount, 4);
  EXPECT_EQ(s.RecSize, 20);
  // 280 is the 0-based offset of byte 281, where the first record begins.
  EXPECT_EQ(s.DataStart, 280);
  EXPECT_EQ(s.RecCount, 2);
  EXPECT_EQ(s.PageCount, 1);
  EXPECT_EQ(s.PageRowCount, 2);
  EXPECT_EQ(s.InUse, 1);
  EXPECT_EQ(core::TotalOpenCount, 1);
  EXPECT_FALSE(progress.shown);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(s.Page[1].StartTime, "2024/01/01 00:00:00");
  EXPECT_EQ(s.Page[1].EndTime, "2024/01/01 01:00:00");
  // Raw 12345 with 2 decimals gives "123.45"; -7 with 1 gives "-0.7".
  EXPECT_EQ(s.Page[1].Values[1], "123.45");
  EXPECT_EQ(s.Page[1].Values[2], "-0.7");
  EXPECT_EQ(s.Page[1].Values[3], "250");
  EXPECT_EQ(s.Channels[1].Tag, "TOT1    ");
  EXPECT_EQ(s.Channels[1].Unit, "m3     ");
  EXPECT_EQ(s.Channels[1].ValueText, "1.00");  // 100 with 2 decimals
  EXPECT_EQ(s.Channels[3].OpType, 2);
}

TEST_F(TotalTest, TextGeometrySkipsTheRecordLengthLine) {
  TotalDesc d = ThreeChannels(2);
  d.groupCount = 4;
  d.channels[2].decimals = 3;
  d.records[1].values = {5, 6, 1234567};
  ASSERT_TRUE(Open(Write(d, false)));
  const TotalSlotRec& s = core::TotalSlotRecArr[1];
  ASSERT_TRUE(core::ReadOk);
  // Text records are 77 bytes against 20 in binary for the same three channels.
  EXPECT_EQ(s.RecSize, 77);
  EXPECT_EQ(s.DataStart, 537);
  EXPECT_EQ(s.RecCount, 2);
  EXPECT_EQ(s.Page[2].StartTime, "2024/01/01 01:00:00");
  // The 11-character field keeps its blanks; the point becomes the user's separator.
  EXPECT_EQ(s.Page[2].Values[3], "   1234.567");
  EXPECT_EQ(s.Channels[2].ValueText, "20.0");
  EXPECT_EQ(s.Groups[1].Name, "GROUP1          ");
  // ThreeChannels puts all three channels into group 1.
  EXPECT_EQ(s.Groups[1].MemberCount, 3);
}

TEST_F(TotalTest, TextValuesTakeTheUsersDecimalSeparator) {
  // DecimalSep is global and is read while the page texts are made.
  core::DecimalSep = u',';
  TotalDesc d = ThreeChannels(1);
  d.channels[0].decimals = 3;
  d.records[0].values = {1234567, 0, 0};
  ASSERT_TRUE(Open(Write(d, false)));
  EXPECT_EQ(core::TotalSlotRecArr[1].Page[1].Values[1], "   1234,567");
  // Swapping the separator keeps the field at 11 characters.
  EXPECT_EQ(core::TotalSlotRecArr[1].Page[1].Values[1].size(), 11u);
}

TEST_F(TotalTest, EightGroupsMoveTheData) {
  for (bool binary : {true, false}) {
    TotalDesc d = ThreeChannels(3);
    d.groupCount = 8;
    for (int g = 2; g <= 8; ++g) d.groups.push_back({"G" + std::to_string(g), {g % 3 + 1}});
    // Cleared between the two runs so each load takes slot 1 again.
    core::ResetState();
    ASSERT_TRUE(Open(Write(d, binary)));
    const TotalSlotRec& s = core::TotalSlotRecArr[1];
    ASSERT_TRUE(core::ReadOk) << binary;
    EXPECT_EQ(s.GroupCount, 8);
    // With four extra groups the data starts further on in both forms.
    EXPECT_EQ(s.DataStart, binary ? 318 + 66 : 544 + 120 + 77) << binary;
    // Group g lists channel g % 3 + 1, so group 8 has channel 3.
    EXPECT_EQ(s.Groups[8].Members[1], 3);
    EXPECT_EQ(s.RecCount, 3);
  }
}

TEST_F(TotalTest, PagesOf1202Records) {
  struct Case {
    int records, pages, lastRows;
  };
  // 1202 rows make a page: 1203 records need two pages, the second with 1 row. A single record
  // makes one page of one row.
  for (Case c : {Case{1202, 1, 1202}, Case{1203, 2, 1}, Case{2404, 2, 1202}, Case{1, 1, 1}}) {
    core::ResetState();
    TotalDesc d = ThreeChannels(0);
    ASSERT_TRUE(zvtest::WriteLargeTotalFile(Data("T0001.FDT"), d, true, c.records, k2024, 60));
    ASSERT_TRUE(Open(Data("T0001.FDT")));
    TotalSlotRec& s = core::TotalSlotRecArr[1];
    ASSERT_TRUE(core::ReadOk) << c.records;
    EXPECT_EQ(s.PageCount, c.pages) << c.records;
    // Opening reads only page 1, so its rows are 1202 whenever a second page exists.
    EXPECT_EQ(s.PageRowCount, c.pages == 1 ? c.lastRows : 1202) << c.records;
    // The progress box counts the rows of the page read at open.
    EXPECT_EQ(progress.max, s.PageRowCount);
    // Selects the last page, which subReadTotalPageBin then reads from the file.
    s.PageNo = s.PageCount;
    platform::BinFile f(s.FilePath, platform::BinFile::Read);
    tables::subReadTotalPageBin(f);
    ASSERT_TRUE(core::ReadOk);
    EXPECT_EQ(s.PageRowCount, c.lastRows) << c.records;
    // The last row is the file's last record.
    EXPECT_EQ(s.Page[s.PageRowCount].StartTime, tables::TotalTimeText(k2024 + 60 * (c.records - 1))) << c.records;
  }
}

// Every refusal: its message, the progress box closed, the slot free, the
// slot that was current before current again.
TEST_F(TotalTest, RefusedFilesAndTheirKinds) {
  TotalDesc good = ThreeChannels(2);
  good.groupCount = 4;
  const std::string bin = zvtest::TotalFileBytes(good, true);
  const std::string text = zvtest::TotalFileBytes(good, false);
  const int binStart = zvtest::TotalDataStart(good, true);
  const int textStart = zvtest::TotalDataStart(good, false);
  // Overwrites as many bytes as it is given, so the file length stays the same.
  auto patched = [](std::string b, std::size_t pos, const std::string& with) { return b.replace(pos, with.size(), with); };
  TotalDesc noChannels = good;
  noChannels.channels.clear();
  // With the channels gone, the group is left with no members too.
  noChannels.groups[0].members = {};
  TotalDesc badMember = good;
  // 0 is allowed, as GroupsKeepZeroMembersInPlace shows, but 9 is past the three channels, so this
  // gives kind 2.
  badMember.groups[0].members = {1, 0, 9};
  struct Case {
    const char* what;
    std::string bytes;
    std::int16_t kind;
  };
  // Kind 0 is a malformed header, 1 no channels, 2 a member that is not a channel, 3 a length not
  // ending on a whole record after the data start, and 4 no record at all.
  const Case cases[] = {
      {"text without the line feed at 136", patched(text, 135, "X"), 0},
      {"binary without the -1 word", patched(bin, binStart - 2, "\xFF\x7F"), 0},
      {"text channel count not a number", patched(text, 102, "x3"), 0},
      {"text channel number not a number", patched(text, 136 + 2, "A1"), 0},
      {"text nine groups", patched(text, 114, "09"), 0},
      {"binary five groups", patched(bin, 107, "\x05"), 0},
      {"binary seven groups", patched(bin, 107, "\x07"), 0},
      {"binary nine groups", patched(bin, 107, "\x09"), 0},
      {"text time not a date", patched(text, textStart, "2024/13/45 99:00:00"), 0},
      // A third digit in a part: a damaged time, not another date.
      {"text start time with a day of three digits", patched(text, textStart, "2024/01/010 0:00:00"), 0},
      {"text end time with a month of three digits", patched(text, textStart + 20, "2024/001/1 01:00:00"), 0},
      {"a file of a few bytes", "T0001", 0},
      {"no channels (binary)", zvtest::TotalFileBytes(noChannels, true), 1},
      {"no channels (text)", zvtest::TotalFileBytes(noChannels, false), 1},
      {"member not a channel (binary)", zvtest::TotalFileBytes(badMember, true), 2},
      {"member not a channel (text)", zvtest::TotalFileBytes(badMember, false), 2},
      {"binary one byte past a record", bin + "x", 3},
      {"text one byte past a record", text + "x", 3},
      {"text shorter than its data start", text.substr(0, textStart - 77), 3},
      {"text shorter by a few bytes", text.substr(0, textStart - 5), 3},
      {"binary ends at its data start", bin.substr(0, binStart), 4},
      {"text ends at its data start", text.substr(0, textStart), 4},
      {"binary one byte after its data start", bin.substr(0, binStart + 1), 3},
  };
  for (const Case& c : cases) {
    core::ResetState();
    messages.clear();
    core::CurTotalSlot = 7;
    // With slot 1 busy the load takes slot 2, so the checks show that a refusal frees the slot it
    // had taken.
    core::TotalSlotRecArr[1].InUse = 1;  // the load takes slot 2
    ASSERT_TRUE(Open(WriteBytes(c.bytes)));
    EXPECT_FALSE(core::ReadOk) << c.what;
    EXPECT_EQ(core::ReadErrKind, c.kind) << c.what;
    EXPECT_TRUE(ShownOnly(11120 + c.kind)) << c.what;
    EXPECT_FALSE(progress.shown) << c.what;
    EXPECT_EQ(core::TotalSlotRecArr[2].InUse, 0) << c.what;
    EXPECT_EQ(core::CurTotalSlot, 7) << c.what;
    EXPECT_EQ(core::TotalOpenCount, 0) << c.what;
  }
}

TEST_F(TotalTest, RefusedTextHeaderStoresNoTexts) {
  std::string text = zvtest::TotalFileBytes(ThreeChannels(1), false);
  // Blanks the line feed at position 136, so the header is refused before any text is kept.
  text[135] = ' ';
  ASSERT_TRUE(Open(WriteBytes(text)));
  EXPECT_TRUE(core::TotalSlotRecArr[1].HdrFileName.empty());
  EXPECT_EQ(core::TotalSlotRecArr[1].ChCount, 0);
}

TEST_F(TotalTest, FileThatCannotBeOpenedIsRefused) {
  core::CurTotalSlot = 3;
  // A file that is not there gives message 11120 only, and the current slot stays 3.
  ASSERT_TRUE(Open(Data("T0404.FDT")));
  EXPECT_TRUE(ShownOnly(11120));
  EXPECT_FALSE(progress.shown);
  EXPECT_EQ(core::CurTotalSlot, 3);
  EXPECT_EQ(core::TotalSlotRecArr[1].InUse, 0);
}

TEST_F(TotalTest, GroupsKeepZeroMembersInPlace) {
  TotalDesc d = ThreeChannels(1);
  d.groupCount = 4;
  // Zero members keep their place: MemberCount counts only the nonzero ones, and group C's channel
  // 2 stays at position 10.
  d.groups = {{"A", {3, 0, 1}}, {"B", {}}, {"C", {0, 0, 0, 0, 0, 0, 0, 0, 0, 2}}};
  for (bool binary : {true, false}) {
    core::ResetState();
    ASSERT_TRUE(Open(Write(d, binary)));
    const TotalSlotRec& s = core::TotalSlotRecArr[1];
    ASSERT_TRUE(core::ReadOk);
    EXPECT_EQ(s.Groups[1].MemberCount, 2);
    EXPECT_EQ(s.Groups[1].Members[1], 3);
    EXPECT_EQ(s.Groups[1].Members[2], 0);
    EXPECT_EQ(s.Groups[1].Members[3], 1);
    EXPECT_EQ(s.Groups[2].MemberCount, 0);
    EXPECT_EQ(s.Groups[3].MemberCount, 1);
    EXPECT_EQ(s.Groups[3].Members[10], 2);
  }
}

TEST_F(TotalTest, TextGroupCountOfBlanksMeansFour) {
  TotalDesc d = ThreeChannels(1);
  // A group count of blanks in a text header is read as 4.
  d.groupCountText = "  ";
  ASSERT_TRUE(Open(Write(d, false)));
  ASSERT_TRUE(core::ReadOk);
  EXPECT_EQ(core::TotalSlotRecArr[1].GroupCount, 4);
}

TEST_F(TotalTest, HeaderTextsAreCutByBytes) {
  TotalDesc d = ThreeChannels(1);
  // 31 ASCII bytes, then a double-byte character across position 32.
  d.fileName = std::string(31, 'N') + "\x93\xfa";
  d.model = "\x8c\x76\x91\xaa\x8a\xed";  // three double-byte characters
  ASSERT_TRUE(Open(Write(d, true)));
  const TotalSlotRec& s = core::TotalSlotRecArr[1];
  ASSERT_TRUE(core::ReadOk);
  // The field is cut at 32 bytes even when that splits a double-byte character, so only its first
  // byte remains.
  EXPECT_EQ(s.HdrFileName, std::string(31, 'N') + "\x93");
  EXPECT_EQ(s.HdrModel.substr(0, 6), "\x8c\x76\x91\xaa\x8a\xed");
  // Header texts are padded to their field width: 32 bytes for the model, 20 for the serial, 12
  // for the version.
  EXPECT_EQ(s.HdrModel.size(), 32u);
  EXPECT_EQ(s.HdrSerial.size(), 20u);
  EXPECT_EQ(s.HdrVersion, "V1.00       ");
}

TEST_F(TotalTest, FormatTotalValue) {
  core::TotalSlotRec& s = core::TotalSlotRecArr[core::CurTotalSlot];
  s.ChCount = 1;
  s.Channels.resize(2);
  struct Case {
    std::int32_t raw;
    std::int16_t decimals;
    const char* text;
  };
  // The raw value is scaled by 10 to the power of minus decimals, so 123 with 4 decimals gives
  // "0.0123". With 6 or 200 decimals it shows as a whole number rounded half away from zero: 1.5
  // gives 2, −2.5 gives −3, and −0.4 gives 0. INT32_MIN with 4 decimals still gives its exact
  // text.
  for (Case c : {Case{12345, 2, "123.45"}, Case{5, 3, "0.005"}, Case{-7, 1, "-0.7"}, Case{250, 0, "250"},
                 Case{123, 4, "0.0123"}, Case{123, 6, "0"}, Case{-789, 2, "-7.89"}, Case{1500000, 6, "2"},
                 Case{-2500000, 6, "-3"}, Case{-400000, 6, "0"}, Case{INT32_MIN, 4, "-214748.3648"},
                 Case{INT32_MAX, 0, "2147483647"}, Case{INT32_MAX, 200, "0"}, Case{0, 2, "0.00"}}) {
    s.Channels[1].Decimals = c.decimals;
    EXPECT_EQ(tables::FormatTotalValue(c.raw, 1), QString::fromLatin1(c.text)) << c.raw << " " << c.decimals;
  }
  core::DecimalSep = u',';
  s.Channels[1].Decimals = 2;
  // The user's decimal separator also applies here.
  EXPECT_EQ(tables::FormatTotalValue(12345, 1), QStringLiteral("123,45"));
}

TEST_F(TotalTest, SeventeenthFileFindsNoSlot) {
  for (int n = 1; n <= core::kTotalSlots; ++n) {
    // Each call picks the lowest free slot and makes it current.
    ASSERT_TRUE(tables::FindFreeTotalSlot());
    EXPECT_EQ(core::CurTotalSlot, n);
    core::TotalSlotRecArr[n].InUse = 1;
  }
  core::CurTotalSlot = 9;
  // When every slot is in use the call fails and leaves the current slot as it was.
  EXPECT_FALSE(tables::FindFreeTotalSlot());
  EXPECT_EQ(core::CurTotalSlot, 9);
  core::TotalSlotRecArr[5].InUse = 0;
  EXPECT_TRUE(tables::FindFreeTotalSlot());
  // A slot freed in the middle is found again.
  EXPECT_EQ(core::CurTotalSlot, 5);
}

TEST_F(TotalTest, FailedPageReadKeepsThePage) {
  TotalDesc d = ThreeChannels(0);
  ASSERT_TRUE(zvtest::WriteLargeTotalFile(Data("T0001.FDT"), d, true, 1300, k2024, 60));
  ASSERT_TRUE(Open(Data("T0001.FDT")));
  TotalSlotRec& s = core::TotalSlotRecArr[1];
  const std::string first = s.Page[1].StartTime;
  // The file lost its second page since it was opened.
  std::filesystem::resize_file(s.FilePath, s.DataStart + 1202 * s.RecSize);
  s.PageNo = 2;
  platform::BinFile f(s.FilePath, platform::BinFile::Read);
  tables::subReadTotalPageBin(f);
  EXPECT_FALSE(core::ReadOk);
  // The failed read leaves the rows and texts of page 1 in place.
  EXPECT_EQ(s.PageRowCount, 1202);
  EXPECT_EQ(s.Page[1].StartTime, first);
}

TEST_F(TotalTest, SuccessfulLoadClosesTheMonitorWindowsAndOpensItsWindow) {
  // Static, so the hook lambdas can use them without capturing anything.
  static int closes = 0, windows = 0, inUseAtWindow = -1, countAtWindow = -1;
  closes = windows = 0;
  core::CloseMonitorWindowsHook = [] { ++closes; };
  tables::TotalWindowHook = [] {
    ++windows;
    inUseAtWindow = tables::CurTotal().InUse;
    countAtWindow = core::TotalOpenCount;
  };
  core::ComBarShown = true;
  ASSERT_TRUE(Open(Write(ThreeChannels(1), true)));
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(inUseAtWindow, 0);  // the window loads before the slot is marked in use
  // The open count is already raised when the window hook runs.
  EXPECT_EQ(countAtWindow, 1);
  EXPECT_EQ(core::TotalSlotRecArr[1].InUse, 1);
}

}  // namespace
