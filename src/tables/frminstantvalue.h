#pragma once
// The instant-value window frmInstantvalue of one measurement slot: the
// page of records in InstantTable as a table, the trend's display groups as
// tabs, four page buttons, and a double click that moves a trend cursor to
// the row's record. The slot is the two-digit number in its caption.
#include <QWidget>
#include <cstdint>

#include "platform/gridcopy.h"
#include "trendview/groupview.h"

class QPushButton;
class QMdiSubWindow;

namespace platform { class FlexGrid; }

namespace tables {

class frmInstantvalue : public trendview::GroupView {
 public:
  // The window of the current slot (CurFileNo); load it with Form_Load once
  // it is a child of the main window.
  frmInstantvalue();
  ~frmInstantvalue() override;

  void Form_Load();
  void Form_Resize() override;
  void MSFlexGrid1_DblClick();
  void TabStrip1_Click() override;
  void cmdFillTop_Click();
  void cmdFillEnd_Click();
  void cmdFillbefore_Click();
  void cmdFillnext_Click();

  // Rebuilds the table for the slot's current group from the stored page.
  void EGroupChange();
  // Header rows and the selected rows to the clipboard.
  void PVMSFlexGrid1_copy();

  // Outer size in twips (the MDI frame's, when the window has one).
  double Width() const;
  double Height() const;
  // The size it opens with, for the main window's cascade.
  QSize sizeHint() const override;

  platform::FlexGrid* MSFlexGrid1 = nullptr;
  QPushButton* cmdFillTop = nullptr;
  QPushButton* cmdFillEnd = nullptr;
  QPushButton* cmdFillbefore = nullptr;
  QPushButton* cmdFillnext = nullptr;
  platform::GridCopy Copy;  // the selected rows and the Ctrl+C keys

 protected:
  void MakeSlotCurrent() override { subSetCurFileFromCaption(); }
  void ShowGroup() override { BuildTable(); }

 private:
  QMdiSubWindow* Frame() const;
  static constexpr double kLoadHeight = 6000;
  // Nearly the main window's width.
  double LoadWidth() const;
  void subSetInstantWindowSize();
  void subSetCurFileFromCaption();
  void BuildTable();
  // Whole row x selected and scrolled to the top, then the double click's
  // cursor move.
  void SelectRowAndFollow(int row);
  // The page at InstPageFirst after a page button moved it from `before`
  // (first and last row numbers); a failed read puts them back.
  bool ReloadPage(std::int32_t beforeFirst, std::int32_t beforeLast);
};

// A new instant-value window of the current slot, kept in InstantForm.
frmInstantvalue* NewInstantForm();

}  // namespace tables
