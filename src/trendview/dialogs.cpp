#include "trendview/dialogs.h"

namespace trendview {

void ShowScaleRangeDialog() {}
void ShowJumpDialog() {}
void ShowZoomSetting() {}
void ShowDetailDialog(const QString&) {}

}  // namespace trendview
