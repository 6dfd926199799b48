/*
 * Tests of saving the viewed time window as new measurement and event files. Each test loads a
 * generated file with FuncMeasFileOpen and sets ViewStart and ViewEnd. It then compares the saved
 * bytes with exact slices of the source: its header, followed by the records or events inside the
 * window.
 */
#include <gtest/gtest.h>

#include "core/measload.h"
#include "core/saverange.h"
#include "core/state.h"
#include "recfixture.h"

namespace {
using namespace core;
using zvtest::Encoding;
// 2004/01/01 00:00:00 in seconds since 1970.
constexpr std::int64_t k2004 = 1072915200;

class SaveRangeTest : public zvtest::RecFileTest {
 protected:
  // Loads a file of `records` records, 10 s apart, with its event file.
  void Load(Encoding enc, int records, const std::vector<zvtest::EventDesc>& events) {
    zvtest::MeasDesc s = zvtest::MixedDesc(records, k2004);
    s.sampleCode = 4;
    // Stretches each record's offset from the start by 10, so record i is at k2004 + 10i; the
    // sampleCode set just above goes with this spacing.
    for (auto& r : s.records) r.time = k2004 + (r.time - k2004) * 10;
    ASSERT_TRUE(zvtest::WriteMeasFile(Data("S0001.FDT"), s, enc));
    if (!events.empty()) {
      ASSERT_TRUE(zvtest::WriteEventFile(Data("A0001.FDT"), events, enc == Encoding::Binary));
    }
    ASSERT_EQ(FuncMeasFileOpen(Data("S0001.FDT")), 0);
    ASSERT_TRUE(FileRecArr[1].InUse);
    // Sets the window to the whole file; tests narrow it afterwards.
    CurDisplay().ViewStart = CurFile().FirstTime;
    CurDisplay().ViewEnd = CurFile().LastTime;
  }
  std::string Source() const { return zvtest::ReadFileBytes(Data("S0001.FDT")); }
  // No temporary files left beside the targets.
  int Leftovers() const {
    int n = 0;
    // Temporary files are recognised by a leading dot in the name.
    for (const auto& e : std::filesystem::directory_iterator(data_)) n += e.path().filename().string()[0] == '.';
    return n;
  }
};

TEST_F(SaveRangeTest, MeasurementRanges) {
  for (Encoding enc : {Encoding::Binary, Encoding::TextDi}) {
    SCOPED_TRACE(static_cast<int>(enc));
    ResetState();
    std::filesystem::remove_all(data_);
    std::filesystem::create_directories(data_);
    Load(enc, 100, {});
    const FileRec& f = CurFile();
    const std::string src = Source();
    // The whole window: a byte-identical copy.
    ASSERT_EQ(FuncMeasRangeSave(Data("S0002.FDT")), 0);
    EXPECT_EQ(zvtest::ReadFileBytes(Data("S0002.FDT")), src);
    // One record.
    CurDisplay().ViewStart = CurDisplay().ViewEnd = f.FirstTime + 30;
    ASSERT_EQ(FuncMeasRangeSave(Data("S0003.FDT")), 0);
    EXPECT_EQ(zvtest::ReadFileBytes(Data("S0003.FDT")), src.substr(0, f.DataStart) + src.substr(f.DataStart + 3 * f.RecSize, f.RecSize));
    // An end after the last record copies up to the last one.
    CurDisplay().ViewStart = f.FirstTime + 950;
    CurDisplay().ViewEnd = f.LastTime + 5000;
    ASSERT_EQ(FuncMeasRangeSave(Data("S0004.FDT")), 0);
    EXPECT_EQ(zvtest::ReadFileBytes(Data("S0004.FDT")), src.substr(0, f.DataStart) + src.substr(f.DataStart + 95 * f.RecSize));
    // The copy loads as a file of its own.
    messages.clear();
    ASSERT_EQ(FuncMeasFileOpen(Data("S0004.FDT")), 0);
    EXPECT_TRUE(messages.empty());
    // The copy went into slot 2, and the 5 records are 95..99.
    EXPECT_EQ(FileRecArr[2].RecCount, 5);
    EXPECT_EQ(FileRecArr[2].FirstTime, FileRecArr[1].FirstTime + 950);
    EXPECT_EQ(Leftovers(), 0);
  }
}

// The window covers +100..+200, so the 5 events at +0..+40 are skipped, the 4 at +100, +110, +120
// and +200 are kept, and +500 and +510 are dropped.
TEST_F(SaveRangeTest, EventRangeStartsAfterAllEarlierEvents) {
  // 3 alarms and 2 messages before the window, 4 events inside, 2 after.
  std::vector<zvtest::EventDesc> evs = {{k2004, 'A'}, {k2004 + 10, 'M', 0, 0, 0, 0, "m1"}, {k2004 + 20, 'A'},
                                        {k2004 + 30, 'M', 0, 0, 0, 0, "m2"}, {k2004 + 40, 'A'},
                                        {k2004 + 100, 'A'}, {k2004 + 110, 'M', 0, 0, 0, 0, "in"}, {k2004 + 120, 'A'},
                                        {k2004 + 200, 'A'}, {k2004 + 500, 'A'}, {k2004 + 510, 'M', 0, 0, 0, 0, "late"}};
  for (Encoding enc : {Encoding::Binary, Encoding::TextDi}) {
    SCOPED_TRACE(static_cast<int>(enc));
    ResetState();
    std::filesystem::remove_all(data_);
    std::filesystem::create_directories(data_);
    Load(enc, 50, evs);
    CurDisplay().ViewStart = k2004 + 100;
    CurDisplay().ViewEnd = k2004 + 200;
    const std::string src = zvtest::ReadFileBytes(Data("A0001.FDT"));
    ASSERT_EQ(FuncAlarmRangeSave(Data("A0002.FDT")), 0);
    const std::string out = zvtest::ReadFileBytes(Data("A0002.FDT"));
    if (enc == Encoding::Binary) {
      // The binary event file has a 104-byte header and 38-byte events: 104 + 5 × 38 = 294 bytes
      // are skipped, then 4 × 38 = 152 are copied.
      EXPECT_EQ(out, src.substr(0, 104) + src.substr(294, 152));  // position 295, 4 x 38 bytes
    } else {
      // The text event file has a 102-byte header and 59-byte lines.
      EXPECT_EQ(out, src.substr(0, 102) + src.substr(102 + 5 * 59, 4 * 59));
    }
    // No event inside: the header only.
    CurDisplay().ViewStart = CurDisplay().ViewEnd = k2004 + 300;
    ASSERT_EQ(FuncAlarmRangeSave(Data("A0003.FDT")), 0);
    EXPECT_EQ(zvtest::ReadFileBytes(Data("A0003.FDT")).size(), enc == Encoding::Binary ? 104u : 102u);
  }
}

TEST_F(SaveRangeTest, EventsAreCountedFromTheFileNotTheCappedCounts) {
  std::vector<zvtest::EventDesc> evs;
  // 33000 alarms all before the window exceed what a 16-bit counter holds, which is why AlarmCount
  // reads 32767 below.
  for (int i = 0; i < 33000; ++i) evs.push_back({k2004, 'A'});
  evs.push_back({k2004 + 20, 'M', 0, 0, 0, 0, "inside"});
  Load(Encoding::Binary, 50, evs);
  EXPECT_EQ(CurEvents().AlarmCount, 32767);
  // ViewEnd keeps LastTime from Load, so the window runs from +10 to the end and holds only the
  // message at +20.
  CurDisplay().ViewStart = k2004 + 10;
  ASSERT_EQ(FuncAlarmRangeSave(Data("A0002.FDT")), 0);
  const std::string src = zvtest::ReadFileBytes(Data("A0001.FDT"));
  // All 33000 × 38 bytes of earlier alarms are skipped, which only works if the save counts events
  // in the file rather than using the capped count.
  EXPECT_EQ(zvtest::ReadFileBytes(Data("A0002.FDT")), src.substr(0, 104) + src.substr(104 + 33000 * 38));
}

TEST_F(SaveRangeTest, RefusedTargetsAndFailuresLeaveNothingBehind) {
  Load(Encoding::Binary, 20, {{k2004, 'A'}});
  const std::string src = Source();
  const std::string ev = zvtest::ReadFileBytes(Data("A0001.FDT"));
  // The source and its event file are refused as targets under any letter case.
  for (const char* name : {"S0001.FDT", "s0001.fdt", "A0001.FDT", "a0001.FDT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FuncMeasRangeSave(Data(name)), 1);
    EXPECT_EQ(FuncAlarmRangeSave(Data(name)), 1);
  }
  // A path that reaches the source through "./" is refused too.
  EXPECT_EQ(FuncMeasRangeSave(data_ + "/./S0001.FDT"), 1);
  EXPECT_EQ(Source(), src);
  EXPECT_EQ(zvtest::ReadFileBytes(Data("A0001.FDT")), ev);
  // An existing measurement file is never replaced.
  ASSERT_TRUE(zvtest::WriteFileBytes(Data("S0002.FDT"), "keep"));
  EXPECT_EQ(FuncMeasRangeSave(Data("S0002.FDT")), 1);
  EXPECT_EQ(zvtest::ReadFileBytes(Data("S0002.FDT")), "keep");
  // A source that lost its records meanwhile: no new file, nothing left over.
  std::filesystem::resize_file(Data("S0001.FDT"), CurFile().DataStart + 3);
  EXPECT_EQ(FuncMeasRangeSave(Data("S0003.FDT")), 1);
  EXPECT_FALSE(std::filesystem::exists(Data("S0003.FDT")));
  // A folder that does not exist.
  EXPECT_EQ(FuncMeasRangeSave(data_ + "/nowhere/S0004.FDT"), 1);
  // A window before the file.
  CurDisplay().ViewStart = CurFile().FirstTime - 100;
  EXPECT_EQ(FuncMeasRangeSave(Data("S0005.FDT")), 1);
  EXPECT_EQ(Leftovers(), 0);
  // No event file: nothing to copy.
  CurEvents().AFilePath.clear();
  EXPECT_EQ(FuncAlarmRangeSave(Data("A0009.FDT")), 1);
  EXPECT_FALSE(std::filesystem::exists(Data("A0009.FDT")));
}

}  // namespace
