// Cursors placed with the mouse, mark labels dragged between label rows, and
// the scale range dialog opened from a scale panel.
#include <QWidget>
#include <cmath>

#include "core/state.h"
#include "platform/codepage.h"
#include "platform/vbnum.h"
#include "trend/render.h"
#include "trend/snap.h"
#include "trendview/dialogs.h"
#include "trendview/state.h"
#include "trendview/trendform.h"

namespace trendview {
namespace {

// The box is left, top, right, bottom, and all four edges count as inside.
bool Hit(const std::array<std::int32_t, 4>& box, double x, double y) {
  return box[0] <= x && x <= box[2] && box[1] <= y && y <= box[3];
}

}  // namespace

void TrendForm::Picture1_MouseDown(int button, int, double x, double y) {
  // Button 2 is ignored here, including the label pick-up; Picture1_MouseUp handles it.
  if (button == 2) return;
  if (core::DisplayMode == 1) {
    subSetCurFileFromCaption();
    core::DisplayRec& d = core::CurDisplay();
    const core::FileRec& f = core::CurFile();
    const std::int16_t k = ShiftKeyState();
    const std::int64_t span = static_cast<std::int64_t>(d.ViewEnd) - d.ViewStart;
    // The pointer's fraction along the time axis: x across a horizontal plot, or from the bottom
    // up on a vertical one; a plot width of 0 or less puts it at ViewStart.
    const double r = d.PlotWidth <= 0 ? 0.0 : Horizontal() ? x / d.PlotWidth : 1.0 - y / d.PlotWidth;
    // View 0..3600, PlotWidth 1000 and x 250 give t = 900.
    std::int64_t t = d.ViewStart + static_cast<std::int64_t>(std::floor(static_cast<double>(span) * r));
    if (t >= f.FirstTime && t <= f.LastTime) {
      // The next record after the pointer on the grid of the window's start;
      // the file's ends stay where they are.
      if (t != f.FirstTime && t != f.LastTime) {
        const std::int64_t p = std::max<std::int32_t>(1, core::SamplePeriod[core::CurFileNo]);
        // Always moves on to the next grid point, even from one already on it: period 60 and t 900
        // give (15 + 1) * 60 = 960.
        t = d.ViewStart + ((t - d.ViewStart) / p + 1) * p;
      }
      Picture1->Cls();
      Picture2->Cls();
      // Cursor 1 is placed when the shift state equals CursorSel, cursor 2 otherwise.
      if (k == d.CursorSel) {
        d.Cursor1Time = static_cast<std::int32_t>(t);
        d.Cursor1Set = true;
      } else {
        d.Cursor2Time = static_cast<std::int32_t>(t);
        d.Cursor2Set = true;
      }
      trend::TrendDraw(0, 3);
      const std::int64_t p = std::max<std::int32_t>(1, core::SamplePeriod[core::CurFileNo]);
      // The record index counted from the file's first time: t 960 with FirstTime 0 and period 60
      // gives 16.
      trend::subInstantSync(static_cast<std::int32_t>((t - f.FirstTime) / p));
      // The statistics window is refreshed only when it is open and a hook is set.
      if (core::CurDataOpen[core::CurFileNo] && trend::CurComputeHook) trend::CurComputeHook();
    }
  }
  subMarkHit(x, y);
}

// Alarms, then messages, then flags: a later hit replaces an earlier one.
void TrendForm::subMarkHit(double x, double y) {
  // DragKind and DragIndex keep the table (0 alarm, 1 message, 2 flag) and 1-based index of the
  // label in hand until Picture1_MouseUp.
  const core::EventListRec& ev = core::CurEvents();
  for (std::int32_t i = 1; i <= ev.AlarmCount && i < static_cast<std::int32_t>(ev.Alarms.size()); ++i) {
    const core::AlarmRec& a = ev.Alarms[i];
    if (a.Shown && Hit(a.LabelBox, x, y)) {
      PickUpLabel(a.LabelBox, 255, platform::FromCp932(a.Label));
      DragKind = 0;
      DragIndex = i;
      break;
    }
  }
  for (std::int32_t j = 1; j <= ev.MessageCount && j < static_cast<std::int32_t>(ev.Messages.size()); ++j) {
    const core::MessageRec& m = ev.Messages[j];
    if (m.Shown && Hit(m.LabelBox, x, y)) {
      PickUpLabel(m.LabelBox, 0xFF0000, platform::FromCp932(m.Label));
      DragKind = 1;
      DragIndex = j;
      break;
    }
  }
  const core::DisplayRec& d = core::CurDisplay();
  for (std::int32_t k = 1; k <= d.FlagCount && k < static_cast<std::int32_t>(d.FlagTime.size()); ++k) {
    const std::array<std::int32_t, 4> box{d.FlagLabelLeft[k], d.FlagLabelTop[k], d.FlagLabelRight[k], d.FlagLabelBottom[k]};
    if (d.FlagShown[k] && Hit(box, x, y)) {
      PickUpLabel(box, 0, platform::FromCp932(d.FlagText[k]));
      DragKind = 2;
      DragIndex = k;
      break;
    }
  }
}

// The label in hand covers the one it was taken from, 50 twips to the right.
void TrendForm::PickUpLabel(const std::array<std::int32_t, 4>& box, platform::Color colour, const QString& text) {
  platform::Picture& p = *picIvent;
  p.SetVisible(true);
  p.Cls();
  // picIvent takes the box's own size, so the text is clipped to the label it was taken from.
  p.Move(box[0] + 50, box[1], box[2] - box[0], box[3] - box[1]);
  platform::Surface& g = p.g();
  g.CurrentX = 0;
  g.CurrentY = 0;
  g.ForeColor = colour;
  g.SetFontSize(10);
  p.Print(text);
}

void TrendForm::Picture1_MouseMove(int, int, double x, double y) {
  const bool h = Horizontal();
  // The label follows the pointer only within a band from Picture4's offset to 90% of its extent,
  // along the axis across time.
  const float b = static_cast<float>(h ? Picture4->Top() - Picture1->Top() : Picture4->Left() - Picture1->Left());
  const float extent = static_cast<float>(h ? Picture4->Height() : Picture4->Width());
  const float top = b + extent * 0.9f;
  const double v = h ? y : x;
  if (b <= v && v <= top) h ? picIvent->SetTop(v) : picIvent->SetLeft(v);
}

void TrendForm::Picture1_MouseUp(int button, int, double x, double y) {
  if (core::DisplayMode == 1) {
    subSetCurFileFromCaption();
    if (button == 2 && CursorMenuHook) CursorMenuHook();
  }
  // Only a label picked up in Picture1_MouseDown carries on to be dropped.
  if (!picIvent->Visible()) return;
  picIvent->SetVisible(false);
  const bool h = Horizontal();
  // Horizontal rows count up from the bottom: height 1000 and y 230 give round(2.3) = 2, so row 8;
  // vertical rows count across by x. The result is kept in 1..10.
  std::int64_t row = h ? 10 - platform::RoundToInt(y / (Picture1->Height() / 10))
                       : platform::RoundToInt(x / (Picture1->Width() / 10));
  row = std::clamp<std::int64_t>(row, 1, 10);
  const auto r16 = static_cast<std::int16_t>(row);
  core::EventListRec& ev = core::CurEvents();
  core::DisplayRec& d = core::CurDisplay();
  // The index is checked against its table before the row is written; the unsaved state is set in
  // any case.
  if (DragKind == 0 && DragIndex >= 1 && DragIndex < static_cast<std::int32_t>(ev.Alarms.size()))
    ev.Alarms[DragIndex].Row = r16;
  else if (DragKind == 1 && DragIndex >= 1 && DragIndex < static_cast<std::int32_t>(ev.Messages.size()))
    ev.Messages[DragIndex].Row = r16;
  else if (DragKind == 2 && DragIndex >= 1 && DragIndex < static_cast<std::int32_t>(d.FlagRow.size()))
    d.FlagRow[DragIndex] = r16;
  d.Saved = false;
  Picture1->Cls();
  trend::TrendDraw(0, 3);
  if (core::EventListOpen[core::CurFileNo] && EventListFillHook) EventListFillHook(core::EventTab[core::CurFileNo]);
}

void TrendForm::Picture3_DblClick(int index) {
  // CurScaleNo must be set before the dialog loads, since it picks the scale panel.
  CurScaleNo = static_cast<std::int16_t>(index);
  if (core::DisplayMode == 1) subSetCurFileFromCaption();
  ShowScaleRangeDialog();
}

}  // namespace trendview
