/*
 * Runs FuncMeasFileOpen end to end on files built by the recfixture writer, covering the binary
 * and both text encodings, work-file geometry, companion event and flag files, every load error,
 * slot choice and the refusals that happen before any load. A refused name, a missing or non-plain
 * file, or a full slot table returns 1 with message 11112 or 11113 and leaves every slot as it
 * was. An attempted load returns 0 and reports through ReadOk and ReadErrKind; on failure it frees
 * its slot and keeps the previous current slot. Slots, hooks, counts and messages are global, so
 * loops call ResetState, clear messages and often empty the data folder before each round.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "core/eventfile.h"
#include "core/flagfile.h"
#include "core/measfile.h"
#include "core/measload.h"
#include "core/progress.h"
#include "core/state.h"
#include "core/workfiles.h"
#include "platform/binfile.h"
#include "platform/clock.h"
#include "recfixture.h"

namespace {
using namespace core;
using zvtest::Encoding;
using zvtest::MeasDesc;

// Unix seconds of the first record in most tests; records written by the fixture follow at
// one-second steps unless a test spreads them.
constexpr std::int64_t k2004 = 1072915200;  // 2004/01/01 00:00:00

class MeasLoadTest : public zvtest::RecFileTest {
 public:
  // Uses EXPECT rather than ASSERT because gtest's ASSERT only compiles in functions returning
  // void; a failed write still returns the path, and the open then fails visibly.
  std::string Write(const MeasDesc& s, Encoding enc, const std::string& name = "S0001.FDT") {
    std::string p = Data(name);
    EXPECT_TRUE(zvtest::WriteMeasFile(p, s, enc));
    return p;
  }
  std::string WriteBytes(const std::string& bytes, const std::string& name = "S0001.FDT") {
    std::string p = Data(name);
    EXPECT_TRUE(zvtest::WriteFileBytes(p, bytes));
    return p;
  }
  // A failed load: its message, the slot free and empty, the previous slot current.
  void ExpectFailed(std::int16_t kind, std::int16_t slot = 1, std::int16_t current = 1) {
    // The shown message is 11190 plus the error kind, for example 11195 for a full disk, and
    // ShownOnly requires it to be the only message.
    EXPECT_FALSE(ReadOk);
    EXPECT_EQ(ReadErrKind, kind);
    EXPECT_TRUE(ShownOnly(11190 + kind)) << messages.size();
    EXPECT_EQ(CurFileNo, current);
    EXPECT_FALSE(FileRecArr[slot].InUse);
    EXPECT_TRUE(FileRecArr[slot].FilePath.empty());
    EXPECT_EQ(FileRecArr[slot].AnalogCount, 0);
    EXPECT_EQ(EventListRecArr[slot].AlarmCount, 0);
    EXPECT_TRUE(FlagFilePath[slot].empty());
    // A failure leaves neither an open count nor any work files behind.
    EXPECT_EQ(MeasOpenCount, 0);
    EXPECT_EQ(WorkFileCount(), 0);
  }
};

TEST_F(MeasLoadTest, BinaryFileLoadsIntoTheFirstFreeSlot) {
  MeasDesc s = zvtest::MixedDesc(450, k2004);
  s.sampleCode = 4;  // 10 s
  // Spreads the record times from 1 s to 10 s apart to match sample code 4, so the last of 450
  // records lies 449 × 10 s after the first.
  for (auto& r : s.records) r.time = k2004 + (r.time - k2004) * 10;
  // Input type 16 should come back as 31; channel 2's equal ends 2/2 as 1/2 with exponent 250 as
  // -6; channel 3's -32768/-32768 as -32768/-32767, by the helper rules tested in measfile_test.
  s.channels[0].inputType = 16;
  s.channels[1].scaleKind = 1;
  s.channels[1].exp1 = 250;
  s.channels[1].exp2 = 3;
  s.channels[1].scaleLow = 2;
  s.channels[1].scaleHigh = 2;
  s.channels[2].scaleLow = s.channels[2].scaleHigh = -32768;
  s.channels[0].decimals = 2;
  s.channels[0].logParam1 = 150;
  s.channels[0].alarmValue = {1234, -5, 0, 7};
  s.groups[0].members = {1, 2, 3, 4, 129, 130};
  s.groups.push_back({"SECOND", {3, 0, 130}});
  // Slot 1 is taken, so the load must choose slot 2 and make it current.
  FileRecArr[1].InUse = true;  // slot 1 busy
  std::int16_t trendSlot = 0;
  // The hook must be a captureless lambda, so it reports the slot through a static pointer to this
  // local instead of a capture.
  static std::int16_t* seen;
  seen = &trendSlot;
  // The hook runs only after the slot is marked in use.
  TrendWindowHook = [](std::int16_t slot) {
    EXPECT_TRUE(FileRecArr[slot].InUse);
    *seen = slot;
  };
  CurFileNo = 1;
  const std::string path = Write(s, Encoding::Binary);
  ASSERT_EQ(FuncMeasFileOpen(path), 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(ReadOk);
  EXPECT_EQ(CurFileNo, 2);
  EXPECT_EQ(trendSlot, 2);
  const FileRec& f = FileRecArr[2];
  EXPECT_TRUE(f.InUse);
  EXPECT_EQ(f.FilePath, path);
  EXPECT_EQ(f.RecFormat, kRecFormatBinary);
  EXPECT_EQ(f.HdrFileName, "S0001.FDT" + std::string(23, ' '));
  EXPECT_EQ(f.HdrVersion.size(), 12u);
  EXPECT_EQ(f.AnalogCount, 4);
  EXPECT_EQ(f.DiCount, 2);
  EXPECT_EQ(f.TotalChannels, 6);
  EXPECT_EQ(f.GroupCount, 4);  // byte 108 = 0
  EXPECT_EQ(f.RecSize, 20);
  // Worked: 108 + 4×56 + 2×24 + 4×26 + 2 = 486 bytes lie ahead of the first record, so FileLength
  // = 486 + 450×20 = 9486.
  EXPECT_EQ(f.DataStart, 108 + 4 * 56 + 2 * 24 + 4 * 26 + 2);
  EXPECT_EQ(f.ColsPerRec, 6);
  EXPECT_EQ(f.RecCount, 450);
  EXPECT_EQ(f.FileLength, f.DataStart + 450 * 20);
  EXPECT_EQ(f.FirstRecNo, 1);
  EXPECT_EQ(f.LastRecNo, 450);
  EXPECT_EQ(f.FirstTime, k2004);
  EXPECT_EQ(f.LastTime, k2004 + 449 * 10);
  // Sample code 4 gives 10 s, kept per slot.
  EXPECT_EQ(SamplePeriod[2], 10);
  EXPECT_EQ(InstRowBase[2], 15);
  EXPECT_EQ(f.Channels[1].InputType, 31);
  EXPECT_EQ(f.Channels[1].Tag, "TAG1" + std::string(12, ' '));
  EXPECT_EQ(f.Channels[1].Unit, "degC   ");
  // Channel 1 has two decimals, so raw 150 reads 1.5, alarm 1234 reads 12.34 and -5 reads -0.05;
  // an alarm value of 0 still gives AlarmOn 1 for alarm 1.
  EXPECT_DOUBLE_EQ(f.Channels[1].LogParam1, 1.5);
  EXPECT_DOUBLE_EQ(f.Channels[1].AlarmValue[1], 12.34);
  EXPECT_DOUBLE_EQ(f.Channels[1].AlarmValue[2], -0.05);
  EXPECT_EQ(f.Channels[1].AlarmOn[1], 1);
  EXPECT_DOUBLE_EQ(f.Channels[1].ScaleHigh, 10.0);
  EXPECT_EQ(f.Channels[2].Exp1, -6);
  EXPECT_EQ(f.Channels[2].Exp2, 3);
  EXPECT_EQ(f.Channels[2].ScaleLowRaw, 1);
  EXPECT_EQ(f.Channels[2].ScaleHighRaw, 2);
  EXPECT_DOUBLE_EQ(f.Channels[2].ScaleLow, 1);
  EXPECT_EQ(f.Channels[3].ScaleLowRaw, -32768);
  EXPECT_EQ(f.Channels[3].ScaleHighRaw, -32767);
  // -3276.7 is the adjusted raw -32767 divided by 10.
  EXPECT_DOUBLE_EQ(f.Channels[3].ScaleHighOrig, -3276.7);
  EXPECT_EQ(f.Channels[4].RecKind, 1);
  EXPECT_EQ(f.DiChannels[2].DiNo, 130);
  EXPECT_EQ(f.DiChannels[2].RecKind, 1);
  EXPECT_EQ(f.Groups[1].Members[5], 129);
  EXPECT_EQ(f.Groups[2].GroupName, "SECOND" + std::string(10, ' '));
  EXPECT_EQ(f.Groups[2].Members[3], 130);
  // 450 records need no decimation: ratio 1, 3 zoom steps and zoom mode 0, matching the first row
  // of GeometryWorkedValues.
  EXPECT_EQ(f.DecimLevels, 0);
  EXPECT_EQ(f.DecimRatio, 1);
  EXPECT_EQ(f.ZoomSteps, 3);
  EXPECT_EQ(f.ZoomModeInit, 0);
  EXPECT_EQ(DisplayRecArr[2].DecimLevel, 0);
  EXPECT_DOUBLE_EQ(DisplayRecArr[2].AppliedFactor, 1);
  EXPECT_EQ(MeasOpenCount, 1);
  EXPECT_EQ(DisplayMode, 1);
  EXPECT_EQ(EventListRecArr[2].AlarmCount, 0);
  EXPECT_TRUE(EventListRecArr[2].AFilePath.empty());
}

TEST_F(MeasLoadTest, TextFilesOfBothHeaderVariantsLoad) {
  for (Encoding enc : {Encoding::Text, Encoding::TextDi}) {
    SCOPED_TRACE(static_cast<int>(enc));
    core::ResetState();
    messages.clear();
    MeasDesc s = zvtest::MixedDesc(30, k2004);
    s.groupCountText = "          ";  // blank: 4 groups
    s.channels[0].decimals = 2;
    s.channels[0].scaleLow = -500;
    s.channels[0].scaleHigh = 12345;
    s.channels[1].scaleKind = 1;
    s.channels[1].scaleLow = -3;
    s.channels[1].scaleHigh = 4;
    s.channels[1].exp1 = -6;
    s.channels[2].inputType = 17;
    // Plain text records carry no input fields, so group 1 may name only channels 1-4; the TextDi
    // variant keeps inputs 129 and 130.
    if (enc == Encoding::Text) s.groups[0].members = {1, 2, 3, 4};
    else s.groups[0].members = {1, 2, 3, 4, 129, 130};
    const std::string path = Write(s, enc);
    ASSERT_EQ(FuncMeasFileOpen(path), 0);
    ASSERT_TRUE(messages.empty()) << messages[0].toStdString();
    const FileRec& f = FileRecArr[1];
    EXPECT_TRUE(f.InUse);
    EXPECT_EQ(f.RecFormat, enc == Encoding::Text ? kRecFormatText : kRecFormatTextDi);
    EXPECT_EQ(f.GroupCount, 4);
    EXPECT_EQ(f.AnalogCount, 4);
    EXPECT_EQ(f.DiCount, enc == Encoding::Text ? 0 : 2);
    // 21 characters plus 8 per field: 7 analog fields and, with inputs, 3 more, giving 77 or 101
    // characters.
    EXPECT_EQ(f.RecSize, 21 + 8 * (enc == Encoding::Text ? 7 : 10));
    EXPECT_EQ(f.RecCount, 30);
    EXPECT_EQ(f.FirstTime, k2004);
    EXPECT_EQ(f.LastTime, k2004 + 29);
    EXPECT_EQ(f.ColsPerRec, f.TotalChannels + 1);
    EXPECT_EQ(f.Channels[1].ScaleLowRaw, -500);
    EXPECT_EQ(f.Channels[1].ScaleHighRaw, 12345);
    // With two decimals, raw 12345 reads 123.45; raw -500 is kept as given.
    EXPECT_DOUBLE_EQ(f.Channels[1].ScaleHigh, 123.45);
    EXPECT_EQ(f.Channels[2].ScaleLowRaw, -3);
    EXPECT_DOUBLE_EQ(f.Channels[2].ScaleLow, -3);
    EXPECT_EQ(f.Channels[2].Exp1, -6);
    // Input type 17 comes back as 32.
    EXPECT_EQ(f.Channels[3].InputType, 32);
    EXPECT_DOUBLE_EQ(f.Channels[4].AlarmValue[1], 90.0);
    if (enc == Encoding::TextDi) {
      EXPECT_EQ(f.DiChannels[1].DiNo, 129);
      EXPECT_EQ(f.Groups[1].Members[6], 130);
    }
  }
}

TEST_F(MeasLoadTest, EightGroups) {
  for (Encoding enc : {Encoding::Binary, Encoding::TextDi}) {
    core::ResetState();
    MeasDesc s = zvtest::MixedDesc(5, k2004);
    s.groupCount = 8;
    // Group g names channel g % 4 + 1, so group 8 holds channel 1; the reader's DataStart must
    // agree with the fixture's layout for eight groups in both encodings.
    for (int g = 2; g <= 8; ++g) s.groups.push_back({"G" + std::to_string(g), {g % 4 + 1}});
    ASSERT_EQ(FuncMeasFileOpen(Write(s, enc)), 0);
    const FileRec& f = FileRecArr[1];
    ASSERT_TRUE(f.InUse);
    EXPECT_EQ(f.GroupCount, 8);
    EXPECT_EQ(f.Groups[8].Members[1], 1);
    EXPECT_EQ(f.DataStart, zvtest::DataStartBytes(s, enc));
  }
}

TEST_F(MeasLoadTest, GeometryWorkedValues) {
  struct Case { int records, levels, mult, ratio, zoom; };
  // In every row ratio = mult × 10^levels (86400 records: 2 × 10² = 200), and once the ratio
  // passes 1 the zoom steps are 3 × ratio (600 records: 3 × 2 = 6); zoom mode 1 marks a ratio
  // above 1.
  for (Case c : {Case{450, 0, 1, 1, 3}, Case{250, 0, 1, 1, 2}, Case{150, 0, 1, 1, 1}, Case{600, 0, 2, 2, 6},
                 Case{5000, 0, 9, 9, 27}, Case{86400, 2, 2, 200, 600}, Case{59999, 2, 1, 100, 300}, Case{1, 0, 1, 1, 1}}) {
    SCOPED_TRACE(c.records);
    core::ResetState();
    MeasDesc s = zvtest::SimpleDesc(1, 0, 0, 0, k2004);
    // One channel and c.records records one second apart, so the last time is start + records - 1.
    ASSERT_TRUE(zvtest::WriteLargeMeasFile(Data("S0001.FDT"), s, Encoding::Binary, c.records, k2004));
    ASSERT_EQ(FuncMeasFileOpen(Data("S0001.FDT")), 0);
    const FileRec& f = FileRecArr[1];
    ASSERT_TRUE(f.InUse);
    EXPECT_EQ(f.RecCount, c.records);
    EXPECT_EQ(f.DecimLevels, c.levels);
    EXPECT_EQ(f.DecimMult, c.mult);
    EXPECT_EQ(f.DecimRatio, c.ratio);
    EXPECT_EQ(f.ZoomSteps, c.zoom);
    EXPECT_EQ(f.ZoomModeInit, c.ratio == 1 ? 0 : 1);
    EXPECT_EQ(f.LastTime, k2004 + c.records - 1);
  }
}

// A file of digital inputs only: no channel table at all, an input with two
// states per record and one with one state.
// Recorders write a month, day or hour below 10 in a text record or event
// line with a blank for its leading zero ("2003/ 5/ 7  9:05:00"): such a
// file loads with the times it holds, its events too.
TEST_F(MeasLoadTest, TextTimesWithBlanksForLeadingZerosLoad) {
  // Offsets 5, 8 and 11 of a 'YYYY/MM/DD HH:MM:SS' time are the tens digits of month, day and
  // hour, and a zero there becomes a blank.
  auto blanked = [](std::string& bytes, std::size_t at) {
    for (std::size_t i : {5u, 8u, 11u})
      if (bytes[at + i] == '0') bytes[at + i] = ' ';
  };
  // The third start puts the last record, 29 s later, at 2003/02/01 00:00:14, so month, day and
  // hour all read from blanked zeros.
  const std::int64_t starts[] = {
      platform::SecondsFromParts(2003, 5, 7, 9, 5, 0),
      platform::SecondsFromParts(2023, 12, 1, 0, 0, 0),
      platform::SecondsFromParts(2003, 1, 31, 23, 59, 45),  // the last record on 2003/ 2/ 1
  };
  for (Encoding enc : {Encoding::Text, Encoding::TextDi}) {
    for (std::int64_t start : starts) {
      SCOPED_TRACE(zvtest::TimeText(start) + (enc == Encoding::Text ? " text" : " text with inputs"));
      core::ResetState();
      messages.clear();
      MeasDesc s = zvtest::MixedDesc(30, start);
      if (enc == Encoding::Text) s.groups[0].members = {1, 2, 3, 4};
      std::string bytes = zvtest::MeasFileBytes(s, enc);
      const std::size_t data = static_cast<std::size_t>(zvtest::DataStartBytes(s, enc));
      const std::size_t size = static_cast<std::size_t>(zvtest::RecordBytes(s, enc));
      for (std::size_t at = data; at < bytes.size(); at += size) blanked(bytes, at);
      std::string events =
          zvtest::EventFileBytes({{start + 3, 'A', 1, 2, 1, 1}, {start + 29, 'M', 0, 0, 0, 0, "END"}}, false);
      // The fixture's text event file starts its first line at byte 102, and lines follow every 59
      // bytes.
      for (std::size_t at = 102; at < events.size(); at += 59) blanked(events, at);
      ASSERT_TRUE(zvtest::WriteFileBytes(Data("A0001.FDT"), events));
      const std::string path = WriteBytes(bytes);

      ASSERT_EQ(FuncMeasFileOpen(path), 0);
      EXPECT_TRUE(messages.empty()) << messages[0].toStdString();
      const FileRec& f = FileRecArr[1];
      ASSERT_TRUE(f.InUse);
      EXPECT_EQ(f.RecCount, 30);
      EXPECT_EQ(f.FirstTime, start);
      EXPECT_EQ(f.LastTime, start + 29);
      const EventListRec& ev = EventListRecArr[1];
      ASSERT_EQ(ev.AlarmCount, 1);
      ASSERT_EQ(ev.MessageCount, 1);
      EXPECT_EQ(ev.Alarms[1].EvTime, start + 3);
      EXPECT_EQ(ev.Messages[1].EvTime, start + 29);
      subOplDelete();
    }
  }
}

// The recorders write at most two digits for month, day, hour, minute and
// second. A time with a third (a blank and a zero swapped) is damaged, not
// another date: in a record or an event line it fails the load, in a flag
// line it leaves the flag file unused; the blanks for leading zeros still
// read. Every text stands for 2003/05/03 09:05:00 when it reads.
TEST_F(MeasLoadTest, RecordTimesWithAThirdDigitInAPartAreRefused) {
  const std::int64_t t = platform::SecondsFromParts(2003, 5, 3, 9, 5, 0);
  struct Case {
    const char* text;
    bool reads;
  };
  const Case cases[] = {
      {"2003/05/03 09:05:00", true},  {"2003/ 5/ 3  9:05:00", true}, {"2003/05/ 3 09:05:00", true},
      {"2003/05/030 9:05:00", false}, {"2003/005/3 09:05:00", false}, {"2003/ 5/003 9:05:00", false},
      {"2003/05/03 009:5:00", false}, {"2003/05/03 9:005:00", false}, {"2003/05/03 9:05:000", false},
      {"2003/05/0 309:05:00", false},
  };
  enum Place { kFirstRecord, kLastRecord, kEventLine, kFlagLine };
  for (const Case& c : cases) {
    // Every text is 19 characters, the width of a time field, so each replace swaps exactly one
    // time and shifts nothing.
    ASSERT_EQ(std::strlen(c.text), 19u) << c.text;
    for (Place place : {kFirstRecord, kLastRecord, kEventLine, kFlagLine}) {
      static const char* const kPlaces[] = {"first record", "last record", "event line", "flag line"};
      SCOPED_TRACE(std::string(c.text) + " in the " + kPlaces[place]);
      core::ResetState();
      messages.clear();
      // Empties the data folder so that an event or flag file written for an earlier place does
      // not join this load.
      std::filesystem::remove_all(data_);
      std::filesystem::create_directories(data_);
      CurFileNo = 1;
      const Encoding enc = Encoding::TextDi;
      // The time stands in the record, event or flag line of t.
      const MeasDesc s = zvtest::MixedDesc(30, place == kLastRecord ? t - 29 : t);
      std::string bytes = zvtest::MeasFileBytes(s, enc);
      const std::size_t size = static_cast<std::size_t>(zvtest::RecordBytes(s, enc));
      if (place == kFirstRecord) bytes.replace(static_cast<std::size_t>(zvtest::DataStartBytes(s, enc)), 19, c.text);
      // The last record starts one record size before the end of the file.
      if (place == kLastRecord) bytes.replace(bytes.size() - size, 19, c.text);
      if (place == kEventLine) {
        std::string events = zvtest::EventFileBytes({{t, 'A', 1, 2, 1, 1}, {t + 29, 'M', 0, 0, 0, 0, "END"}}, false);
        events.replace(102, 19, c.text);
        ASSERT_TRUE(zvtest::WriteFileBytes(Data("A0001.FDT"), events));
      }
      if (place == kFlagLine) {
        std::string flags = zvtest::FlagFileBytes({{t, 'F', true, 3, "FLAG"}});
        // The flag line's time is located by its text rather than by a fixed offset.
        flags.replace(flags.find(zvtest::TimeText(t)), 19, c.text);
        ASSERT_TRUE(zvtest::WriteFileBytes(Data("F0001.FDT"), flags));
      }

      EXPECT_EQ(FuncMeasFileOpen(WriteBytes(bytes)), 0);
      // A refused time in a flag line does not fail the load; the flag file is only left unused,
      // which shows as FlagCount 0 below.
      if (!c.reads && place != kFlagLine) {
        ExpectFailed(0);
        continue;
      }
      ASSERT_TRUE(messages.empty()) << messages[0].toStdString();
      ASSERT_TRUE(FileRecArr[1].InUse);
      if (place == kFirstRecord) EXPECT_EQ(FileRecArr[1].FirstTime, t);
      if (place == kLastRecord) EXPECT_EQ(FileRecArr[1].LastTime, t);
      if (place == kEventLine) {
        ASSERT_EQ(EventListRecArr[1].AlarmCount, 1);
        EXPECT_EQ(EventListRecArr[1].Alarms[1].EvTime, t);
      }
      if (place == kFlagLine) {
        const DisplayRec& d = DisplayRecArr[1];
        ASSERT_EQ(d.FlagCount, c.reads ? 1 : 0);
        if (c.reads) EXPECT_EQ(d.FlagTime[1], t);
      }
      subOplDelete();
    }
  }
}

TEST_F(MeasLoadTest, AFileOfDigitalInputsOnlyLoadsAndReadsBack) {
  for (Encoding enc : {Encoding::Binary, Encoding::TextDi}) {
    SCOPED_TRACE(static_cast<int>(enc));
    core::ResetState();
    messages.clear();
    MeasDesc s = zvtest::SimpleDesc(0, 0, 2, 0, k2004);  // DI1 two states, DI2 one
    ASSERT_EQ(s.dis[0].recKind, 0);
    ASSERT_EQ(s.dis[1].recKind, 1);
    // Each record holds three states, DI1's two and DI2's one, taken from bits 0, 1 and 2 of i.
    for (int i = 0; i < 6; ++i) s.records.push_back({k2004 + i, {i & 1, (i >> 1) & 1, (i >> 2) & 1}});
    ASSERT_EQ(FuncMeasFileOpen(Write(s, enc)), 0);
    ASSERT_TRUE(messages.empty()) << messages[0].toStdString();
    const FileRec& f = FileRecArr[1];
    ASSERT_TRUE(f.InUse);
    EXPECT_EQ(f.AnalogCount, 0);
    EXPECT_EQ(f.DiCount, 2);
    EXPECT_EQ(f.TotalChannels, 2);
    EXPECT_EQ(f.RecCount, 6);
    EXPECT_EQ(f.DiChannels[1].DiNo, 129);
    EXPECT_EQ(f.Groups[1].Members[2], 130);
    // The states come back from the work files, one record a column.
    DisplayRec& d = DisplayRecArr[1];
    d.ColWidth = 15;
    d.ViewStart = f.FirstTime;
    d.ViewEnd = f.LastTime;
    // With the view covering every record, each of the 6 records becomes one plot point.
    subOplRangeRead(1500);
    ASSERT_EQ(d.PlotPoints, 6);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(d.PlotData(i + 1, 1), i & 1) << i;
      EXPECT_EQ(d.PlotData(i + 1, 2), (i >> 1) & 1) << i;
      EXPECT_EQ(d.PlotData(i + 1, 3), (i >> 2) & 1) << i;
      // DI2's single state is expected in both column 3 and column 4.
      EXPECT_EQ(d.PlotData(i + 1, 4), (i >> 2) & 1) << i;
    }
  }
}

// Every error kind of the load chain, from files built to show it.
TEST_F(MeasLoadTest, EveryErrorKindFailsCleanly) {
  const MeasDesc good = zvtest::MixedDesc(10, k2004);
  struct Case {
    const char* what;
    std::int16_t kind;
    std::function<std::string(MeasLoadTest&)> make;
  };
  auto bin = [&](const MeasDesc& s) { return zvtest::MeasFileBytes(s, Encoding::Binary); };
  auto text = [&](const MeasDesc& s) { return zvtest::MeasFileBytes(s, Encoding::TextDi); };
  // Kinds: 0 for a value, time, count or event that does not parse or lies out of range; 1 for no
  // channels or a text header with no line end; 2 for groups with no members; 3 for no records; 4
  // for a length not ending on a whole record; 6 for 73 channels and inputs together (72 + 1, or a
  // text count of 71 + 2 inputs).
  std::vector<Case> cases = {
      {"member names no channel", 0, [&](MeasLoadTest& t) { MeasDesc s = good; s.groups[0].members[9] = 44; return t.WriteBytes(bin(s)); }},
      {"member names no DI (text)", 0, [&](MeasLoadTest& t) { MeasDesc s = good; s.groups[0].members[9] = 135; return t.WriteBytes(text(s)); }},
      {"bad number in a channel line", 0, [&](MeasLoadTest& t) { std::string b = text(good); b.replace(136 + 52, 1, "x"); return t.WriteBytes(b); }},
      {"bad value text", 0, [&](MeasLoadTest& t) { std::string b = text(good); b.replace(136 + 36, 7, "  1x2.0"); return t.WriteBytes(b); }},
      {"bad count in text header", 0, [&](MeasLoadTest& t) { std::string b = text(good); b.replace(102, 2, "x4"); return t.WriteBytes(b); }},
      {"negative count in text header", 0, [&](MeasLoadTest& t) { std::string b = text(good); b.replace(102, 2, "-1"); b.replace(111, 2, "05"); return t.WriteBytes(b); }},
      {"truncated binary header", 0, [&](MeasLoadTest& t) { return t.WriteBytes(bin(good).substr(0, 106)); }},
      {"truncated channel table", 0, [&](MeasLoadTest& t) { return t.WriteBytes(bin(good).substr(0, 200)); }},
      {"unreadable first record time", 0, [&](MeasLoadTest& t) { std::string b = text(good); b.replace(zvtest::DataStartBytes(good, Encoding::TextDi), 4, "20x4"); return t.WriteBytes(b); }},
      {"unreadable last record time", 0, [&](MeasLoadTest& t) { std::string b = text(good); b.replace(b.size() - zvtest::RecordBytes(good, Encoding::TextDi) + 5, 2, "13"); return t.WriteBytes(b); }},
      {"sampling code 21", 0, [&](MeasLoadTest& t) { MeasDesc s = good; s.sampleCode = 21; return t.WriteBytes(bin(s)); }},
      {"group count 9", 0, [&](MeasLoadTest& t) { MeasDesc s = good; s.groupCount = 9; return t.WriteBytes(bin(s)); }},
      {"event kind a", 0, [&](MeasLoadTest& t) {
         // A lower-case event kind 'a' in the companion fails the whole load, not only the events.
         zvtest::WriteEventFile(t.Data("A0001.FDT"), {{k2004, 'A'}, {k2004 + 1, 'a'}}, true);
         return t.WriteBytes(bin(good)); }},
      {"binary event word not 0", 0, [&](MeasLoadTest& t) {
         // Setting byte 103 makes the word at bytes 102-103 of the binary event file non-zero, and
         // the load fails.
         std::string e = zvtest::EventFileBytes({{k2004, 'A'}}, true); e[103] = 1;
         zvtest::WriteFileBytes(t.Data("A0001.FDT"), e);
         return t.WriteBytes(bin(good)); }},
      {"text event with no date", 0, [&](MeasLoadTest& t) {
         // Month 99 leaves the message line without a readable date.
         std::string e = zvtest::EventFileBytes({{k2004, 'M', 0, 0, 0, 0, "hello"}}, false); e.replace(102 + 5, 2, "99");
         zvtest::WriteFileBytes(t.Data("A0001.FDT"), e);
         return t.WriteBytes(text(good)); }},
      {"no channels", 1, [&](MeasLoadTest& t) { MeasDesc s = good; s.channels.clear(); s.dis.clear(); s.groups[0].members = {}; return t.WriteBytes(bin(s)); }},
      {"text header without line feed", 1, [&](MeasLoadTest& t) { std::string b = text(good); b[135] = ' '; return t.WriteBytes(b); }},
      {"all groups empty", 2, [&](MeasLoadTest& t) { MeasDesc s = good; s.groups[0].members = {}; return t.WriteBytes(text(s)); }},
      {"ends at the data start", 3, [&](MeasLoadTest& t) { MeasDesc s = good; s.records.clear(); return t.WriteBytes(bin(s)); }},
      {"ends before the data start by whole records", 3, [&](MeasLoadTest& t) {
         // A file two whole records (40 bytes) short of DataStart still counts as no records (kind
         // 3), not as a partial record.
         MeasDesc s = good; s.records.clear(); std::string b = bin(s); return t.WriteBytes(b.substr(0, b.size() - 2 * 20)); }},
      {"one byte more than whole records", 4, [&](MeasLoadTest& t) { return t.WriteBytes(bin(good) + "x"); }},
      {"text: a partial record", 4, [&](MeasLoadTest& t) { std::string b = text(good); return t.WriteBytes(b.substr(0, b.size() - 3)); }},
      {"73 channels", 6, [&](MeasLoadTest& t) { MeasDesc s = zvtest::SimpleDesc(72, 0, 1, 3, k2004); return t.WriteBytes(bin(s)); }},
      {"73 channels (text)", 6, [&](MeasLoadTest& t) { std::string b = text(good); b.replace(102, 2, "71"); return t.WriteBytes(b); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    core::ResetState();
    messages.clear();
    std::filesystem::remove_all(data_);
    std::filesystem::create_directories(data_);
    CurFileNo = 1;
    // Each case writes its files into a fresh folder with fresh state, so a companion written by
    // one case never reaches another.
    std::string path = c.make(*this);
    EXPECT_EQ(FuncMeasFileOpen(path), 0);
    ExpectFailed(c.kind);
  }
}

// Value fields of a text record through the whole load, with every
// conversion the work-file build can pick: a field whose rest, once the
// separator in front of the channel's decimals is taken out, is no whole
// number in the 16-bit range fails the load; the unusual ones that are whole
// load with their value.
TEST_F(MeasLoadTest, ValueFieldsOfTextRecordsGetOneVerdictWhicheverConversionRuns) {
  struct Restore {
    // Puts both conversion switches back to automatic even when an ASSERT leaves the test early,
    // so later tests get the machine's best conversion.
    ~Restore() {
      SetOplBuildSimdForTest(std::nullopt);
      SetOplBuildWideSimdForTest(std::nullopt);
    }
  } restore;
  // Fields 0-7 are the pairs of channels 1-4, field 8 the single value of
  // channel 5, fields 9-11 the digital inputs (header with a DI count only):
  // eight fields or more, so the 64-byte conversion has a run to take.
  MeasDesc s = zvtest::SimpleDesc(5, 4, 2, 12, k2004, 0);
  s.channels[0].decimals = 2;
  s.channels[1].decimals = 0;
  s.channels[2].decimals = 1;
  s.channels[4].decimals = 1;
  struct Case {
    int field;
    const char* text;
    std::optional<std::int16_t> raw;  // nullopt: the load fails
    bool diOnly = false;
  };
  // Worked: field 8 has one decimal, so in ' 3276x7' the 'x' ahead of the last digit is taken out
  // and 32767 loads; in '  12.34', field 4 loses the '3' instead and '  12.4' fails.
  const Case cases[] = {
      {4, "  1.2.3", {}},    // "  1.23"
      {4, "  12.34", {}},    // "  12.4": one decimal more than the channel has
      {0, " 1.234 ", {}},    // "  1.24"
      {2, "   1.25", {}},
      {2, "   2.5 ", {}},
      {8, "1e-1   ", {}},    // 0.1
      {0, "  1.2.3", {}},    // "  1..3"
      {4, "  1x2.0", {}},
      {4, "  1 2.3", {}},
      {4, "  +-1.2", {}},
      {0, "--12.34", {}},
      {4, "  12.3-", {}},
      {4, "       ", {}},
      {2, "  32768", {}},
      {4, " 3276.8", {}},
      {2, " -32769", {}},
      {9, "    0.5", {}, true},
      {10, "  1 1  ", {}, true},
      {4, "   12,3", 123},
      {4, "   -0.0", 0},
      {2, "\t  12  ", 12},
      {0, "-327.68", -32768},
      {2, "+32767 ", 32767},
      {8, " 3276x7", 32767},
  };
  // The machine's best conversion, then each one below it.
  std::vector<std::pair<std::optional<bool>, std::optional<bool>>> switches = {
      {std::nullopt, std::nullopt}, {std::nullopt, false}, {false, std::nullopt}};
  std::vector<OplKernel> kernels;
  // nullopt leaves a switch to the machine; turning off only the wide path must give Avx2 where
  // Avx512 was best, and turning off vectors gives Plain.
  for (auto [simd, wide] : switches) {
    SetOplBuildSimdForTest(simd);
    SetOplBuildWideSimdForTest(wide);
    kernels.push_back(OplBuildKernel());
  }
  EXPECT_EQ(kernels[2], OplKernel::Plain);
  EXPECT_EQ(kernels[1], kernels[0] == OplKernel::Avx512 ? OplKernel::Avx2 : kernels[0]);
  if (kernels[0] != OplKernel::Avx512) std::printf("note: this processor runs no 64-byte conversion\n");
  for (Encoding enc : {Encoding::Text, Encoding::TextDi}) {
    MeasDesc d = s;
    if (enc == Encoding::Text) d.groups[0].members = {1, 2, 3, 4, 5};
    const std::string plain = zvtest::MeasFileBytes(d, enc);
    for (std::size_t k = 0; k < switches.size(); ++k) {
      SetOplBuildSimdForTest(switches[k].first);
      SetOplBuildWideSimdForTest(switches[k].second);
      for (const Case& c : cases) {
        if (c.diOnly && enc == Encoding::Text) continue;
        SCOPED_TRACE(std::string("'") + c.text + "' in field " + std::to_string(c.field) +
                     (enc == Encoding::Text ? ", text" : ", text with DI count") + ", conversion " +
                     std::to_string(static_cast<int>(kernels[k])));
        core::ResetState();
        messages.clear();
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(data_);
        CurFileNo = 1;
        std::string bytes = plain;
        ASSERT_EQ(std::strlen(c.text), 7u);
        // Record 6 of 12, where the vector conversion runs.
        const std::size_t at = zvtest::DataStartBytes(d, enc) + 6 * zvtest::RecordBytes(d, enc) + 20 + 8 * c.field;
        bytes.replace(at, 7, c.text);
        // Every conversion must give the same verdict and raw value for each case.
        EXPECT_EQ(FuncMeasFileOpen(WriteBytes(bytes)), 0);
        if (!c.raw) {
          ExpectFailed(0);
          continue;
        }
        ASSERT_TRUE(messages.empty()) << messages[0].toStdString();
        const FileRec& f = FileRecArr[1];
        ASSERT_TRUE(f.InUse);
        const std::string level1 = zvtest::ReadFileBytes(OplFileName(1, 1, false));
        std::int16_t v;
        // The read assumes 2 × TotalChannels 16-bit words per record in the level-1 work file:
        // record index 6 starts at word 6 × 2 × TotalChannels, and the field's word follows at its
        // index.
        std::memcpy(&v, level1.data() + (6 * 2 * f.TotalChannels + c.field) * 2, 2);
        EXPECT_EQ(v, *c.raw);
      }
    }
  }
}

TEST_F(MeasLoadTest, DiskFullFromTheWorkFileBuild) {
  // Stands in for a full disk during the work-file build by setting the same failure that the
  // build reports.
  WorkFileBuildHook = [](platform::BinFile&, std::int16_t) {
    ReadOk = false;
    ReadErrKind = kErrDiskFull;
  };
  FileRecArr[1].InUse = true;
  CurFileNo = 1;
  EXPECT_EQ(FuncMeasFileOpen(Write(zvtest::MixedDesc(5, k2004), Encoding::Binary)), 0);
  // The new slot 2 is freed, and slot 1, busy before, stays current.
  ExpectFailed(5, 2, 1);
}

TEST_F(MeasLoadTest, RefusedNamesAndTheSeventeenthOpen) {
  const std::string good = Write(zvtest::MixedDesc(5, k2004), Encoding::Binary);
  std::filesystem::copy_file(good, Data("S0001.TXT"));
  // A wrong extension is refused before any load with message 11112.
  EXPECT_EQ(FuncMeasFileOpen(Data("S0001.TXT")), 1);
  EXPECT_TRUE(ShownOnly(11112));
  messages.clear();
  EXPECT_EQ(FuncMeasFileOpen(Data("S0009.FDT")), 1);  // missing file
  EXPECT_TRUE(ShownOnly(11112));
  messages.clear();
  // A FIFO under a valid name is not a plain file; it must be refused before any open, since
  // opening a FIFO for reading blocks until a writer appears.
  ASSERT_EQ(::mkfifo(Data("S0008.FDT").c_str(), 0600), 0);
  EXPECT_EQ(FuncMeasFileOpen(Data("S0008.FDT")), 1);  // no plain file: never opened
  EXPECT_TRUE(ShownOnly(11112));
  EXPECT_FALSE(FileRecArr[1].InUse);
  EXPECT_TRUE(FileRecArr[1].FilePath.empty());
  messages.clear();
  // Sixteen opens of the same file fill slots 1-16, and each becomes current in turn.
  for (int i = 1; i <= 16; ++i) ASSERT_EQ(FuncMeasFileOpen(good), 0) << i;
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(CurFileNo, 16);
  EXPECT_EQ(MeasOpenCount, 16);
  CurFileNo = 5;
  // The seventeenth open finds no free slot: message 11113, CurFileNo stays 5 and slot 17 stays
  // unused.
  EXPECT_EQ(FuncMeasFileOpen(good), 1);
  EXPECT_TRUE(ShownOnly(11113));
  EXPECT_EQ(CurFileNo, 5);
  EXPECT_FALSE(FileRecArr[17].InUse);
  // A freed slot is taken again; the installed slot choice is asked.
  FileRecArr[3].InUse = false;
  // The installed slot choice names slot 3, the one freed, and the open uses it.
  FileSelectHook = [] { return std::int16_t{3}; };
  messages.clear();
  EXPECT_EQ(FuncMeasFileOpen(good), 0);
  EXPECT_EQ(CurFileNo, 3);
  FileSelectHook = nullptr;
}

TEST_F(MeasLoadTest, AfterAFailedLoadTheSameSlotIsUsedAgain) {
  MeasDesc s = zvtest::MixedDesc(5, k2004);
  FileRecArr[1].InUse = true;
  CurFileNo = 1;
  // One byte past whole records fails with kind 4, and slot 2 is freed again.
  EXPECT_EQ(FuncMeasFileOpen(WriteBytes(zvtest::MeasFileBytes(s, Encoding::Binary) + "x", "S0002.FDT")), 0);
  EXPECT_EQ(CurFileNo, 1);
  EXPECT_FALSE(FileRecArr[2].InUse);
  messages.clear();
  // The next load takes slot 2, the freed one, again.
  EXPECT_EQ(FuncMeasFileOpen(Write(s, Encoding::Binary)), 0);
  EXPECT_EQ(CurFileNo, 2);
  EXPECT_TRUE(FileRecArr[2].InUse);
}

TEST_F(MeasLoadTest, CompanionFilesAreFoundWithoutRegardToCase) {
  MeasDesc s = zvtest::MixedDesc(20, k2004);
  // The measurement name is lower case while the companions are 'A0001.FDT' and 'f0001.FDT'; both
  // are found.
  const std::string path = Write(s, Encoding::Binary, "s0001.fdt");
  zvtest::WriteEventFile(Data("A0001.FDT"), {{k2004, 'A', 1, 1, 1, 1}, {k2004 + 3, 'M', 0, 0, 0, 0, "MSG"}}, true);
  zvtest::WriteFlagFile(Data("f0001.FDT"), {{k2004, 'A', true, 4}, {k2004 + 3, 'M', true, 7}, {k2004 + 5, 'F', true, 3, "FLAG"}});
  ASSERT_EQ(FuncMeasFileOpen(path), 0);
  ASSERT_TRUE(messages.empty());
  const EventListRec& ev = EventListRecArr[1];
  EXPECT_EQ(ev.AFilePath, Data("A0001.FDT"));
  // A 104-byte header plus two 38-byte binary events.
  EXPECT_EQ(ev.AFileLength, 104 + 2 * 38);
  EXPECT_EQ(ev.AlarmCount, 1);
  EXPECT_EQ(ev.MessageCount, 1);
  EXPECT_EQ(ev.Messages[1].MsgText, "MSG");
  EXPECT_EQ(FlagFilePath[1], Data("f0001.FDT"));
  EXPECT_TRUE(ev.Alarms[1].Shown);
  // The rows come from the flag file's alarm and message entries, and its one 'F' entry becomes
  // flag 1.
  EXPECT_EQ(ev.Alarms[1].Row, 4);
  EXPECT_EQ(ev.Messages[1].Row, 7);
  EXPECT_EQ(DisplayRecArr[1].FlagCount, 1);
  EXPECT_EQ(DisplayRecArr[1].FlagText[1], "FLAG");
}

TEST_F(MeasLoadTest, FlagFileLengthThreshold) {
  MeasDesc s = zvtest::MixedDesc(20, k2004);
  const std::string path = Write(s, Encoding::Binary);
  // A flag file of 170 bytes is not offered; at 171 it is, in slot 2, since slot 1 stays loaded.
  zvtest::WriteFileBytes(Data("F0001.FDT"), std::string(170, ' '));
  ASSERT_EQ(FuncMeasFileOpen(path), 0);
  EXPECT_TRUE(FlagFilePath[1].empty());
  zvtest::WriteFileBytes(Data("F0001.FDT"), std::string(171, ' '));
  ASSERT_EQ(FuncMeasFileOpen(path), 0);
  EXPECT_EQ(FlagFilePath[2], Data("F0001.FDT"));  // offered; it has no lines, so the defaults apply
  EXPECT_EQ(DisplayRecArr[2].FlagCount, 0);
  EXPECT_TRUE(messages.empty());
}

TEST_F(MeasLoadTest, AnOpenStartsWithEmptyEventsAndFlags) {
  // Leftovers in slot 1's event list and flags, which the next open into slot 1 must clear.
  EventListRec& old = EventListRecArr[1];
  old.AHdrText1 = "OLD";
  old.Messages.resize(3);
  old.Messages[1].MsgText = "old message";
  old.MessageCount = 2;
  DisplayRecArr[1].FlagCount = 2;
  DisplayRecArr[1].ResizeFlags(2);
  ASSERT_EQ(FuncMeasFileOpen(Write(zvtest::MixedDesc(5, k2004), Encoding::Binary)), 0);
  const EventListRec& ev = EventListRecArr[1];
  EXPECT_TRUE(ev.AHdrText1.empty());
  EXPECT_EQ(ev.MessageCount, 0);
  EXPECT_LE(ev.Messages.size(), 1u);
  EXPECT_EQ(DisplayRecArr[1].FlagCount, 0);
}

TEST_F(MeasLoadTest, AnEventFileFailingPartWayLeavesNoEventsAndNoFlags) {
  const std::string path = Write(zvtest::MixedDesc(5, k2004), Encoding::Binary);
  zvtest::WriteEventFile(Data("A0001.FDT"), {{k2004, 'A'}, {k2004 + 1, 'M', 0, 0, 0, 0, "m"}, {k2004 + 2, 'X'}}, true);
  zvtest::WriteFlagFile(Data("F0001.FDT"), {{k2004, 'A', true, 4}, {k2004 + 1, 'M', true, 3}, {k2004 + 2, 'F', true, 3, "FLAG"}});
  // Straight through the steps, as the chain runs them.
  CurFileNo = 1;
  EventListRec& ev = CurEvents();
  ev.AFilePath = Data("A0001.FDT");
  // AFileLength is filled before the reads, as the open does.
  ev.AFileLength = static_cast<std::int32_t>(platform::FileLength(ev.AFilePath));
  platform::BinFile f(ev.AFilePath, platform::BinFile::Read);
  ReadOk = true;
  subAlarmHeaderRead(f, 1);
  ASSERT_TRUE(ReadOk);
  // The third entry's kind 'X' fails the read, and the counts of the events read before it go back
  // to 0.
  subAlarmReadBin(f);
  EXPECT_FALSE(ReadOk);
  EXPECT_EQ(ev.AlarmCount, 0);
  EXPECT_EQ(ev.MessageCount, 0);
  // And through the open: the load fails and no flag is applied.
  ResetState();
  messages.clear();
  EXPECT_EQ(FuncMeasFileOpen(path), 0);
  ExpectFailed(0);
  EXPECT_EQ(DisplayRecArr[1].FlagCount, 0);
}

TEST_F(MeasLoadTest, SuccessClosesTheMonitorWindowsAndFillsTheProgress) {
  struct Sink : ProgressSink {
    QString caption;
    int max = 0, value = 0, shows = 0, hides = 0;
    void Show(const QString& c) override { caption = c; ++shows; }
    void SetMax(int m) override { max = m; }
    void SetValue(int v) override { value = v; }
    int Max() const override { return max; }
    int Value() const override { return value; }
    void Hide() override { ++hides; }
  } sink;
  SetProgressSink(&sink);
  static int closed;
  closed = 0;
  CloseMonitorWindowsHook = [] { ++closed; };
  // The build raises the maximum to 103 and leaves the value at 40; a successful load must fill
  // the value to the maximum.
  WorkFileBuildHook = [](platform::BinFile&, std::int16_t) { ProgressSetMax(103); ProgressSetValue(40); };
  ComBarShown = true;
  DisplayMode = 2;
  ASSERT_EQ(FuncMeasFileOpen(Write(zvtest::MixedDesc(5, k2004), Encoding::Binary)), 0);
  SetProgressSink(nullptr);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(DisplayMode, 1);
  EXPECT_EQ(sink.caption, UiText(10611));
  EXPECT_EQ(sink.shows, 1);
  EXPECT_EQ(sink.hides, 1);
  EXPECT_EQ(sink.value, 103);
  // @FileNumber@ becomes the slot as two digits, '01', followed by the file's path in brackets.
  EXPECT_EQ(TrendWindowCaption(1), UiText(19500).replace("@FileNumber@", "01") + "[" +
                                       QString::fromStdString(Data("S0001.FDT")) + "]");
}

}  // namespace
