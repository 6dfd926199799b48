/*
 * Tests the flag file, which keeps each event's shown state and row and the display's own flags
 * with their texts. The fixture gives the current slot header texts, two alarms and one message.
 * subFFileWrite writes a 168-byte header and then one 61-byte line per alarm, message and flag, in
 * that order. subFFileRead applies a file back; files that fail the count or time check, or do not
 * parse, leave the defaults ExpectDefaults checks. FuncFFileCountsOk and FuncFFileTimesOk are
 * those two checks alone.
 */
#include <gtest/gtest.h>

#include "core/flagfile.h"
#include "core/state.h"
#include "platform/clock.h"
#include "recfixture.h"

namespace {
using namespace core;
constexpr std::int64_t k2004 = 1072915200;

class FlagFileTest : public zvtest::RecFileTest {
 protected:
  void SetUp() override {
    RecFileTest::SetUp();
    FileRec& f = CurFile();
    f.FilePath = Data("S0001.FDT");
    EventListRec& ev = CurEvents();
    ev.AHdrText1 = "A0001.FDT" + std::string(23, ' ');
    ev.AHdrText2 = "MODEL";
    ev.AHdrText3 = "SERIAL";
    ev.AHdrText4 = "V1.00";
    ev.Alarms.resize(3);
    ev.Alarms[1].EvTime = k2004 + 10;
    ev.Alarms[2].EvTime = k2004 + 20;
    ev.AlarmCount = 2;
    ev.Messages.resize(2);
    ev.Messages[1].EvTime = k2004 + 15;
    // Gives the message a label so a read-back can show whether lines keep it.
    ev.Messages[1].Label = "old label";
    ev.MessageCount = 1;
  }
  void UseFlagFile(const std::string& bytes) {
    ASSERT_TRUE(zvtest::WriteFileBytes(Data("F0001.FDT"), bytes));
    FlagFilePath[CurFileNo] = Data("F0001.FDT");
  }
  void ExpectDefaults() {
    const EventListRec& ev = CurEvents();
    EXPECT_FALSE(ev.Alarms[1].Shown);
    // The defaults are nothing shown, alarm rows 2, message rows 5, no message label and no flags.
    EXPECT_EQ(ev.Alarms[1].Row, 2);
    EXPECT_EQ(ev.Alarms[2].Row, 2);
    EXPECT_FALSE(ev.Messages[1].Shown);
    EXPECT_EQ(ev.Messages[1].Row, 5);
    EXPECT_EQ(ev.Messages[1].Label, "");
    EXPECT_EQ(CurDisplay().FlagCount, 0);
  }
};

TEST_F(FlagFileTest, WriterLayout) {
  EventListRec& ev = CurEvents();
  ev.Alarms[1].Shown = true;
  ev.Alarms[1].Row = 4;
  ev.Alarms[2].Row = 2;
  ev.Messages[1].Row = 10;
  DisplayRec& d = CurDisplay();
  d.ResizeFlags(1);
  d.FlagCount = 1;
  d.FlagTime[1] = static_cast<std::int32_t>(platform::SecondsFromParts(2004, 1, 2, 3, 4, 5));
  d.FlagShown[1] = true;
  d.FlagRow[1] = 3;
  d.FlagText[1] = "ABC";
  ASSERT_TRUE(subFFileWrite());
  const std::string b = zvtest::ReadFileBytes(Data("F0001.FDT"));
  // 412 bytes is 168 + 4 × 61: two alarms, one message and one flag.
  ASSERT_EQ(b.size(), 412u);
  EXPECT_EQ(b.substr(0, 34), "F0001.FDT" + std::string(23, ' ') + "\r\n");
  EXPECT_EQ(b.substr(68, 32), "SERIAL" + std::string(14, ' ') + "V1.00     \r\n");
  // Each line holds the time, kind letter, shown as 0 or 1, a two-digit row, a 32-character text
  // field and CRLF: 61 bytes.
  EXPECT_EQ(b.substr(168, 61), "2004/01/01 00:00:10,A,1,04," + std::string(32, ' ') + "\r\n");
  EXPECT_EQ(b.substr(168 + 61, 27), "2004/01/01 00:00:20,A,0,02,");
  EXPECT_EQ(b.substr(168 + 122, 27), "2004/01/01 00:00:15,M,0,10,");
  EXPECT_EQ(b.substr(168 + 183), "2004/01/02 03:04:05,F,1,03,ABC" + std::string(29, ' ') + "\r\n");
  // Read back: the same state.
  ev.Alarms[1] = {};
  ev.Alarms[1].EvTime = k2004 + 10;
  d.FlagCount = 0;
  d.ResizeFlags(0);
  FlagFilePath[CurFileNo] = Data("F0001.FDT");
  subFFileRead();
  EXPECT_TRUE(ev.Alarms[1].Shown);
  EXPECT_EQ(ev.Alarms[1].Row, 4);
  EXPECT_EQ(ev.Messages[1].Row, 10);
  EXPECT_EQ(ev.Messages[1].Label, "old label");  // only events without a line lose their label
  ASSERT_EQ(d.FlagCount, 1);
  EXPECT_EQ(d.FlagText[1], "ABC");
  EXPECT_EQ(d.FlagRow[1], 3);
  EXPECT_TRUE(d.FlagShown[1]);
}

TEST_F(FlagFileTest, TextWithCommasIsKeptWhole) {
  DisplayRec& d = CurDisplay();
  d.ResizeFlags(2);
  d.FlagCount = 2;
  d.FlagTime[1] = static_cast<std::int32_t>(k2004);
  d.FlagRow[1] = 1;
  d.FlagText[1] = "a,b, c  ";
  d.FlagTime[2] = static_cast<std::int32_t>(k2004 + 1);
  d.FlagRow[2] = 2;
  d.FlagText[2] = std::string(40, 'z');  // longer than the field: cut
  ASSERT_TRUE(subFFileWrite());
  // 168 + 5 lines: two alarms, one message and two flags.
  EXPECT_EQ(zvtest::ReadFileBytes(Data("F0001.FDT")).size(), 168u + 5 * 61);
  d.FlagCount = 0;
  FlagFilePath[CurFileNo] = Data("F0001.FDT");
  subFFileRead();
  ASSERT_EQ(d.FlagCount, 2);
  // Commas inside the text survive, since it takes the rest of the line; trailing spaces are
  // trimmed.
  EXPECT_EQ(d.FlagText[1], "a,b, c");
  EXPECT_EQ(d.FlagText[2], std::string(32, 'z'));
}

TEST_F(FlagFileTest, FilesThatDoNotFitGiveTheDefaults) {
  using F = zvtest::FlagDesc;
  const F a1{k2004 + 10, 'A', true, 3}, a2{k2004 + 20, 'A', true, 3}, m1{k2004 + 15, 'M', true, 8},
      f1{k2004, 'F', true, 1, "X"};
  struct Case { const char* what; std::string bytes; };
  std::string badRow = zvtest::FlagFileBytes({a1, a2, m1, f1});
  // Offset 24 in the first event line is its row field, and offset 5 is the month, made 13 below.
  badRow.replace(168 + 24, 2, "xx");
  std::string badTime = zvtest::FlagFileBytes({a1, a2, m1, f1});
  badTime.replace(168 + 5, 2, "13");
  std::string fewFields = zvtest::FlagFileBytes({a1, a2, m1}) + "2004/01/01 00:00:00,F,1\r\n";
  for (const Case& c : {Case{"one alarm line more", zvtest::FlagFileBytes({a1, a2, a2, m1, f1})},
                        Case{"an alarm time no alarm has", zvtest::FlagFileBytes({a1, F{k2004 + 11, 'A'}, m1, f1})},
                        Case{"a message time of an alarm", zvtest::FlagFileBytes({a1, a2, F{k2004 + 10, 'M'}, f1})},
                        Case{"row no number", badRow},
                        Case{"no date", badTime},
                        Case{"too few fields", fewFields},
                        Case{"garbage", std::string(500, '\xff')}}) {
    SCOPED_TRACE(c.what);
    UseFlagFile(c.bytes);
    const std::string what = c.what;
    // The two checks are separate: a file can pass the count check and fail the time check.
    if (what == "one alarm line more") {
      EXPECT_FALSE(FuncFFileCountsOk());
    }
    if (what == "an alarm time no alarm has") {
      EXPECT_TRUE(FuncFFileCountsOk());
      EXPECT_FALSE(FuncFFileTimesOk());
    }
    // Non-default values are set before each read, so ExpectDefaults proves the read reset them.
    CurEvents().Alarms[1].Shown = true;
    CurEvents().Alarms[1].Row = 9;
    subFFileRead();
    ExpectDefaults();
  }
  // No flag file: both tests pass and the defaults apply.
  FlagFilePath[CurFileNo].clear();
  EXPECT_TRUE(FuncFFileCountsOk());
  EXPECT_TRUE(FuncFFileTimesOk());
  subFFileRead();
  ExpectDefaults();
  // The lines apply by position, whatever order their times are in.
  UseFlagFile(zvtest::FlagFileBytes({a2, F{k2004 + 10, 'A', false, 6}, m1, F{0, 'Z'}}));
  EXPECT_TRUE(FuncFFileCountsOk());
  EXPECT_TRUE(FuncFFileTimesOk());
  subFFileRead();
  EXPECT_TRUE(CurEvents().Alarms[1].Shown);
  EXPECT_EQ(CurEvents().Alarms[2].Row, 6);
  EXPECT_EQ(CurEvents().Messages[1].Row, 8);
}

// Rows outside 1..10 keep the file: below 1 counts as 1, above 10 as 10.
TEST_F(FlagFileTest, RowsOutsideTheStripAreTakenToItsEnds) {
  using F = zvtest::FlagDesc;
  std::string b = zvtest::FlagFileBytes(
      {F{k2004 + 10, 'A', true, 1}, F{k2004 + 20, 'A', true, 1}, F{k2004 + 15, 'M', true, 1}, F{k2004, 'F', true, 1, "X"},
       F{k2004 + 1, 'F', false, 1, "Y"}});
  // "00" and "-1" become 1, "11" and "99" become 10, and "07" stays 7.
  const char* rows[] = {"00", "11", "-1", "99", "07"};  // one per line, in file order
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(b.substr(168 + 61 * i + 24, 2), "01");
    b.replace(168 + 61 * i + 24, 2, rows[i]);
  }
  UseFlagFile(b);
  EXPECT_TRUE(FuncFFileCountsOk());
  EXPECT_TRUE(FuncFFileTimesOk());
  subFFileRead();
  const EventListRec& ev = CurEvents();
  EXPECT_EQ(ev.Alarms[1].Row, 1);
  EXPECT_EQ(ev.Alarms[2].Row, 10);
  EXPECT_TRUE(ev.Alarms[2].Shown);
  EXPECT_EQ(ev.Messages[1].Row, 1);
  ASSERT_EQ(CurDisplay().FlagCount, 2);
  EXPECT_EQ(CurDisplay().FlagRow[1], 10);
  EXPECT_EQ(CurDisplay().FlagText[1], "X");
  EXPECT_EQ(CurDisplay().FlagRow[2], 7);
}

TEST_F(FlagFileTest, FlagsWithoutEvents) {
  EventListRec& ev = CurEvents();
  ev.AlarmCount = ev.MessageCount = 0;
  ev.Alarms.resize(1);
  ev.Messages.resize(1);
  // With no alarms or messages, the flag lines alone are read.
  UseFlagFile(zvtest::FlagFileBytes({{k2004, 'F', true, 2, "one"}, {k2004 + 60, 'F', false, 10, "two"}}));
  subFFileRead();
  ASSERT_EQ(CurDisplay().FlagCount, 2);
  EXPECT_EQ(CurDisplay().FlagTime[2], k2004 + 60);
  EXPECT_EQ(CurDisplay().FlagText[2], "two");
  EXPECT_FALSE(CurDisplay().FlagShown[2]);
}

TEST_F(FlagFileTest, PatternOfEventLines) {
  EXPECT_TRUE(IsFlagEventLine("2004/01/02 03:04:05,F,1,03,ABC"));
  // Day and month may have one digit but the year needs four; header lines and empty text never
  // match.
  EXPECT_TRUE(IsFlagEventLine("2004/1/2 03:04:05,A"));
  EXPECT_FALSE(IsFlagEventLine("F0001.FDT                       "));
  EXPECT_FALSE(IsFlagEventLine(std::string(32, ' ')));
  EXPECT_FALSE(IsFlagEventLine("200/01/02 03:04:05,F"));
  EXPECT_FALSE(IsFlagEventLine(""));
  // Long lines are matched in linear time.
  EXPECT_FALSE(IsFlagEventLine(std::string(200000, '1')));
}

TEST_F(FlagFileTest, WriterReplacesTheFileItFindsAndKeepsItOnFailure) {
  // The existing file differs from the expected name only in case. The writer replaces that file
  // instead of making a second one.
  ASSERT_TRUE(zvtest::WriteFileBytes(Data("f0001.fdt"), "old"));
  ASSERT_TRUE(subFFileWrite());
  EXPECT_FALSE(std::filesystem::exists(Data("F0001.FDT")));
  EXPECT_EQ(zvtest::ReadFileBytes(Data("f0001.fdt")).size(), 168u + 3 * 61);
  // The temporary file cannot be made: the old file stays as it was.
  ASSERT_TRUE(zvtest::WriteFileBytes(Data("f0001.fdt"), "old"));
  // A directory at the temporary name makes the write fail: false is returned and the old file is
  // left untouched.
  std::filesystem::create_directory(Data("f0001.fdt.tmp~"));
  EXPECT_FALSE(subFFileWrite());
  EXPECT_EQ(zvtest::ReadFileBytes(Data("f0001.fdt")), "old");
}

}  // namespace

namespace {

// A link left at the writer's temporary name must not lead the write into
// another file.
TEST_F(FlagFileTest, WriterNeverWritesThroughALinkAtItsTemporaryName) {
  ASSERT_TRUE(zvtest::WriteFileBytes(Data("other.txt"), "user data"));
  // Places a link at the temporary name, pointing at an unrelated file that must keep its
  // contents.
  std::filesystem::create_symlink(Data("other.txt"), Data("F0001.FDT.tmp~"));
  ASSERT_TRUE(subFFileWrite());
  EXPECT_EQ(zvtest::ReadFileBytes(Data("other.txt")), "user data");
  EXPECT_EQ(zvtest::ReadFileBytes(Data("F0001.FDT")).size(), 168u + 3 * 61);
  // The result is a regular file of three lines, not the link renamed into place.
  EXPECT_FALSE(std::filesystem::is_symlink(Data("F0001.FDT")));
}

}  // namespace
