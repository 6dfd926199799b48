#pragma once
// The modal dialogs of the trend tools, shown for the current slot.
#include <QString>

namespace trendview {

// dlglenge: the shown range of the channel of scale panel CurScaleNo.
void ShowScaleRangeDialog();
// frmJump: moves cursor CursorJumpNo to a date and time chosen from lists.
void ShowJumpDialog();
// frmZoomsetting: time magnification or compression; applied as it closes.
void ShowZoomSetting();
// dlgSyousai: the file's display groups, with the caption given.
void ShowDetailDialog(const QString& caption);

}  // namespace trendview
