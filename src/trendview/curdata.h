#pragma once
// The statistics between the two cursors of a slot's trend (CurData): the
// span, its width and record count, and the maximum, minimum and average of
// every channel of the shown group. One window per slot, an MDI child.
#include <QLabel>
#include <cstdint>

#include "platform/grid.h"
#include "platform/gridcopy.h"
#include "trendview/groupview.h"

namespace trendview {

class CurData : public GroupView {
 public:
  // The window of the current slot (CurFileNo); load it with Form_Load.
  CurData();

  QLabel *Label1, *Label2, *Label3, *Label4;
  QLabel *lbl_StTime, *lbl_EndTime, *lbl_TimeWid, *lbl_DataNum;
  platform::FlexGrid* MSCurData;

  std::int32_t StartTime = 0;
  std::int32_t EndTime = 0;
  platform::GridCopy Copy;

  void Form_Load();
  void Form_Resize() override;
  void TabStrip1_Click() override;
  void MSCurData_KeyDown(int keyCode, int shift);
  void MSCurData_KeyUp(int keyCode, int shift);
  void MSCurData_MouseUp(int button, int shift, double x, double y);

  // Public operations.
  void CurCompute();
  void get_ComputeTime();
  void CGroupChange();
  // The labels and the table to the clipboard (the copy menu's spacing).
  void MathMSFlexGrid1_copy();
  // The clipboard text: separator and joining text between the labels differ
  // between the copy menu ("  ", "  to  ") and Ctrl+C ("", " to ").
  QString ClipboardText(const QString& separator, const QString& joining) const;

  // The size it opens with, for the main window's cascade.
  QSize sizeHint() const override;

 protected:
  void MakeSlotCurrent() override { SetFileNo(); }
  void ShowGroup() override;

 private:
  static constexpr double kLoadHeight = 3300;
  // Nearly the main window's width.
  static int LoadWidthPixels();
  void SetWindowSize();
  void SetFileNo();
};

// The heading rows and value rows of CurDataForm(CurFileNo).
void subSetCurDataHeader();
void subFillCurDataGrid();

// A new statistics window of the current slot, kept in CurDataForm and loaded.
CurData* NewCurData();

}  // namespace trendview
