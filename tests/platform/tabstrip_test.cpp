// The tab strip laid out over a whole client area, as the windows lay it
// out: on screen only its row of tabs is the tab bar, so the scroll buttons
// of a row that does not fit stand beside the tabs, and the strip keeps the
// size it was given in twips.
#include <gtest/gtest.h>

#include <QApplication>
#include <QToolButton>
#include <QWidget>

#include "platform/controls_widget.h"
#include "platform/mdiframe.h"
#include "support/click.h"

namespace {

using platform::TabStripBox;

struct Arrows {
  QToolButton* left = nullptr;
  QToolButton* right = nullptr;
};

Arrows ArrowsOf(const QTabBar& tabs) {
  Arrows a;
  for (QToolButton* b : tabs.findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
    if (b->arrowType() == Qt::LeftArrow) a.left = b;
    if (b->arrowType() == Qt::RightArrow) a.right = b;
  }
  return a;
}

class TabStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(800, 700);
    window.show();
  }
  // A strip with these captions laid out at this size (twips) on a shown window.
  TabStripBox* Strip(const QStringList& captions, double w, double h) {
    auto* s = new TabStripBox(&window);
    for (const QString& c : captions) s->AddTab(c, QStringLiteral("K") + c);
    s->Move(120, 120, w, h);
    s->show();
    QApplication::processEvents();
    s->Click = [this] { ++clicks; };
    return s;
  }
  QWidget window;
  int clicks = 0;
};

QStringList LongCaptions(int n) {
  QStringList c;
  for (int i = 1; i <= n; ++i) c << QStringLiteral("Display group number %1").arg(i);
  return c;
}

// A row that does not fit, in a strip wider than high (the trend laid out
// horizontally) and in one higher than wide (laid out vertically): the two
// arrows lie in the row at its height, the last tab is brought into view by
// the right arrow and then takes a click.
TEST_F(TabStripTest, RowThatDoesNotFitScrollsWithinTheRow) {
  struct Case {
    double w, h;
  } cases[] = {{9880, 5100}, {4750, 9250}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    TabStripBox* s = Strip(LongCaptions(9), c.w, c.h);
    const int row = s->tabRect(0).height();
    ASSERT_GT(row, 0);
    ASSERT_GT(s->sizeHint().width(), s->width()) << "the row must not fit";
    EXPECT_EQ(s->Width(), c.w);
    EXPECT_EQ(s->Height(), c.h);
    EXPECT_EQ(s->height(), row);
    EXPECT_EQ(s->width(), platform::TwipsToPixels(c.w));

    const Arrows a = ArrowsOf(*s);
    ASSERT_TRUE(a.left && a.right);
    const QRect rowRect(0, 0, s->width(), row);
    for (QToolButton* b : {a.left, a.right}) {
      EXPECT_TRUE(b->isVisible());
      EXPECT_TRUE(rowRect.contains(b->geometry())) << b->x() << "," << b->y() << " " << b->width() << "x"
                                                   << b->height();
      EXPECT_EQ(b->height(), row);
    }
    EXPECT_LT(a.left->x(), a.right->x());

    const int last = s->count() - 1;
    int presses = 0;
    while (a.right->isEnabled() && presses++ < 20) zvtest::Click(a.right, a.right->rect().center());
    EXPECT_FALSE(a.right->isEnabled());
    EXPECT_TRUE(a.left->isEnabled());
    const QRect lastTab = s->tabRect(last);
    EXPECT_GE(lastTab.left(), 0);
    EXPECT_LE(lastTab.right(), a.left->x());
    zvtest::Click(s, lastTab.center());
    EXPECT_EQ(s->SelectedItem(), s->Count());
    EXPECT_EQ(clicks, 1);
    delete s;
    clicks = 0;
  }
}

// A row that fits shows no arrows; its tabs take clicks as before, and the
// strip keeps its laid-out size in twips.
TEST_F(TabStripTest, RowThatFitsHasNoArrows) {
  TabStripBox* s = Strip({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, 9880, 5100);
  for (QToolButton* b : s->findChildren<QToolButton*>()) EXPECT_FALSE(b->isVisible());
  EXPECT_EQ(s->height(), s->tabRect(0).height());
  EXPECT_EQ(s->Height(), 5100);
  zvtest::Click(s, s->tabRect(1).center());
  EXPECT_EQ(s->SelectedItem(), 2);
  EXPECT_EQ(s->Key(2), QStringLiteral("K2"));
  EXPECT_EQ(clicks, 1);
}

// The tab bar follows its row when the row changes after the layout: a larger
// font makes it higher, longer captions make it overflow with the arrows in
// the row.
TEST_F(TabStripTest, TabBarFollowsItsRow) {
  TabStripBox* s = Strip({QStringLiteral("1"), QStringLiteral("2")}, 9880, 5100);
  const int before = s->height();
  QFont f = s->font();
  f.setPixelSize(3 * std::max(f.pixelSize(), QFontInfo(f).pixelSize()));
  s->setFont(f);
  QApplication::processEvents();
  EXPECT_GT(s->height(), before);
  EXPECT_EQ(s->height(), s->tabRect(0).height());

  for (int i = 1; i <= 2; ++i) s->SetCaption(i, LongCaptions(2)[i - 1].repeated(3));
  QApplication::processEvents();
  ASSERT_GT(s->sizeHint().width(), s->width());
  const Arrows a = ArrowsOf(*s);
  ASSERT_TRUE(a.right);
  EXPECT_TRUE(a.right->isVisible());
  EXPECT_EQ(a.right->height(), s->tabRect(0).height());
  EXPECT_EQ(s->height(), s->tabRect(0).height());
  EXPECT_EQ(s->Height(), 5100);
}

// A dialog that places the tab bar itself, not through the control's
// layout, keeps that place when its tabs change.
TEST_F(TabStripTest, TabBarPlacedDirectlyKeepsItsPlace) {
  auto* s = new TabStripBox(&window);
  for (const char* c : {"1", "2", "3"}) s->AddTab(QString::fromLatin1(c));
  const QRect place(8, 8, 440, s->sizeHint().height());
  s->setGeometry(place);
  s->RemoveTab(3);
  s->SetCaption(1, QStringLiteral("one"));
  QApplication::processEvents();
  EXPECT_EQ(s->geometry(), place);
}

}  // namespace
