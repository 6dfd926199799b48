/*
 * Tests the reading of alarm event files in both encodings. Read writes the bytes to a file and
 * points the current slot's event list at it. It then runs the header step and, only if that left
 * ReadOk true, the body step of that encoding. The cases compare both encodings on the same
 * events, check empty files, message texts and the 32767-per-kind cap, and check bad records.
 */
#include <gtest/gtest.h>

#include "core/eventfile.h"
#include "core/state.h"
#include "platform/binfile.h"
#include "recfixture.h"

namespace {
using namespace core;
// Serves as the base time of the events; the flag file tests write k2004 + 10 as 2004/01/01
// 00:00:10.
constexpr std::int64_t k2004 = 1072915200;

class EventFileTest : public zvtest::RecFileTest {
 protected:
  // Runs the event steps of the chain on bytes; ReadOk tells the outcome.
  void Read(const std::string& bytes, bool binary) {
    const std::string path = Data("A0001.FDT");
    ASSERT_TRUE(zvtest::WriteFileBytes(path, bytes));
    EventListRec& ev = CurEvents();
    ev.AFilePath = path;
    ev.AFileLength = static_cast<std::int32_t>(bytes.size());
    platform::BinFile f(path, platform::BinFile::Read);
    // ReadOk is set before the steps so that a failure from an earlier read cannot carry into this
    // one.
    ReadOk = true;
    subAlarmHeaderRead(f, binary ? 1 : 0);
    if (ReadOk) binary ? subAlarmReadBin(f) : subAlarmReadText(f);
  }
};

TEST_F(EventFileTest, BothEncodingsDecodeTheSameEvents) {
  std::vector<zvtest::EventDesc> evs = {{k2004 + 5, 'A', 12, 3, 4, 1},
                                        {k2004 + 6, 'M', 0, 0, 0, 0, "START"},
                                        {k2004 + 9, 'A', 7, 1, 0, 0}};
  zvtest::EventHeader h{"A0001.FDT", "MODEL-X", "SN123", "V9"};
  for (bool binary : {true, false}) {
    SCOPED_TRACE(binary);
    ResetState();
    Read(zvtest::EventFileBytes(evs, binary, h), binary);
    ASSERT_TRUE(ReadOk);
    const EventListRec& ev = CurEvents();
    // Both encodings give header texts padded with spaces to fixed widths: 32, 20 and 12
    // characters for the first, third and fourth.
    EXPECT_EQ(ev.AHdrText1, "A0001.FDT" + std::string(23, ' '));
    EXPECT_EQ(ev.AHdrText2.substr(0, 7), "MODEL-X");
    EXPECT_EQ(ev.AHdrText3, "SN123" + std::string(15, ' '));
    EXPECT_EQ(ev.AHdrText4, "V9" + std::string(10, ' '));
    ASSERT_EQ(ev.AlarmCount, 2);
    ASSERT_EQ(ev.MessageCount, 1);
    // Lists are 1-based, and each kind fills its own list: the message between the two alarms does
    // not shift them.
    EXPECT_EQ(ev.Alarms[1].EvTime, k2004 + 5);
    EXPECT_EQ(ev.Alarms[1].EvKind, "A");
    EXPECT_EQ(ev.Alarms[1].ChNo, 12);
    EXPECT_EQ(ev.Alarms[1].AlarmNo, 3);
    EXPECT_EQ(ev.Alarms[1].Action, 4);
    EXPECT_EQ(ev.Alarms[1].Occurred, 1);
    EXPECT_EQ(ev.Alarms[2].ChNo, 7);
    EXPECT_EQ(ev.Messages[1].EvTime, k2004 + 6);
    EXPECT_EQ(ev.Messages[1].EvKind, "M");
    // The text encoding keeps a message padded to 32 characters; the binary one gives it unpadded.
    EXPECT_EQ(ev.Messages[1].MsgText, binary ? std::string("START") : "START" + std::string(27, ' '));
  }
}

TEST_F(EventFileTest, EmptyFilesAndMessageTexts) {
  Read(zvtest::EventFileBytes({}, true), true);
  EXPECT_TRUE(ReadOk);
  EXPECT_EQ(CurEvents().AlarmCount + CurEvents().MessageCount, 0);
  Read(zvtest::EventFileBytes({}, false), false);
  EXPECT_TRUE(ReadOk);
  EXPECT_EQ(CurEvents().AlarmCount + CurEvents().MessageCount, 0);
  std::string full(32, 'x');
  // A message filling all 32 characters is kept whole, and an empty one stays empty.
  Read(zvtest::EventFileBytes({{k2004, 'M', 0, 0, 0, 0, full}, {k2004, 'M', 0, 0, 0, 0, ""}}, true), true);
  ASSERT_TRUE(ReadOk);
  EXPECT_EQ(CurEvents().Messages[1].MsgText, full);
  EXPECT_EQ(CurEvents().Messages[2].MsgText, "");
  // A trailing partial record under half a record is not counted.
  Read(zvtest::EventFileBytes({{k2004, 'A'}}, true) + std::string(18, '\0'), true);
  EXPECT_TRUE(ReadOk);
  EXPECT_EQ(CurEvents().AlarmCount, 1);
  // 104 + 38 + 19 bytes counts 2 records, since 19 trailing bytes (half of 38) count as one. The
  // 18 above did not, and a file of 50 bytes counts none.
  EXPECT_EQ(EventRecordCount(104 + 38 + 19, true), 2);
  EXPECT_EQ(EventRecordCount(50, true), 0);
}

TEST_F(EventFileTest, AtMost32767OfAKind) {
  std::vector<zvtest::EventDesc> evs;
  // 40000 alarms exceed the cap. The first 32767 are kept, and the message after them is still
  // read.
  for (int i = 0; i < 40000; ++i) evs.push_back({k2004 + i, 'A'});
  evs.push_back({k2004 + 50000, 'M', 0, 0, 0, 0, "after"});
  Read(zvtest::EventFileBytes(evs, true), true);
  ASSERT_TRUE(ReadOk);
  EXPECT_EQ(CurEvents().AlarmCount, 32767);
  EXPECT_EQ(CurEvents().Alarms[32767].EvTime, k2004 + 32766);
  EXPECT_EQ(CurEvents().MessageCount, 1);
  EXPECT_EQ(CurEvents().Messages[1].MsgText, "after");
}

TEST_F(EventFileTest, BadRecordsFailWithNoEventsLeft) {
  struct Case { const char* what; std::string bytes; bool binary; };
  std::string text = zvtest::EventFileBytes({{k2004, 'A'}, {k2004 + 1, 'A', 3}}, false);
  std::string badChannel = text;
  // Overwrites two characters inside the second text line, in the field named as the channel, with
  // text that is not a number.
  badChannel.replace(102 + 59 + 22, 2, "x1");
  std::string bin = zvtest::EventFileBytes({{k2004, 'A'}}, true);
  std::string badWord = bin;
  badWord[102] = 7;
  for (const Case& c : {Case{"lowercase kind", zvtest::EventFileBytes({{k2004, 'A'}, {k2004, 'a'}}, true), true},
                        Case{"lowercase kind (text)", zvtest::EventFileBytes({{k2004, 'A'}, {k2004, 'a'}}, false), false},
                        Case{"channel no number", badChannel, false},
                        Case{"header word", badWord, true},
                        Case{"short header", bin.substr(0, 103), true},
                        Case{"partial record over half", bin + std::string(20, 'A'), true}}) {
    SCOPED_TRACE(c.what);
    ResetState();
    Read(c.bytes, c.binary);
    EXPECT_FALSE(ReadOk);
    // Every bad case leaves both counts at 0, even where earlier records in the file were good.
    EXPECT_EQ(CurEvents().AlarmCount, 0);
    EXPECT_EQ(CurEvents().MessageCount, 0);
  }
}

}  // namespace
