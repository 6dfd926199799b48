// The sample store, the keep-or-discard decision, the restore and the export,
// on answer buffers and work files written here.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/measload.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/uitext.h"
#include "core/workfiles.h"
#include "fixture.h"
#include "platform/appdir.h"
#include "platform/binfile.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/codepage.h"
#include "realtime/engine.h"
#include "realtime/export.h"
#include "realtime/model.h"
#include "realtime/state.h"
#include "realtime/workfiles.h"

namespace {
using namespace realtime;
using rttest::EngineTest;
using rttest::PutWord;

constexpr std::int32_t kDay0 = 1700352000;  // a multiple of 86400 x 60: slot 1 at every cycle

class WorkFileTest : public EngineTest {
 protected:
  // A 30-channel recorder set up as after phase 5, cycle c seconds.
  void Family30(int cycle = 1) {
    RealIdentity = {FixText("KZT3000", 16), "SER00001", "R15.00  "};
    RealChCount = 30;
    RealGroupCount = 4;
    subRealBufferAlloc();
    subRealRegisterMap();
    for (int k = 0; k < 30; ++k) {
      RealChSet[k].Tag1 = FixText("T" + std::to_string(k + 1), 8);
      RealChSet[k].Tag2 = FixText("", 8);
      RealChSet[k].ColorNo = k % 14 + 1;
      RealChSet[k].InputType = 1;
      RealChSet[k].UnitNo = 2;
      RealChSet[k].Decimals = 1;
      RealChSet[k].ScaleHigh = 1000;
    }
    RealGroups[0].Name = FixText("G1", 16);
    RealGroups[0].Members = {1, 2, 3};
    subRealChTableBuild();
    subRealGroupSizeSet();
    RealCycleSec = static_cast<std::int16_t>(cycle);
    RealCycleIdx = GetCycleIndex(RealCycleSec);
  }
  // Stores a sample of time t with value v on every channel.
  void Store(std::int32_t t, int v) {
    for (int j = 0; j < RealChCount; ++j) PutWord(RealSampleOffsets[1] + j, v + j);
    RealSampleTime = t;
    subRealFileSave30();
  }
  std::string FileBytes() { return zvtest::ReadFileBytes(RealTimeFilePath()); }
  std::int32_t FileTime(int slot) {
    const std::string b = FileBytes();
    const std::size_t at = static_cast<std::size_t>(slot - 1) * 126;
    if (at + 126 > b.size()) return 0;
    std::int32_t t;
    std::memcpy(&t, b.data() + at, 4);
    return t;
  }
};

TEST_F(WorkFileTest, SlotOfSampleTime) {
  struct Case {
    std::int64_t t;
    int c;
    int slot;
  } cases[] = {{kDay0, 1, 1},          {kDay0 - 1, 1, 86400},       {kDay0 + 59, 1, 60},
               {kDay0 + 600, 10, 61},  {kDay0 + 60LL * 86400 * 60, 60, 1}, {kDay0 - 60, 60, 86400}};
  for (const Case& c : cases) EXPECT_EQ(GetRealSlot(c.t, c.c), c.slot) << c.t << " " << c.c;
}

// Missed cycle boundaries become empty slots in ring and file; the first
// sample after a set-up fills nothing; wrapping from 86400 to 1 is no gap.
TEST_F(WorkFileTest, StoreFillsMissedCyclesWithEmptyRecords) {
  Family30(1);
  Store(kDay0 + 9, 100);  // slot 10, first sample: nothing filled
  EXPECT_EQ(RealSampleSlot, 10);
  EXPECT_EQ(zvtest::ReadFileBytes(RealTimeFilePath()).size(), 10u * 126);
  RealRing[10].Valid = 1;  // stale contents in slots 11..12 are emptied by the gap
  RealRing[10].SampleTime = 5;
  Store(kDay0 + 12, 200);  // slot 13: 11 and 12 missed
  EXPECT_EQ(RealSampleSlot, 13);
  for (int s : {11, 12}) {
    EXPECT_EQ(RealRing[s - 1].Valid, 0);
    EXPECT_EQ(RealRing[s - 1].SampleTime, 0);
    EXPECT_EQ(FileTime(s), 0);
  }
  EXPECT_EQ(RealRing[12].Values[1], 201);
  EXPECT_EQ(FileTime(13), kDay0 + 12);

  // Record layout: time, 30 values of 32 bits, Valid, Spare.
  const std::string b = FileBytes();
  std::int32_t v;
  std::memcpy(&v, b.data() + 12 * 126 + 4 + 4 * 29, 4);
  EXPECT_EQ(v, 229);
  EXPECT_EQ(b[12 * 126 + 124], 1);
  EXPECT_EQ(b[12 * 126 + 125], 0);

  // Around the end of the ring: 86400 -> 1 is no gap; 86400 -> 3 empties 1 and 2.
  RealSampleSlot = 0;
  Store(kDay0 + 86399, 1);
  Store(kDay0 + 86400, 2);
  EXPECT_EQ(RealSampleSlot, 1);
  EXPECT_EQ(RealRing[86399].Valid, 1);
  RealSampleSlot = 0;
  Store(kDay0 + 2 * 86400 - 1, 3);
  RealRing[0].Valid = RealRing[1].Valid = 1;
  Store(kDay0 + 2 * 86400 + 2, 4);
  EXPECT_EQ(RealSampleSlot, 3);
  EXPECT_EQ(RealRing[0].Valid, 0);
  EXPECT_EQ(RealRing[1].Valid, 0);
  EXPECT_EQ(RealRing[86399].Valid, 1);
  EXPECT_EQ(FileTime(86400), kDay0 + 2 * 86400 - 1);
  // A slot stored again replaces the earlier sample.
  Store(kDay0 + 3 * 86400 + 2, 9);
  EXPECT_EQ(RealRing[2].Values[0], 9);
  EXPECT_EQ(FileTime(3), kDay0 + 3 * 86400 + 2);
}

TEST_F(WorkFileTest, AlarmBitsOfThirtyChannels) {
  Family30(1);
  PutWord(6, 0x0021);       // channel 1 level 1, channel 2 level 2
  PutWord(13, 0xF0C0 | 8);  // channel 29 level 4, channel 30 levels 3 and 4; high byte ignored
  Store(kDay0, 0);
  EXPECT_EQ(RealAlarmState[0].Alarm, (std::array<std::uint8_t, 5>{0, 1, 0, 0, 0}));
  EXPECT_EQ(RealAlarmState[1].Alarm, (std::array<std::uint8_t, 5>{0, 0, 1, 0, 0}));
  EXPECT_EQ(RealAlarmState[28].Alarm, (std::array<std::uint8_t, 5>{0, 0, 0, 0, 1}));
  EXPECT_EQ(RealAlarmState[29].Alarm, (std::array<std::uint8_t, 5>{0, 0, 0, 1, 1}));
}

// The store goes on in memory when the file cannot be written, and the error
// stays in view until a store succeeds.
TEST_F(WorkFileTest, WriteFailureKeepsSampleInRingAndErrorVisible) {
  Family30(1);
  std::filesystem::create_directory(RealTimeFilePath());  // nothing can be written there
  Store(kDay0 + 5, 50);
  EXPECT_TRUE(RealFileError);
  EXPECT_EQ(ui.states.last(), core::UiText(19751));
  EXPECT_EQ(RealRing[5].Values[0], 50);
  EXPECT_EQ(RealSampleSlot, 6);
  std::filesystem::remove(RealTimeFilePath());
  Store(kDay0 + 6, 60);
  EXPECT_FALSE(RealFileError);
  EXPECT_EQ(FileTime(7), kDay0 + 6);
}

// Which changes keep the samples and which discard them.
TEST_F(WorkFileTest, KeepOrDiscardTable) {
  struct Case {
    const char* name;
    std::function<void()> change;
    bool keep;
  } cases[] = {
      {"nothing", [] {}, true},
      {"serial", [] { RealIdentity.Serial = "SER00002"; }, false},
      {"input type", [] { RealChSet[7].InputType = 2; }, false},
      {"decimals", [] { RealChSet[29].Decimals = 2; }, false},
      {"common flag", [] { RealChSet[0].CommonDecFlag = 1; }, false},
      {"scale kind", [] { RealChSet[3].ScaleKind = 1; }, false},
      {"common decimals", [] { RealCommonDecimals = 3; }, false},
      {"cycle", [] { RealCycleSec = 2; }, false},
      {"tag", [] { RealChSet[0].Tag1 = "NEW     "; }, true},
      {"colour", [] { RealChSet[0].ColorNo = 9; }, true},
      {"unit", [] { RealChSet[0].UnitNo = 9; }, true},
      {"scale end", [] { RealChSet[0].ScaleHigh = 5; }, true},
      {"log parameter", [] { RealChSet[0].LogParam1 = 5; }, true},
      {"reg25", [] { RealChSet[0].Reg25 = 5; }, true},
      {"group", [] { RealGroups[1].Members[0] = 4; }, true},
      {"model", [] { RealIdentity.Model = FixText("KZT3001", 16); }, true},
      {"version", [] { RealIdentity.Version = "R16.00  "; }, true},
  };
  for (const Case& c : cases) {
    Family30(1);
    RealStoredSerial = RealIdentity.Serial;
    RealChSetStored = RealChSet;
    RealCommonDecStored = RealCommonDecimals;
    RealStoredCycleSec = RealCycleSec;
    c.change();
    EXPECT_EQ(FuncRealSetSame(), c.keep) << c.name;
  }
}

// The set-up step keeps and reloads, expiring what is older than the ring,
// or deletes the samples.
TEST_F(WorkFileTest, SetUpKeepsReloadsAndExpiresOrDeletes) {
  Family30(1);
  RealStoredSerial = RealIdentity.Serial;
  RealChSetStored = RealChSet;
  RealCommonDecStored = RealCommonDecimals;
  RealStoredCycleSec = 1;
  Store(kDay0 + 100, 10);                // will be older than one ring at the new set-up
  Store(kDay0 + 86400 + 50, 20);         // slot 51, kept
  Store(kDay0 + 86400 + 200, 30);        // slot 201 (slots 52..200 filled empty)
  for (auto& e : RealRing) e = RealSampleRec{0, std::vector<std::int32_t>(30, 0), 0, 0};
  RealSampleTime = kDay0 + 86400 + 150;  // t0: the sample of slot 101 is older than t0 - 86400
  subRealKeepOrDiscard();
  EXPECT_EQ(RealRing[100].Valid, 0);
  EXPECT_EQ(FileTime(101), 0);  // written back empty
  EXPECT_EQ(RealRing[50].Valid, 1);
  EXPECT_EQ(RealRing[50].Values[0], 20);
  EXPECT_EQ(RealRing[200].Valid, 1);  // after t0, stays

  // A sample stored at another cycle sits in the wrong slot: dropped.
  RealCycleSec = RealStoredCycleSec = 10;
  RealSampleTime = kDay0 + 86400 + 300;
  subRealKeepOrDiscard();
  EXPECT_EQ(RealRing[50].Valid, 0);

  // Another serial: the file goes and the ring is emptied.
  Store(kDay0 + 86400 + 310, 40);
  RealIdentity.Serial = "OTHER   ";
  subRealKeepOrDiscard();
  EXPECT_FALSE(std::filesystem::exists(RealTimeFilePath()));
  for (const auto& e : RealRing) ASSERT_EQ(e.Valid, 0);
  EXPECT_EQ(RealStoredSerial, "OTHER   ");
  EXPECT_EQ(RealStoredCycleSec, 10);

  // A missing file at a load is an empty file, not an error.
  RealSampleTime = kDay0 + 86400 + 320;
  subRealKeepOrDiscard();
  EXPECT_FALSE(RealFileError);
}

// The window's restore: settings and samples back from the work files, the
// newest sample's slot, samples of another cycle dropped.
TEST_F(WorkFileTest, RestoreFromWorkFiles) {
  Family30(10);
  RealCommonDecimals = 2;
  RealUnitTexts[0] = FixText(platform::ToCp932(QStringLiteral("ｋＷ")), 7);
  ASSERT_TRUE(FuncRealSetFileSave());
  EXPECT_EQ(std::filesystem::file_size(RealSetFilePath()), 2264u);
  Store(kDay0 + 70, 7);
  Store(kDay0 + 80, 8);
  const std::int32_t slot = RealSampleSlot;
  // A record that fits no slot at a 10-second cycle.
  {
    platform::BinFile f(RealTimeFilePath(), platform::BinFile::ReadWrite);
    std::string rec(126, '\0');
    const std::int32_t t = kDay0 + 1000005;
    std::memcpy(rec.data(), &t, 4);
    rec[124] = 1;
    ASSERT_TRUE(f.WriteAt(30 * 126, rec.data(), rec.size()));
  }
  ResetRealState();
  RealCycleSec = 10;
  ASSERT_TRUE(FuncRealSetFileRead());
  EXPECT_EQ(RealChCount, 30);
  EXPECT_EQ(RealGroupCount, 4);
  EXPECT_EQ(RealIdentity.Serial, "SER00001");
  EXPECT_EQ(RealChSet[4].Tag1, "T5      ");
  EXPECT_EQ(RealGroups[0].Members[2], 3);
  EXPECT_EQ(RealCommonDecimals, 2);
  EXPECT_EQ(platform::FromCp932(RealUnitTexts[0]), QStringLiteral("ｋＷ   "));
  subRealTimeFileRestore();
  EXPECT_EQ(RealSampleSlot, slot);
  EXPECT_EQ(RealRing[slot - 1].Values[0], 8);
  EXPECT_EQ(RealRing[30].Valid, 0);

  // Neither family, or a short file: false, and what was read stays.
  zvtest::WriteFileBytes(RealSetFilePath(), std::string(2264, ' '));
  EXPECT_FALSE(FuncRealSetFileRead());
  EXPECT_EQ(RealChCount, 0);
  zvtest::WriteFileBytes(RealSetFilePath(), FixText("LBQ7200", 16) + "S7      R15     " + std::string(100, '\0'));
  EXPECT_FALSE(FuncRealSetFileRead());
  EXPECT_EQ(RealChCount, 72);
  std::filesystem::remove(RealSetFilePath());
  EXPECT_FALSE(FuncRealSetFileRead());
}

TEST_F(WorkFileTest, ChannelTableWidensEqualSpanAndTakesCommonDecimals) {
  Family30(1);
  struct Case {
    int kind, lo, hi, wantLo, wantHi;
  } cases[] = {{0, -32768, -32768, -32768, -32767}, {0, 5, 5, 4, 5}, {1, -9, -9, -9, -8}, {1, 2, 2, 1, 2}, {0, 0, 100, 0, 100}};
  for (int i = 0; i < 5; ++i) {
    RealChSet[i].ScaleKind = cases[i].kind;
    RealChSet[i].ScaleLow = cases[i].lo;
    RealChSet[i].ScaleHigh = cases[i].hi;
  }
  RealChSet[6].CommonDecFlag = 1;
  RealChSet[6].Decimals = 4;
  RealChSet[7].Tag1 = platform::ToCp932(QStringLiteral("温度計測ABC"));  // 11 bytes
  RealCommonDecimals = 2;
  subRealChTableBuild();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(RealChTable[i].ScaleLow, cases[i].wantLo) << i;
    EXPECT_EQ(RealChTable[i].ScaleHigh, cases[i].wantHi) << i;
    EXPECT_EQ(RealChSet[i].ScaleLow, cases[i].lo) << i;
  }
  EXPECT_EQ(RealChTable[6].Decimals, 2);
  EXPECT_EQ(platform::FromCp932(RealChTable[7].Tag1), QStringLiteral("温度計測"));
  EXPECT_EQ(RealChSet[7].Tag1.size(), 11u);
}

// The export: layout of header, channels, groups, the records from the oldest
// slot on with times counted back from the newest sample, and a file the
// viewer's loader opens with the values stored.
TEST_F(WorkFileTest, ExportWritesMeasurementFileThatLoads) {
  Family30(10);
  RealChSet[1].ScaleKind = 1;
  RealChSet[1].LogExp1 = -3;
  RealChSet[1].LogExp2 = 2;
  RealChSet[2].CommonDecFlag = 1;
  RealChSet[3].ColorNo = 300;  // no byte holds it
  RealChSet[4].UnitNo = 999;   // no unit has this number
  RealCommonDecimals = 2;
  subRealChTableBuild();
  Store(kDay0 + 40, 500);   // slot 5
  Store(kDay0 + 60, 600);   // slot 7; slot 6 missed
  RealWinEnd = 12345;       // the trend's edge is not used while a sample exists
  zvtest::WriteFileBytes(platform::AppFile("AR00000.FDT"), "stale events");
  zvtest::WriteFileBytes(platform::AppFile("FR00000.FDT"), "stale flags");
  const std::string b = GetRealExportBytes();
  ASSERT_EQ(b.size(), 5531494u);
  EXPECT_EQ(b.substr(0, 34), FixText("SR00000.FDT", 32) + "\r\n");
  EXPECT_EQ(b.substr(34, 34), FixText("KZT3000", 32) + "\r\n");
  EXPECT_EQ(b.substr(68, 34), "SNo.SER00001        Ver.R15.00  \r\n");
  EXPECT_EQ(b[102], 0);
  EXPECT_EQ(b[103], 30);
  EXPECT_EQ(b[104], 4);  // 10 s
  EXPECT_EQ(b[107], 4);
  const char* ch2 = b.data() + 108 + 56;
  EXPECT_EQ(static_cast<unsigned char>(ch2[36]), 0xFD);  // exponent -3
  EXPECT_EQ(ch2[37], 2);
  const char* ch3 = b.data() + 108 + 2 * 56;
  EXPECT_EQ(std::string(ch3 + 19, 7), std::string(7, ' '));
  EXPECT_EQ(ch3[38], 2);
  EXPECT_EQ(b[108 + 3 * 56 + 17], 0);
  EXPECT_EQ(std::string(b.data() + 108 + 4 * 56 + 19, 7), std::string(7, ' '));
  EXPECT_EQ(std::string(b.data() + 108 + 56 + 19, 7), platform::ToCp932(core::UnitTable[2]).substr(0, 7));
  EXPECT_EQ(b.substr(1892, 2), "\xFF\xFF");
  // Record 86400 is slot 7 at the newest sample's time, record 86398 slot 5.
  auto recTime = [&](int k) {
    std::int32_t t;
    std::memcpy(&t, b.data() + 1894 + static_cast<std::size_t>(k - 1) * 64, 4);
    return t;
  };
  auto recValue = [&](int k, int ch) {
    std::int16_t v;
    std::memcpy(&v, b.data() + 1894 + static_cast<std::size_t>(k - 1) * 64 + 4 + 2 * ch, 2);
    return v;
  };
  EXPECT_EQ(recTime(86400), kDay0 + 60);
  EXPECT_EQ(recTime(1), kDay0 + 60 - 863990);
  EXPECT_EQ(recValue(86400, 0), 600);
  EXPECT_EQ(recValue(86399, 0), 0);
  EXPECT_EQ(recValue(86398, 29), 529);

  std::string opened;
  OpenMeasFile = [&](const std::string& p) { opened = p; };
  subRealAnalyzeExport();
  OpenMeasFile = nullptr;
  EXPECT_EQ(opened, RealExportPath());
  EXPECT_FALSE(std::filesystem::exists(platform::AppFile("AR00000.FDT")));
  EXPECT_FALSE(std::filesystem::exists(platform::AppFile("FR00000.FDT")));
  EXPECT_EQ(zvtest::ReadFileBytes(RealExportPath()), b);

  // The viewer's loader takes it as a binary measurement file.
  core::FuncMeasFileOpen(RealExportPath());
  ASSERT_TRUE(core::ReadOk);
  const core::FileRec& f = core::FileRecArr[1];
  EXPECT_EQ(f.AnalogCount, 30);
  EXPECT_EQ(f.RecCount, 86400);
  EXPECT_EQ(f.LastTime, kDay0 + 60);
  core::CurFileNo = 1;
  core::subStatRead(kDay0 + 60, kDay0 + 60);
  EXPECT_EQ(core::StatResult(1, 1), 600);
  EXPECT_EQ(core::StatResult(30, 2), 629);
}

// A failed write hands nothing to the loader.
TEST_F(WorkFileTest, ExportThatCannotBeWrittenOpensNothing) {
  Family30(1);
  Store(kDay0, 1);
  std::vector<QString> shown;
  platform::SetMsgBoxHandler([&](const QString& t, int, const QString&) {
    shown.push_back(t);
    return platform::vbOK;
  });
  // A folder of that name that cannot be removed takes the file's place.
  std::filesystem::create_directories(RealExportPath() + "/x");
  bool opened = false;
  OpenMeasFile = [&](const std::string&) { opened = true; };
  subRealAnalyzeExport();
  OpenMeasFile = nullptr;
  platform::SetMsgBoxHandler(nullptr);
  EXPECT_FALSE(opened);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], core::UiText(11107));
}

}  // namespace

namespace {
using namespace realtime;

// A sample is stamped with the cycle boundary the tick falls in, however late
// the tick comes; the boundaries passed meanwhile get no sample.
TEST_F(WorkFileTest, ScheduleStampsTheCurrentBoundary) {
  Family30(5);
  const std::int64_t ten = kDay0 + 36000;  // 10:00:00 of some day
  RealRunning = true;
  RealPhase = 7;
  RealConnState = 0;
  RealNextDue = static_cast<std::int32_t>(ten + 5);
  struct Case {
    std::int64_t now;
    bool starts;
    std::int64_t stamp, nextDue;
  } cases[] = {
      {ten + 4, false, 0, ten + 5},         // not due yet
      {ten + 7, true, ten + 5, ten + 10},   // late within the cycle: the due boundary
      {ten + 27, true, ten + 25, ten + 30}, // 17 s late: the current boundary, three skipped
  };
  for (const Case& c : cases) {
    platform::SetNowForTest(c.now);
    RealConnState = 0;
    RealSampleTime = 0;
    timerRealSchedule_Timer();
    EXPECT_EQ(RealConnState, c.starts ? 1 : 0) << c.now - ten;
    if (c.starts) {
      EXPECT_EQ(RealSampleTime, c.stamp) << c.now - ten;
      EXPECT_EQ(RealRegsLeft, 44);
      EXPECT_EQ(RealNextReg, 30087);
    }
    EXPECT_EQ(RealNextDue, c.nextDue) << c.now - ten;
  }
  platform::SetNowForTest(std::nullopt);
  RealRunning = false;
  RealConnState = 0;
}

}  // namespace
