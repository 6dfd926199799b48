#include "tables/reportdata.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/oplfile.h"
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

// Where the first point holding an extreme of a period lies is found through
// the coarser levels, so a period is never read whole at level 1: a coarser
// point holds a finer one with the period's maximum exactly when its own
// maximum equals it (the maximum folds the same way at every level), and can
// hold one whose minimum is the period's smallest valid value only when its
// own smallest valid value equals it. Only the groups that can hold an
// extreme still looked for are opened, in time order.
class ExtremeTimes {
 public:
  explicit ExtremeTimes(int levels) : top_(levels) {
    const core::FileRec& f = core::CurFile();
    tc_ = f.TotalChannels;
    first_ = f.FirstTime;
    sp_ = core::SamplePeriod[core::CurFileNo];
    chunk_ = ChunkPoints(tc_);
    for (int k = 1; k <= levels + 1; ++k) {
      values_.push_back(std::make_unique<core::opl::Reader>(core::OplFileName(core::CurFileNo, k, false)));
      coms_.push_back(k > 1 ? std::make_unique<core::opl::Reader>(core::OplFileName(core::CurFileNo, k, true))
                            : nullptr);
    }
  }

  // Level-1 points first .. last into row `row`; false when a work file
  // cannot be read.
  bool Find(int row, std::int64_t first, std::int64_t last) {
    row_ = row;
    std::vector<Want> open;
    for (int c = 1; c <= tc_; ++c) open.push_back({c, true}), open.push_back({c, false});
    return Search(0, first, last, open);
  }

 private:
  struct Want {
    int c;
    bool max;
  };

  ReportCellRec& Cell(int c) { return ReportCells(row_, c); }
  bool Found(const Want& w) { return (w.max ? Cell(w.c).MaxTime : Cell(w.c).MinTime) != 0; }
  void Drop(std::vector<Want>& open) {
    open.erase(std::remove_if(open.begin(), open.end(), [this](const Want& w) { return Found(w); }), open.end());
  }

  // Points a .. b of level L (0: level 1), split as the statistics split a
  // range: ragged ends at this level, whole groups of ten at the next.
  bool Search(int L, std::int64_t a, std::int64_t b, std::vector<Want>& open) {
    if (L == top_ || b - a < 100) return Scan(L, a, b, open);
    if (a % 10 != 0) {
      const std::int64_t e = a + 10 - (a % 10) - 1;
      if (!Scan(L, a, e, open)) return false;
      a = e + 1;
    }
    std::int64_t rightFrom = -1;
    if ((b - 9) % 10 != 0) {
      rightFrom = b - ((b - 9) % 10) + 1;
      const std::int64_t rightTo = b;
      b = rightFrom - 1;
      if (!open.empty() && !Search(L + 1, a / 10, (b - 9) / 10, open)) return false;
      return open.empty() || Scan(L, rightFrom, rightTo, open);
    }
    return open.empty() || Search(L + 1, a / 10, (b - 9) / 10, open);
  }

  // Points a .. b of level L in order, opening the groups that can hold an
  // extreme still looked for.
  bool Scan(int L, std::int64_t a, std::int64_t b, std::vector<Want>& open) {
    std::vector<std::int16_t> v;
    std::vector<core::OplComDisk> com;
    std::vector<Want> sub;
    const std::size_t tc = static_cast<std::size_t>(tc_);
    for (std::int64_t from = a; from <= b && !open.empty(); from += chunk_) {
      const std::int64_t n = std::min(chunk_, b - from + 1);
      v.resize(static_cast<std::size_t>(n) * 2 * tc);
      if (!values_[L]->ReadAt(from * core::kOplValueBytesPerChannel * tc_, v.data(), v.size() * 2)) return false;
      if (L > 0) {
        com.resize(static_cast<std::size_t>(n) * tc);
        if (!coms_[L]->ReadAt(from * core::kOplComBytesPerChannel * tc_, com.data(), com.size() * sizeof(core::OplComDisk)))
          return false;
      }
      for (std::int64_t i = 0; i < n && !open.empty(); ++i) {
        const std::int16_t* p = v.data() + static_cast<std::size_t>(i) * 2 * tc;
        if (L == 0) {
          const std::int32_t t = static_cast<std::int32_t>(first_ + (from + i) * sp_);
          bool any = false;
          for (const Want& w : open) {
            ReportCellRec& r = Cell(w.c);
            if (w.max && p[2 * w.c - 1] == r.MaxValue) r.MaxTime = t, any = true;
            if (!w.max && p[2 * w.c - 2] == r.MinValue) r.MinTime = t, any = true;
          }
          if (any) Drop(open);
          continue;
        }
        sub.clear();
        for (const Want& w : open) {
          const ReportCellRec& r = Cell(w.c);
          if (w.max ? p[2 * w.c - 1] == r.MaxValue
                    : core::FromDisk(com[static_cast<std::size_t>(i) * tc + w.c - 1]).ValidMin == r.MinValue)
            sub.push_back(w);
        }
        if (sub.empty()) continue;
        const std::int64_t j = from + i;
        if (!Scan(L - 1, 10 * j, 10 * j + 9, sub)) return false;
        Drop(open);
      }
    }
    return true;
  }

  int row_ = 0, top_ = 0, tc_ = 0;
  std::int64_t first_ = 0, sp_ = 1, chunk_ = 1;
  std::vector<std::unique_ptr<core::opl::Reader>> values_, coms_;
};

// One period: its statistics, then the start value and the times of the
// extremes.
bool FillRow(ExtremeTimes& times, int row, std::int64_t first, std::int64_t last) {
  if (!StatsInto(row, first, last)) return false;
  const core::FileRec& f = core::CurFile();
  const int tc = f.TotalChannels;
  std::vector<std::int16_t> pts;
  if (!core::OplReadPoints(1, first, 1, pts)) return false;
  for (int c = 1; c <= tc; ++c)
    ReportCells(row, c).FirstValue =
        static_cast<std::int16_t>(platform::RoundHalfEven((pts[2 * c - 2] + pts[2 * c - 1]) / 2.0));
  return times.Find(row, first, last);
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
  ExtremeTimes times(f.DecimLevels);
  for (int p = 0; p < P; ++p) {
    const std::int64_t a = firstAt(ReportPeriodStart(kind, start, p));
    const std::int64_t b = std::min<std::int64_t>(firstAt(ReportPeriodStart(kind, start, p + 1)), f.RecCount) - 1;
    if (a > b) continue;
    if (!FillRow(times, p, a, b)) {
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
