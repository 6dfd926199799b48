// The report window as Window > report opens it in the main window.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include "core/state.h"
#include "platform/grid.h"
#include "platform/mdiframe.h"
#include "platform/modal.h"
#include "tables/frmchohyo.h"
#include "trendview/fixture.h"

namespace {

class ReportOpenTest : public tvtest::TrendViewTest {
 protected:
  // Clearing the modal handler before the base teardown keeps a handler that captured one test's
  // button click from answering dialogs in later tests.
  void TearDown() override {
    platform::SetModalHandler({});
    TrendViewTest::TearDown();
  }
};

TEST_F(ReportOpenTest, EachKindOpensAtTheWindowsSize) {
  ASSERT_NE(Open(Desc(400, {{1, 2, 3}})), nullptr);
  using Click = void (tables::frmChohyoSelect::*)();
  const std::pair<const char*, Click> kinds[] = {{"daily", &tables::frmChohyoSelect::cmdDay_Click},
                                                 {"monthly", &tables::frmChohyoSelect::cmdMonth_Click},
                                                 {"annual", &tables::frmChohyoSelect::cmdYear_Click}};
  for (const auto& [name, click] : kinds) {
    SCOPED_TRACE(name);
    // Window > report shows the kind selection as a modal dialog; the handler answers it by
    // pressing this loop's kind button, and leaves any other dialog alone.
    platform::SetModalHandler([click = click](QDialog& d) {
      if (auto* sel = dynamic_cast<tables::frmChohyoSelect*>(&d)) (sel->*click)();
    });
    form->mnuWindowChohyo_Click();
    Flush();
    // Any message shown means the report did not open, and the first one is printed.
    ASSERT_TRUE(shown.empty()) << shown[0].toStdString();
    tables::frmChohyoList* list = tables::ChohyoList();
    ASSERT_NE(list, nullptr);
    QMdiSubWindow* sub = form->ChildFrameOf(list);
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(sub->isMinimized() || sub->isMaximized());
    // The window's size is given in twips, 10185 by 7245, and converted to pixels.
    EXPECT_EQ(sub->size(), QSize(platform::TwipsToPixels(10185), platform::TwipsToPixels(7245)));
    EXPECT_EQ(list->size(), sub->size() - platform::FrameDecoration(sub));
    // The sheet fills the window down to the Save button.
    EXPECT_EQ(list->MSFlexGrid1->width(), platform::TwipsToPixels(10185 - 570));
    EXPECT_EQ(list->MSFlexGrid1->height(), platform::TwipsToPixels(7245 - 1000));
    EXPECT_EQ(list->cmdSave->y(), platform::TwipsToPixels(7245 - 730));
    // Restored after maximising, it comes back to that size.
    sub->showMaximized();
    Flush();
    sub->showNormal();
    Flush();
    EXPECT_EQ(sub->size(), QSize(platform::TwipsToPixels(10185), platform::TwipsToPixels(7245)));
    // Closing clears ChohyoListOpen, so the next kind opens a new window instead of reusing this
    // one.
    sub->close();
    Flush();
    EXPECT_FALSE(core::ChohyoListOpen);
  }
}

}  // namespace
