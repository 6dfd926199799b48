#pragma once
// The alarm, message and flag list of one open measurement file
// (frmEventlist): three tabs over one grid, a double click moves a cursor of
// the file's trend to the entry, the settings button opens the entry's
// display settings. The window's slot is the two-digit number in its caption.
#include <QWidget>
#include <cstdint>

#include "platform/controls_widget.h"
#include "platform/gridcopy.h"
#include "trendview/state.h"

class QPushButton;
class QMdiSubWindow;

namespace platform { class FlexGrid; }

namespace tables {

class frmEventlist : public QWidget, public trendview::TabbedView, public trendview::ActivatedView {
 public:
  // The list of the current slot (CurFileNo); Form_Load loads it.
  frmEventlist();
  ~frmEventlist() override;

  platform::TabStripBox* TabStrip1 = nullptr;
  platform::FlexGrid* MSFlexGrid1 = nullptr;
  QPushButton* cmdSetting = nullptr;
  platform::GridCopy Copy;  // the selected rows and the Ctrl+C keys

  void Form_Load();
  void Form_Activate() override;
  void Form_Deactivate() override {}
  void Form_Unload();
  void Form_Resize();
  void TabStrip1_Click();
  void MSFlexGrid1_DblClick();
  void cmdSetting_Click();
  void subSetCurFileFromCaption();

  // Rows 1..count of the kind (1 alarms, 2 messages, 3 flags) on the grid
  // laid out for it; other kinds do nothing.
  void FillCells2(std::int16_t kind);
  // The header line and the selected rows to the clipboard.
  void EventMSFlexGrid1_copy();
  // Runs the tab handling also when the tab is the selected one already.
  void SelectTabByCode(std::int16_t index) override;
  // Row `row` selected across all columns and scrolled to the top.
  void SelectEntryRow(std::int32_t row);

  // Outer size in twips (the MDI frame's, when the window has one).
  double Width() const;
  double Height() const;
  // The size it opens with, for the main window's cascade.
  QSize sizeHint() const override;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QMdiSubWindow* Frame() const;
  void LayoutFor(std::int16_t kind);
  void SelectWholeRow(int row);
  bool loaded_ = false;
  bool unloaded_ = false;
};

// The slot's list, or null.
frmEventlist* EventListOf(std::int16_t slot);
// A new list of the current slot, kept in its EventListForm (not loaded yet).
frmEventlist* NewEventList();

// FillCells2 on the list of the current slot.
void FillCells2(std::int16_t kind);
// Selects tab `tab` (1 alarms, 2 messages, 3 flags) of the current slot's
// list and row `row` of it; nothing while the list is closed.
void subEventListSelect(std::int32_t row, std::int16_t tab);

// The cell texts shared with the settings dialog.
QString EventTimeText(std::int32_t seconds);
QString ActionText(std::int16_t action);      // 0..6, else empty
QString OccurrenceText(std::int16_t occurred);  // 1 or 0, else empty

}  // namespace tables
