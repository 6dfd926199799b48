// Trend windows as the user sizes and arranges them: dragged below their
// least size, cascaded and tiled with the instant values, the list and the
// statistics beside them.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegion>

#include "core/state.h"
#include "platform/mdiframe.h"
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

}  // namespace
}  // namespace tvtest
