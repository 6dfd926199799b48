// Display groups, group tabs, scale-panel channels and the time scroll bar
// of a trend window.
#include <QCheckBox>
#include <algorithm>

#include "core/state.h"
#include "core/workfiles.h"
#include "platform/codepage.h"
#include "platform/vbnum.h"
#include "trend/render.h"
#include "trend/scroll.h"
#include "trendview/groupview.h"
#include "trendview/layout.h"
#include "trendview/state.h"
#include "trendview/trendform.h"

namespace trendview {
namespace {

// Falls back to group 1 when GroupNo lies outside 1 to 9, so DispGroups is never indexed by an
// out-of-range number.
core::DispGroupRec& CurGroup() {
  core::DisplayRec& d = core::CurDisplay();
  return d.DispGroups[d.GroupNo >= 1 && d.GroupNo <= 9 ? d.GroupNo : 1];
}

// Pads to two digits with zeros, e.g. 7 gives "07"; numbers of three digits or more keep all their
// digits.
std::string TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')).toStdString(); }

// Points scale panel k at channel n of the current group (counted over the
// filled places).
void PanelTakes(TrendForm& w, int k, std::int16_t n) {
  core::DisplayRec& d = core::CurDisplay();
  const core::DispGroupRec& g = CurGroup();
  // n counts only the filled places, so GetGroupSlot turns it into the pen slot p; a slot outside
  // 1 to kMaxPens labels the panel with channel 0.
  const std::int16_t p = trend::GetGroupSlot(n);
  trend::subChLabelSet(p >= 1 && p <= core::kMaxPens ? g.GrpCh[p] : 0);
  d.ScaleCh[k] = trend::ChLabelStr;
  // The panel's number is the pen slot p, while the spin box below keeps the place count n.
  d.ScaleNo[k] = TwoDigits(p);
  w.UpDown3[k]->SetValue(n);
}

// One pen of a group built from channel ch (a digital input as n + 128).
void FillPen(core::DispGroupRec& g, int i, std::int16_t ch, bool horizontal) {
  const core::FileRec& f = core::CurFile();
  g.GrpCh[i] = ch;
  g.PenSpan[i] = horizontal ? 3250 : 3200;
  g.PenBase[i] = 516;
  // ChPosResult is shared output of subChPosGet, so it is cleared before the lookup and read back
  // right after it.
  trend::ChPosResult = 0;
  trend::subChPosGet(ch);
  const std::int16_t pos = trend::ChPosResult;
  g.GrpPos[i] = pos;
  std::int16_t colour = 0;
  // Positions 1 to AnalogCount index Channels and higher ones index DiChannels at pos minus
  // AnalogCount (AnalogCount 16, pos 18 gives DiChannels[2]); a position outside both lists leaves
  // colour 0.
  if (pos >= 1 && pos <= f.AnalogCount && pos < static_cast<int>(f.Channels.size()))
    colour = f.Channels[pos].ColorNo;
  else if (pos > f.AnalogCount && pos - f.AnalogCount < static_cast<int>(f.DiChannels.size()))
    colour = f.DiChannels[pos - f.AnalogCount].ColorNo;
  trend::subColorSet(colour);
  // subColorSet's result is read from the current slot's entry of PenColorStr.
  g.PenColor[i] = core::PenColorStr[core::CurFileNo];
  g.PenShown[i] = true;
}

}  // namespace

// Groups 1 to 8 are built from the file's group members and group 9 from every channel of the
// file. t is the tab index; it lags behind g by the number of tabs removed so far.
void TrendForm::subGroupInit() {
  core::DisplayRec& d = core::CurDisplay();
  const core::FileRec& f = core::CurFile();
  const bool horizontal = Horizontal();
  d.GroupNo = 1;
  int t = 1;
  for (int g = 1; g <= 8; ++g) {
    core::DispGroupRec& grp = d.DispGroups[g];
    grp = core::DispGroupRec{};
    // Starts at the full ten places and drops by one for each member that is 0.
    int count = 10;
    for (int i = 1; i <= 10; ++i) {
      const std::int16_t ch = f.Groups[g].Members[i];
      if (ch != 0) {
        FillPen(grp, i, ch, horizontal);
      } else {
        --count;
      }
    }
    grp.GrpCount = static_cast<std::int16_t>(count);
    // A monitor window keeps the tab of an empty group.
    if (count != 0 || monitor_) {
      TabStrip1->SetCaption(t, QString::number(g) + u':' + platform::FromCp932(f.Groups[g].GroupName));
    } else {
      // While the first tab is still being removed, the default group moves past each leading
      // empty group: groups 1 and 2 empty give GroupNo 3.
      if (t == 1) ++d.GroupNo;
      TabStrip1->RemoveTab(t);
      --t;
    }
    grp.AllShown = true;
    ++t;
  }
  core::DispGroupRec& all = d.DispGroups[9];
  all = core::DispGroupRec{};
  // At most kMaxPens channels: analog channels first, then digital inputs; a place beyond both
  // lists gets channel 0.
  const int n = std::min<int>(f.TotalChannels, core::kMaxPens);
  for (int i = 1; i <= n; ++i) {
    std::int16_t ch = 0;
    if (i <= f.AnalogCount && i < static_cast<int>(f.Channels.size()))
      ch = f.Channels[i].ChNo;
    else if (i - f.AnalogCount < static_cast<int>(f.DiChannels.size()))
      ch = f.DiChannels[i - f.AnalogCount].DiNo;
    FillPen(all, i, ch, horizontal);
  }
  all.AllShown = true;
  all.GrpCount = static_cast<std::int16_t>(n);
}

void TrendForm::TabStrip1_Click() {
  if (!loaded_) return;
  // GroupChanging stays true for the whole selection and redraw.
  GroupChanging = true;
  if (!monitor_)
    subTabGroupSelect();
  else
    subComGroupSelect();
  GroupChanging = false;
}

void TrendForm::subTabGroupSelect() {
  subSetCurFileFromCaption();
  const std::int16_t g = GroupOfTabKey(TabStrip1->Key(TabStrip1->SelectedItem()));
  if (core::ActiveTrend) {
    const std::int16_t slot = core::CurFileNo;
    core::CurDisplay().GroupNo = g;
    const std::int16_t t = trend::GetGroupTabIndex(g);
    if (core::InstantOpen[slot])
      if (auto* v = dynamic_cast<TabbedView*>(core::InstantForm[slot])) v->SelectTabByCode(t);
    if (core::CurDataOpen[slot])
      if (auto* v = dynamic_cast<TabbedView*>(core::CurDataForm[slot])) v->SelectTabByCode(t);
    // Put back to the slot read before the tab selections of the other views.
    core::CurFileNo = slot;
  }
  // The trend redraws for the tab's group even when the trend is not the active window, though
  // GroupNo is only updated when it is.
  TGroupChange();
}

void TrendForm::subComGroupSelect() {
  // Tabs selected by code keep the current group; from a click only keys G1 to G4 change it.
  if (!core::TabClickByCode) {
    const QString key = TabStrip1->Key(TabStrip1->SelectedItem());
    if (key.size() == 2 && key[0] == u'G' && key[1] >= u'1' && key[1] <= u'4')
      core::CurDisplay().GroupNo = static_cast<std::int16_t>(key[1].unicode() - u'0');
  }
  if (ComViewRefreshHook) ComViewRefreshHook();
}

void TrendForm::TGroupChange() {
  const bool horizontal = Horizontal();
  // Order matters: panels are arranged first, the visible range is read for the plot's length
  // along the time axis, and the pictures are hidden and cleared before anything is drawn.
  subScaleArrange();
  core::subOplRangeRead(static_cast<std::int32_t>(
      platform::RoundToInt(horizontal ? Picture1->ScaleWidth() : Picture1->ScaleHeight())));
  core::DispGroupRec& g = CurGroup();
  core::DisplayRec& d = core::CurDisplay();
  Picture1->SetVisible(false);
  Picture1->Cls();
  Picture2->SetVisible(false);
  Picture2->Cls();
  for (int k = 0; k < g.ScaleCount && k < 3; ++k) {
    Picture3[k]->SetVisible(false);
    Picture3[k]->Cls();
  }
  // The marker Picture4 takes the band of the group's first filled place.
  const std::int16_t p = trend::GetGroupSlot(1);
  if (p >= 1 && p <= core::kMaxPens) {
    if (horizontal) {
      Picture4->SetHeight(g.PenSpan[p]);
      Picture4->SetTop(g.PenBase[p]);
    } else {
      Picture4->SetWidth(g.PenSpan[p]);
      Picture4->SetLeft(g.PenBase[p]);
    }
  }
  trend::subChLabelSet(p >= 1 && p <= core::kMaxPens ? g.GrpCh[p] : 0);
  for (int k = 0; k < 3; ++k) {
    d.ScaleCh[k] = trend::ChLabelStr;
    d.ScaleNo[k] = TwoDigits(p);
    // All three panels start on place 1 with their range set to the group's count; subScaleChInit
    // then moves panels 2 and 3 to other places.
    UpDown3[k]->SetValue(1);
    UpDown3[k]->SetMax(g.GrpCount);
  }
  subScaleChInit(0);
  trend::TrendDraw(1, 3);
  subChkSet();
  Picture1->SetVisible(true);
  Picture2->SetVisible(true);
  for (int k = 0; k < g.ScaleCount && k < 3; ++k) Picture3[k]->SetVisible(true);
}

void TrendForm::subChkSet() {
  const core::DispGroupRec& g = CurGroup();
  if (g.AllShown) {
    chkAll->widget->setChecked(true);
    chkSingle->widget->setChecked(false);
  } else {
    chkAll->widget->setChecked(false);
    // The single checkbox follows the pen of panel 0's place.
    const std::int16_t k = trend::GetGroupSlot(UpDown3[0]->Value());
    chkSingle->widget->setChecked(k >= 1 && k <= core::kMaxPens && g.PenShown[k]);
  }
}

// Gives panels 2 and 3 places among 1 to 3 that the earlier panels do not hold. Mode 0 also
// reassigns panel 2. With panel 1 on place 1: panel 2 takes 2, then panel 3 sees 1 and 2 and takes
// 3.
void subScaleChInit(std::int16_t mode) {
  TrendForm* form = TrendFormOf(core::CurFileNo);
  if (!form) return;
  TrendForm& w = *form;
  const core::DispGroupRec& g = CurGroup();
  auto v = [&w](int k) { return w.UpDown3[k]->Value(); };
  if (mode == 0 && g.ScaleCount > 1) PanelTakes(w, 1, v(0) != 2 ? 2 : 1);
  if (g.ScaleCount > 2) {
    std::int16_t n;
    // Reads panel 2's value after PanelTakes may have changed it.
    if (v(0) != 3 && v(1) != 3)
      n = 3;
    else if (v(0) != 1 && v(1) != 1)
      n = 1;
    else
      n = 2;
    PanelTakes(w, 2, n);
  }
}

// ---- Time scroll bar ------------------------------------------------------------

void TrendForm::HScroll1_Change() {
  if (!loaded_) return;
  subSetCurFileFromCaption();
  core::DisplayRec& d = core::CurDisplay();
  // An empty bar or a draw in progress ignores the change, so value writes made while drawing do
  // not start a scroll move again.
  if (HScroll1->Max() == 0 || d.Drawing) return;
  d.Drawing = true;
  trend::subScrollMove();
  d.Drawing = false;
}

void TrendForm::VScroll1_Change() {
  if (!loaded_) return;
  subSetCurFileFromCaption();
  core::DisplayRec& d = core::CurDisplay();
  if (VScroll1->Max() == 0 || d.Drawing) return;
  d.Drawing = true;
  trend::subScrollMove_Ver();
  d.Drawing = false;
}

}  // namespace trendview
