// Report data from the work files of a loaded file, against the records
// computed the plain way.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/measload.h"
#include "core/recfixture.h"
#include "core/state.h"
#include "core/workfiles.h"
#include "platform/clock.h"
#include "tables/reportdata.h"

namespace {

using tables::ReportCellRec;
using tables::ReportCells;
using zvtest::Encoding;

constexpr std::int16_t kFault = -32768;

bool Valid(int v) { return v != -32768 && v != 32767 && v != -32767; }

// Channel 1 a min/max pair, channel 2 one value, then a digital input with
// two states: value fields 0..4 of a record.
int Field(std::int64_t i, int k) {
  switch (k) {
    case 0: return i % 997 == 500 ? kFault : static_cast<int>((i * 7) % 301) - 100;
    case 1: return i % 997 == 500 ? kFault : static_cast<int>((i * 7) % 301) - 90;
    case 2: return i % 1013 == 3 ? 32767 : static_cast<int>((i * 13) % 577);
    default: return static_cast<int>((i / 5) % 2);
  }
}
// Values of a 1 s file whose extremes lie late in each hour and repeat, with
// points where the smallest valid value of channel 1 is its maximum (its
// minimum field out of range) before a point whose minimum field holds it.
int LateField(std::int64_t i, int k) {
  const int base = 1000 - static_cast<int>(i % 3600) / 100;  // falls through each hour
  const bool lowMax = i % 3600 == 1500, lowMin = i % 3600 == 2900;
  switch (k) {
    case 0: return lowMax ? 32767 : lowMin ? -2000 : base;
    case 1: return i % 50000 == 49000 ? kFault : lowMax ? -2000 : lowMin ? -1990 : base + 5 + static_cast<int>(i % 7);
    case 2: return static_cast<int>((i / 37) % 20000) - 10000;  // rises through the file
    default: return static_cast<int>((i / 5) % 2);
  }
}

int (*g_field)(std::int64_t, int) = Field;

// The level-1 point of record i for channel c (1..3): minimum and maximum.
std::pair<int, int> Point(std::int64_t i, int c) {
  if (c == 1) return {g_field(i, 0), g_field(i, 1)};
  if (c == 2) return {g_field(i, 2), g_field(i, 2)};
  return {g_field(i, 3), g_field(i, 4)};
}

class ReportDataTest : public zvtest::RecFileTest {
 protected:
  void TearDown() override {
    tables::SetReportChunkPointsForTest(0);
    g_field = Field;
    RecFileTest::TearDown();
  }
  // A file of `count` records from `start` at sampling code `code`, loaded
  // into slot 1.
  void Load(std::int64_t start, int code, std::int64_t count) {
    zvtest::MeasDesc s = zvtest::SimpleDesc(2, 1, 1, 0, start, code);
    ASSERT_TRUE(zvtest::WriteLargeMeasFile(Data("S0001.FDT"), s, Encoding::Binary, count, start,
                                           [](std::int64_t i, int* f) {
                                             for (int k = 0; k < 5; ++k) f[k] = g_field(i, k);
                                           }));
    ASSERT_EQ(core::FuncMeasFileOpen(Data("S0001.FDT")), 0);
    ASSERT_TRUE(core::FileRecArr[1].InUse) << (messages.empty() ? "" : messages[0].toStdString());
    first_ = start;
    period_ = zvtest::PeriodOfCode(code);
    count_ = count;
  }
  // The cell of records a..b computed the plain way.
  ReportCellRec Expected(std::int64_t a, std::int64_t b, int c) const {
    ReportCellRec r;
    if (a > b) return r;
    auto [mn0, mx0] = Point(a, c);
    r.FirstValue = static_cast<std::int16_t>(std::nearbyint((mn0 + mx0) / 2.0));
    int mx = mx0, mn = kFault;
    for (std::int64_t i = a; i <= b; ++i) {
      auto [pmn, pmx] = Point(i, c);
      mx = (mx == kFault || pmx == kFault) ? kFault : std::max(mx, pmx);
      for (int v : {pmn, pmx})
        if (Valid(v) && (mn == kFault || v < mn)) mn = v;
      if (c < 3)
        for (int v : {pmn, pmx})
          if (Valid(v)) r.Sum += v, ++r.Count;
    }
    r.MaxValue = static_cast<std::int16_t>(mx);
    r.MinValue = static_cast<std::int16_t>(mn);
    for (std::int64_t i = a; i <= b; ++i) {
      auto [pmn, pmx] = Point(i, c);
      const auto t = static_cast<std::int32_t>(first_ + i * period_);
      if (r.MaxTime == 0 && pmx == mx) r.MaxTime = t;
      if (r.MinTime == 0 && pmn == mn) r.MinTime = t;
    }
    return r;
  }
  // Records with start <= t < end.
  std::pair<std::int64_t, std::int64_t> Records(std::int64_t start, std::int64_t end) const {
    auto at = [&](std::int64_t t) { return t <= first_ ? 0 : (t - first_ + period_ - 1) / period_; };
    return {at(start), std::min(at(end), count_) - 1};
  }
  void ExpectRow(int row, std::int64_t a, std::int64_t b) {
    for (int c = 1; c <= 3; ++c) {
      const ReportCellRec e = Expected(a, b, c), &g = ReportCells(row, c);
      EXPECT_EQ(g.FirstValue, e.FirstValue) << "row " << row << " ch " << c;
      EXPECT_EQ(g.MaxValue, e.MaxValue) << "row " << row << " ch " << c;
      EXPECT_EQ(g.MinValue, e.MinValue) << "row " << row << " ch " << c;
      EXPECT_EQ(g.MaxTime, e.MaxTime) << "row " << row << " ch " << c;
      EXPECT_EQ(g.MinTime, e.MinTime) << "row " << row << " ch " << c;
      EXPECT_EQ(g.Count, e.Count) << "row " << row << " ch " << c;
      EXPECT_DOUBLE_EQ(g.Sum, e.Sum) << "row " << row << " ch " << c;
    }
  }
  // Every row of a report against the plain computation.
  void ExpectReport(int kind) {
    const std::int64_t rs = tables::ReportRangeStart(kind, tables::ReportBaseTime());
    const int P = tables::ReportPeriods(kind, rs);
    ASSERT_EQ(static_cast<int>(ReportCells.UBound1()), P);
    for (int p = 0; p <= P; ++p) {
      const auto [a, b] = p < P ? Records(tables::ReportPeriodStart(kind, rs, p), tables::ReportPeriodStart(kind, rs, p + 1))
                                : Records(rs, tables::ReportPeriodStart(kind, rs, P));
      ExpectRow(p, a, b);
      if (HasFailure()) return;
    }
  }
  static std::int64_t At(int y, int mo, int d, int h, int mi, int s) {
    return platform::SecondsFromParts(y, mo, d, h, mi, s);
  }

  std::int64_t first_ = 0, period_ = 1, count_ = 0;
};

TEST_F(ReportDataTest, DailyReportOfAFileStartingInTheMorning) {
  Load(At(2024, 3, 15, 10, 20, 0), 7, 2000);  // 60 s, to the next day's evening
  ASSERT_TRUE(tables::FuncMakeReportData(tables::kDaily));
  ExpectReport(tables::kDaily);
  // Before the first record: empty. The hour of the first record starts with it.
  for (int p = 0; p < 10; ++p) EXPECT_EQ(ReportCells(p, 1).MaxTime, 0) << p;
  EXPECT_EQ(ReportCells(10, 2).FirstValue, Field(0, 2));
  // Cursor 1 on the next day: its hours until the file ends.
  core::DisplayRecArr[1].Cursor1Set = true;
  core::DisplayRecArr[1].Cursor1Time = static_cast<std::int32_t>(At(2024, 3, 16, 13, 20, 0));
  ASSERT_TRUE(tables::FuncMakeReportData(tables::kDaily));
  ExpectReport(tables::kDaily);
  EXPECT_NE(ReportCells(19, 1).MaxTime, 0);
  EXPECT_EQ(ReportCells(20, 1).MaxTime, 0);  // after the last record
}

// A record at the exact start of an hour belongs to that hour only, also when
// the records do not fall on the hour.
TEST_F(ReportDataTest, EachRecordBelongsToOnePeriod) {
  Load(At(2024, 3, 15, 10, 0, 5), 4, 1000);  // 10 s from 10:00:05
  ASSERT_TRUE(tables::FuncMakeReportData(tables::kDaily));
  ExpectReport(tables::kDaily);
  const std::int64_t eleven = At(2024, 3, 15, 11, 0, 5);  // record 360
  EXPECT_EQ(ReportCells(11, 2).FirstValue, Field(360, 2));
  EXPECT_GE(ReportCells(11, 2).MaxTime, eleven);
  EXPECT_LT(ReportCells(10, 2).MaxTime, eleven);
}

// A sampling period longer than the report's: hours without a record stay
// empty, the others hold their one record.
TEST_F(ReportDataTest, SamplingLongerThanThePeriod) {
  Load(At(2024, 3, 15, 0, 0, 0), 15, 40);  // every 2 hours
  ASSERT_TRUE(tables::FuncMakeReportData(tables::kDaily));
  ExpectReport(tables::kDaily);
  for (int p = 0; p < 24; ++p) EXPECT_EQ(ReportCells(p, 1).MaxTime != 0, p % 2 == 0) << p;
  EXPECT_EQ(ReportCells(24, 2).Count, 22);  // 12 records of two values, one over range
}

TEST_F(ReportDataTest, MonthsAndYearsAndTheirRows) {
  Load(At(2024, 1, 30, 0, 0, 0), 12, 24 * 3 * 130);  // 20 min, 130 days
  struct Case { int kind; std::int64_t cursor; int P; };
  for (const Case& c : {Case{tables::kMonthly, At(2024, 2, 10, 5, 0, 0), 29}, Case{tables::kMonthly, At(2024, 4, 3, 0, 0, 0), 30},
                        Case{tables::kMonthly, At(2024, 1, 31, 23, 0, 0), 31}, Case{tables::kAnnual, At(2024, 6, 1, 0, 0, 0), 12}}) {
    SCOPED_TRACE(c.P);
    core::DisplayRecArr[1].Cursor1Set = true;
    core::DisplayRecArr[1].Cursor1Time = static_cast<std::int32_t>(c.cursor);
    ASSERT_TRUE(tables::FuncMakeReportData(c.kind));
    EXPECT_EQ(static_cast<int>(ReportCells.UBound1()), c.P);
    ExpectReport(c.kind);
  }
  // Read a few points at a time: the same report.
  tables::SetReportChunkPointsForTest(7);
  ASSERT_TRUE(tables::FuncMakeReportData(tables::kAnnual));
  ExpectReport(tables::kAnnual);
}

// A 1 s file of two days: the times of the extremes are found through the
// coarser levels, also past groups that only seem to hold the minimum.
TEST_F(ReportDataTest, ExtremesLateInLongPeriods) {
  g_field = LateField;
  Load(At(2024, 3, 15, 0, 0, 0), 0, 2 * 86400);
  ASSERT_GE(core::FileRecArr[1].DecimLevels, 2);
  core::DisplayRecArr[1].Cursor1Set = true;
  core::DisplayRecArr[1].Cursor1Time = static_cast<std::int32_t>(At(2024, 3, 16, 7, 0, 0));
  for (std::int64_t chunk : {0, 7}) {
    tables::SetReportChunkPointsForTest(chunk);
    for (int kind : {tables::kMonthly, tables::kDaily}) {
      SCOPED_TRACE(kind * 100 + chunk);
      ASSERT_TRUE(tables::FuncMakeReportData(kind));
      ExpectReport(kind);
    }
  }
  // Daily: the minimum of channel 1 is first held by a maximum field at
  // :25:00 of each hour; its time is where a minimum field holds it, :48:20.
  EXPECT_EQ(ReportCells(3, 1).MinValue, -2000);
  EXPECT_EQ(ReportCells(3, 1).MinTime, At(2024, 3, 16, 3, 48, 20));
}

TEST_F(ReportDataTest, AMissingWorkFileGivesNoReport) {
  Load(At(2024, 3, 15, 0, 0, 0), 0, 70000);  // two levels
  const int top = core::FileRecArr[1].DecimLevels + 1;
  ASSERT_GE(top, 2);
  ASSERT_TRUE(std::filesystem::remove(core::OplFileName(1, top, true)));
  EXPECT_FALSE(tables::FuncMakeReportData(tables::kDaily));
  EXPECT_TRUE(ReportCells.Empty());
}

}  // namespace
