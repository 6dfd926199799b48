// Grey levels of the grid and the background, the channels of the scale
// panels, and which pens are drawn.
#include <QCheckBox>

#include "core/state.h"
#include "trend/render.h"
#include "trendview/state.h"
#include "trendview/trendform.h"

namespace trendview {
namespace {

// Level 0 white, level n the grey with every component F0 - 10 x n (hex).
const char* const kGreyLevels[] = {"16777215", "14737632", "13684944", "12632256", "11579568", "10526880",
                                   "9474192",  "8421504",  "7368816",  "6316128",  "5263440"};

// The group record of the current slot's display for its GroupNo; a GroupNo outside 1..9 falls
// back to group 1, so a stray value still names a group.
core::DispGroupRec& ShownGroup() {
  core::DisplayRec& d = core::CurDisplay();
  return d.DispGroups[d.GroupNo >= 1 && d.GroupNo <= 9 ? d.GroupNo : 1];
}

// Zero-pads to at least two digits, as scale numbers are stored: 7 gives "07", 12 gives "12".
std::string TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')).toStdString(); }

// The highest place of the group's pen arrays: 10, or every channel in group 9.
int LastPlace() {
  const core::DisplayRec& d = core::CurDisplay();
  return d.GroupNo == 9 ? std::min<int>(core::CurFile().TotalChannels, core::kMaxPens) : 10;
}

// Places are 1-based; a zero or too large result of GetGroupSlot is refused before it indexes the
// pen arrays.
bool ValidPlace(std::int16_t k) { return k >= 1 && k <= core::kMaxPens; }

}  // namespace

void TrendForm::ConnectToolControls() {
  UpDown1->Change = [this] { UpDown1_Change(); };
  UpDown2->Change = [this] { UpDown2_Change(); };
  for (int i = 0; i < 3; ++i) UpDown3[i]->Change = [this, i] { UpDown3_Change(i); };
  // A box's click handling runs on every change of its value, by the user or
  // by code, as the handlers expect.
  QObject::connect(chkAll->widget, &QCheckBox::stateChanged, this, [this] { chkAll_Click(); });
  QObject::connect(chkSingle->widget, &QCheckBox::stateChanged, this, [this] { chkSingle_Click(); });
}

// Off-line the whole window is redrawn; the monitor redraws only its scale panels (as many as
// ScaleCount, at most three), the width line and then its live curves through the link's hook.
void TrendForm::RedrawForShade() {
  if (!monitor_) {
    trend::TrendDraw(1, 3);
    return;
  }
  const core::DispGroupRec& g = ShownGroup();
  for (std::int16_t i = 0; i < g.ScaleCount && i < 3; ++i) trend::ScaleDraw(i);
  trend::WidthLineDraw();
  if (ComTrendDrawHook) ComTrendDrawHook();
}

// Each handler here ignores changes until Form_Load has set ready_, then makes this window's slot
// current so CurDisplay and ShownGroup refer to it. A level outside 0..10 keeps the old colour but
// still redraws.
void TrendForm::UpDown1_Change() {
  if (!ready_) return;
  if (!monitor_) subSetCurFileFromCaption();
  const int level = UpDown1->Value();
  if (level >= 0 && level <= 10) core::CurDisplay().GridColor = kGreyLevels[level];
  RedrawForShade();
}

void TrendForm::UpDown2_Change() {
  if (!ready_) return;
  if (!monitor_) subSetCurFileFromCaption();
  core::DisplayRec& d = core::CurDisplay();
  const int level = UpDown2->Value();
  if (level >= 0 && level <= 10) d.BackColor = kGreyLevels[level];
  // A new background clears the picture.
  const platform::Color back = platform::ColorFromText(d.BackColor);
  // Only the plot and the three scale panels take the new background; Picture2 keeps its own.
  for (platform::Picture* p : {Picture1.get(), Picture3[0].get(), Picture3[1].get(), Picture3[2].get()}) {
    p->g().BackColor = back;
    p->Cls();
  }
  RedrawForShade();
}

// Sets CurScaleNo even when it returns early; an empty group or a group change in progress leaves
// the panel unchanged.
void TrendForm::UpDown3_Change(int index) {
  if (!ready_) return;
  if (!monitor_) subSetCurFileFromCaption();
  CurScaleNo = static_cast<std::int16_t>(index);
  core::DispGroupRec& g = ShownGroup();
  if (g.GrpCount == 0 || GroupChanging) return;
  core::DisplayRec& d = core::CurDisplay();
  const std::int16_t k = trend::GetGroupSlot(UpDown3[index]->Value());
  if (!ValidPlace(k)) return;
  trend::subChLabelSet(g.GrpCh[k]);
  d.ScaleCh[index] = trend::ChLabelStr;
  d.ScaleNo[index] = TwoDigits(k);
  // The colour bar Picture4 is fitted to the chosen pen's band on the value axis: height and top
  // when horizontal, width and left when vertical.
  if (Horizontal()) {
    Picture4->SetHeight(g.PenSpan[k]);
    Picture4->SetTop(g.PenBase[k]);
  } else {
    Picture4->SetWidth(g.PenSpan[k]);
    Picture4->SetLeft(g.PenBase[k]);
  }
  Picture4->g().BackColor = platform::ColorFromText(g.PenColor[k]);
  Picture4->Cls();
  platform::Picture& panel = *Picture3[index];
  // The plot, the frame and this panel stay hidden while redrawn and are shown again together at
  // the end.
  for (platform::Picture* p : {Picture1.get(), Picture2.get(), &panel}) {
    p->SetVisible(false);
    p->Cls();
  }
  if (!monitor_) {
    trend::TrendDraw(1, static_cast<std::int16_t>(index));
  } else {
    trend::ScaleNoDraw();
    trend::ScaleDraw(static_cast<std::int16_t>(index));
    trend::WidthLineDraw();
    if (ComTrendDrawHook) ComTrendDrawHook();
  }
  // Only panel 0 drives the single box: ticked when All is off and its pen is shown. setChecked
  // emits stateChanged only on a real change, and then chkSingle_Click runs.
  if (index == 0) chkSingle->widget->setChecked(!chkAll->widget->isChecked() && g.PenShown[k]);
  for (platform::Picture* p : {Picture1.get(), Picture2.get(), &panel}) p->SetVisible(true);
}

// Ticking shows every place 1..LastPlace holding a channel; unticking clears all places only while
// AllShown is set, so an untick after single-pen changes hides nothing.
void TrendForm::chkAll_Click() {
  if (!ready_) return;
  if (!monitor_) subSetCurFileFromCaption();
  core::DispGroupRec& g = ShownGroup();
  if (g.GrpCount == 0) return;
  const int m = LastPlace();
  if (chkAll->widget->isChecked()) {
    // This runs chkSingle_Click, which returns at once because All is now ticked, so no pen is
    // hidden by it.
    chkSingle->widget->setChecked(false);
    for (int p = 1; p <= m; ++p)
      if (g.GrpCh[p] != 0) g.PenShown[p] = true;
    monitor_ ? (ComTrendDrawHook ? ComTrendDrawHook() : void()) : trend::BeforeDraw();
    g.AllShown = true;
  } else if (g.AllShown) {
    Picture1->SetVisible(false);
    Picture1->Cls();
    for (int p = 1; p <= m; ++p) g.PenShown[p] = false;
    g.AllShown = false;
    if (!monitor_) {
      trend::TrendDraw(0, 3);
    } else {
      trend::WidthLineDraw();
      if (ComTrendDrawHook) ComTrendDrawHook();
    }
    Picture1->SetVisible(true);
  }
}

// While All is ticked the single box is forced off; that setChecked re-enters this handler once,
// which finds the box off and returns. The single pen is the one chosen by panel 0's selector.
void TrendForm::chkSingle_Click() {
  if (!ready_) return;
  if (!monitor_) subSetCurFileFromCaption();
  core::DispGroupRec& g = ShownGroup();
  if (g.GrpCount == 0) return;
  if (chkAll->widget->isChecked()) {
    chkSingle->widget->setChecked(false);
    return;
  }
  const std::int16_t k = trend::GetGroupSlot(UpDown3[0]->Value());
  if (ValidPlace(k)) {
    if (chkSingle->widget->isChecked()) {
      g.PenShown[k] = true;
      monitor_ ? (ComTrendDrawHook ? ComTrendDrawHook() : void()) : trend::BeforeDraw();
    } else {
      Picture1->SetVisible(false);
      Picture1->Cls();
      g.PenShown[k] = false;
      if (!monitor_) {
        trend::TrendDraw(0, 0);
      } else {
        if (ComTrendDrawHook) ComTrendDrawHook();
        trend::WidthLineDraw();
      }
      Picture1->SetVisible(true);
      if (!monitor_) trend::BeforeDraw();
    }
  }
  // Any single-pen action, even on an invalid place, ends the all-shown state.
  g.AllShown = false;
}

}  // namespace trendview
