// The layout of both window classes on the logical twips values, with windows
// that are not shown (so that only the calls made here lay them out).
#include <memory>

#include "core/state.h"
#include "support/testenv.h"
#include "trend/fixture.h"
#include "trendview/layout.h"
#include "trendview/state.h"
#include "trendview/trendform.h"

namespace tvtest {
namespace {

using trendview::TrendForm;

class LayoutTest : public zvtest::StateTest {
 protected:
  void SetUp() override {
    zvtest::StateTest::SetUp();
    trendview::SetShiftKeyStateForTest([] { return std::int16_t(0); });
  }
  // Slot 1 with groups 1 (two channels) and 2 (three channels), group 3 empty.
  TrendForm& Load(bool horizontal, int scales = 1) {
    core::ScalesSetting = static_cast<std::int16_t>(scales);
    core::TrendHorizontal = horizontal;
    trendtest::MakeFile({{1, "A", "", 1}, {2, "B", "", 2}, {3, "C", "", 3}}, {}, {{1, 2}, {1, 2, 3}},
                        1000, 1999, 1);
    w.reset(trendview::NewTrendForm(1));
    w->SetCaption(QStringLiteral("T"));
    return *w;
  }
  core::DispGroupRec& Group(int g) { return core::DisplayRecArr[1].DispGroups[g]; }

  std::unique_ptr<TrendForm> w;
};

struct Box {
  double l, t, wd, h;
};
Box Of(const platform::Control& c) { return {c.Left(), c.Top(), c.Width(), c.Height()}; }
#define EXPECT_BOX(c, L, T, W, H)  \
  do {                             \
    Box b_ = Of(c);                \
    EXPECT_DOUBLE_EQ(b_.l, L);     \
    EXPECT_DOUBLE_EQ(b_.t, T);     \
    EXPECT_DOUBLE_EQ(b_.wd, W);    \
    EXPECT_DOUBLE_EQ(b_.h, H);     \
  } while (0)

TEST_F(LayoutTest, HorizontalWindowAtItsLoadSize) {
  TrendForm& f = Load(true);
  EXPECT_DOUBLE_EQ(f.Width(), 10000);
  EXPECT_DOUBLE_EQ(f.Height(), 5500);
  // Loaded: the design geometry with the plot after the one panel shown.
  EXPECT_BOX(*f.Picture1, 1530, 366, 7860, 3600);
  trendview::subTrendResize();
  EXPECT_BOX(*f.TabStrip1, 0, 0, 9880, 5100);
  EXPECT_BOX(*f.Picture2, 80, 360, 9700, 4680);
  EXPECT_BOX(*f.Picture1, 1530, 366, 7860, 3570);
  EXPECT_DOUBLE_EQ(f.Picture3[0]->Height(), 3570);
  EXPECT_DOUBLE_EQ(f.UpDown1->Top(), 3936);
  EXPECT_DOUBLE_EQ(f.UpDown2->Top(), 3936);
  EXPECT_DOUBLE_EQ(f.Label1->Top(), 3936 + 240);
  EXPECT_DOUBLE_EQ(f.Label2->Top(), 3936 + 240);
  EXPECT_DOUBLE_EQ(f.Command1->Top(), 3966);
  EXPECT_BOX(*f.HScroll1, 0, 4455, 9700, 200);
  // The band marker keeps its share of the plot and its place in the room left.
  const double span = 3250.0 * 3570 / 3600;
  EXPECT_DOUBLE_EQ(f.Picture4->Height(), span);
  EXPECT_DOUBLE_EQ(f.Picture4->Top(), 366 + 150.0 / 350 * (3570 - span));
  EXPECT_TRUE(f.Picture1->Visible());
  EXPECT_TRUE(f.Picture2->Visible());
  EXPECT_TRUE(f.Picture3[0]->Visible());
  EXPECT_FALSE(f.Picture3[1]->Visible());
}

TEST_F(LayoutTest, HorizontalFloorsAlongTheValueAxis) {
  TrendForm& f = Load(true);
  f.SetOuterHeight(2000);  // H - 820 = 1180, below 1695
  trendview::subTrendResize();
  EXPECT_DOUBLE_EQ(f.TabStrip1->Height(), 2085);
  EXPECT_DOUBLE_EQ(f.Picture2->Height(), 1695);
  EXPECT_DOUBLE_EQ(f.Picture1->Height(), 695);
  EXPECT_DOUBLE_EQ(f.Picture3[0]->Height(), 695);
  EXPECT_DOUBLE_EQ(f.HScroll1->Top(), 1695 - 225);
}

TEST_F(LayoutTest, ThreeScalesAndAGroupOfTwo) {
  TrendForm& f = Load(true, 3);
  EXPECT_EQ(Group(1).ScaleCount, 2);
  EXPECT_TRUE(f.Picture3[0]->Visible() && f.Picture3[1]->Visible());
  EXPECT_TRUE(f.UpDown3[0]->Visible() && f.UpDown3[1]->Visible());
  EXPECT_FALSE(f.Picture3[2]->Visible());
  EXPECT_FALSE(f.UpDown3[2]->Visible());
  EXPECT_DOUBLE_EQ(f.Picture1->Left(), 420 + 2 * 1100 + 10);
  f.SetOuterSize(12000, 6000);
  trendview::subTrendResize();
  EXPECT_DOUBLE_EQ(f.Picture1->Left(), 2630);
  EXPECT_DOUBLE_EQ(f.Picture1->Width(), f.Picture2->Width() - 2940);
  // The hidden panel is sized too.
  EXPECT_FALSE(f.Picture3[2]->Visible());
  EXPECT_DOUBLE_EQ(f.Picture3[2]->Height(), 6000 - 820 - 1110);
}

TEST_F(LayoutTest, AGroupWithoutChannelsShowsNoPanel) {
  TrendForm& f = Load(true);
  const double oneWidth = f.Picture1->Width();
  core::DisplayRecArr[1].GroupNo = 3;  // empty
  trendview::subScaleArrange();
  EXPECT_EQ(Group(3).ScaleCount, 0);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.Picture3[i]->Visible()) << i;
  EXPECT_DOUBLE_EQ(f.Picture1->Left(), 430);
  EXPECT_DOUBLE_EQ(f.Picture1->Width(), oneWidth + 1100);
}

TEST_F(LayoutTest, MinimumSizes) {
  // A resize below the minimum is undone, height first.
  TrendForm& h = Load(true);
  h.SetOuterSize(5000, 3000);
  h.Form_Resize();
  EXPECT_DOUBLE_EQ(h.Width(), 6400);
  EXPECT_DOUBLE_EQ(h.Height(), 4100);
  TrendForm& v = Load(false);
  v.SetOuterSize(3000, 5000);
  v.Form_Resize();
  EXPECT_DOUBLE_EQ(v.Width(), 3700);
  EXPECT_DOUBLE_EQ(v.Height(), 6000);
}

TEST_F(LayoutTest, NoLayoutBeforeTheFirstActivation) {
  TrendForm& f = Load(true);
  EXPECT_FALSE(trendview::TrendResizeEnabled);
  f.SetOuterSize(12000, 7000);
  f.Form_Resize();
  EXPECT_DOUBLE_EQ(f.Picture2->Width(), 9700);  // design value
  f.Form_Activate();
  EXPECT_TRUE(trendview::TrendResizeEnabled);
  f.Form_Resize();
  EXPECT_DOUBLE_EQ(f.Picture2->Width(), 11700);
  EXPECT_DOUBLE_EQ(f.Picture2->Height(), 6180);
}

TEST_F(LayoutTest, BandRule) {
  TrendForm& f = Load(true);
  Group(1).PenSpan[2] = 900;
  f.Picture4->SetHeight(900);
  f.SetOuterHeight(3730);  // the plot goes from 3600 to 1800 high at 366
  trendview::subTrendResize();
  ASSERT_DOUBLE_EQ(f.Picture1->Height(), 1800);
  EXPECT_EQ(Group(1).PenSpan[1], 1625);
  EXPECT_EQ(Group(1).PenBase[1], 441);
  EXPECT_EQ(Group(1).PenSpan[2], 500);  // 450 would be below the floor
  EXPECT_EQ(Group(9).PenSpan[3], 1625);
  EXPECT_DOUBLE_EQ(f.Picture4->Height(), 500);
}

TEST_F(LayoutTest, AMinimizedWindowIsLeftAsItWas) {
  TrendForm& f = Load(true);
  trendview::subTrendResize();
  const Box p1 = Of(*f.Picture1), bar = Of(*f.HScroll1);
  const std::int16_t value = f.HScroll1->Value(), max = f.HScroll1->Max();
  f.setWindowState(Qt::WindowMinimized);
  EXPECT_DOUBLE_EQ(f.Height(), 360);
  trendview::subTrendResize();
  core::ScalesSetting = 2;
  trendview::subScaleArrange();
  EXPECT_EQ(Group(1).ScaleCount, 2);  // panels still counted and shown
  EXPECT_TRUE(f.Picture3[1]->Visible());
  EXPECT_DOUBLE_EQ(f.Picture1->Left(), p1.l);
  EXPECT_DOUBLE_EQ(f.Picture1->Width(), p1.wd);
  EXPECT_DOUBLE_EQ(f.Picture1->Height(), p1.h);
  EXPECT_DOUBLE_EQ(f.HScroll1->Top(), bar.t);
  EXPECT_EQ(f.HScroll1->Value(), value);
  EXPECT_EQ(f.HScroll1->Max(), max);
}

TEST_F(LayoutTest, VerticalWindow) {
  TrendForm& f = Load(false);
  EXPECT_DOUBLE_EQ(f.Width(), 4950);
  EXPECT_DOUBLE_EQ(f.Height(), 9750);
  EXPECT_EQ(Group(1).PenSpan[1], 3200);
  trendview::subTrendResize_Ver();
  EXPECT_BOX(*f.TabStrip1, 0, 0, 4750, 9250);
  EXPECT_BOX(*f.Picture2, 120, 360, 4510, 8770);
  EXPECT_BOX(*f.Picture1, 360, 1210, 3670, 7430);
  EXPECT_DOUBLE_EQ(f.Picture3[0]->Width(), 3670);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(f.UpDown3[i]->Left(), 4095) << i;
  EXPECT_DOUBLE_EQ(f.chkAll->Left(), 4030);
  EXPECT_DOUBLE_EQ(f.chkSingle->Left(), 4030);
  EXPECT_BOX(*f.VScroll1, 4030, 1210, 255, 7430);
  // Narrow: the floors along the value axis.
  f.SetOuterWidth(1000);
  trendview::subTrendResize_Ver();
  EXPECT_DOUBLE_EQ(f.TabStrip1->Width(), 2085);
  EXPECT_DOUBLE_EQ(f.Picture2->Width(), 1695);
  EXPECT_DOUBLE_EQ(f.Picture1->Width(), 1695 - 840);
  EXPECT_DOUBLE_EQ(f.Picture3[0]->Width(), 1695 - 840);
  EXPECT_DOUBLE_EQ(f.VScroll1->Left(), 360 + 1695 - 840);
}

TEST_F(LayoutTest, ANegativeExtentEndsTheLayout) {
  TrendForm& f = Load(true);
  f.SetOuterWidth(1000);  // Picture2 700 wide: the plot would be negative
  trendview::subTrendResize();
  EXPECT_DOUBLE_EQ(f.Picture2->Width(), 700);
  EXPECT_DOUBLE_EQ(f.Picture1->Width(), 7860);  // not moved
  EXPECT_FALSE(f.Picture1->Visible());
}

// A window maximised on a 3840 x 2160 screen: the pen bands follow the
// band marker past 32767 twips, in both directions.
TEST_F(LayoutTest, PenBandsFollowTheMarkerOnAWideScreen) {
  for (bool horizontal : {true, false}) {
    TrendForm& f = Load(horizontal);
    f.SetOuterSize(3840 * 15, 2160 * 15);
    horizontal ? trendview::subTrendResize() : trendview::subTrendResize_Ver();
    const platform::Picture& p4 = *f.Picture4;
    const double extent = horizontal ? p4.Height() : p4.Width();
    const double place = horizontal ? p4.Top() : p4.Left();
    for (int g : {1, 9}) {
      EXPECT_NEAR(Group(g).PenSpan[1], extent, 0.5) << horizontal << " group " << g;
      EXPECT_NEAR(Group(g).PenBase[1], place, 1) << horizontal << " group " << g;
    }
    if (!horizontal) EXPECT_GT(extent, 32767);
  }
}

// ---- The on-line monitor's window ----------------------------------------------------

TEST_F(LayoutTest, MonitorWindowSeam) {
  core::CurFileNo = 17;
  trendtest::MakeFile({{1, "A", "", 1}}, {}, {{1}}, 1000, 1999, 1);
  core::FileRecArr[17] = core::FileRecArr[1];
  core::FileRecArr[1] = core::FileRec{};
  core::SamplePeriod[17] = 1;
  core::CurFileNo = 17;
  core::DisplayRecArr[17].GroupNo = 3;
  core::DisplayMode = 2;
  core::TrendHorizontal = false;  // the monitor's window is horizontal all the same
  static int draws = 0;
  draws = 0;
  trendview::ComTrendDrawHook = [] { ++draws; };
  w.reset(trendview::NewTrendForm(17));
  w->SetCaption(QStringLiteral("Trend Viewer"));
  EXPECT_TRUE(w->Horizontal());
  EXPECT_TRUE(w->IsMonitor());
  EXPECT_EQ(w->TabStrip1->Count(), 9);  // empty groups keep their tabs
  EXPECT_EQ(core::DisplayRecArr[17].GroupNo, 1);
  EXPECT_FALSE(w->Command1->widget->isEnabled());
  EXPECT_EQ(core::ComCols, static_cast<std::int32_t>(w->Picture1->ScaleWidth()) / 15);
  // Its caption holds no slot: the current slot stays.
  core::CurFileNo = 17;
  w->subSetCurFileFromCaption();
  EXPECT_EQ(core::CurFileNo, 17);
  trendview::subTrendResize();
  EXPECT_EQ(draws, 1);
  // A tab chosen by the user sets the group; one chosen by code does not.
  w->TabStrip1->SetSelectedItem(4);
  EXPECT_EQ(core::DisplayRecArr[17].GroupNo, 4);
  core::TabClickByCode = true;
  w->TabStrip1->SetSelectedItem(2);
  core::TabClickByCode = false;
  EXPECT_EQ(core::DisplayRecArr[17].GroupNo, 4);
  // Closing it clears the flag and leaves slot 17 alone.
  core::ComTrendShown = true;
  int cancel = 0;
  w->Form_Unload(cancel);
  EXPECT_EQ(cancel, 0);
  EXPECT_FALSE(core::ComTrendShown);
  EXPECT_TRUE(core::FileRecArr[17].InUse);
  trendview::ComTrendDrawHook = nullptr;
}

}  // namespace
}  // namespace tvtest
