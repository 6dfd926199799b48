// Trend windows as the user sizes and arranges them: dragged below their
// least size, cascaded and tiled with the instant values, the list and the
// statistics beside them; windows kept within the main window's view as
// they open and grow, the real-time ones against the recorder simulator.
#include <QApplication>
#include <QDeadlineTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>

#include "core/settings.h"
#include "core/state.h"
#include "platform/mdiframe.h"
#include "platform/modal.h"
#include "realtime/frmrealinstant.h"
#include "realtime/frmrealset.h"
#include "realtime/frmrealtrend.h"
#include "realtime/state.h"
#include "shell/targets.h"
#include "support/simpeer.h"
#include "tables/frmchohyo.h"
#include "trendview/fixture.h"
#include "trendview/state.h"

namespace tvtest {
namespace {

using trendview::TrendForm;

struct Direction {
  bool horizontal;
  double minW, minH;      // the least outer size
  double frameW, frameH;  // the designed frame around the client
};
constexpr Direction kHorizontal{true, 6400, 4100, 115, 400};
constexpr Direction kVertical{false, 3700, 6000, 120, 405};

class ArrangeTest : public TrendViewTest {
 protected:
  TrendForm* OpenActive(const Direction& dir) {
    core::TrendHorizontal = dir.horizontal;
    TrendForm* w = Open(Desc(400, {{1, 2, 3}}));
    if (!w) return nullptr;
    form->mdiArea()->setActiveSubWindow(form->ChildFrameOf(w));
    Flush();
    return w;
  }

  // The frame holds exactly the client, and the client is the outer size the
  // layout was run for.
  void ExpectLaidOutForItsFrame(const TrendForm& w, const Direction& dir, const std::string& where) {
    SCOPED_TRACE(where);
    QMdiSubWindow* sub = form->ChildFrameOf(const_cast<TrendForm*>(&w));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->size() - platform::FrameDecoration(sub), w.size());
    const double W = w.Width(), H = w.Height();
    EXPECT_GE(W, dir.minW);
    EXPECT_GE(H, dir.minH);
    EXPECT_EQ(w.width(), platform::TwipsToPixels(W - dir.frameW));
    EXPECT_EQ(w.height(), platform::TwipsToPixels(H - dir.frameH));
    if (dir.horizontal) {
      EXPECT_DOUBLE_EQ(w.TabStrip1->Width(), W - 120);
      EXPECT_DOUBLE_EQ(w.Picture2->Width(), W - 300);
      EXPECT_DOUBLE_EQ(w.Picture2->Height(), std::max(H - 820, 1695.0));
    } else {
      EXPECT_DOUBLE_EQ(w.TabStrip1->Height(), H - 500);
      EXPECT_DOUBLE_EQ(w.Picture2->Width(), std::max(W - 440, 1695.0));
      EXPECT_DOUBLE_EQ(w.Picture2->Height(), H - 980);
    }
    EXPECT_TRUE(w.Picture1->Visible());
    EXPECT_TRUE(w.Picture2->Visible());
  }
};

TEST_F(ArrangeTest, AWindowDraggedSmallerIsEnlargedAndLaidOutForItsFrame) {
  for (const Direction& dir : {kHorizontal, kVertical}) {
    SCOPED_TRACE(dir.horizontal ? "horizontal" : "vertical");
    TrendForm* w = OpenActive(dir);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(trendview::TrendResizeEnabled);
    QMdiSubWindow* sub = form->ChildFrameOf(w);
    // As it opens: the frame holds the client of its load size.
    EXPECT_EQ(sub->size() - platform::FrameDecoration(sub), w->size());
    EXPECT_EQ(w->size(), w->sizeHint());
    EXPECT_DOUBLE_EQ(w->Width(), dir.horizontal ? 10000 : 4950);
    EXPECT_DOUBLE_EQ(w->Height(), dir.horizontal ? 5500 : 9750);
    // Far below both least extents, below one of them, then larger again.
    for (QSize drag : {QSize(200, 200), QSize(900, 150), QSize(150, 800), QSize(800, 600)}) {
      sub->resize(drag);
      Flush();
      ExpectLaidOutForItsFrame(*w, dir, std::to_string(drag.width()) + "x" + std::to_string(drag.height()));
    }
    sub->resize(200, 200);
    Flush();
    EXPECT_DOUBLE_EQ(w->Width(), dir.minW);
    EXPECT_DOUBLE_EQ(w->Height(), dir.minH);
    sub->close();
    Flush();
  }
}

// The file's trend window with its instant values, list and statistics.
class FourWindowsTest : public ArrangeTest {
 protected:
  std::vector<QWidget*> OpenFour() {
    TrendForm* w = OpenActive(kHorizontal);
    if (!w) return {};
    form->mnuWindowMoment_Click();
    form->mnuWindowAramu_Click();
    form->mnuWindowBetweenC_Click();
    Flush();
    const int s = w->Slot();
    return {w, core::InstantForm[s], core::EventListForm[s], core::CurDataForm[s]};
  }
};

TEST_F(FourWindowsTest, CascadeKeepsEveryWindowUsable) {
  std::vector<QWidget*> wins = OpenFour();
  ASSERT_EQ(wins.size(), 4u);
  for (QWidget* w : wins) ASSERT_NE(w, nullptr);
  // Tiled into rows first, so that every window starts small.
  form->mnuWindowTileHorizontal_Click();
  Flush();
  form->mnuWindowCascade_Click();
  Flush();
  auto* trend = static_cast<TrendForm*>(wins[0]);
  ExpectLaidOutForItsFrame(*trend, kHorizontal, "trend");
  QPoint last(-1, -1);
  for (QWidget* w : wins) {
    QMdiSubWindow* sub = form->ChildFrameOf(w);
    // Each window has the size it opened with, one step below the one before.
    EXPECT_EQ(sub->size() - platform::FrameDecoration(sub), w->sizeHint()) << w->windowTitle().toStdString();
    EXPECT_EQ(w->size(), w->sizeHint()) << w->windowTitle().toStdString();
    EXPECT_GT(sub->y(), last.y());
    last = sub->pos();
  }
  // The table windows open as wide as the main window allows and a grid high.
  for (int i = 1; i < 4; ++i) EXPECT_GT(wins[i]->height(), 150) << i;
}

// Pixels of r that the windows in front leave in sight.
int InSight(const QRect& r, const std::vector<QMdiSubWindow*>& inFront) {
  QRegion seen(r);
  for (const QMdiSubWindow* w : inFront) seen -= w->geometry();
  int area = 0;
  for (const QRect& part : seen) area += part.width() * part.height();
  return area;
}

// The trend made active again by a click into it, as a user works: the
// cascade arranges the others in their order and the trend last, each above
// the one before it, so that every title bar can be clicked.
TEST_F(FourWindowsTest, CascadeEndsWithTheActiveWindowOnTop) {
  std::vector<QWidget*> wins = OpenFour();
  ASSERT_EQ(wins.size(), 4u);
  QMdiArea* area = form->mdiArea();
  area->setActiveSubWindow(form->ChildFrameOf(wins[0]));
  Flush();
  form->mnuWindowCascade_Click();
  Flush();
  std::vector<QMdiSubWindow*> order;
  for (int i : {1, 2, 3, 0}) order.push_back(form->ChildFrameOf(wins[static_cast<std::size_t>(i)]));
  EXPECT_EQ(area->activeSubWindow(), order.back());
  const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
  EXPECT_EQ(std::vector<QMdiSubWindow*>(stack.begin(), stack.end()), order);
  for (std::size_t k = 0; k < order.size(); ++k) {
    SCOPED_TRACE(order[k]->windowTitle().toStdString());
    if (k > 0) {
      EXPECT_GT(order[k]->x(), order[k - 1]->x());
      EXPECT_GT(order[k]->y(), order[k - 1]->y());
    }
    const QRect title(order[k]->geometry().topLeft(), QSize(order[k]->width(), order[k]->contentsMargins().top()));
    const std::vector<QMdiSubWindow*> inFront(order.begin() + static_cast<std::ptrdiff_t>(k) + 1, order.end());
    EXPECT_GE(2 * InSight(title, inFront), title.width() * title.height());
    // Its right end, where the close box is, shows too.
    const QRect rightEnd(title.topRight() - QPoint(title.height() - 1, 0), QSize(title.height(), title.height()));
    EXPECT_GE(2 * InSight(rightEnd, inFront), rightEnd.width() * rightEnd.height());
  }
}

TEST_F(FourWindowsTest, TilesGiveTheTrendItsLeastSizeAndTheRestTheRoomLeft) {
  for (bool rows : {true, false}) {
    SCOPED_TRACE(rows ? "rows" : "columns");
    std::vector<QWidget*> wins = OpenFour();
    ASSERT_EQ(wins.size(), 4u);
    const QSize area = form->mdiArea()->viewport()->size();
    // A quarter of the area is below the trend's least extent both ways.
    ASSERT_LT((rows ? area.height() : area.width()) / 4,
              platform::TwipsToPixels(rows ? kHorizontal.minH : kHorizontal.minW));
    rows ? form->mnuWindowTileHorizontal_Click() : form->mnuWindowTileVertical_Click();
    Flush();
    auto* trend = static_cast<TrendForm*>(wins[0]);
    ExpectLaidOutForItsFrame(*trend, kHorizontal, "trend");
    // Each window starts where the one before it ends; the other three share
    // what the trend leaves, and the last one ends at the area's edge.
    int edge = 0;
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      const QRect g = form->ChildFrameOf(wins[k])->geometry();
      EXPECT_NEAR(rows ? g.top() : g.left(), edge, 1);
      EXPECT_EQ(rows ? g.left() : g.top(), 0);
      EXPECT_EQ(rows ? g.width() : g.height(), rows ? area.width() : area.height());
      edge = rows ? g.bottom() + 1 : g.right() + 1;
      if (k > 0) {
        const int room = (rows ? area.height() : area.width()) -
                         (rows ? form->ChildFrameOf(trend)->height() : form->ChildFrameOf(trend)->width());
        EXPECT_NEAR(rows ? g.height() : g.width(), room / 3.0, 1);
      }
    }
    EXPECT_NEAR(edge, rows ? area.height() : area.width(), 1);
    EXPECT_EQ(form->mdiArea()->viewport()->size(), area);  // nothing outgrew the area
    form->mdiArea()->closeAllSubWindows();
    Flush();
  }
}

// A main window of a given size with a file's trend, instant values, list,
// statistics and daily report; the real-time windows run against the
// simulator of a recorder.
class InViewTest : public FourWindowsTest {
 protected:
  void TearDown() override {
    if (realtime::frmRealTrend* t = realtime::RealTrendWindow()) t->cmdStop_Click();
    FourWindowsTest::TearDown();
    sim.Stop();
  }

  // The main window resized, then the five windows opened.
  bool OpenFive(const QSize& main) {
    form->resize(main);
    Flush();
    if (OpenFour().size() != 4) return false;
    platform::SetModalHandler([](QDialog& d) {
      if (auto* sel = dynamic_cast<tables::frmChohyoSelect*>(&d)) sel->cmdDay_Click();
    });
    shell::targets::ShowReportSelect();
    platform::SetModalHandler({});
    Flush();
    return tables::ChohyoList() != nullptr;
  }

  // Communication > real-time display against the simulator of the family,
  // a run started and the recorder's settings read.
  realtime::frmRealTrend* StartRealTime(int family) {
    if (!sim.StartTcp(family)) return nullptr;
    const std::string ini = core::IniPath();
    for (auto [k, v] : {std::pair{"COMMUNICATION", "0"}, {"CYCLE", "0"}, {"STATION", "1"}, {"COM", "1"},
                        {"BOUDRATE", "0"}, {"PARITY", "0"}, {"IP", "127.0.0.1"}})
      core::FuncIniWrite(v, k, "REALTIME", ini);
    realtime::RealTcpPort = sim.Port();
    platform::SetModalHandler([](QDialog& d) {
      if (auto* set = dynamic_cast<realtime::frmRealSet*>(&d)) set->cmdShow_Click();
    });
    form->mnuCommRealTime_Click();
    platform::SetModalHandler({});
    realtime::frmRealTrend* t = realtime::RealTrendWindow();
    if (!t) return nullptr;
    t->cmdStart_Click();
    QDeadlineTimer dl(30000);
    auto read = [family] { return realtime::RealPhase >= 6 && realtime::RealChCount == family; };
    while (!read() && !dl.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    Flush();
    return read() ? t : nullptr;
  }

  // The instant window of the run, on the tab of all channels.
  realtime::frmRealInstant* InstantOnAll(realtime::frmRealTrend& t) {
    t.cmdInst_Click();
    realtime::frmRealInstant* w = realtime::RealInstantWindow();
    if (!w) return nullptr;
    const int all = w->TabStrip1->IndexOfKey(QStringLiteral("G9"));
    // The recorder's groups come first: the window grows as it leaves them.
    if (all <= 1 || w->TabStrip1->SelectedItem() == all) return nullptr;
    w->TabStrip1->SetSelectedItem(all);
    Flush();
    return realtime::RealSelGroup == 8 ? w : nullptr;
  }

  // The area shows no scroll bars and holds every child window wholly.
  void ExpectEveryWindowInView() {
    QMdiArea* area = form->mdiArea();
    const QSize view = area->contentsRect().size();
    EXPECT_EQ(area->viewport()->size(), view) << "scroll bars shown";
    for (QMdiSubWindow* sub : area->subWindowList()) {
      SCOPED_TRACE(sub->windowTitle().toStdString());
      const QRect g = sub->geometry();
      EXPECT_TRUE(QRect(QPoint(0, 0), view).contains(g))
          << g.x() << "," << g.y() << " " << g.width() << "x" << g.height() << " in " << view.width() << "x"
          << view.height();
    }
  }

  zvtest::SimPeer sim;
};

enum class Grown { VerticalTrend, RealTimeTrend, RealTimeInstantOnAllOf72 };

struct InViewCase {
  QSize main;  // the main window's size
  Grown window;
};

class WindowsInViewTest : public InViewTest, public testing::WithParamInterface<InViewCase> {
 protected:
  // Opens or grows the window looked at; its frame, or null on failure.
  QMdiSubWindow* Act(Grown g) {
    QWidget* w = nullptr;
    switch (g) {
      case Grown::VerticalTrend:
        form->mnuViewTrendVer_Click();
        Flush();
        w = shell::targets::TrendWindowOf(core::CurFileNo);
        break;
      case Grown::RealTimeTrend:
        w = StartRealTime(72);
        break;
      case Grown::RealTimeInstantOnAllOf72:
        if (realtime::frmRealTrend* t = StartRealTime(72)) w = InstantOnAll(*t);
        break;
    }
    return w ? platform::ChildFrame(w) : nullptr;
  }
};

// Each window opens or grows beside the five: it and the five lie within the
// view, which shows no scroll bars; the window keeps the size it opens or
// grows to where the view holds it, else takes the view's extent.
TEST_P(WindowsInViewTest, OpenedOrGrownBesideTheFileWindows) {
  const InViewCase& c = GetParam();
  ASSERT_TRUE(OpenFive(c.main));
  const QSize view = form->mdiArea()->viewport()->size();
  QMdiSubWindow* sub = Act(c.window);
  ASSERT_NE(sub, nullptr);
  Flush();
  ExpectEveryWindowInView();
  EXPECT_EQ(sub->size(), (sub->widget()->sizeHint() + platform::FrameDecoration(sub)).boundedTo(view));
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsInViewTest,
                         testing::Values(InViewCase{{1024, 700}, Grown::VerticalTrend},
                                         InViewCase{{1024, 700}, Grown::RealTimeTrend},
                                         InViewCase{{1024, 700}, Grown::RealTimeInstantOnAllOf72},
                                         InViewCase{{643, 482}, Grown::RealTimeTrend}),
                         [](const testing::TestParamInfo<InViewCase>& info) {
                           std::string name = "RealTimeInstantOnAllOf72";
                           if (info.param.window == Grown::VerticalTrend) name = "VerticalTrend";
                           if (info.param.window == Grown::RealTimeTrend) name = "RealTimeTrend";
                           return name + "In" + std::to_string(info.param.main.width());
                         });

// Made smaller than its tiles, the instant window of all 72 channels
// scrolls: the last tile can be brought into sight, the first is in sight
// again at the top.
TEST_F(InViewTest, InstantWindowSmallerThanItsTilesScrollsToTheLast) {
  ASSERT_TRUE(OpenFive(QSize(1024, 700)));
  realtime::frmRealTrend* t = StartRealTime(72);
  ASSERT_NE(t, nullptr);
  realtime::frmRealInstant* w = InstantOnAll(*t);
  ASSERT_NE(w, nullptr);
  auto* scroll = w->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  QScrollBar* bar = scroll->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  const QRect seen = scroll->viewport()->rect();
  auto inSight = [&](const QWidget* tile) {
    return seen.contains(QRect(tile->mapTo(scroll->viewport(), QPoint(0, 0)), tile->size()));
  };
  const QWidget* first = w->allTiles[0].Picture_All1;
  const QWidget* last = w->allTiles[71].Picture_All1;
  EXPECT_TRUE(inSight(first));
  EXPECT_FALSE(inSight(last));
  bar->setValue(bar->maximum());
  EXPECT_TRUE(inSight(last));
  EXPECT_TRUE(inSight(w->allTiles[70].Picture_All1));
  bar->setValue(0);
  EXPECT_TRUE(inSight(first));
}

// The mouse over from, pressed there, moved to to and released there, all
// in the frame's coordinates, as a user drags.
void Drag(QMdiSubWindow* sub, QPoint from, QPoint to) {
  // Each event at its place in the area: the frame moves under the mouse.
  auto send = [sub](QEvent::Type type, QPoint inArea, Qt::MouseButtons held) {
    const QPoint at = sub->mapFromParent(inArea);
    QMouseEvent e(type, at, sub->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(sub, &e);
  };
  from = sub->mapToParent(from);
  to = sub->mapToParent(to);
  send(QEvent::MouseMove, from, Qt::NoButton);
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  send(QEvent::MouseMove, from + (to - from) / 2, Qt::LeftButton);
  send(QEvent::MouseMove, to, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// A window the user sizes with its system menu and then drags by its title
// partly out of the view stays as the user left it, also when the program sets its size
// afterwards; another window that the program makes larger than the view is
// still fitted.
TEST_F(InViewTest, AWindowPlacedByHandStaysWhereTheUserPutIt) {
  ASSERT_TRUE(OpenFive(QSize(1024, 700)));
  const QSize view = form->mdiArea()->viewport()->size();
  const int s = core::CurFileNo;
  QMdiSubWindow* stats = form->ChildFrameOf(core::CurDataForm[s]);
  QMdiSubWindow* list = form->ChildFrameOf(core::EventListForm[s]);
  ASSERT_NE(stats, nullptr);
  ASSERT_NE(list, nullptr);
  form->mdiArea()->setActiveSubWindow(stats);
  stats->setGeometry(100, 100, 400, 250);
  Flush();
  const QRect opened = stats->geometry();
  ASSERT_LT(opened.right() + 60, view.width());
  ASSERT_LT(opened.bottom() + 40, view.height());
  // Sized by the system menu's Size and the arrow keys: six steps to the
  // right, four down, then Enter.
  QAction* size = nullptr;
  for (QAction* a : stats->systemMenu()->actions())
    if (a->text() == QCoreApplication::translate("QMdiSubWindow", "&Size")) size = a;
  ASSERT_NE(size, nullptr);
  size->trigger();
  for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
                      Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(stats, &e);
  }
  Flush();
  const QRect sized = stats->geometry();
  EXPECT_EQ(sized.topLeft(), opened.topLeft());
  EXPECT_GT(sized.width(), opened.width());
  EXPECT_GT(sized.height(), opened.height());
  // The title bar dragged to the right, so that the window runs past the
  // view's right edge.
  const QPoint title(stats->width() / 2, stats->contentsMargins().top() / 2);
  const QPoint by(view.width() - 20 - stats->x() - title.x(), 0);
  ASSERT_GT(sized.right() + by.x(), view.width());
  Drag(stats, title, title + by);
  Flush();
  const QRect moved = sized.translated(by);
  EXPECT_EQ(stats->geometry(), moved);
  // The program sizes it and another: only the other is fitted.
  platform::SetOuterSize(core::CurDataForm[s], platform::PixelsToTwips(moved.width() + 30),
                         platform::PixelsToTwips(moved.height()));
  platform::SetOuterSize(core::EventListForm[s], platform::PixelsToTwips(view.width() + 200),
                         platform::PixelsToTwips(list->height()));
  Flush();
  EXPECT_EQ(stats->geometry(), QRect(moved.topLeft(), moved.size() + QSize(30, 0)));
  EXPECT_EQ(list->x(), 0);
  EXPECT_EQ(list->geometry().right(), form->mdiArea()->viewport()->width() - 1);
}

}  // namespace
}  // namespace tvtest
