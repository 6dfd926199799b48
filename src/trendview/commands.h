#pragma once
// The Edit and Time commands of the main window on the current slot's trend
// (CurFileNo): the cursor to choose and move, flags, and the shown time span.
#include <cstdint>

namespace trendview {

void mnuCursorChange_Click();
void mnuEditAcasolLeft_Click();
void mnuEditAcasolRight_Click();
void mnuEditBcasolLeft_Click();
void mnuEditBcasolRight_Click();
// The previous / next alarm, message or flag before / after cursor c (1, 2).
void Casol_Left_Click(std::int16_t c);
void Casol_Right_Click(std::int16_t c);
void mnuEditCurJump1_Click();
void mnuEditCurJump2_Click();
void mnuEditCurJumpHago_Click();
void mnuEditCurJumpHlate_Click();
void mnuEditCurJumpDago_Click();
void mnuEditCurJumpDlate_Click();
void subCursor1JumpBy(std::int32_t seconds);
void mnuEditKaxsoruDel_Click();
void mnuEditMark_Click();
bool FuncFlagExists(std::int32_t time);
void mnuEditMarkDel_Click();
void mnuTimeAll_Click();
void mnuTimeSet_Click();
void mnuTimeI_Click();
void mnuTimeO_Click();
void subBetweenCursorView();

}  // namespace trendview
