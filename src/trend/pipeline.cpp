/*
 * Orders the trend layers. A full redraw hides and clears the pictures, reads the visible range,
 * sets up the scroll bar and then redraws everything; TrendDraw paints over what the pictures hold
 * in a fixed order: scales, time grid, value grid, curves, marks, cursors and scale numbers.
 */
#include "core/state.h"
#include "core/workfiles.h"
#include "trend/detail.h"
#include "trend/render.h"
#include "trend/scroll.h"

namespace trend {

void TrendRedrawAll() {
  core::DisplayRec& d = core::CurDisplay();
  if (!d.TrendForm) return;
  TrendWindow& w = *d.TrendForm;
  // Drawing stays true for the whole redraw, and the pictures stay hidden until every layer is
  // done, so no half-drawn state is shown.
  d.Drawing = true;
  w.Picture1->SetVisible(false);
  w.Picture2->SetVisible(false);
  w.Picture1->Cls();
  w.Picture2->Cls();
  for (int i = 0; i < core::ScalesSetting && i < 3; ++i) {
    w.Picture3[i]->SetVisible(false);
    w.Picture3[i]->Cls();
  }
  const bool horizontal = core::TrendHorizontal;
  // The range is read for the plot's length along the time axis: width when horizontal, height
  // when vertical.
  core::subOplRangeRead(detail::Round32(horizontal ? w.Picture1->ScaleWidth() : w.Picture1->ScaleHeight()));
  if (horizontal)
    subScrollSet();
  else
    subScrollSet_Ver();
  TrendDraw(1, 3);
  w.Picture1->SetVisible(true);
  w.Picture2->SetVisible(true);
  for (int i = 0; i < detail::CurGroup().ScaleCount && i < 3; ++i) w.Picture3[i]->SetVisible(true);
  d.Drawing = false;
}

void TrendDraw(std::int16_t scaleRedraw, std::int16_t scaleIndex) {
  if (!core::CurDisplay().TrendForm) return;
  const bool horizontal = core::TrendHorizontal;
  if (scaleRedraw == 1) {
    auto scale = horizontal ? ScaleDraw : ScaleDraw_Ver;
    // An index outside 0..3 draws no scale.
    if (scaleIndex >= 0 && scaleIndex <= 2) {
      scale(scaleIndex);
    } else if (scaleIndex == 3) {
      for (std::int16_t i = 0; i < detail::CurGroup().ScaleCount && i < 3; ++i) scale(i);
    }
  }
  if (horizontal) {
    LengthLineDraw();
    WidthLineDraw();
    BeforeDraw();
    MarkDraw();
    CursorLineDraw();
  } else {
    LengthLineDraw_Ver();
    WidthLineDraw_Ver();
    BeforeDraw();
    MarkDraw_Ver();
    CursorLineDraw_Ver();
  }
  ScaleNoDraw();
}

void BeforeDraw() {
  const core::DispGroupRec& grp = detail::CurGroup();
  const core::DisplayRec& d = core::CurDisplay();
  // Groups 1..8 hold ten places; group 9 holds every channel of the file.
  const int n = d.GroupNo == 9 ? core::CurFile().TotalChannels : 10;
  const bool horizontal = core::TrendHorizontal;
  // Pens with PenShown false are skipped; the loop also stops at the group's vector size.
  for (int i = 1; i <= n && i < static_cast<int>(grp.GrpCh.size()); ++i) {
    if (!grp.PenShown[i]) continue;
    if (horizontal)
      WaveDraw2(grp.GrpPos[i], grp.PenSpan[i], grp.PenBase[i], grp.PenColor[i]);
    else
      WaveDraw2_Ver(grp.GrpPos[i], grp.PenSpan[i], grp.PenBase[i], grp.PenColor[i]);
  }
}

}  // namespace trend
