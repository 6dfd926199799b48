#pragma once
// The totalizer window frmAddition: the current page of one totalizer file
// in a grid, all channels or one group at a time, with four page buttons.
// The window's slot is the two-digit number in its caption.
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "platform/controls_widget.h"
#include "platform/gridcopy.h"

class QPushButton;
class QMdiSubWindow;

namespace platform { class FlexGrid; }

namespace tables {

// The main window's menu-state update; installed by the main window.
inline void (*TotalMenuStateSetHook)() = nullptr;

class frmAddition : public QWidget {
 public:
  frmAddition();
  ~frmAddition() override;

  // Builds the window for slot CurTotalSlot; the creator calls it once the
  // window is a child of the main window, before showing it.
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void Form_Unload();
  void TabStrip1_Click();
  void cmdFilloperate_Click(int index);

  // The grid rebuilt for CurGroup and the page, in this order.
  void subSetTotalRows();
  void subSetTotalCols();
  void subSetTotalColFormat();
  void subSetTotalHeader();
  void subFillTotalGrid();
  // Index 1..ChCount of the first channel with this number; 0 when none.
  std::int16_t GetTotalChannelIndex(std::int16_t chNo) const;
  std::int16_t GetTotalSlotFromCaption() const;

  // Header rows and the selected rows to the clipboard.
  void TotalMSFlexGrid1_copy();

  // Outer size in twips (the MDI frame's, when the window has one).
  double Width() const;
  double Height() const;
  void SetOuterSize(double width, double height);
  // The size it opens with, for the main window's cascade.
  QSize sizeHint() const override;

  std::unique_ptr<platform::TabStripBox> TabStrip1;
  platform::FlexGrid* MSFlexGrid1 = nullptr;
  QWidget* Picture1 = nullptr;
  std::array<QPushButton*, 4> cmdFilloperate{};
  std::int16_t CurGroup = 1;
  platform::GridCopy copy_;  // the selected rows and the Ctrl+C keys

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QMdiSubWindow* Frame() const;
  static constexpr double kLoadHeight = 6000;
  // Nearly the main window's width.
  double LoadWidth() const;
  void SelectWholeRow(int row);
  void RebuildGrid();
  void Unload(bool updateMenus);

  std::int16_t slot_ = 0;  // the slot the window was loaded for
  bool loaded_ = false;
  bool unloaded_ = false;
};

// True when the version text, blanks removed, has at characters 6 and 7 a
// number of digits not below limit.
bool FuncChNoAtLeast(std::int16_t limit, const QString& text);

// The slot's totalizer window, or null.
frmAddition* TotalFormOf(std::int16_t slot);

}  // namespace tables
