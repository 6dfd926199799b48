// The real-time trend: columns against their definition after every tick,
// scale and time-grid labels, the window's layout, the tabs of the two
// windows in step, and the restore of the work files when the window opens.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QToolButton>
#include <filesystem>
#include <random>

#include "core/state.h"
#include "core/texts.h"
#include "core/uitext.h"
#include "fixture.h"
#include "platform/codepage.h"
#include "platform/controls.h"
#include "platform/mdiframe.h"
#include "platform/surface.h"
#include "realtime/engine.h"
#include "realtime/frmrealinstant.h"
#include "realtime/frmrealtrend.h"
#include "realtime/model.h"
#include "realtime/state.h"
#include "realtime/trenddraw.h"
#include "realtime/workfiles.h"
#include "support/click.h"

namespace {
using namespace realtime;
using rttest::EngineTest;

constexpr std::int32_t kT0 = 1700352000;

class TrendTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RealTrendForm = nullptr;
    pics = std::make_unique<RealTrendPictures>(controls);
    pics->Picture2->Move(120, 360, 9700, 4680);
    pics->Picture3_0->Move(360, 366, 1100, 3570);
    pics->Picture1->Move(1680, 366, 7860 + 30, 3570);  // inner width 7860
    pics->UpDown3_0->Move(1200, 120, 240, 255);
    pics->UpDown1->SetMin(1);
    pics->UpDown1->SetMax(6);
    pics->UpDown1->SetValue(3);
    RealTrendDraw = pics.get();
  }
  void TearDown() override {
    RealTrendDraw = nullptr;
    pics.reset();
    EngineTest::TearDown();
  }
  void Family(int n, int cycle) {
    RealIdentity = {FixText(n == 72 ? "LBQ7200" : "KZT3000", 16), "SER00001", "R15.00  "};
    RealChCount = static_cast<std::int16_t>(n);
    RealGroupCount = n == 72 ? 8 : 4;
    subRealBufferAlloc();
    subRealRegisterMap();
    for (int k = 0; k < n; ++k) {
      RealChSet[k].ColorNo = k % 14 + 1;
      RealChSet[k].InputType = 1;
      RealChSet[k].Decimals = 1;
      RealChSet[k].ScaleHigh = 1000;
      RealChSet[k].Tag1 = FixText("T" + std::to_string(k + 1), 8);
      RealChSet[k].Tag2 = FixText("", 8);
    }
    RealGroups[0].Members = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    subRealChTableBuild();
    subRealGroupSizeSet();
    RealSelGroup = 8;
    RealCycleSec = static_cast<std::int16_t>(cycle);
  }
  void Put(std::int64_t t, int v) {
    RealSampleTime = static_cast<std::int32_t>(t);
    for (int j = 0; j < RealChCount; ++j) rttest::PutWord(RealSampleOffsets[1] + j, v + 7 * j);
    if (RealChCount == 30) subRealFileSave30();
    else subRealFileSave72();
  }
  platform::MemoryControls controls{platform::MemoryControls::Kind::Recording};
  std::unique_ptr<RealTrendPictures> pics;
};

std::int32_t WrapSlot(std::int64_t s) {
  while (s <= 0) s += kRingSlots;
  while (s > kRingSlots) s -= kRingSlots;
  return static_cast<std::int32_t>(s);
}

// What a column must hold by its definition: the samples of its slots up to
// the newest, and the one before its first slot.
void ExpectColumnsByDefinition(int ticks) {
  const RealColumns g = GetRealColumns(RealTrendDraw->Picture1->ScaleWidth());
  const int z = static_cast<int>(g.z);
  const std::int32_t S = RealSampleSlot, E = RealColEndSlot;
  const std::int64_t lastStart = E == S ? static_cast<std::int64_t>(E) - z + 1 : static_cast<std::int64_t>(E) + 1;
  for (int ch : {0, RealChCount - 1}) {
    for (std::int32_t c = std::max(RealColFirst, 1); c <= g.cols; ++c) {
      const std::int64_t first = lastStart - static_cast<std::int64_t>(g.cols - c) * z;
      std::int32_t mx = RealRing[WrapSlot(first - 1) - 1].Values[ch], mn = mx;
      for (std::int64_t s = first; s < first + z; ++s) {
        // Slots after the newest are not in the column yet.
        if (c == g.cols && E != S && s > E + ((S - E + kRingSlots) % kRingSlots)) break;
        const std::int32_t v = RealRing[WrapSlot(s) - 1].Values[ch];
        mx = std::max(mx, v);
        mn = std::min(mn, v);
      }
      ASSERT_EQ(RealColMax[static_cast<std::size_t>(ch) * RealColCount + c], mx)
          << "tick " << ticks << " column " << c << " of " << g.cols;
      ASSERT_EQ(RealColMin[static_cast<std::size_t>(ch) * RealColCount + c], mn)
          << "tick " << ticks << " column " << c;
    }
  }
}

// At every time scale that folds samples, over random gaps (some longer than
// the plot), the update after each tick holds what a column must hold.
TEST_F(TrendTest, IncrementalColumnsMatchDefinitionOverRandomGaps) {
  for (int zoom : {4, 5, 6}) {
    Family(30, 1);
    RealZoomIdx = static_cast<std::int16_t>(zoom);
    pics->Picture1->Move(1680, 366, 1530, 3570);  // 100 columns
    std::mt19937 rng(zoom * 7919);
    std::int64_t t = kT0 + 86400 - 5000;  // the ring's end is crossed on the way
    RealSampleSlot = 0;
    RealDrawnSlot = 0;
    int v = 0, partial = 0;
    for (int tick = 0; tick < 400; ++tick) {
      const int r = static_cast<int>(rng() % 100);
      const int samples = r < 70 ? 1 : r < 90 ? static_cast<int>(rng() % 5) + 1 : 0;
      const int gap = r >= 97 ? static_cast<int>(rng() % 9000) : r >= 90 ? static_cast<int>(rng() % 300) : 0;
      t += gap;
      for (int i = 0; i < samples; ++i) Put(++t, (v += static_cast<int>(rng() % 41) - 20));
      if (RealSampleSlot == RealDrawnSlot) continue;
      subRealColumnBuild(RealDrawnSlot == 0);
      ExpectColumnsByDefinition(tick);
      if (HasFatalFailure()) return;
      EXPECT_EQ(RealDrawnSlot, RealSampleSlot);
      EXPECT_EQ(RealWinEnd, RealRing[RealSampleSlot - 1].SampleTime);
      if (RealColEndSlot != RealSampleSlot) ++partial;  // only an update leaves a column filling
    }
    EXPECT_GT(partial, 20) << zoom;
  }
}

// A plot wider than the ring at 60 samples a column: the newest 86400
// samples are drawn, the columns before them are left empty.
TEST_F(TrendTest, PlotWiderThanRingDrawsNewestPartOnly) {
  Family(30, 1);
  RealZoomIdx = 6;
  pics->Picture1->Move(0, 0, 1920 * 15 + 30, 3000);  // 1920 columns on a wide screen
  Put(kT0 + 100, 500);
  subRealColumnBuild(true);
  const RealColumns g = GetRealColumns(pics->Picture1->ScaleWidth());
  EXPECT_EQ(g.cols, 1920);
  EXPECT_EQ(RealColFirst, 1921 - 1440);
  EXPECT_EQ(g.X(g.cols), 1920 * 15);  // beyond 16 bits of twips
  subRealDrawLines();
  auto& rec = static_cast<platform::RecordingSurface&>(pics->Picture1->g());
  double minX = 1e9;
  for (const auto& c : rec.calls)
    for (const QPointF& p : c.points) minX = std::min(minX, p.x());
  EXPECT_EQ(minX, RealColFirst * 15.0);
}

// The column state a tick changes, so that a second picture can draw the
// same tick from the same state.
struct ColumnState {
  std::vector<std::int32_t> mx = RealColMax, mn = RealColMin;
  std::int32_t count = RealColCount, first = RealColFirst, shift = RealColShift, drawn = RealDrawnSlot,
               end = RealColEndSlot, winStart = RealWinStart, winEnd = RealWinEnd;
  void Restore() const {
    RealColMax = mx;
    RealColMin = mn;
    RealColCount = count;
    RealColFirst = first;
    RealColShift = shift;
    RealDrawnSlot = drawn;
    RealColEndSlot = end;
    RealWinStart = winStart;
    RealWinEnd = winEnd;
  }
};

// The plot's kept pixels against a full redraw of the same tick, over random
// gaps, changes of time scale, scale channel and group, and resizes (some
// without the window's reset, as a size change alone).
TEST_F(TrendTest, KeptPlotPixelsMatchFullRedraw) {
  Family(30, 1);
  RealGroups[0].Members = {3, 1, 30, 7};
  platform::MemoryControls raster{platform::MemoryControls::Kind::Raster};
  RealTrendPictures kept(raster), drawn(raster);
  drawn.KeepPlotPixels = false;
  auto place = [&](double w, double h) {
    for (RealTrendPictures* p : {&kept, &drawn}) {
      p->Picture2->Move(0, 0, w + 3000, h + 1200);
      p->Picture3_0->Move(360, 366, 1100, h);
      p->Picture1->Move(1680, 366, w + 30, h + 30);
      p->UpDown3_0->SetMax(30);
      p->UpDown1->SetMin(1);
      p->UpDown1->SetMax(6);
    }
  };
  place(6000, 1200);
  std::mt19937 rng(4711);
  std::int64_t t = kT0 + 86400 - 3000;  // the ring's end is crossed on the way
  RealSampleSlot = 0;
  RealDrawnSlot = 0;
  int v = 500, compared = 0, partial = 0;
  std::array<bool, 7> zoomsSeen{};
  for (int tick = 0; tick < 900; ++tick) {
    const int r = static_cast<int>(rng() % 1000);
    if (r < 12) {
      RealZoomIdx = static_cast<std::int16_t>(RealZoomIdx % 6 + 1);
      RealDrawnSlot = 0;
    } else if (r < 20) {
      const double widths[] = {5100, 6000, 6007, 7860}, heights[] = {1200, 1515, 900};
      place(widths[rng() % 4], heights[rng() % 3]);
      if (rng() % 2) RealDrawnSlot = 0;
    } else if (r < 26) {
      const auto ch = static_cast<std::int16_t>(rng() % 4 + 1);
      kept.UpDown3_0->SetValue(ch);
      drawn.UpDown3_0->SetValue(ch);
      RealDrawnSlot = 0;
    } else if (r < 30) {
      RealSelGroup = RealSelGroup == 8 ? 0 : 8;
      RealDrawnSlot = 0;
    }
    const int q = static_cast<int>(rng() % 100);
    const int samples = q < 75 ? 1 : q < 92 ? static_cast<int>(rng() % 4) + 2 : 0;
    t += q >= 97 ? static_cast<int>(rng() % 5000) : q >= 92 ? static_cast<int>(rng() % 200) : 0;
    for (int i = 0; i < samples; ++i) {
      v = std::clamp(v + static_cast<int>(rng() % 161) - 80, -150, 1150);
      Put(++t, v);
    }
    if (RealSampleSlot == RealDrawnSlot) continue;
    const ColumnState before;
    RealTrendDraw = &kept;
    kept.UpDown1->SetValue(RealZoomIdx);
    subRealTrendDraw();
    const ColumnState after;
    before.Restore();
    RealTrendDraw = &drawn;
    drawn.UpDown1->SetValue(RealZoomIdx);
    subRealTrendDraw();
    ASSERT_EQ(RealColMax, after.mx);
    const QImage& a = static_cast<platform::RasterSurface&>(kept.Picture1->g()).Image();
    const QImage& b = static_cast<platform::RasterSurface&>(drawn.Picture1->g()).Image();
    ASSERT_EQ(a.size(), b.size()) << "tick " << tick;
    ASSERT_TRUE(a == b) << "tick " << tick << " time scale " << RealZoomIdx << " width " << a.width();
    ++compared;
    if (kept.PlotColumnsPainted() < a.width()) {
      ++partial;
      zoomsSeen[RealZoomIdx] = true;
    }
  }
  EXPECT_GT(compared, 600);
  EXPECT_GT(partial, compared / 2);
  for (int z = 1; z <= 6; ++z) EXPECT_TRUE(zoomsSeen[z]) << z;
  RealTrendDraw = pics.get();
}

TEST_F(TrendTest, ColumnGeometryOfTimeScales) {
  Family(30, 1);
  struct Case {
    int zoom;
    int cols, w, x1;
  } cases[] = {{1, 52, 52, 150}, {2, 262, 262, 30}, {3, 524, 524, 15}, {4, 524, 1049, 15}, {6, 524, 31499, 15}};
  for (const Case& c : cases) {
    RealZoomIdx = static_cast<std::int16_t>(c.zoom);
    const RealColumns g = GetRealColumns(7860);
    EXPECT_EQ(g.cols, c.cols) << c.zoom;
    EXPECT_EQ(g.w, c.w) << c.zoom;
    EXPECT_EQ(g.X(1), c.x1) << c.zoom;
  }
  RealZoomIdx = 3;
  EXPECT_EQ(GetRealColumns(7860).X(524), 7860);
}

std::vector<QString> TextsOf(platform::Picture& p) {
  return static_cast<platform::RecordingSurface&>(p.g()).Texts();
}

// The scale of a linear channel: ticks at every minor step, long ticks and
// labels at the label steps, the end labels with the decimals.
TEST_F(TrendTest, LinearScaleTicksAndLabels) {
  Family(30, 1);
  RealChSet[0].ScaleLow = -7;
  RealChSet[0].ScaleHigh = 30;
  RealChSet[0].Decimals = 1;
  RealChSet[0].UnitNo = 1;
  subRealChTableBuild();
  pics->Picture3_0->Move(360, 366, 1100, 3570);
  pics->SetWindowHeight(5500);
  subRealDrawScales();
  auto& rec = static_cast<platform::RecordingSurface&>(pics->Picture3_0->g());
  int longTicks = 0, shortTicks = 0;
  for (const auto& c : rec.Of(platform::DrawCall::Line)) {
    if (c.points[0].x() != 985 || c.points[0].y() != c.points[1].y()) continue;
    if (c.points[1].x() == 780) ++longTicks;
    if (c.points[1].x() == 835) ++shortTicks;
  }
  EXPECT_EQ(longTicks, 2 + 4);   // the ends, and 0, 10, 20, 30
  EXPECT_EQ(shortTicks, 19 - 4);  // -6 .. 30 by 2, less the long ones
  const std::vector<QString> t = TextsOf(*pics->Picture3_0);
  EXPECT_EQ(t.front(), QStringLiteral("-0.7"));
  EXPECT_NE(std::find(t.begin(), t.end(), QStringLiteral("1")), t.end());
  EXPECT_NE(std::find(t.begin(), t.end(), QStringLiteral("3")), t.end());
  EXPECT_NE(std::find(t.begin(), t.end(), QStringLiteral("CH:1")), t.end());
  EXPECT_NE(std::find(t.begin(), t.end(), QStringLiteral("[") + core::UnitTable[1].trimmed() + QStringLiteral("]")), t.end());
}

TEST_F(TrendTest, LogarithmicScaleDecadesAndSubTicks) {
  Family(30, 1);
  RealChSet[0].ScaleKind = 1;
  RealChSet[0].ScaleLow = -2;
  RealChSet[0].ScaleHigh = 3;
  RealChSet[0].Decimals = 0;
  subRealChTableBuild();
  subRealDrawScales();
  auto& rec = static_cast<platform::RecordingSurface&>(pics->Picture3_0->g());
  int subTicks = 0;
  for (const auto& c : rec.Of(platform::DrawCall::Lines))
    for (std::size_t i = 0; i + 1 < c.points.size(); i += 2)
      if (c.points[i + 1].x() == 885) ++subTicks;
  EXPECT_EQ(subTicks, 5 * 8);  // places of 2 to 9 in each of five decades
  const std::vector<QString> t = TextsOf(*pics->Picture3_0);
  EXPECT_GE(std::count(t.begin(), t.end(), QStringLiteral("10")), 2);
  EXPECT_NE(std::find(t.begin(), t.end(), QStringLiteral("-2")), t.end());
  EXPECT_NE(std::find(t.begin(), t.end(), QStringLiteral("3")), t.end());
  // The value grid gets one line more per decade, at the place of 5.
  subRealDrawValueGrid();
  auto& grid = static_cast<platform::RecordingSurface&>(pics->Picture1->g());
  std::size_t lines = 0;
  for (const auto& c : grid.Of(platform::DrawCall::Lines)) lines += c.points.size() / 2;
  EXPECT_EQ(lines, 2 + 5 + 5);  // bottom and top, five steps, five places of 5 (the top step is the top)
}

// The time grid: plot 7860 twips wide at time scale 3 and a 1-second cycle:
// three label places, a step of 180 s, lines 2700 twips apart.
TEST_F(TrendTest, TimeGridStepAndLabels) {
  Family(30, 1);
  RealZoomIdx = 3;
  for (int i = 0; i < 600; ++i) Put(kT0 + 1000 + i, i);
  subRealColumnBuild(true);
  EXPECT_EQ(RealWinEnd - RealWinStart, 524);
  subRealDrawTimeLabels();
  auto& rec = static_cast<platform::RecordingSurface&>(pics->Picture1->g());
  std::vector<double> xs;
  for (const auto& c : rec.Of(platform::DrawCall::Lines))
    for (std::size_t i = 0; i < c.points.size(); i += 2) xs.push_back(c.points[i].x());
  ASSERT_GE(xs.size(), 2u);
  EXPECT_EQ(xs[1] - xs[0], 2700);
  for (double x : xs) EXPECT_EQ(std::fmod(RealWinStart + x / 15, 180.0), 0.0);
  const auto labels = TextsOf(*pics->Picture2);
  EXPECT_EQ(labels.front(), core::DateTextOfSeconds(RealWinStart));
  EXPECT_EQ(labels[1], core::DateTextOfSeconds(RealWinEnd));

  // Too narrow for a grid: only the two end labels.
  pics->Picture1->Move(1680, 366, 5000, 3570);
  pics->Picture1->Cls();
  pics->Picture2->Cls();
  static_cast<platform::RecordingSurface&>(pics->Picture2->g()).ClearCalls();
  rec.ClearCalls();
  subRealColumnBuild(true);
  subRealDrawTimeLabels();
  EXPECT_TRUE(rec.Of(platform::DrawCall::Lines).empty() || rec.Of(platform::DrawCall::Lines)[0].points.empty());
  EXPECT_EQ(TextsOf(*pics->Picture2).size(), 2u);
}

// Curves: a reversed scale is drawn upside down; a value beyond the scale
// goes to the edge; a channel of input type 0 or without a pen is not drawn.
TEST_F(TrendTest, CurveHeightsAndLeftOutChannels) {
  Family(30, 1);
  RealChSet[0].ScaleLow = 100;
  RealChSet[0].ScaleHigh = 0;
  RealChSet[1].InputType = 0;
  RealChSet[2].ColorNo = 99;
  subRealChTableBuild();
  RealGroups[0].Members = {1, 2, 3, 4};
  RealSelGroup = 0;
  RealZoomIdx = 3;
  pics->Picture1->Move(0, 0, 150 + 30, 2430);  // inner 150 x 2400: margin 100, plot 2200
  RealSampleSlot = 0;
  Put(kT0, 0);
  for (int j = 0; j < 30; ++j) rttest::PutWord(RealSampleOffsets[1] + j, j == 3 ? 30000 : 100);
  RealSampleTime = kT0 + 1;
  subRealFileSave30();
  subRealColumnBuild(true);
  subRealDrawLines();
  auto& rec = static_cast<platform::RecordingSurface&>(pics->Picture1->g());
  const auto calls = rec.Of(platform::DrawCall::Lines);
  ASSERT_EQ(calls.size(), 2u);  // channels 1 and 4
  // The last join starts at the newest sample. Channel 1 (100 .. 0 reversed):
  // raw 100 at the bottom margin.
  EXPECT_EQ(calls[0].points[calls[0].points.size() - 2].y(), 2300);
  // Channel 4: 30000 on a 0..1000 scale is drawn at the top edge.
  EXPECT_EQ(calls[1].points[calls[1].points.size() - 2].y(), 0);
  EXPECT_EQ(calls[0].color, platform::ColorFromText(GetPenColor(1)));
}

// The window's layout at its opening size, at the smallest size, and the
// width snapping at the two finest time scales.
TEST_F(TrendTest, WindowLayoutFigures) {
  RealTrendDraw = nullptr;
  auto* w = new frmRealTrend;
  w->Form_Load();
  EXPECT_EQ(w->Width(), 10000);
  EXPECT_EQ(w->Height(), 5500);
  EXPECT_EQ(w->TabStrip1->Width(), 9880);
  EXPECT_EQ(w->TabStrip1->Height(), 5100);
  EXPECT_EQ(w->Picture2->Width(), 9700);
  EXPECT_EQ(w->Picture2->Height(), 4680);
  EXPECT_EQ(w->Picture1->Left(), 1680);
  EXPECT_EQ(w->Picture1->Width(), 7860);
  EXPECT_EQ(w->Picture1->Height(), 3570);
  EXPECT_EQ(w->Picture3_0->Height(), 3570);
  EXPECT_EQ(w->UpDown1->Left(), 9300);
  EXPECT_EQ(w->StartBox.top, 4176);
  EXPECT_EQ(w->StartBox.left, 5710);
  EXPECT_EQ(w->StopBox.left, 6535);
  EXPECT_EQ(w->InstBox.left, 7390);
  EXPECT_EQ(w->AnalyzeBox.left, 8685);
  EXPECT_EQ(w->LampBox.top, 4376);
  EXPECT_EQ(w->StatusMessBox.top, 4186);
  EXPECT_EQ(w->StateBox.top, 4386);

  w->SetOuterSize(5000, 3000);
  EXPECT_EQ(w->Width(), 6400);
  EXPECT_EQ(w->Height(), 4100);
  EXPECT_EQ(w->Picture2->Width(), 6100);
  EXPECT_EQ(w->Picture2->Height(), 3280);
  EXPECT_EQ(w->Picture1->Width(), 4260);
  EXPECT_EQ(w->Picture1->Height(), 2170);
  EXPECT_EQ(w->StartBox.top, 2776);

  struct Case {
    int zoom;
    double width;
  } cases[] = {{1, 10000}, {2, 10030}, {3, 10050}, {6, 10050}};
  for (const Case& c : cases) {
    w->UpDown1->SetValue(static_cast<std::int16_t>(c.zoom));
    w->SetOuterSize(10050, 5500);
    EXPECT_EQ(w->Width(), c.width) << c.zoom;
  }
  // A change of scale alone does not snap the width.
  w->UpDown1->SetValue(1);
  EXPECT_EQ(w->Width(), 10050);
  EXPECT_EQ(RealDrawnSlot, 0);
  delete w;
  EXPECT_FALSE(core::RealTrendOpen);
}

// The window restores the last run from the work files: tabs of the
// non-empty groups, the scale-channel maximum, the newest sample's slot.
TEST_F(TrendTest, OpeningRestoresWorkFilesAndTabs) {
  Family(30, 10);
  RealGroups[0].Name = FixText(platform::ToCp932(QStringLiteral("ボイラ系統一二三四五")), 16);
  RealGroups[0].Members = {3, 4};
  RealGroups[1].Members = {};
  RealGroups[2].Name = FixText("G3", 16);
  RealGroups[2].Members = {5};
  RealGroups[3].Members = {};
  ASSERT_TRUE(FuncRealSetFileSave());
  Put(kT0 + 20, 1);
  Put(kT0 + 30, 2);
  const std::int32_t slot = RealSampleSlot;
  ResetRealState();
  RealCycleSec = 10;
  RealTrendDraw = nullptr;
  auto* w = new frmRealTrend;
  w->Form_Load();
  EXPECT_TRUE(core::RealTrendOpen);
  ASSERT_EQ(w->TabStrip1->Count(), 3);
  EXPECT_EQ(w->TabStrip1->Key(1), QStringLiteral("G1"));
  EXPECT_EQ(w->TabStrip1->Key(2), QStringLiteral("G3"));
  EXPECT_EQ(w->TabStrip1->Key(3), QStringLiteral("G9"));
  EXPECT_EQ(w->TabStrip1->Caption(1), platform::FromCp932(platform::CutBytes(platform::ToCp932(QStringLiteral("ボイラ系統一二三四五")), 16)));
  EXPECT_EQ(w->TabStrip1->Caption(3), core::UiText(10604));
  EXPECT_EQ(RealSelGroup, 0);
  EXPECT_EQ(w->UpDown3_0->Max(), 2);
  EXPECT_EQ(RealSampleSlot, slot);
  EXPECT_EQ(RealDrawnSlot, 0);
  EXPECT_TRUE(w->cmdAnalyze->isEnabled());

  // The display tick draws the restored trend; closing needs no wait.
  timerRealDisp_Timer();
  EXPECT_EQ(RealDrawnSlot, slot);
  EXPECT_FALSE(static_cast<platform::RasterSurface&>(w->Picture1->g()).Image().isNull());
  w->close();
  delete w;
  EXPECT_EQ(RealTrendForm, nullptr);
  RealSampleSlot = slot + 1;
  timerRealDisp_Timer();  // no window: nothing touched
}

TEST_F(TrendTest, FirstOpeningWithoutWorkFiles) {
  RealTrendDraw = nullptr;
  auto* w = new frmRealTrend;
  w->Form_Load();
  EXPECT_EQ(w->TabStrip1->Count(), 9);
  EXPECT_FALSE(w->cmdAnalyze->isEnabled());
  EXPECT_FALSE(w->cmdInst->isEnabled());
  EXPECT_TRUE(w->cmdStart->isEnabled());
  EXPECT_EQ(w->windowTitle(), core::UiText(19728));
  EXPECT_EQ(w->LampColor(), kLampBlue);
  delete w;
}

// Choosing a tab in either window selects the same group in the other.
TEST_F(TrendTest, TabsOfTrendAndInstantWindowsInStep) {
  Family(30, 1);
  RealGroups[0].Members = {1, 2};
  RealGroups[1].Members = {3};
  RealGroups[2].Members = {};
  RealGroups[3].Members = {7, 0, 9};
  subRealGroupSizeSet();
  ASSERT_TRUE(FuncRealSetFileSave());
  Put(kT0 + 5, 123);
  ResetRealState();
  RealCycleSec = 1;
  RealTrendDraw = nullptr;
  auto* trend = new frmRealTrend;
  trend->Form_Load();
  trend->cmdInst_Click();
  frmRealInstant* inst = RealInstantWindow();
  ASSERT_NE(inst, nullptr);
  ASSERT_EQ(inst->TabStrip1->Count(), 4);
  EXPECT_EQ(inst->TabStrip1->SelectedItem(), 1);
  trend->TabStrip1->SetSelectedItem(3);  // G4
  EXPECT_EQ(RealSelGroup, 3);
  EXPECT_EQ(inst->TabStrip1->SelectedItem(), 3);
  inst->TabStrip1->SetSelectedItem(4);  // all channels
  EXPECT_EQ(RealSelGroup, 8);
  EXPECT_EQ(trend->TabStrip1->SelectedItem(), 4);
  EXPECT_EQ(trend->UpDown3_0->Max(), 30);
  EXPECT_EQ(inst->Height(), 5040);

  // The fill: group 4 shows CH7 and CH9 in tiles 0 and 1, the rest empty.
  inst->TabStrip1->SetSelectedItem(3);
  timerRealDisp_Timer();
  EXPECT_EQ(inst->tiles[0].lblCh->text(), QStringLiteral("CH7"));
  EXPECT_EQ(inst->tiles[1].lblCh->text(), QStringLiteral("CH9"));
  EXPECT_EQ(inst->tiles[0].lblVal->text(), QStringLiteral("16.5"));  // 123 + 7 x 6, one decimal
  EXPECT_TRUE(inst->tiles[2].lblCh->text().isEmpty());
  EXPECT_EQ(inst->Height(), 4820);

  delete trend;  // closing the trend window closes the instant window
  EXPECT_FALSE(core::RealInstantOpen);
  QCoreApplication::processEvents();
}

// In the main window's MDI area, closing the trend window takes the instant
// window with its frame: no empty frame stays behind.
TEST_F(TrendTest, ClosingTheTrendLeavesNoEmptyFrame) {
  platform::MdiFrame frame;
  frame.resize(1200, 900);
  frame.show();
  AddChildHook = [&frame](QWidget* w) { frame.AddChild(w); };
  RealTrendDraw = nullptr;
  ShowRealTrend();
  frmRealTrend* trend = RealTrendWindow();
  ASSERT_NE(trend, nullptr);
  ShowRealInstant();
  ASSERT_NE(RealInstantWindow(), nullptr);
  ASSERT_EQ(frame.mdiArea()->subWindowList().size(), 2);
  platform::ChildFrame(trend)->close();  // the frame's close box
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(core::RealTrendOpen);
  EXPECT_FALSE(core::RealInstantOpen);
  EXPECT_TRUE(frame.mdiArea()->subWindowList().isEmpty());
  AddChildHook = nullptr;
}

// The real-time windows open beside the windows that fill the area's top
// left, wholly in view: at the size they open with where the area holds
// them, else as large as the view; also the instant window that grows as it
// loads the view of all 72 channels. The cascade gives them the size they
// open with.
TEST_F(TrendTest, WindowsOpenInViewAndCascadeAtTheirOpeningSize) {
  struct Case {
    QSize area;
    bool allOf72;  // else the view of a group
    bool opening;  // the area holds them at their opening size
  } cases[] = {
      {{1586, 882}, false, true},
      {{1586, 882}, true, true},
      {{640, 360}, false, false},
      {{640, 360}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.area.width() << (c.allOf72 ? " all of 72" : " group"));
    ResetRealState();
    std::filesystem::remove(RealSetFilePath());
    std::filesystem::remove(RealTimeFilePath());
    if (c.allOf72) {
      // A 72-channel recorder without groups: the windows open on all channels.
      Family(72, 1);
      for (RealGroupRec& g : RealGroups) g.Members = {};
      subRealGroupSizeSet();
      ASSERT_TRUE(FuncRealSetFileSave());
      Put(kT0 + 5, 10);
      ResetRealState();
      RealCycleSec = 1;
    }
    const double instHeight = c.allOf72 ? 10440 : 4820;
    platform::MdiFrame frame;
    frame.show();
    frame.resize(frame.size() + c.area - frame.mdiArea()->viewport()->size());
    QCoreApplication::processEvents();
    ASSERT_EQ(frame.mdiArea()->viewport()->size(), c.area);
    QMdiSubWindow* files = frame.AddChild(new QWidget);
    files->setGeometry(0, 0, c.area.width() * 2 / 3, c.area.height() * 2 / 3);
    files->show();
    AddChildHook = [&frame](QWidget* w) { frame.AddChild(w); };
    RealTrendDraw = nullptr;
    ShowRealTrend();
    ShowRealInstant();
    frmRealTrend* trend = RealTrendWindow();
    frmRealInstant* inst = RealInstantWindow();
    ASSERT_NE(trend, nullptr);
    ASSERT_NE(inst, nullptr);
    if (c.opening) {
      EXPECT_EQ(trend->Width(), 10000);
      EXPECT_EQ(trend->Height(), 5500);
      EXPECT_EQ(inst->Height(), instHeight);
    }
    const std::pair<const char*, QWidget*> wins[] = {{"trend", trend}, {"instant", inst}};
    for (const auto& [name, w] : wins) {
      SCOPED_TRACE(name);
      QMdiSubWindow* sub = platform::ChildFrame(w);
      const QRect g = sub->geometry();
      EXPECT_EQ(g & QRect(QPoint(0, 0), c.area), g);
      EXPECT_EQ(g.size(), (w->sizeHint() + platform::FrameDecoration(sub)).boundedTo(c.area));
      EXPECT_EQ(w->size(), g.size() - platform::FrameDecoration(sub));
    }
    frame.Cascade();
    for (const auto& [name, w] : wins) {
      SCOPED_TRACE(name);
      EXPECT_EQ(w->size(), w->sizeHint());
    }
    EXPECT_EQ(trend->Width(), 10000);
    EXPECT_EQ(trend->Height(), 5500);
    EXPECT_EQ(inst->Height(), instHeight);
    platform::ChildFrame(trend)->close();
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AddChildHook = nullptr;
  }
}

// A 72-channel recorder with seven named groups: its tab row does not fit the
// trend at the width it opens with. The scroll buttons stand beside the tabs
// within the row, and the right one brings the all-channels tab into view,
// which then selects all channels.
TEST_F(TrendTest, TabRowThatDoesNotFitScrollsWithinItsRow) {
  ASSERT_TRUE(StartPeer(true, 72));
  static const char* const kNames[7] = {"1号ボイラ", "2号ボイラ", "給水ポンプ", "冷却水系統",
                                         "排ガス処理", "燃料供給系", "蒸気ヘッダ"};
  for (int g = 0; g < 7; ++g) {
    QString members;
    for (int j = 1; j <= 10; ++j) members += QString::number(10 * g + j) + (j < 10 ? "," : "");
    ASSERT_TRUE(sim.Command(QStringLiteral("group %1 %2 %3").arg(g + 1).arg(QString::fromUtf8(kNames[g]), members)));
  }
  ASSERT_TRUE(sim.Command(QStringLiteral("group 8 - -")));
  RealTrendDraw = nullptr;
  auto* w = new frmRealTrend;
  w->Form_Load();
  w->show();
  w->cmdStart_Click();
  ASSERT_TRUE(RunUntil([] { return RealSampleSlot != 0; }));
  ASSERT_EQ(w->TabStrip1->Count(), 8);
  EXPECT_EQ(w->TabStrip1->Key(8), QStringLiteral("G9"));

  auto* tabs = dynamic_cast<QTabBar*>(w->TabStrip1.get());
  ASSERT_NE(tabs, nullptr);
  ASSERT_GT(tabs->sizeHint().width(), tabs->width()) << "the row must not fit";
  EXPECT_EQ(w->TabStrip1->Width(), 9880);
  EXPECT_EQ(w->TabStrip1->Height(), 5100);
  const int row = tabs->tabRect(0).height();
  QToolButton *left = nullptr, *right = nullptr;
  for (QToolButton* b : tabs->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
    (b->arrowType() == Qt::LeftArrow ? left : right) = b;
  ASSERT_TRUE(left && right);
  for (QToolButton* b : {left, right}) {
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(QRect(0, 0, tabs->width(), row).contains(b->geometry()));
    EXPECT_EQ(b->height(), row);
  }

  for (int i = 0; i < 20 && right->isEnabled(); ++i) zvtest::Click(right, right->rect().center());
  const QRect all = tabs->tabRect(7);
  EXPECT_GE(all.left(), 0);
  EXPECT_LE(all.right(), left->x());
  zvtest::Click(tabs, all.center());
  EXPECT_EQ(w->TabStrip1->SelectedItem(), 8);
  EXPECT_EQ(RealSelGroup, 8);
  EXPECT_EQ(w->UpDown3_0->Max(), 72);
  delete w;
}

TEST_F(TrendTest, InstantValueTexts) {
  Family(30, 1);
  RealChSet[0].InputType = 32;
  RealChSet[1].InputType = 5;
  RealChSet[2].Decimals = 2;
  RealChSet[3].Decimals = 0;
  RealChSet[4].CommonDecFlag = 1;
  RealChSet[4].ScaleKind = 1;
  RealCommonDecimals = 3;
  subRealChTableBuild();
  EXPECT_EQ(GetRealValueText(0, -32768), core::UiText(19309));
  EXPECT_EQ(GetRealValueText(1, -32768), core::UiText(19310));
  EXPECT_EQ(GetRealValueText(1, 32767), core::UiText(19311));
  EXPECT_EQ(GetRealValueText(1, -32767), core::UiText(19312));
  EXPECT_EQ(GetRealValueText(2, 1234), QStringLiteral("12.34"));
  EXPECT_EQ(GetRealValueText(3, 1234), QStringLiteral("1234"));
  EXPECT_EQ(GetRealValueText(4, 1234), QStringLiteral("1.234"));
}

}  // namespace
