// The monitor's windows in the main window: the Window menu's commands and
// the two tilings.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "core/state.h"
#include "core/uitext.h"
#include "link/fakerecorder.h"
#include "link/livewindows.h"
#include "link/monitor.h"
#include "link/state.h"
#include "link/session.h"
#include "platform/mdiframe.h"
#include "shell/shell_fixture.h"
#include "trendview/trendform.h"

namespace {

class Arrange : public shelltest::ShellTest {
 protected:
  void TearDown() override {
    if (reclink::ComSessionOpen) reclink::subComSessionEnd();
    reclink::UnloadComWindows();
    QCoreApplication::processEvents();
    reclink::SetSerialLine(nullptr);
    ShellTest::TearDown();
  }
  // A shown main window of the given size with the monitor running and its
  // trend window open.
  shell::frmMain& StartMonitor(QSize size) {
    shell::frmMain& f = Start();
    f.resize(size);
    f.show();
    rec.FillSettings();
    rec.Attach();
    rec.SetSample(1700000000, 0, {}, std::vector<int>(30, 100));
    linktest::SetPortSettings("ODD");
    f.mnuRealTime_Click();
    f.mnuComunicationStart_Click();
    f.Timer2.SetEnabled(false);
    if (reclink::ComSessionOpen) reclink::Timer2_Timer();
    return f;
  }
  linktest::FakeRecorder rec;
};

TEST_F(Arrange, WindowsTileInTheirFixedOrder) {
  // A quarter wider than the trend window's least width.
  shell::frmMain& f = StartMonitor(QSize(1935, 800));
  ASSERT_TRUE(reclink::ComSessionOpen);

  QWidget* trend = trendview::TrendFormOf(core::kLinkSlot);
  ASSERT_NE(trend, nullptr);
  const QSize area = f.mdiArea()->viewport()->size();
  auto geo = [&](QWidget* w) { return f.ChildFrameOf(w)->geometry(); };
  auto expectTiles = [&](std::vector<QWidget*> order, bool sideBySide, const char* what) {
    const int n = static_cast<int>(order.size());
    for (int i = 0; i < n; ++i) {
      const QRect g = geo(order[static_cast<std::size_t>(i)]);
      const int step = (sideBySide ? area.width() : area.height()) / n;
      EXPECT_NEAR(sideBySide ? g.left() : g.top(), i * step, 2) << what << " " << i;
      EXPECT_NEAR(sideBySide ? g.width() : g.height(), step, 2) << what << " " << i;
      EXPECT_EQ(sideBySide ? g.top() : g.left(), 0) << what << " " << i;
      EXPECT_NEAR(sideBySide ? g.height() : g.width(), sideBySide ? area.height() : area.width(), 2) << what << " " << i;
    }
  };

  f.mnuWindowTileVertical_Click();
  expectTiles({trend}, true, "the trend alone");

  f.mnuWindowBarGrafu_Click();
  QWidget* bar = reclink::ComBarForm();
  ASSERT_NE(bar, nullptr);
  f.mnuWindowTileVertical_Click();
  expectTiles({trend, bar}, true, "trend and bars side by side");
  f.mnuWindowTileHorizontal_Click();
  expectTiles({trend, bar}, false, "trend and bars one above the other");

  f.mnuWindowAllmoment_Click();
  f.mnuWindowMoment_Click();
  QWidget* inst = reclink::ComInstForm();
  QWidget* whole = reclink::ComWholeForm();
  ASSERT_NE(inst, nullptr);
  ASSERT_NE(whole, nullptr);
  f.mnuWindowTileVertical_Click();
  expectTiles({trend, inst, bar, whole}, true, "all four");

  // A command for a window that is open does nothing: no new window, no
  // change of the active one.
  f.mdiArea()->setActiveSubWindow(f.ChildFrameOf(trend));
  const int windows = static_cast<int>(f.mdiArea()->subWindowList().size());
  f.mnuWindowBarGrafu_Click();
  f.mnuWindowAllmoment_Click();
  f.mnuWindowTrando_Click();
  EXPECT_EQ(f.mdiArea()->subWindowList().size(), windows);
  EXPECT_EQ(f.mdiArea()->activeSubWindow(), f.ChildFrameOf(trend));

  // A closed trend window comes back new, under the menu item's caption.
  f.ChildFrameOf(trend)->close();
  QCoreApplication::processEvents();
  EXPECT_FALSE(core::ComTrendShown);
  f.mnuWindowTrando_Click();
  EXPECT_TRUE(core::ComTrendShown);
  QWidget* again = trendview::TrendFormOf(core::kLinkSlot);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->windowTitle(), core::UiText(19400));
}

// The cascade gives every monitor window the size it opens with.
TEST_F(Arrange, CascadeKeepsTheWindowsOpeningSizes) {
  shell::frmMain& f = StartMonitor(QSize(1935, 1100));
  ASSERT_TRUE(reclink::ComSessionOpen);
  f.mnuWindowBarGrafu_Click();
  f.mnuWindowMoment_Click();
  f.mnuWindowAllmoment_Click();
  QWidget* const wins[] = {trendview::TrendFormOf(core::kLinkSlot), reclink::ComBarForm(), reclink::ComInstForm(),
                           reclink::ComWholeForm()};
  std::vector<QSize> opened;
  for (QWidget* w : wins) {
    ASSERT_NE(w, nullptr);
    opened.push_back(w->size());
  }
  f.mnuWindowTileHorizontal_Click();  // every window small first
  f.mnuWindowCascade_Click();
  for (std::size_t i = 0; i < std::size(wins); ++i) {
    SCOPED_TRACE(wins[i]->windowTitle().toStdString());
    EXPECT_EQ(wins[i]->size(), opened[i]);
    EXPECT_EQ(wins[i]->size(), wins[i]->sizeHint());
  }
  // The bars, the values and the whole display open at their design sizes.
  EXPECT_EQ(opened[1], QSize(platform::TwipsToPixels(11265), platform::TwipsToPixels(5775)));
  EXPECT_EQ(opened[2], QSize(platform::TwipsToPixels(11625), platform::TwipsToPixels(4590)));
  EXPECT_NEAR(f.ChildFrameOf(wins[3])->width(), platform::TwipsToPixels(13875), 1);
}

}  // namespace
