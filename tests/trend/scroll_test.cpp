// The time scroll bar, snapping to records and cursor jumps, on a window of
// memory controls.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/state.h"
#include "fixture.h"
#include "support/testenv.h"
#include "trend/render.h"
#include "trend/scroll.h"
#include "trend/snap.h"

namespace {

constexpr std::int32_t T0 = 1714550400;

class ScrollTest : public zvtest::StateTest {
 protected:
  // Slot 1: records at the period from T0; the window shows `winRecords`
  // records from record `first` with the points read at level stepExp.
  void Make(std::int32_t records, std::int32_t period, bool horizontal) {
    core::TrendHorizontal = horizontal;
    trendtest::MakeFile({{1, "A", "", 1}}, {}, {{1}}, T0, T0 + (records - 1) * period, period);
    trendtest::BuildGroups(horizontal);
    trendtest::FillDivTable();
    w = trendtest::MakeWindow(horizontal, platform::MemoryControls::Kind::Recording, 6000);
    core::CurDisplay().TrendForm = w.get();
  }
  void View(std::int32_t first, std::int32_t winRecords, std::int32_t stepExp = 0) {
    core::DisplayRec& d = core::CurDisplay();
    const std::int32_t p = core::SamplePeriod[1];
    d.ViewStart = T0 + first * p;
    d.ViewEnd = d.ViewStart + (winRecords - 1) * p;
    d.PlotLevel = stepExp;
  }
  platform::ScrollBar& H() { return *w->HScroll1; }
  platform::ScrollBar& V() { return *w->VScroll1; }

  std::unique_ptr<trend::TrendWindow> w;
};

TEST_F(ScrollTest, SetUpOfBothBars) {
  // 10,000 records at one second, a window of 1,001 records.
  struct Case {
    std::int32_t first;
    int h, v;
  } cases[] = {{4499, 18, 18}, {4399, 18, 19}, {0, 0, 36}, {8998, 36, 0}};
  for (const Case& c : cases) {
    Make(10000, 1, true);
    View(c.first, 1001);
    trend::subScrollSet();
    EXPECT_EQ(H().Max(), 36) << c.first;
    EXPECT_EQ(H().LargeChange(), 2);
    EXPECT_EQ(H().SmallChange(), 1);
    EXPECT_EQ(H().Min(), 0);
    EXPECT_EQ(H().Value(), c.h) << c.first;
    EXPECT_EQ(core::CurDisplay().LastScroll, c.h);
    Make(10000, 1, false);
    View(c.first, 1001);
    trend::subScrollSet_Ver();
    EXPECT_EQ(V().Max(), 36) << c.first;
    EXPECT_EQ(V().Value(), c.v) << c.first;
    EXPECT_EQ(core::CurDisplay().LastScroll, c.v);
  }
}

TEST_F(ScrollTest, SetUpEdges) {
  // A window of all records but one cannot scroll.
  Make(1000, 1, true);
  View(0, 999);
  H().SetMax(10);
  H().SetValue(5);
  trend::subScrollSet();
  EXPECT_EQ(H().Max(), 0);
  EXPECT_EQ(H().Value(), 0);

  // One record after the start with a proportional value of 0: Value 1, and
  // a Max of 1 becomes 2.
  Make(1000, 1, true);
  View(1, 900);  // d = 99, Max = ceil(396 / 900) = 1
  trend::subScrollSet();
  EXPECT_EQ(H().Max(), 2);
  EXPECT_EQ(H().Value(), 1);
  EXPECT_EQ(H().LargeChange(), 1);
  Make(1000, 1, false);
  View(1, 900);
  trend::subScrollSet_Ver();
  EXPECT_EQ(V().Max(), 2);
  EXPECT_EQ(V().Value(), 1);

  // The range is capped at the 16-bit limit.
  Make(2000000, 1, true);
  View(0, 10);
  trend::subScrollSet();
  EXPECT_EQ(H().Max(), 32767);
  EXPECT_EQ(H().LargeChange(), 2);

  // A coarser level shortens the file's count by one point of that level.
  Make(10000, 1, true);
  View(0, 9000, 3);  // nFile = 9,000: the window holds it all
  trend::subScrollSet();
  EXPECT_EQ(H().Max(), 0);
}

TEST_F(ScrollTest, AWindowEndingBeforeItsStartShowsTheWholeFileOnTheBar) {
  // Ends one period and one and a half periods before the start, and far
  // before it; two-second period, both directions.
  for (std::int32_t back : {2, 3, 1000}) {
    for (bool horizontal : {true, false}) {
      Make(10000, 2, horizontal);
      View(4000, 1);
      core::CurDisplay().ViewEnd = core::CurDisplay().ViewStart - back;
      platform::ScrollBar& bar = horizontal ? H() : V();
      bar.SetMax(10);
      bar.SetValue(5);
      horizontal ? trend::subScrollSet() : trend::subScrollSet_Ver();
      EXPECT_EQ(bar.Max(), 0) << back << horizontal;
      EXPECT_EQ(bar.Value(), 0) << back << horizontal;
    }
  }
}

TEST_F(ScrollTest, StepsMoveByWholeRecords) {
  // A window of 595 s (85 intervals) at 7 s: a quarter is 154 s, a half 301 s.
  struct Case {
    int from, to;
    std::int32_t shiftH, shiftV;
  } cases[] = {{10, 11, 154, -154}, {10, 9, -154, 154}, {10, 12, 301, -301}, {10, 8, -301, 301}};
  for (const Case& c : cases) {
    for (bool horizontal : {true, false}) {
      Make(2000, 7, horizontal);
      View(1000, 86);
      platform::ScrollBar& bar = horizontal ? H() : V();
      bar.SetMax(40);
      bar.SetValue(static_cast<std::int16_t>(c.from));
      core::CurDisplay().LastScroll = static_cast<std::int16_t>(c.from);
      const std::int32_t start = core::CurDisplay().ViewStart;
      bar.SetValue(static_cast<std::int16_t>(c.to));
      horizontal ? trend::subScrollMove() : trend::subScrollMove_Ver();
      EXPECT_EQ(core::CurDisplay().ViewStart - start, horizontal ? c.shiftH : c.shiftV) << c.to;
      EXPECT_EQ(core::CurDisplay().ViewEnd - core::CurDisplay().ViewStart, 595);
    }
  }
}

TEST_F(ScrollTest, EndsAndThumbDrags) {
  // The arrow at Value 1 reaches Min: the window goes to the file start.
  Make(10000, 1, true);
  View(4000, 1001);
  H().SetMax(36);
  H().SetValue(1);
  core::CurDisplay().LastScroll = 1;
  H().SetValue(0);
  trend::subScrollMove();
  EXPECT_EQ(core::CurDisplay().ViewStart, T0);

  // At Max the window ends on the last record.
  View(4000, 1001);
  core::CurDisplay().LastScroll = 10;
  H().SetValue(36);
  trend::subScrollMove();
  EXPECT_EQ(core::CurDisplay().ViewEnd, core::CurFile().LastTime);

  // The vertical bar runs the other way.
  Make(10000, 1, false);
  View(4000, 1001);
  V().SetMax(36);
  core::CurDisplay().LastScroll = 10;
  V().SetValue(36);
  trend::subScrollMove_Ver();
  EXPECT_EQ(core::CurDisplay().ViewStart, T0);

  // A thumb dragged to Max - 1 of 4: three quarters of the file's span.
  Make(10001, 1, true);
  View(0, 5001);
  H().SetMax(4);
  H().SetValue(0);
  core::CurDisplay().LastScroll = 0;
  H().SetValue(3);
  trend::subScrollMove();
  EXPECT_EQ(core::CurDisplay().ViewStart, T0 + 7500);
  EXPECT_EQ(core::CurDisplay().ViewEnd, T0 + 12500);
}

TEST_F(ScrollTest, NoChangeNoMove) {
  Make(10000, 1, true);
  View(4000, 1001);
  H().SetMax(36);
  H().SetValue(16);
  core::CurDisplay().LastScroll = 16;
  auto& p1 = static_cast<platform::RecordingSurface&>(w->Picture1->g());
  const std::size_t calls = p1.calls.size();
  trend::subScrollMove();
  EXPECT_EQ(core::CurDisplay().ViewStart, T0 + 4000);
  EXPECT_EQ(core::CurDisplay().LastScroll, 16);
  EXPECT_EQ(p1.calls.size(), calls);
}

// ---- Snapping and cursor jumps -------------------------------------------------------------

class SnapTest : public ScrollTest {};

TEST_F(SnapTest, SnapsToTheNearestRecordInsideTheFile) {
  Make(100, 10, true);
  struct Case {
    std::int32_t in, out;
  } ten[] = {{T0 + 25, T0 + 20}, {T0 + 26, T0 + 30}, {T0 + 30, T0 + 30}, {T0 - 100, T0}, {T0 + 5000, T0 + 990}};
  for (const Case& c : ten) {
    std::int32_t t = c.in;
    EXPECT_EQ(trend::GetSnapTime(t), c.out) << c.in - T0;
    EXPECT_EQ(t, c.out);
  }
  Make(100, 3, true);
  for (const Case& c : std::vector<Case>{{T0 + 31, T0 + 30}, {T0 + 32, T0 + 33}}) {
    std::int32_t t = c.in;
    EXPECT_EQ(trend::GetSnapTime(t), c.out) << c.in - T0;
  }
}

TEST_F(SnapTest, CursorJumpRecentresAWindowThatMissesIt) {
  // 3,600 s at 7 s: half the window in whole records is 1,799 s.
  struct Case {
    std::int32_t t, start;
  } cases[] = {
      {T0 + 70, T0},                                 // near the start
      {T0 + 7 * 1999 - 700, T0 + 7 * 1999 - 3600},  // near the end
      {T0 + 7 * 1200, T0 + 7 * 1200 - 1799},         // further inside
  };
  for (const Case& c : cases) {
    Make(2000, 7, true);
    core::DisplayRec& d = core::CurDisplay();
    // No window: the redraw would put the window's ends on records.
    d.TrendForm = nullptr;
    d.ViewStart = T0 + 7 * 600;
    d.ViewEnd = d.ViewStart + 3600;
    std::int32_t t = c.t;
    trend::subCursorJump(t, 1, 0);
    EXPECT_EQ(d.Cursor1Time, c.t);
    EXPECT_EQ(d.ViewStart, c.start) << c.t - T0;
    EXPECT_EQ(d.ViewEnd - d.ViewStart, 3600);
  }
}

TEST_F(SnapTest, CursorJumpInsideTheWindowOnlyRedraws) {
  Make(2000, 7, true);
  core::DisplayRec& d = core::CurDisplay();
  d.ViewStart = T0 + 700;
  d.ViewEnd = T0 + 4300;
  d.Cursor1Set = false;
  for (std::int16_t cursor : {2, 0, -1}) {
    std::int32_t t = T0 + 703;  // snaps to T0 + 700, the window's first record
    trend::subCursorJump(t, cursor, 0);
    EXPECT_EQ(t, T0 + 700);
    EXPECT_EQ(d.Cursor2Time, T0 + 700) << cursor;
    EXPECT_EQ(d.ViewStart, T0 + 700);
  }
  EXPECT_FALSE(d.Cursor1Set);
  EXPECT_FALSE(d.Cursor2Set);
}

// What the jump asked of the instant-value window.
std::vector<std::int32_t> g_loads, g_rows;
int g_computes = 0;

TEST_F(SnapTest, CursorJumpSyncsTheFollowers) {
  g_loads.clear();
  g_rows.clear();
  g_computes = 0;
  trend::InstantPageLoadHook = [](std::int32_t first) {
    g_loads.push_back(first);
    return true;
  };
  trend::InstantRowSelectHook = [](std::int32_t row) { g_rows.push_back(row); };
  trend::CurComputeHook = [] { ++g_computes; };
  Make(100000, 1, true);
  core::InstRowBase[1] = 19;
  core::DisplayRec& d = core::CurDisplay();
  d.ViewStart = T0;
  d.ViewEnd = T0 + 999;
  std::int32_t t = T0 + 500;
  trend::subCursorJump(t, 1, 1);  // no instant window open: nothing more
  EXPECT_TRUE(g_rows.empty());
  core::InstantOpen[1] = true;
  trend::subCursorJump(t, 1, 0);  // sync 0 leaves it alone
  EXPECT_TRUE(g_rows.empty());
  core::CurDataOpen[1] = true;
  trend::subCursorJump(t, 1, 1);
  EXPECT_EQ(g_loads, std::vector<std::int32_t>{20});
  EXPECT_EQ(g_rows, std::vector<std::int32_t>{505});
  EXPECT_EQ(g_computes, 1);
  trend::InstantPageLoadHook = nullptr;
  trend::InstantRowSelectHook = nullptr;
  trend::CurComputeHook = nullptr;
}

TEST_F(SnapTest, InstantPages) {
  g_loads.clear();
  g_rows.clear();
  trend::InstantPageLoadHook = [](std::int32_t first) {
    g_loads.push_back(first);
    return true;
  };
  trend::InstantRowSelectHook = [](std::int32_t row) { g_rows.push_back(row); };
  Make(100000, 1, true);
  core::InstRowBase[1] = 19;
  core::InstantOpen[1] = true;
  struct Case {
    std::int32_t rec, first, last, row;
  } cases[] = {{50000, 49399, 50600, 626}, {300, 20, 1221, 305}, {99999, 98818, 100019, 1206}};
  for (const Case& c : cases) {
    trend::subInstantSync(c.rec);
    EXPECT_EQ(core::InstPageFirst[1], c.first) << c.rec;
    EXPECT_EQ(core::InstPageLast[1], c.last) << c.rec;
    EXPECT_EQ(g_rows.back(), c.row) << c.rec;
  }
  // A record on the page shown is only selected.
  const std::size_t loads = g_loads.size();
  trend::subInstantSync(99990);
  EXPECT_EQ(g_loads.size(), loads);
  EXPECT_EQ(g_rows.back(), 99990 - 98798 + 5);
  // Outside the file: nothing.
  trend::subInstantSync(100000);
  trend::subInstantSync(-1);
  EXPECT_EQ(g_rows.size(), 4u);

  // A file shorter than one page: the page is the whole file and never starts
  // before its first record, whichever record is asked for.
  Make(700, 1, true);
  core::InstRowBase[1] = 19;
  core::InstantOpen[1] = true;
  core::InstPageFirst[1] = 0;
  core::InstPageLast[1] = 0;
  for (std::int32_t rec : {650, 699, 0}) {
    core::InstPageFirst[1] = core::InstPageLast[1] = -5000;  // a page elsewhere
    trend::subInstantSync(rec);
    EXPECT_EQ(core::InstPageFirst[1], 20) << rec;
    EXPECT_EQ(core::InstPageLast[1], 719) << rec;
    EXPECT_EQ(g_rows.back(), rec + 5) << rec;
  }
  trend::InstantPageLoadHook = nullptr;
  trend::InstantRowSelectHook = nullptr;
}

// A page that cannot be read leaves the page on show: its bounds, and no row
// of the page that failed is selected.
TEST_F(SnapTest, AnUnreadPageKeepsThePageShown) {
  g_rows.clear();
  trend::InstantPageLoadHook = [](std::int32_t) { return false; };
  trend::InstantRowSelectHook = [](std::int32_t row) { g_rows.push_back(row); };
  Make(100000, 1, true);
  core::InstRowBase[1] = 19;
  core::InstantOpen[1] = true;
  core::InstPageFirst[1] = 20;
  core::InstPageLast[1] = 1221;
  trend::subInstantSync(50000);
  EXPECT_EQ(core::InstPageFirst[1], 20);
  EXPECT_EQ(core::InstPageLast[1], 1221);
  EXPECT_TRUE(g_rows.empty());
  trend::InstantPageLoadHook = nullptr;
  trend::InstantRowSelectHook = nullptr;
}

}  // namespace
