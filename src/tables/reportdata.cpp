#include "tables/reportdata.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/state.h"
#include "core/workfiles.h"
#include "platform/clock.h"
#include "platform/vbnum.h"

namespace tables {
namespace {

std::int64_t g_chunkPoints = 0;  // 0: by the memory budget

std::int64_t ChunkPoints(int channels) {
  if (g_chunkPoints > 0) return g_chunkPoints;
  constexpr std::int64_t kBudget = 4 << 20;  // bytes of points in memory at once
  return std::max<std::int64_t>(1, kBudget / (std::int64_t{channels} * core::kOplValueBytesPerChannel));
}

bool WorkFilesPresent(int slot, int levels) {
  std::error_code ec;
  for (int k = 1; k <= levels + 1; ++k)
    for (bool com : {false, true})
      if (!std::filesystem::is_regular_file(core::OplFileName(slot, k, com), ec)) return false;
  return true;
}

// The extremes, sum and count of records first..last (0-based, inside the
// file) into row `row`, from the statistics of the work files.
bool StatsInto(int row, std::int64_t first, std::int64_t last) {
  const core::FileRec& f = core::CurFile();
  const int tc = f.TotalChannels;
  const std::int64_t sp = core::SamplePeriod[core::CurFileNo];
  core::subStatRead(static_cast<std::int32_t>(f.FirstTime + first * sp),
                    static_cast<std::int32_t>(f.FirstTime + last * sp));
  if (core::StatResult.UBound1() < static_cast<std::size_t>(tc)) return false;
  for (int c = 1; c <= tc; ++c) {
    ReportCellRec& r = ReportCells(row, c);
    r.MaxValue = core::StatResult(c, 2);
    r.MinValue = core::StatResult(c, 1);
    r.Count = core::StatCount[c];
    r.Sum = core::StatSum[c];
  }
  return true;
}

// One period: its statistics, then the start value and the times of the
// extremes from the level-1 points, read in chunks.
bool FillRow(int row, std::int64_t first, std::int64_t last) {
  if (!StatsInto(row, first, last)) return false;
  const core::FileRec& f = core::CurFile();
  const int tc = f.TotalChannels;
  const std::int64_t sp = core::SamplePeriod[core::CurFileNo];
  std::vector<std::int16_t> pts;
  const std::int64_t chunk = ChunkPoints(tc);
  int open = 2 * tc;  // extremes whose time is still to find
  for (std::int64_t from = first; from <= last && open > 0; from += chunk) {
    const std::int64_t n = std::min(chunk, last - from + 1);
    if (!core::OplReadPoints(1, from, n, pts)) return false;
    for (std::int64_t i = 0; i < n; ++i) {
      const std::int32_t t = static_cast<std::int32_t>(f.FirstTime + (from + i) * sp);
      const std::int16_t* p = pts.data() + i * 2 * tc;
      for (int c = 1; c <= tc; ++c) {
        ReportCellRec& r = ReportCells(row, c);
        const std::int16_t mn = p[2 * c - 2], mx = p[2 * c - 1];
        if (from == first && i == 0)
          r.FirstValue = static_cast<std::int16_t>(platform::RoundHalfEven((mn + mx) / 2.0));
        if (r.MinTime == 0 && mn == r.MinValue) r.MinTime = t, --open;
        if (r.MaxTime == 0 && mx == r.MaxValue) r.MaxTime = t, --open;
      }
    }
  }
  return true;
}

// The whole range from its rows: every record lies in exactly one row, so the
// first point of the range is the first point of its first row with records,
// and the first point holding an extreme of the range lies in the first row
// whose own extreme equals it.
bool FillWholeRow(int P, std::int64_t first, std::int64_t last) {
  if (!StatsInto(P, first, last)) return false;
  const int tc = core::CurFile().TotalChannels;
  for (int c = 1; c <= tc; ++c) {
    ReportCellRec& w = ReportCells(P, c);
    bool firstSet = false;
    for (int p = 0; p < P; ++p) {
      const ReportCellRec& r = ReportCells(p, c);
      if (r.MaxTime == 0 && r.MinTime == 0) continue;  // no record
      if (!firstSet) w.FirstValue = r.FirstValue, firstSet = true;
      if (w.MaxTime == 0 && r.MaxValue == w.MaxValue) w.MaxTime = r.MaxTime;
      if (w.MinTime == 0 && r.MinValue == w.MinValue) w.MinTime = r.MinTime;
    }
  }
  return true;
}

}  // namespace

int ReportPeriods(int kind, std::int64_t rangeStart) {
  if (kind == kDaily) return 24;
  if (kind == kAnnual) return 12;
  const platform::DateParts d = platform::PartsFromSeconds(rangeStart);
  return platform::DaysInMonth(d.year, d.month);
}

std::int64_t ReportRangeStart(int kind, std::int64_t base) {
  const platform::DateParts d = platform::PartsFromSeconds(base);
  if (kind == kDaily) return platform::SecondsFromParts(d.year, d.month, d.day, 0, 0, 0);
  if (kind == kMonthly) return platform::SecondsFromParts(d.year, d.month, 1, 0, 0, 0);
  return platform::SecondsFromParts(d.year, 1, 1, 0, 0, 0);
}

std::int64_t ReportPeriodStart(int kind, std::int64_t rangeStart, int p) {
  if (kind == kDaily) return rangeStart + std::int64_t{3600} * p;
  const platform::DateParts d = platform::PartsFromSeconds(rangeStart);
  if (kind == kMonthly) return rangeStart + std::int64_t{86400} * p;
  const int month = d.month + p;  // p = 12: January of the next year
  return platform::SecondsFromParts(d.year + (month - 1) / 12, (month - 1) % 12 + 1, 1, 0, 0, 0);
}

std::int32_t ReportBaseTime() {
  const core::DisplayRec& d = core::CurDisplay();
  return d.Cursor1Set ? d.Cursor1Time : core::CurFile().FirstTime;
}

bool FuncMakeReportData(int kind) {
  ReportCells.Erase();
  const int slot = core::CurFileNo;
  const core::FileRec& f = core::CurFile();
  const std::int64_t sp = core::SamplePeriod[slot];
  const int tc = f.TotalChannels;
  if (sp <= 0 || tc < 1 || f.RecCount < 1 || kind < kDaily || kind > kAnnual) return false;
  if (!WorkFilesPresent(slot, f.DecimLevels)) return false;

  const std::int64_t start = ReportRangeStart(kind, ReportBaseTime());
  const int P = ReportPeriods(kind, start);
  ReportCells.Redim(static_cast<std::size_t>(P), static_cast<std::size_t>(tc));
  // Each record belongs to the period with start <= t < next start; a period
  // without a record stays zero.
  auto firstAt = [&](std::int64_t t) {  // first record at or after t
    const std::int64_t x = t - f.FirstTime;
    return x <= 0 ? std::int64_t{0} : (x + sp - 1) / sp;
  };
  std::int64_t rangeFirst = -1, rangeLast = -1;
  for (int p = 0; p < P; ++p) {
    const std::int64_t a = firstAt(ReportPeriodStart(kind, start, p));
    const std::int64_t b = std::min<std::int64_t>(firstAt(ReportPeriodStart(kind, start, p + 1)), f.RecCount) - 1;
    if (a > b) continue;
    if (!FillRow(p, a, b)) {
      ReportCells.Erase();
      return false;
    }
    if (rangeFirst < 0) rangeFirst = a;
    rangeLast = b;
  }
  if (rangeFirst >= 0 && !FillWholeRow(P, rangeFirst, rangeLast)) {
    ReportCells.Erase();
    return false;
  }
  return true;
}

void SetReportChunkPointsForTest(std::int64_t points) { g_chunkPoints = points; }

}  // namespace tables
