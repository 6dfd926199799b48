/*
 * Unit tests of the trend renderer, run against recording surfaces instead of real drawing. Each
 * test uses Open or MarkTest::Events to build a one-group file, a window of recording controls and
 * its display groups. It then calls one drawing routine and checks the recorded calls: their kind,
 * points, colour, font size, text and sequence number. Open sets the view to 0..9000 seconds on a
 * 9000-twip plot, so one second is one twip and many expected positions can be read straight off
 * the times. The expected coordinates in twips follow from the window layout that MakeWindow
 * builds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/logscale_draw.h"
#include "core/state.h"
#include "core/texts.h"
#include "core/uitext.h"
#include "fixture.h"
#include "platform/codepage.h"
#include "support/testenv.h"
#include "trend/render.h"

using platform::DrawCall;
using platform::RecordingSurface;
using namespace trendtest;

namespace {

// Colour the tests use to pick grid lines and vertical time labels out of the recorded calls.
constexpr platform::Color kGrid = 0x505050;

class TrendTest : public zvtest::StateTest {
 protected:
  // Each test starts with DivTable filled the way start-up fills it.
  void SetUp() override {
    StateTest::SetUp();
    FillDivTable();
  }
  // TrendForm is cleared before the window is destroyed, so the display state never points at a
  // freed window.
  void TearDown() override {
    core::CurDisplay().TrendForm = nullptr;
    win.reset();
    StateTest::TearDown();
  }

  // A file of the given channels in group 1, its window and its groups.
  void Open(bool horizontal, std::vector<Channel> analog, std::vector<Digital> digital = {},
            double plot = 9015) {
    // All channels go into group 1. Digital inputs are listed as diNo + 128, the numbering that
    // the groups use.
    std::vector<int> members;
    for (auto& a : analog) members.push_back(a.chNo);
    for (auto& d : digital) members.push_back(d.diNo + 128);
    MakeFile(analog, digital, {members}, 0, 9000, 1);
    core::TrendHorizontal = horizontal;
    win = MakeWindow(horizontal, platform::MemoryControls::Kind::Recording, plot);
    core::CurDisplay().TrendForm = win.get();
    core::CurDisplay().GroupNo = 1;
    BuildGroups(horizontal);
    SetPanels(*win);
    core::CurDisplay().ViewStart = 0;
    core::CurDisplay().ViewEnd = 9000;
    core::CurDisplay().PlotWidth = 9000;
    // Open can be called again in the same test. It replaces the window, and it drops the calls
    // recorded during set-up so that only the routine under test is seen.
    ClearAll();
  }

  // The cast holds because Open builds windows of the Recording kind.
  static RecordingSurface& Rec(platform::Picture& p) { return static_cast<RecordingSurface&>(p.g()); }
  RecordingSurface& P1() { return Rec(*win->Picture1); }
  RecordingSurface& P2() { return Rec(*win->Picture2); }
  RecordingSurface& P3(int i) { return Rec(*win->Picture3[i]); }
  // Covers the plot (Picture1), the frame (Picture2) and the three scale panels.
  void ClearAll() {
    for (auto* p : {win->Picture1.get(), win->Picture2.get(), win->Picture3[0].get(), win->Picture3[1].get(),
                    win->Picture3[2].get()})
      Rec(*p).ClearCalls();
  }

  std::unique_ptr<trend::TrendWindow> win;
};

// The colour number is no % 14 + 1, which keeps it within 1..14. For example, channel 1 gets
// colour 2.
Channel Ch(int no, int lo, int hi, int decimals = 0) {
  Channel c;
  c.chNo = no;
  c.lo = lo;
  c.hi = hi;
  c.decimals = decimals;
  c.tag = "TAG" + std::to_string(no);
  c.unit = "mV";
  c.colorNo = no % 14 + 1;
  return c;
}

// lo and hi serve both as the raw scale ends and as the exponents 10^lo..10^hi. Positions run from
// 0 to 100.
Channel LogCh(int no, int lo, int hi) {
  Channel c = Ch(no, lo, hi);
  c.log = true;
  c.logParam1 = 0;
  c.logParam2 = 100;
  c.exp1 = lo;
  c.exp2 = hi;
  return c;
}

// Ticks of a horizontal panel: raw value -> tick's left end (780 long, 835
// short, 885 decade sub-tick), from the lines that start on the axis.
std::multimap<double, double> Ticks(const RecordingSurface& s, double y0, double y1, double lo, double hi) {
  std::multimap<double, double> out;
  for (const DrawCall& c : s.Of(DrawCall::Line)) {
    const QPointF a = c.points[0], b = c.points[1];
    if (a.x() != 985 || a.y() != b.y()) continue;
    double v = lo + (y1 - a.y()) / (y1 - y0) * (hi - lo);
    out.emplace(std::round(v * 1000) / 1000, b.x());
  }
  return out;
}

// The values of the ticks that end at the given x, in ascending order.
std::vector<double> ValuesWith(const std::multimap<double, double>& ticks, double end) {
  std::vector<double> v;
  for (auto& [value, x] : ticks)
    if (x == end) v.push_back(value);
  return v;
}

// ---- Pipeline ----------------------------------------------------------------

TEST_F(TrendTest, TrendDrawRunsTheLayersInOrder) {
  // Each layer is identified by the sequence number of its first call. firstSeq returns 0 when a
  // layer drew nothing, which the EXPECT_NE checks catch before the order is compared.
  Open(true, {Ch(1, 0, 100)});
  auto& d = core::CurDisplay();
  FillPlot(3, 3, 9000, [](int, int) { return std::make_pair(40, 60); });
  auto& ev = core::CurEvents();
  ev.Alarms.resize(2);
  ev.AlarmCount = 1;
  ev.Alarms[1].EvTime = 4000;
  ev.Alarms[1].Shown = true;
  ev.Alarms[1].Row = 2;
  d.Cursor1Set = true;
  d.Cursor1Time = 5000;

  trend::TrendDraw(1, 3);

  auto firstSeq = [](const RecordingSurface& s, auto pred) {
    for (const DrawCall& c : s.calls)
      if (pred(c)) return c.seq;
    return std::uint64_t{0};
  };
  std::uint64_t scale = firstSeq(P3(0), [](const DrawCall&) { return true; });
  std::uint64_t timeLabel = firstSeq(P2(), [](const DrawCall& c) { return c.kind == DrawCall::Text; });
  std::uint64_t valueGrid = firstSeq(P1(), [](const DrawCall& c) { return c.kind == DrawCall::Lines && c.color == kGrid; });
  std::uint64_t curve = firstSeq(P1(), [](const DrawCall& c) { return c.kind == DrawCall::Polyline; });
  std::uint64_t mark = firstSeq(P1(), [](const DrawCall& c) { return c.color == 255; });
  std::uint64_t cursor = firstSeq(P1(), [](const DrawCall& c) { return c.color == 0xFFFF00; });
  std::uint64_t number = firstSeq(P2(), [](const DrawCall& c) { return c.text == "No01"; });
  std::vector<std::uint64_t> order = {scale, timeLabel, valueGrid, curve, mark, cursor, number};
  for (auto s : order) EXPECT_NE(s, 0u);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  // Each layer is complete before the next begins: the scale panel is done
  // before anything else is drawn.
  EXPECT_LT(P3(0).calls.back().seq, timeLabel);
}

// With three panels set, a second argument of 3 draws every panel and 1 draws only the panel at
// index 1. Values 4 and -1 draw none.
TEST_F(TrendTest, TrendDrawDrawsScalesOnlyWhenAskedAndOnlyThePanelsAsked) {
  core::ScalesSetting = 3;
  Open(true, {Ch(1, 0, 100), Ch(2, 0, 50), Ch(3, 0, 10)});
  FillPlot(2, 2, 9000, [](int, int) { return std::make_pair(1, 2); });

  trend::TrendDraw(0, 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(P3(i).calls.empty()) << i;
  EXPECT_FALSE(P1().calls.empty());

  ClearAll();
  trend::TrendDraw(1, 4);
  trend::TrendDraw(1, -1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(P3(i).calls.empty()) << i;

  ClearAll();
  trend::TrendDraw(1, 1);
  EXPECT_TRUE(P3(0).calls.empty());
  EXPECT_FALSE(P3(1).calls.empty());
  EXPECT_TRUE(P3(2).calls.empty());

  ClearAll();
  // A group with no scales gets neither panels nor "No" numbers on the frame.
  core::CurDisplay().DispGroups[1].ScaleCount = 0;
  trend::TrendDraw(1, 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(P3(i).calls.empty()) << i;
  for (const QString& t : P2().Texts()) EXPECT_FALSE(t.startsWith("No")) << t.toStdString();
}

// Every panel is cleared first, even the ones that are hidden afterwards. A group of one channel
// leaves only the first panel visible, and the Drawing flag is off afterwards.
TEST_F(TrendTest, RedrawAllClearsThePanelsAndShowsOnlyTheGroupsScales) {
  core::ScalesSetting = 3;
  Open(true, {Ch(1, 0, 100)});
  for (int i = 0; i < 3; ++i) win->Picture3[i]->SetVisible(true);
  trend::TrendRedrawAll();
  for (int i = 0; i < 3; ++i) {
    ASSERT_FALSE(P3(i).calls.empty());
    EXPECT_EQ(P3(i).calls.front().kind, DrawCall::Clear) << i;
  }
  EXPECT_TRUE(win->Picture3[0]->Visible());
  EXPECT_FALSE(win->Picture3[1]->Visible());
  EXPECT_FALSE(win->Picture3[2]->Visible());
  EXPECT_TRUE(win->Picture1->Visible());
  EXPECT_TRUE(win->Picture2->Visible());
  EXPECT_FALSE(core::CurDisplay().Drawing);
}

// Pen 2 is hidden, so the curves come from pens 1 and 3 in that order, and pen 3 is the digital
// input. Group 9 draws all three channels.
TEST_F(TrendTest, BeforeDrawVisitsShownPensInOrderAndGroupNineHasEveryChannel) {
  Open(true, {Ch(1, 0, 100), Ch(2, 0, 100)}, {Digital{1, "DI1", 5, 0, 1}});
  FillPlot(2, 2, 9000, [](int, int) { return std::make_pair(0, 1); });
  core::CurDisplay().DispGroups[1].PenShown[2] = false;
  trend::BeforeDraw();
  auto lines = P1().Of(DrawCall::Polyline);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].color, platform::ColorFromText(core::CurDisplay().DispGroups[1].PenColor[1]));
  EXPECT_EQ(lines[1].color, platform::ColorFromText(core::CurDisplay().DispGroups[1].PenColor[3]));

  ClearAll();
  core::CurDisplay().GroupNo = 9;
  trend::BeforeDraw();
  EXPECT_EQ(P1().Of(DrawCall::Polyline).size(), 3u);

  ClearAll();
  // With every pen of group 9 hidden, no curve is drawn.
  for (auto& s : core::CurDisplay().DispGroups[9].PenShown) s = false;
  trend::TrendDraw(1, 3);
  EXPECT_TRUE(P1().Of(DrawCall::Polyline).empty());
}

// ---- Value scale panels --------------------------------------------------------

TEST(TrendSteps, StepTables) {
  // Each row is a span with its sub-tick step and label step. For example, spans 4 to 7 get sub 1
  // and label 2. A negative span falls through to the largest steps.
  struct Row { int span, sub, lab; };
  for (Row r : {Row{0, 1, 1}, {3, 1, 1}, {4, 1, 2}, {7, 1, 2}, {8, 1, 5}, {19, 1, 5}, {20, 2, 10}, {39, 2, 10},
                {40, 4, 20}, {100, 10, 50}, {200, 20, 100}, {400, 40, 200}, {800, 100, 500}, {2000, 200, 1000},
                {4000, 400, 2000}, {8000, 1000, 5000}, {20000, 2000, 10000}, {39999, 2000, 10000},
                {40000, 4000, 20000}, {-1, 4000, 20000}}) {
    EXPECT_EQ(trend::GetSubStep(r.span), r.sub) << r.span;
    EXPECT_EQ(trend::GetScaleStep(r.span), r.lab) << r.span;
  }
}

TEST_F(TrendTest, LinearScaleTicksAndLabels) {
  Open(true, {Ch(1, 0, 100)});
  // y0 = 516 - 381 + 20 = 155 and y1 = 3405, the bar's ends within the panel.
  const double y0 = 516 - (366 + 15) + 20, y1 = y0 + 3250;
  trend::ScaleDraw(0);
  auto ticks = Ticks(P3(0), y0, y1, 0, 100);
  // Short ticks fall on every sub step except the label steps.
  EXPECT_THAT(ValuesWith(ticks, 835), ::testing::ElementsAre(10, 20, 30, 40, 60, 70, 80, 90));
  // Long ticks: the low end, 50 and 100 from the loop, the high end again.
  EXPECT_THAT(ValuesWith(ticks, 780), ::testing::ElementsAre(0, 50, 100, 100));
  auto texts = P3(0).Of(DrawCall::Text);
  auto label = [&](const QString& t) {
    for (auto& c : texts)
      if (c.text == t) return c;
    ADD_FAILURE() << "no label " << t.toStdString();
    return DrawCall{};
  };
  DrawCall zero = label("0"), fifty = label("50"), hundred = label("100");
  // Labels sit 70 twips above their tick, so 0 is drawn at y1 - 70 and 100 at y0 - 70.
  EXPECT_DOUBLE_EQ(zero.points[0].y(), y1 - 70);
  EXPECT_DOUBLE_EQ(hundred.points[0].y(), y0 - 70);
  EXPECT_DOUBLE_EQ(fifty.points[0].y(), (y0 + y1) / 2 - 70);
  // Labels end at x 760.
  EXPECT_NEAR(fifty.points[0].x() + win->Picture3[0]->TextWidth("50"), 760, 1e-6);
  for (auto& c : texts) EXPECT_EQ(c.color, platform::ColorFromText(core::CurDisplay().DispGroups[1].PenColor[1]));
  // The channel line is drawn at x 0 and y nearbyint(1785 - 800) = 985. The tag is padded to eight
  // characters and drawn 250 lower.
  EXPECT_EQ(label("CH:01").points[0], QPointF(0, std::nearbyint(3570 / 2.0 - 800)));
  EXPECT_EQ(label("TAG1    ").points[0].y(), std::nearbyint(3570 / 2.0 - 800) + 250);
}

// Span 157 gives a sub step of 10 and a label step of 50. The long ticks are therefore the low end
// 23, the multiples 50, 100 and 150, and the high end 180.
TEST_F(TrendTest, ScaleTickStartsAndInvertedScales) {
  const double y0 = 155, y1 = 3405;
  Open(true, {Ch(1, 23, 180)});
  trend::ScaleDraw(0);
  auto t = Ticks(P3(0), y0, y1, 23, 180);
  EXPECT_EQ(t.begin()->first, 23);  // the low end
  EXPECT_THAT(ValuesWith(t, 780), ::testing::ElementsAre(23, 50, 100, 150, 180));
  EXPECT_EQ(ValuesWith(t, 835).front(), 30);

  // On the inverted scale 100..0 the short ticks stay the same. The long ticks read 0 twice, once
  // from the loop and once for the high end.
  Open(true, {Ch(1, 100, 0)});
  trend::ScaleDraw(0);
  t = Ticks(P3(0), y0, y1, 100, 0);
  EXPECT_THAT(ValuesWith(t, 835), ::testing::ElementsAre(10, 20, 30, 40, 60, 70, 80, 90));
  EXPECT_THAT(ValuesWith(t, 780), ::testing::ElementsAre(0, 0, 50, 100));
  // The bottom end reads 100, the top 0.
  auto texts = P3(0).Of(DrawCall::Text);
  auto at = [&](const QString& s) {
    for (auto& c : texts)
      if (c.text == s) return c.points[0].y();
    return -1.0;
  };
  EXPECT_EQ(at("100"), y1 - 70);
  EXPECT_EQ(at("0"), y0 - 70);

  // First labels of negative and inverted scales (span 157 or 43: lab 50 / 20).
  Open(false, {Ch(1, -23, 20)});
  trend::ScaleDraw_Ver(0);
  auto labels = P3(0).Texts();
  EXPECT_TRUE(std::count(labels.begin(), labels.end(), QString("0")) == 1);
  Open(false, {Ch(1, 23, -20)});
  trend::ScaleDraw_Ver(0);
  labels = P3(0).Texts();
  EXPECT_TRUE(std::count(labels.begin(), labels.end(), QString("0")) == 1);
}

TEST_F(TrendTest, FirstLabelOfANegativeScale) {
  // lo -23, span 20: sub 2, lab 10; the first label is -20; inverted from 23,
  // the first is 20.
  Open(false, {Ch(1, -23, -3)});
  trend::ScaleDraw_Ver(0);
  auto texts = P3(0).Texts();
  // The low end is labelled first, then the loop's labels.
  EXPECT_EQ(texts[0], "-23");
  EXPECT_EQ(texts[1], "-20");
  EXPECT_EQ(texts[2], "-10");
  Open(false, {Ch(1, 23, 3)});
  trend::ScaleDraw_Ver(0);
  texts = P3(0).Texts();
  EXPECT_EQ(texts[0], "23");
  EXPECT_EQ(texts[1], "20");
}

TEST_F(TrendTest, LogarithmicScaleHasDecadesSubTicksAndRaisedExponents) {
  // On a vertical panel the bar runs from x 150 to x 3350, and each decade is 640 twips wide.
  Open(false, {LogCh(1, -3, 2)});
  trend::ScaleDraw_Ver(0);
  const double x0 = 150, x1 = 3350;
  auto lines = P3(0).Of(DrawCall::Line);
  int decadeTicks = 0, subTicks = 0;
  for (auto& c : lines) {
    if (c.points[0].x() != c.points[1].x()) continue;
    double e = -3 + (c.points[0].x() - x0) / (x1 - x0) * 5;
    if (c.points[0].y() == 1000 && c.points[1].y() == 750) {
      EXPECT_NEAR(e, std::round(e), 1e-9);
      ++decadeTicks;
    }
    if (c.points[0].y() == 900) ++subTicks;
  }
  // The exponents -2..2 get decade ticks from y 1000 to 750, plus both ends, which makes seven.
  // Each of the five decades adds eight sub-ticks starting at y 900.
  EXPECT_EQ(decadeTicks, 2 + 5);  // both ends and every decade after the low end
  EXPECT_EQ(subTicks, 8 * 5);
  // "10" with the exponent raised in a smaller font: the ends -3 and 2 and the
  // labels of the loop at the multiples of the label step 2.
  std::vector<QString> exponents;
  for (auto& c : P3(0).Of(DrawCall::Text)) {
    if (c.fontSize < 9)
      exponents.push_back(c.text);
    else if (c.text == "10") {
      EXPECT_EQ(c.points[0].y(), 550);
    }
  }
  // Exponents are drawn at 9 / 2 + 2 = 6.5 points, 50 above the "10". The panel's font size must
  // be back at 9 afterwards.
  EXPECT_THAT(exponents, ::testing::ElementsAre("-3", "-2", "0", "2"));
  for (auto& c : P3(0).Of(DrawCall::Text))
    if (c.fontSize < 9) {
      EXPECT_EQ(c.fontSize, 9 / 2.0 + 2);
      EXPECT_EQ(c.points[0].y(), 500);
    }
  EXPECT_EQ(win->Picture3[0]->g().FontSize(), 9);
}

TEST_F(TrendTest, UnitKeepsItsInnerBlanksAndTheLineMovesBelowATopLabel) {
  // The unit line keeps its inner blank and is bracketed, as in "[k ohm]".
  Channel c = Ch(1, 0, 100);
  c.unit = "k ohm";
  Open(true, {c});
  trend::ScaleDraw(0);
  auto texts = P3(0).Of(DrawCall::Text);
  auto unit = std::find_if(texts.begin(), texts.end(), [](auto& t) { return t.text.startsWith("["); });
  ASSERT_NE(unit, texts.end());
  EXPECT_EQ(unit->text, "[k ohm]");
  // The top label's y0 - 70 = 85 lies in -100..200: the unit goes below it.
  EXPECT_EQ(unit->points[0].y(), 155 + 80);

  // With the strip lower, the top label clears the unit line at y 50.
  win->Picture4->SetTop(900);
  P3(0).ClearCalls();
  trend::ScaleDraw(0);
  for (auto& t : P3(0).Of(DrawCall::Text))
    if (t.text.startsWith("[")) {
      EXPECT_EQ(t.points[0].y(), 50);
    }
}

TEST_F(TrendTest, DigitalInputScaleWithEqualNumbersGetsASpanOfOne) {
  // With DI 2 in panel 1, both ends equal 1. The scale must still give the labels 0 and 1 and only
  // finite points.
  Open(true, {Ch(1, 0, 100)}, {Digital{2, "PUMP", 4, 1, 1}});
  auto& d = core::CurDisplay();
  win->UpDown3[0]->SetValue(2);
  d.ScaleCh[0] = "02";
  trend::ScaleDraw(0);
  auto texts = P3(0).Texts();
  EXPECT_THAT(texts, ::testing::Contains(QString("DI:02")));
  EXPECT_THAT(texts, ::testing::Contains(QString("0")));
  EXPECT_THAT(texts, ::testing::Contains(QString("1")));
  for (auto& t : texts) EXPECT_FALSE(t.startsWith("[")) << "no unit line for a digital input";
  for (auto& c : P3(0).calls)
    for (auto& p : c.points) EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));

  trend::WidthLineDraw();
  auto grid = P1().Of(DrawCall::Lines);
  ASSERT_EQ(grid.size(), 1u);
  // One Lines call holds two segments of two points each.
  EXPECT_EQ(grid[0].points.size(), 2u * 2);  // the low end and the line at 1

  FillPlot(2, 2, 9000, [](int, int) { return std::make_pair(0, 1); });
  trend::WaveDraw2(2, 3250, 516, "65280");
  auto curve = P1().Of(DrawCall::Polyline);
  ASSERT_EQ(curve.size(), 1u);
  // 1 is the high end, 0 the low end.
  EXPECT_EQ(curve[0].points[0].y(), std::nearbyint((135 + 135 + 3250) / 2.0));
}

TEST_F(TrendTest, LabelSet) {
  struct Row { int ch; const char* text; };
  // Numbers up to 128 are printed with two digits. Numbers above 128 lose 128, so 135 prints as
  // "07".
  for (Row r : {Row{5, "05"}, {12, "12"}, {128, "128"}, {129, "01"}, {135, "07"}}) {
    trend::subChLabelSet(static_cast<std::int16_t>(r.ch));
    EXPECT_EQ(trend::ChLabelStr, r.text);
  }
}

TEST_F(TrendTest, LogScaleLabelOnAVerticalScaleStaysInsideThePanel) {
  // Exercised on its own surface. "10" is drawn at the given point. The exponent starts half the
  // width of "10" to the right of x 60, 50 higher, and the font size goes back to 9.
  platform::RecordingSurface s;
  core::subLogScaleDraw(s, 60, 550, -3, 1, 1, 0);
  ASSERT_EQ(s.calls.size(), 2u);
  EXPECT_EQ(s.calls[0].text, "10");
  EXPECT_EQ(s.calls[0].points[0], QPointF(0, 550));
  EXPECT_EQ(s.calls[1].text, "-3");
  EXPECT_DOUBLE_EQ(s.calls[1].points[0].x(), 60 + s.TextWidth("10") / 2);
  EXPECT_EQ(s.calls[1].points[0].y(), 500);
  EXPECT_EQ(s.FontSize(), 9);
}

// ---- Time grid ------------------------------------------------------------------

TEST_F(TrendTest, TimeGridStepsAndLabels) {
  Open(true, {Ch(1, 0, 100)});
  auto& d = core::CurDisplay();
  auto gridXs = [&] {
    std::vector<double> xs;
    for (auto& c : P1().Of(DrawCall::Line))
      if (c.color == kGrid) xs.push_back(c.points[0].x());
    return xs;
  };

  // Too short for divisions: only the start label horizontally.
  d.PlotWidth = 3399;
  trend::LengthLineDraw();
  EXPECT_EQ(P2().Texts().size(), 1u);
  EXPECT_TRUE(gridXs().empty());

  // 5100 twips, one hour: two divisions of 1800 s after the start.
  ClearAll();
  // 1000000 % 1800 = 1000, so the first line falls 800 s after the start, at x = 5100 × 800 / 3600
  // ≈ 1133. The second follows one step later.
  d.PlotWidth = 5100;
  d.ViewStart = 1000000;
  d.ViewEnd = 1003600;
  trend::LengthLineDraw();
  EXPECT_THAT(gridXs(), ::testing::ElementsAre(std::nearbyint(5100 * 800 / 3600.0), std::nearbyint(5100 * 2600 / 3600.0)));
  auto texts = P2().Of(DrawCall::Text);
  ASSERT_EQ(texts.size(), 2u);  // start and end; the grid labels would cover them
  EXPECT_EQ(texts[0].text, core::DateTextOfSeconds(1000000));
  EXPECT_EQ(texts[0].points[0], QPointF(win->Picture1->Left(), 366 + 3570 + 10));
  // The end label ends at the plot's right edge, to within one twip.
  EXPECT_NEAR(texts[1].points[0].x() + P2().TextWidth(texts[1].text), win->Picture1->Left() + win->Picture1->ScaleWidth(), 1);

  // A start on a multiple of the step: the first line one step later.
  ClearAll();
  // 1000800 is 556 × 1800, so no line is drawn on the start itself.
  d.ViewStart = 1000800;
  d.ViewEnd = 1004400;
  trend::LengthLineDraw();
  EXPECT_THAT(gridXs(), ::testing::ElementsAre(std::nearbyint(5100 * 1800 / 3600.0)));

  // The largest step whatever the count, at most n + 1 lines.
  ClearAll();
  d.ViewStart = 0;
  // A very long view still uses only the largest step, which leaves three lines.
  d.ViewEnd = 630720000;
  trend::LengthLineDraw();
  EXPECT_EQ(gridXs().size(), 3u);

  // Longer plot: labels under the lines, none near the start.
  ClearAll();
  d.PlotWidth = 9000;
  // With a 1200 s step, the line at 1200 s lies 100 s after the start, at x 250. It gets no label
  // because it is so close to the start label.
  d.ViewStart = 1100;
  d.ViewEnd = 1100 + 3600;
  trend::LengthLineDraw();
  auto xs = gridXs();
  ASSERT_EQ(xs.size(), 3u);  // 1200, 2400, 3600 at a 1200 s step
  EXPECT_EQ(xs[0], 250);
  texts = P2().Of(DrawCall::Text);
  std::set<QString> labels;
  for (auto& t : texts) labels.insert(t.text);
  EXPECT_EQ(labels.count(core::DateTextOfSeconds(1200)), 0u);
  EXPECT_EQ(labels.count(core::DateTextOfSeconds(2400)), 1u);
}

TEST_F(TrendTest, VerticalTimeGrid) {
  // In the vertical layout time runs upward. The start label sits 200 above the bottom and the end
  // label at y 50, both in kGrid, and ForeColor ends at 0.
  Open(false, {Ch(1, 0, 100)});
  auto& d = core::CurDisplay();
  d.PlotWidth = 3399;
  trend::LengthLineDraw_Ver();
  auto texts = P1().Of(DrawCall::Text);
  ASSERT_EQ(texts.size(), 2u);  // start and end labels whatever n is
  EXPECT_EQ(texts[0].points[0], QPointF(50, win->Picture1->ScaleHeight() - 200));
  EXPECT_EQ(texts[1].points[0], QPointF(50, 50));
  EXPECT_EQ(texts[0].color, kGrid);
  EXPECT_TRUE(P1().Of(DrawCall::Line).empty());
  EXPECT_EQ(P1().ForeColor, 0u);

  ClearAll();
  d.PlotWidth = 5100;
  d.ViewStart = 1000000;
  d.ViewEnd = 1003600;
  trend::LengthLineDraw_Ver();
  std::vector<double> ys;
  for (auto& c : P1().Of(DrawCall::Line)) ys.push_back(c.points[0].y());
  // Lines are measured from the bottom: y = (1 - offset / 3600) × 5100.
  EXPECT_THAT(ys, ::testing::ElementsAre(std::nearbyint((1 - 800 / 3600.0) * 5100),
                                         std::nearbyint((1 - 2600 / 3600.0) * 5100)));
}

// ---- Value grid --------------------------------------------------------------------

std::vector<double> GridPositions(const RecordingSurface& s, bool horizontal) {
  std::vector<double> v;
  for (auto& c : s.Of(DrawCall::Lines))
    for (std::size_t i = 0; i < c.points.size(); i += 2)
      v.push_back(std::round((horizontal ? c.points[i].y() : c.points[i].x()) * 1000) / 1000);
  return v;
}

TEST_F(TrendTest, ValueGridFollowsScalePanelZero) {
  // The grid follows the first channel's scale. Ch 2 (0..7) is present to show that only the first
  // panel's scale counts. The horizontal bar spans y 155..3405 and the vertical one x 150..3350.
  struct Case { bool horizontal; int lo, hi; std::vector<double> values; };
  // Values as raw numbers; the first line is the low end (horizontal) or the
  // high end (vertical).
  for (const Case& k : {Case{true, 0, 100, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
                        Case{false, 0, 100, {100, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
                        Case{true, 5, 95, {5, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
                        Case{false, 5, 95, {95, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
                        Case{true, 100, 0, {0, 90, 80, 70, 60, 50, 40, 30, 20, 10, 0}}}) {
    Open(k.horizontal, {Ch(1, k.lo, k.hi), Ch(2, 0, 7)});
    if (k.horizontal)
      trend::WidthLineDraw();
    else
      trend::WidthLineDraw_Ver();
    double g0 = k.horizontal ? 155 : 150, g1 = k.horizontal ? 3405 : 3350;
    std::vector<double> expect;
    for (double v : k.values) {
      double p = k.horizontal ? g1 - (g1 - g0) * (v - k.lo) / (k.hi - k.lo) : g0 + (g1 - g0) * (v - k.lo) / (k.hi - k.lo);
      expect.push_back(std::round(p * 1000) / 1000);
    }
    // On an inverted horizontal scale the low-end line still lies at the bottom, g1.
    if (k.horizontal && k.lo > k.hi) expect[0] = g1;  // the first line is at g1 either way
    auto got = GridPositions(P1(), k.horizontal);
    EXPECT_EQ(got, expect) << k.lo << ".." << k.hi << (k.horizontal ? " H" : " V");
    for (auto& c : P1().Of(DrawCall::Lines)) EXPECT_EQ(c.color, kGrid);
  }
}

// The first line is the low end. The decades -2..2 follow, and then the five of each decade from
// -3 to 1. For example, 5 × 10^-3 lies at exponent -2.301, so y ≈ 3405 - 3250 × 0.699 / 5 ≈
// 2950.6.
TEST_F(TrendTest, LogarithmicValueGridAddsFiveOfEveryDecade) {
  Open(true, {LogCh(1, -3, 2)});
  trend::WidthLineDraw();
  auto got = GridPositions(P1(), true);
  const double g0 = 155, g1 = 3405;
  auto y = [&](double e) { return std::round((g1 - (g1 - g0) * (e + 3) / 5) * 1000) / 1000; };
  std::vector<double> expect = {g1, y(-2), y(-1), y(0), y(1), y(2)};
  for (int e = -3; e <= 1; ++e) expect.push_back(y(e + std::log10(5.0)));
  EXPECT_EQ(got, expect);
}

// ---- Curves --------------------------------------------------------------------------

TEST_F(TrendTest, CurveColumnsJoinsAndClamping) {
  Open(true, {Ch(1, 0, 100)});
  // b = 516 - 381 = 135, E = 3540 - 30; t1 = 104, t2 = -4.
  FillPlot(4, 4, 9000, [](int c, int) {
    switch (c) {
      case 1: return std::make_pair(40, 60);
      case 2: return std::make_pair(50, 200);   // maximum above t1
      case 3: return std::make_pair(-10, 50);   // minimum below t2
      default: return std::make_pair(-10, 200); // both: the maximum's clamp wins
    }
  });
  trend::WaveDraw2(1, 3250, 516, "255");
  auto strokes = P1().Of(DrawCall::Lines);
  auto joins = P1().Of(DrawCall::Polyline);
  ASSERT_EQ(strokes.size(), 1u);
  ASSERT_EQ(joins.size(), 1u);
  std::vector<QPointF> s = strokes[0].points;
  EXPECT_THAT(s, ::testing::ElementsAre(QPointF(0, 2085), QPointF(0, 1435), QPointF(3000, 1760), QPointF(3000, 0),
                                        QPointF(6000, 3510), QPointF(6000, 1760), QPointF(9000, 3510),
                                        QPointF(9000, 0)));
  EXPECT_THAT(joins[0].points, ::testing::ElementsAre(QPointF(0, 1760), QPointF(3000, 0), QPointF(6000, 3510),
                                                      QPointF(9000, 0)));
  EXPECT_EQ(joins[0].color, 255u);

  // Pen mode 2: only the joins. PlotOffset moves only the first column.
  ClearAll();
  // Pen mode 2 draws only the joining polyline. PlotOffset shifts only the first column's x, here
  // to -45.
  core::CurDisplay().PenMode = 2;
  core::CurDisplay().PlotOffset = 45;
  trend::WaveDraw2(1, 3250, 516, "255");
  EXPECT_TRUE(P1().Of(DrawCall::Lines).empty());
  EXPECT_EQ(P1().Of(DrawCall::Polyline)[0].points[0].x(), -45);
  EXPECT_EQ(P1().Of(DrawCall::Polyline)[0].points[1].x(), 3000);
}

TEST_F(TrendTest, CurveEdgeCounts) {
  Open(true, {Ch(1, 0, 100)});
  // No columns draw nothing at all. A single column gives one zero-length stroke and no polyline,
  // so in pen mode 2 it gives nothing.
  FillPlot(0, 0, 9000, [](int, int) { return std::make_pair(0, 0); });
  trend::WaveDraw2(1, 3250, 516, "255");
  EXPECT_TRUE(P1().calls.empty());

  FillPlot(1, 1, 9000, [](int, int) { return std::make_pair(30, 30); });
  trend::WaveDraw2(1, 3250, 516, "255");
  ASSERT_EQ(P1().calls.size(), 1u);  // one zero-length stroke
  EXPECT_EQ(P1().calls[0].points[0], P1().calls[0].points[1]);
  ClearAll();
  core::CurDisplay().PenMode = 2;
  trend::WaveDraw2(1, 3250, 516, "255");
  EXPECT_TRUE(P1().calls.empty());
}

TEST_F(TrendTest, InvertedAndVerticalCurves) {
  // On the inverted scale 100..0 the value 100 maps to the bottom, 135 + 3250 = 3385.
  Open(true, {Ch(1, 100, 0)});
  FillPlot(2, 2, 9000, [](int c, int) { return c == 1 ? std::make_pair(100, 100) : std::make_pair(0, 0); });
  trend::WaveDraw2(1, 3250, 516, "255");
  auto j = P1().Of(DrawCall::Polyline)[0].points;
  EXPECT_EQ(j[0].y(), 3385);  // the larger value lower
  EXPECT_EQ(j[1].y(), 135);

  Open(false, {Ch(1, 0, 100)});
  // Vertical: x = 150 + 3200 × v / 100, and column c runs from y 9000 at the bottom to 0 at the
  // top.
  FillPlot(3, 3, 9000, [](int c, int) { return std::make_pair(c * 10, c * 10); });
  trend::WaveDraw2_Ver(1, 3200, 516, "255");
  j = P1().Of(DrawCall::Polyline)[0].points;
  // d = 516 - 366; columns from the bottom up.
  EXPECT_THAT(j, ::testing::ElementsAre(QPointF(150 + 320, 9000), QPointF(150 + 640, 4500), QPointF(150 + 960, 0)));

  // Clamps of the vertical variant: 30 on the low side, E on the high side.
  FillPlot(2, 2, 9000, [](int c, int) { return c == 1 ? std::make_pair(-500, -500) : std::make_pair(500, 500); });
  ClearAll();
  trend::WaveDraw2_Ver(1, 3200, 516, "255");
  j = P1().Of(DrawCall::Polyline)[0].points;
  EXPECT_EQ(j[0].x(), 30);
  EXPECT_EQ(j[1].x(), 3570 - 30);
}

TEST_F(TrendTest, LogCurveWithEqualEndsIsWidened) {
  // When exp1 equals exp2 both ends share one raw position, and the curve must still span the
  // band. The low value maps to the bottom, 3385, and the high value to the top, 135.
  for (auto [position, low, high] : {std::tuple{-5, -6, -5}, std::tuple{-10, -10, -9}}) {
    Channel c = LogCh(1, 0, 1);
    c.logParam1 = position;  // both ends map to the low decade's raw value
    c.logParam2 = position + 50;
    c.exp1 = c.exp2 = 0;
    Open(true, {c});
    FillPlot(2, 2, 9000, [&](int col, int) {
      int v = col == 1 ? low : high;
      return std::make_pair(v, v);
    });
    trend::WaveDraw2(1, 3250, 516, "255");
    auto j = P1().Of(DrawCall::Polyline)[0].points;
    EXPECT_EQ(j[0].y(), 135 + 3250) << position;
    EXPECT_EQ(j[1].y(), 135) << position;
  }
}

// ---- Marks --------------------------------------------------------------------------

class MarkTest : public TrendTest {
 protected:
  // Puts one alarm at the view's start (0), one message at its end (9000) and one flag with empty
  // text in the middle (4500), all on Ch 3.
  void Events(bool horizontal) {
    Open(horizontal, {Ch(3, 0, 100)});
    auto& ev = core::CurEvents();
    ev.Alarms.assign(2, core::AlarmRec{});
    ev.AlarmCount = 1;
    ev.Alarms[1] = core::AlarmRec{};
    ev.Alarms[1].EvTime = 0;
    ev.Alarms[1].ChNo = 3;
    ev.Alarms[1].AlarmNo = 2;
    ev.Alarms[1].Action = 1;
    ev.Alarms[1].Occurred = 1;
    ev.Alarms[1].Shown = true;
    ev.Alarms[1].Row = 2;
    ev.Messages.assign(2, core::MessageRec{});
    ev.MessageCount = 1;
    ev.Messages[1].EvTime = 9000;
    ev.Messages[1].MsgText = platform::ToCp932(QStringLiteral("  炉温異常  "));
    ev.Messages[1].Shown = true;
    ev.Messages[1].Row = 5;
    auto& d = core::CurDisplay();
    d.ResizeFlags(1);
    d.FlagCount = 1;
    d.FlagTime[1] = 4500;
    d.FlagText[1] = "";
    d.FlagShown[1] = true;
    d.FlagRow[1] = 10;
  }
};

TEST_F(MarkTest, LabelRowsOfAHorizontalWindow) {
  Events(true);
  auto& a = core::CurEvents().Alarms[1];
  // Rows count from the bottom: row k's label top is 150 + 325 × (10 - k). Row 10 is at 150 and
  // row 1 at 3075. LabelBox[1] records the same top.
  for (int k = 1; k <= 10; ++k) {
    ClearAll();
    a.Row = static_cast<std::int16_t>(k);
    trend::MarkDraw();
    auto texts = P1().Of(DrawCall::Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].points[0], QPointF(50, 150 + 325 * (10 - k))) << k;
    EXPECT_EQ(texts[0].fontSize, 10);
    EXPECT_EQ(texts[0].color, 255u);
    EXPECT_EQ(a.LabelBox[1], 150 + 325 * (10 - k));
  }
  // Labels are drawn at font size 10, and the plot's size is back to 9 afterwards.
  EXPECT_EQ(P1().FontSize(), 9);
  // Lines: alarm at the start edge, message at the far edge, flag between.
  auto lines = P1().Of(DrawCall::Line);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].points[0], QPointF(0, 0));
  EXPECT_EQ(lines[0].points[1], QPointF(0, win->Picture1->ScaleHeight()));
  EXPECT_EQ(lines[1].points[0].x(), 9000);
  EXPECT_EQ(lines[1].color, 0xFF0000u);
  EXPECT_EQ(lines[2].points[0].x(), 4500);
  EXPECT_EQ(lines[2].color, 0xFF00FFu);
  // Marks on the frame, above the plot.
  auto pics = P2().Of(DrawCall::Picture);
  // Mark pictures are placed on the frame relative to Picture1's left and top. Each kind has its
  // own offset and size.
  ASSERT_EQ(pics.size(), 3u);
  const double left = win->Picture1->Left(), top = win->Picture1->Top();
  EXPECT_EQ(pics[0].text, "alarm");
  EXPECT_EQ(pics[0].rect, QRectF(left - 120, top - 300, 300, 300));
  EXPECT_EQ(pics[1].text, "message");
  EXPECT_EQ(pics[1].rect, QRectF(9000 + left - 90, top - 255, 250, 255));
  EXPECT_EQ(pics[2].text, "flag");
  EXPECT_EQ(pics[2].rect, QRectF(4500 + left - 30, top - 250, 200, 200));
  // The message is trimmed; the empty flag gets a box of zero width.
  auto& m = core::CurEvents().Messages[1];
  EXPECT_EQ(platform::FromCp932(m.Label), QStringLiteral("炉温異常"));
  auto& d = core::CurDisplay();
  // The empty flag's box starts 50 right of its line at 4550 and has zero width.
  EXPECT_EQ(d.FlagLabelLeft[1], 4550);
  EXPECT_EQ(d.FlagLabelRight[1], 4550);
  EXPECT_EQ(d.FlagLabelTop[1], 150);
  EXPECT_EQ(m.LabelBox[2], std::lround(9050 + win->Picture1->TextWidth(QStringLiteral("炉温異常"))));
}

TEST_F(MarkTest, EventsOutsideTheWindowAndSwitchedOffKinds) {
  Events(true);
  auto& a = core::CurEvents().Alarms[1];
  // An alarm before ViewStart is not drawn. Its previous LabelBox is replaced by one whose left
  // exceeds its right.
  a.EvTime = -1;
  a.LabelBox = {1, 2, 3, 4};
  core::ShowMessage = false;
  trend::MarkDraw();
  auto lines = P1().Of(DrawCall::Line);
  ASSERT_EQ(lines.size(), 1u);  // the flag only
  EXPECT_EQ(lines[0].color, 0xFF00FFu);
  // A label this drawing left out keeps no box to be picked up by.
  EXPECT_GT(a.LabelBox[0], a.LabelBox[2]);

  ClearAll();
  core::ShowMessage = true;
  core::ShowAlarm = false;
  core::ShowFlag = false;
  trend::MarkDraw();
  lines = P1().Of(DrawCall::Line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].color, 0xFF0000u);

  // A window whose start equals its end puts everything at the start.
  ClearAll();
  core::ShowAlarm = true;
  a.EvTime = 100;
  // When the view start equals its end, every event is placed at x 0.
  core::CurDisplay().ViewStart = core::CurDisplay().ViewEnd = 100;
  trend::MarkDraw();
  EXPECT_EQ(P1().Of(DrawCall::Line)[0].points[0].x(), 0);
}

TEST_F(MarkTest, VerticalLabelsMoveOffTheLine) {
  Events(false);
  auto& a = core::CurEvents().Alarms[1];
  core::ShowMessage = core::ShowFlag = false;
  // The label's x is row × 3200 / 10, here 960. A line at y 200 (time 8800) puts the label 50
  // below it, at 250. A line at y 201 (time 8799) puts it 200 above, at 1.
  for (auto [time, y] : {std::pair{8800, 250}, std::pair{8799, 1}}) {
    ClearAll();
    a.EvTime = time;
    a.Row = 3;
    trend::MarkDraw_Ver();
    auto texts = P1().Of(DrawCall::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].points[0], QPointF(std::nearbyint(3200 / 10.0 * 3), y)) << time;
    auto pics = P2().Of(DrawCall::Picture);
    EXPECT_EQ(pics[0].rect, QRectF(366 - 300, (y == 250 ? 200 : 201) + win->Picture1->Top() - 120, 300, 300));
  }
  // Row 10 to 1 moves the label 9 rows to the left.
  ClearAll();
  a.Row = 1;
  trend::MarkDraw_Ver();
  // Row 1 gives x 3200 / 10 = 320.
  EXPECT_EQ(P1().Of(DrawCall::Text)[0].points[0].x(), 320);
}

TEST_F(MarkTest, AlarmLabelShowsTheActionsOwnText) {
  Events(true);
  auto& a = core::CurEvents().Alarms[1];
  for (int action = 0; action <= 6; ++action) {
    a.Action = static_cast<std::int16_t>(action);
    // The label is "CH<channel>-<alarm number> ", then the action's text (19017 + action), then
    // text 19038 when the alarm has not occurred or 19037 when it has.
    a.Occurred = action == 3 ? 0 : 1;
    EXPECT_EQ(trend::AlarmLabelText(1), "CH3-2 " + core::UiText(19017 + action) + " " +
                                            core::UiText(action == 3 ? 19038 : 19037));
  }
  // The literal texts can be checked only when the UI text table is loaded.
  if (!core::HasUiText(19020)) GTEST_SKIP() << "UI text table not filled";
  a.Action = 3;
  a.Occurred = 1;
  EXPECT_EQ(trend::AlarmLabelText(1), QStringLiteral("CH3-2 DH 警報発生"));
  a.Action = 1;
  EXPECT_EQ(trend::AlarmLabelText(1), QStringLiteral("CH3-2 H 警報発生"));
}

// ---- Cursors ---------------------------------------------------------------------------

TEST_F(TrendTest, CursorLinesNumbersAndTexts) {
  Open(true, {Ch(1, 0, 100)});
  auto& d = core::CurDisplay();
  d.Cursor1Set = d.Cursor2Set = true;
  d.Cursor1Time = 4500;  // exactly half of the even plot width
  d.Cursor2Time = 4501;
  P2().ForeColor = 0x123456;
  trend::CursorLineDraw();
  const double left = win->Picture1->Left();
  auto lines = P1().Of(DrawCall::Line);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].color, 0xFFFF00u);
  EXPECT_EQ(lines[0].points[0], QPointF(4500, 0));
  auto texts = P2().Of(DrawCall::Text);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].text, "1");
  // The cursor number is drawn on the frame 150 above the plot's top at y 366. Cursor 1's text
  // starts 100 left of its line, and cursor 2's text starts 1980 left of its line, 150 lower.
  EXPECT_EQ(texts[0].points[0], QPointF(4500 + left, 366 - 150));
  EXPECT_EQ(texts[1].text, core::UiText(15148) + core::DateTextOfSeconds(4500));
  EXPECT_EQ(texts[1].points[0], QPointF(4500 + left - 100, 4480 - 340));
  EXPECT_EQ(texts[3].points[0], QPointF(4501 + left - 1980, 4480 - 190));
  for (auto& t : texts) EXPECT_EQ(t.color, 0u);
  // Texts are drawn in colour 0, and the frame's ForeColor is restored afterwards.
  EXPECT_EQ(P2().ForeColor, 0x123456u);

  // Outside the window: nothing at all. At the end: 1980 left of it.
  ClearAll();
  // A cursor after ViewEnd draws nothing. A cursor exactly at ViewEnd is still drawn.
  d.Cursor1Time = 9001;
  d.Cursor2Time = 9000;
  trend::CursorLineDraw();
  EXPECT_EQ(P1().Of(DrawCall::Line).size(), 1u);
  texts = P2().Of(DrawCall::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].points[0].x(), 9000 + left - 1980);
}

TEST_F(TrendTest, VerticalCursorTextsInsideThePlot) {
  Open(false, {Ch(1, 0, 100)});
  auto& d = core::CurDisplay();
  d.Cursor1Set = true;
  // The text stays at x 1300. Its y follows the same rule as the vertical marks: the line at 200
  // puts it at 250, and the line at 201 puts it at 1.
  for (auto [time, y] : {std::pair{8800, 250}, std::pair{8799, 1}}) {
    ClearAll();
    d.Cursor1Time = time;
    trend::CursorLineDraw_Ver();
    auto texts = P1().Of(DrawCall::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].points[0], QPointF(3600 - 2300, y));
    auto number = P2().Of(DrawCall::Text);
    EXPECT_EQ(number[0].points[0], QPointF(366 - 150, 9000 - time + win->Picture1->Top() - 50));
  }
  ClearAll();
  // A view with equal ends puts the cursor at the start, which is the bottom, y 9000.
  d.ViewStart = d.ViewEnd = d.Cursor1Time = 50;
  trend::CursorLineDraw_Ver();
  EXPECT_EQ(P1().Of(DrawCall::Line)[0].points[0].y(), 9000);
}

// ---- Wide windows -----------------------------------------------------------------------------

// A window maximised on a 3840 x 2160 screen: the plot, the band and the
// positions along both axes pass 32767 twips.
TEST_F(TrendTest, WideWindowsKeepGridCurvesMarksAndCursorsOnThePlot) {
  // Every length here is past the 16-bit range. The test checks that grid lines run the full
  // length, that lines sit at tenths of the band, that a full-scale stroke covers the band and
  // ends at the far end, and that the cursor lands at kLength.
  constexpr double kLength = 54000;  // along the time axis
  for (bool horizontal : {true, false}) {
    Open(horizontal, {Ch(1, 0, 100)}, {}, kLength);
    platform::Picture& p1 = *win->Picture1;
    platform::Picture& p4 = *win->Picture4;
    if (horizontal) {
      p1.SetHeight(40000);
      p4.Move(p4.Left(), 516, p4.Width(), 36000);
    } else {
      p1.SetWidth(50000);
      p4.Move(516, p4.Top(), 45000, p4.Height());
    }
    const double band = horizontal ? p4.Height() : p4.Width();
    auto& g = core::CurDisplay().DispGroups[1];
    g.PenSpan[1] = static_cast<std::int32_t>(band);
    g.PenBase[1] = static_cast<std::int32_t>(horizontal ? p4.Top() : p4.Left());
    auto& d = core::CurDisplay();
    FillPlot(2, 2, static_cast<std::int32_t>(kLength), [](int, int) { return std::make_pair(0, 100); });
    d.Cursor1Set = true;
    // ViewEnd is the far right when horizontal. ViewStart is the far bottom when vertical, since
    // time runs upward.
    d.Cursor1Time = horizontal ? d.ViewEnd : d.ViewStart;  // the far end of the time axis
    const char* dir = horizontal ? "H" : "V";

    horizontal ? trend::WidthLineDraw() : trend::WidthLineDraw_Ver();
    auto grid = P1().Of(DrawCall::Lines);
    ASSERT_EQ(grid.size(), 1u) << dir;
    const double length = horizontal ? p1.ScaleWidth() : p1.ScaleHeight();
    for (std::size_t i = 0; i < grid[0].points.size(); i += 2) {
      const QPointF a = grid[0].points[i], b = grid[0].points[i + 1];
      EXPECT_EQ(horizontal ? a.x() : a.y(), 0) << dir;
      EXPECT_EQ(horizontal ? b.x() : b.y(), length) << dir;
    }
    // The lines at every tenth of the band (the low end too when horizontal).
    const double g0 = horizontal ? p4.Top() - (p1.Top() + (p1.Height() - p1.ScaleHeight()) / 2) + 20
                                 : p4.Left() - p1.Left();
    std::set<double> expect;
    for (int v = horizontal ? 0 : 10; v <= 100; v += 10)
      expect.insert(horizontal ? g0 + band - band * v / 100 : g0 + band * v / 100);
    auto pos = GridPositions(P1(), horizontal);
    EXPECT_EQ(std::set<double>(pos.begin(), pos.end()), expect) << dir;
    const double g1 = g0 + band;

    // A full-scale band covers the grid's band.
    ClearAll();
    horizontal ? trend::WaveDraw2(1, g.PenSpan[1], g.PenBase[1], "255")
               : trend::WaveDraw2_Ver(1, g.PenSpan[1], g.PenBase[1], "255");
    auto strokes = P1().Of(DrawCall::Lines);
    ASSERT_EQ(strokes.size(), 1u) << dir;
    const QPointF s0 = strokes[0].points[0], s1 = strokes[0].points[1];
    EXPECT_DOUBLE_EQ(std::abs(horizontal ? s0.y() - s1.y() : s0.x() - s1.x()), band) << dir;
    if (!horizontal) EXPECT_DOUBLE_EQ(std::max(s0.x(), s1.x()), g1) << dir;
    EXPECT_EQ(horizontal ? strokes[0].points.back().x() : strokes[0].points.back().y(),
              horizontal ? kLength : 0) << dir;

    ClearAll();
    horizontal ? trend::CursorLineDraw() : trend::CursorLineDraw_Ver();
    auto cursor = P1().Of(DrawCall::Line);
    ASSERT_EQ(cursor.size(), 1u) << dir;
    EXPECT_EQ(horizontal ? cursor[0].points[0].x() : cursor[0].points[0].y(), kLength) << dir;
    d.Cursor1Set = false;
  }
}

// ---- Scale numbers and colours -------------------------------------------------------------

TEST_F(TrendTest, ScaleNumbersBesideTheSpinners) {
  core::ScalesSetting = 3;
  Open(true, {Ch(1, 0, 100), Ch(2, 0, 100), Ch(3, 0, 100)});
  trend::ScaleNoDraw();
  auto texts = P2().Of(DrawCall::Text);
  ASSERT_EQ(texts.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // Each number is drawn 400 left of its spinner and 50 below its top. In the vertical layout it
    // is drawn 50 left and 200 above.
    EXPECT_EQ(texts[i].text, QStringLiteral("No0%1").arg(i + 1));
    EXPECT_EQ(texts[i].points[0], QPointF(win->UpDown3[i]->Left() - 400, win->UpDown3[i]->Top() + 50));
    EXPECT_EQ(texts[i].color, 0u);
  }
  core::TrendHorizontal = false;
  ClearAll();
  trend::ScaleNoDraw();
  EXPECT_EQ(P2().Of(DrawCall::Text)[2].points[0], QPointF(win->UpDown3[2]->Left() - 50, win->UpDown3[2]->Top() - 200));
}

TEST_F(TrendTest, ColourTable) {
  // Index 0 is unused. Colour numbers 1..14 each map to the decimal text listed.
  const char* expect[15] = {nullptr, "255", "16711680", "16711935", "65280", "16776960", "60138", "12632256",
                            "5920053", "3227271", "8013447", "4164424", "11116890", "4286582", "9279142"};
  core::CurFileNo = 4;
  for (int n = 1; n <= 14; ++n) {
    trend::subColorSet(static_cast<std::int16_t>(n));
    EXPECT_EQ(core::PenColorStr[4], expect[n]);
  }
  // Numbers outside 1..14 leave the entry unchanged, so the 6 set just before stays. Only entry
  // CurFileNo is written.
  trend::subColorSet(6);
  trend::subColorSet(0);
  trend::subColorSet(15);
  EXPECT_EQ(core::PenColorStr[4], "60138");
  EXPECT_EQ(core::PenColorStr[1], "");
}

// ---- Lookups -------------------------------------------------------------------------------

TEST_F(TrendTest, GroupSlotsAndTabs) {
  MakeFile({Ch(1, 0, 1), Ch(2, 0, 1), Ch(7, 0, 1)}, {Digital{1, "D", 1, 0, 1}}, {}, 0, 10, 1);
  auto& f = core::CurFile();
  auto& d = core::CurDisplay();
  f.Groups[1].Members[1] = 1;
  f.Groups[1].Members[4] = 2;
  f.Groups[1].Members[7] = 129;
  d.GroupNo = 1;
  // The slot of the n-th member in the current group's member list: members at slots 1, 4 and 7
  // give 1, 4 and 7. A fourth member, 0 or a negative number gives 0.
  EXPECT_EQ(trend::GetGroupSlot(1), 1);
  EXPECT_EQ(trend::GetGroupSlot(2), 4);
  EXPECT_EQ(trend::GetGroupSlot(3), 7);
  EXPECT_EQ(trend::GetGroupSlot(4), 0);
  EXPECT_EQ(trend::GetGroupSlot(0), 0);
  EXPECT_EQ(trend::GetGroupSlot(-1), 0);
  f.Groups[2].Members[2] = 1;
  d.GroupNo = 2;
  EXPECT_EQ(trend::GetGroupSlot(0), 1);
  // Group 9 returns its argument unchanged, even a negative one.
  d.GroupNo = 9;
  EXPECT_EQ(trend::GetGroupSlot(4), 4);
  EXPECT_EQ(trend::GetGroupSlot(-3), -3);

  // With two groups in tab 1 and one in tab 2, groups 1 and 2 map to tab 1 and group 3 to tab 2.
  // Group 10 and group 0 give 0.
  d.DispGroups[1].GrpCount = 2;
  d.DispGroups[3].GrpCount = 1;
  EXPECT_EQ(trend::GetGroupTabIndex(1), 1);
  EXPECT_EQ(trend::GetGroupTabIndex(2), 1);
  EXPECT_EQ(trend::GetGroupTabIndex(3), 2);
  EXPECT_EQ(trend::GetGroupTabIndex(10), 0);
  EXPECT_EQ(trend::GetGroupTabIndex(0), 0);

  // ChPosResult holds the channel's position in the file. Channel 7 is third, and 129 (DI 1)
  // follows the three analog channels.
  trend::ChPosResult = 0;
  trend::subChPosGet(7);
  EXPECT_EQ(trend::ChPosResult, 3);
  trend::subChPosGet(129);
  EXPECT_EQ(trend::ChPosResult, 4);
  // A number that is not found leaves ChPosResult at its previous value.
  trend::subChPosGet(128);  // searches the analog channels, finds nothing
  EXPECT_EQ(trend::ChPosResult, 4);
  f.Channels[3].ChNo = 2;  // two channels numbered 2: the first one
  trend::subChPosGet(2);
  EXPECT_EQ(trend::ChPosResult, 2);
}

TEST(TrendLookups, UnitLengthWithoutPadding) {
  struct Row { std::string unit; int len; };
  // The std::string and QString overloads must agree on each row. An all-blank unit gives 0.
  for (const Row& r : {Row{"mV     ", 2}, Row{"%RH    ", 3}, Row{"ABCDEFGH", 7}, Row{"", 7}, Row{"mV", 7},
                       Row{"k ohm  ", 5}, Row{"M ohm  ", 5}, Row{"m ohm", 5}, Row{"       ", 0}}) {
    EXPECT_EQ(trend::GetUnitLen(r.unit), r.len) << r.unit;
    EXPECT_EQ(trend::GetUnitLen(QString::fromStdString(r.unit)), r.len) << r.unit;
  }
}

}  // namespace
