/*
 * Gives the instant-value and statistics windows their shared group-tab behaviour. A window's own
 * slot arrays are cleared when it is destroyed and its open flag when it unloads. Selecting a tab
 * in one window pushes the group to the slot's trend and to the other view. A tab selection made
 * by code either lets the click fill the window or detaches the click and fills it directly, so
 * ShowGroup runs once.
 */
#include "trendview/groupview.h"

#include <QCloseEvent>
#include <algorithm>
#include <utility>

#include "core/uitext.h"
#include "platform/codepage.h"
#include "trend/render.h"
#include "trendview/trendform.h"

namespace trendview {

std::int16_t GroupOfTabKey(const QString& key) {
  // Only "G2" to "G9" give their digit; "G1" and every other key give 1.
  if (key.size() == 2 && key[0] == u'G' && key[1] >= u'2' && key[1] <= u'9')
    return static_cast<std::int16_t>(key[1].unicode() - u'0');
  return 1;
}

GroupView::GroupView(core::ActiveKind kind, SlotWindows own, SlotWindows other)
    : QWidget(nullptr), kind_(kind), own_(own), other_(other) {}

// Clears every slot that still points at this window, not just the current one.
GroupView::~GroupView() {
  // The slot never keeps a window that is gone.
  for (int s = 1; s <= core::kSlotCount; ++s)
    if ((*own_.forms)[s] == this) {
      (*own_.open)[s] = false;
      (*own_.forms)[s] = nullptr;
    }
}

void GroupView::Form_Activate() {
  MakeSlotCurrent();
  core::SetActive(kind_);
}

void GroupView::Form_Deactivate() { core::SetActive(core::ActiveKind::Trend); }

void GroupView::Form_Unload() {
  // Runs once even when unload is reached both from close and directly.
  if (unloaded_) return;
  unloaded_ = true;
  core::SetActive(core::ActiveKind::Trend);
  // The slot must be current before its open flag is cleared.
  MakeSlotCurrent();
  (*own_.open)[core::CurFileNo] = false;
}

void GroupView::closeEvent(QCloseEvent* e) {
  if (loaded_) Form_Unload();
  e->accept();
}

void GroupView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (loaded_) Form_Resize();
}

void GroupView::SelectTabByCode(std::int16_t index) { TabStrip1->SetSelectedItem(index); }

void GroupView::MakeGroupTabs() {
  TabStrip1 = new platform::TabStripBox(this);
  TabStrip1->setExpanding(false);
  for (int g = 1; g <= 9; ++g) TabStrip1->AddTab(QString::number(g), QStringLiteral("G%1").arg(g));
  TabStrip1->Click = [this] { TabStrip1_Click(); };
}

void GroupView::LoadGroupTabs() {
  // G9 is the whole-file tab; its caption comes from the UI text table.
  TabStrip1->SetCaption(TabStrip1->IndexOfKey(QStringLiteral("G9")), core::UiText(10604));
  const core::DisplayRec& d = core::CurDisplay();
  const core::FileRec& f = core::CurFile();
  int t = 1;
  // Unlike the trend, empty groups lose their tab here even in monitor mode.
  for (int g = 1; g <= 8; ++g) {
    if (d.DispGroups[g].GrpCount != 0) {
      TabStrip1->SetCaption(t, QString::number(g) + u':' + platform::FromCp932(f.Groups[g].GroupName));
      ++t;
    } else {
      TabStrip1->RemoveTab(t);
    }
  }
}

void GroupView::SelectTrendGroup() {
  const core::DisplayRec& d = core::CurDisplay();
  const int tab = trend::GetGroupTabIndex(d.GroupNo);
  // Selecting a different tab fires the click, which fills the window, so nothing more is done
  // here.
  if (d.GroupNo != 1 && tab >= 1 && tab != TabStrip1->SelectedItem()) {
    TabStrip1->SetSelectedItem(tab);
    return;
  }
  if (tab >= 1) {
    // The click handler is detached while the tab is set, so the window is filled only once, by
    // ShowGroup.
    auto click = std::exchange(TabStrip1->Click, nullptr);
    TabStrip1->SetSelectedItem(tab);
    TabStrip1->Click = std::move(click);
  }
  ShowGroup();
}

void GroupView::ShareSelectedGroup() {
  const std::int16_t g = GroupOfTabKey(TabStrip1->Key(TabStrip1->SelectedItem()));
  const bool active = kind_ == core::ActiveKind::Instant ? core::ActiveInstant : core::ActiveCurData;
  if (!active) return;
  const std::int16_t slot = core::CurFileNo;
  core::CurDisplay().GroupNo = g;
  const std::int16_t t = trend::GetGroupTabIndex(g);
  if (TrendForm* trend = TrendFormOf(slot)) trend->TabStrip1->SetSelectedItem(t);
  // CurFileNo is restored after each cross-window selection.
  core::CurFileNo = slot;
  if ((*other_.open)[slot])
    if (auto* v = dynamic_cast<TabbedView*>((*other_.forms)[slot])) v->SelectTabByCode(t);
  core::CurFileNo = slot;
}

void GroupView::PlaceGroupTabs(double left, double top, double outerWidth, double outerHeight) {
  // Width and height shrink by 150 and 665, never below 0.
  TabStrip1->Move(left, top, std::max(0.0, outerWidth - 150), std::max(0.0, outerHeight - 665));
}

}  // namespace trendview
