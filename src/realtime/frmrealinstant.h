#pragma once
// The real-time instant-value window: the newest sample as figures, one tile
// per channel of the selected group (number, tags, value, unit, four alarm
// boxes) or a small tile per channel for all channels. One instance, an MDI
// child; it shares the selected group with the trend window.
#include <QLabel>
#include <QWidget>
#include <array>
#include <memory>

#include "platform/controls_widget.h"
#include "realtime/ui.h"

namespace realtime {

struct GroupTile {
  QWidget* Picture1 = nullptr;
  QLabel *lblCh, *lblTag1, *lblTag2, *lblVal, *lblUnit;
  std::array<QLabel*, 4> lblAlm{};
};

struct AllTile {
  QWidget* Picture_All1 = nullptr;
  QLabel *lblCh_All, *lblVal_All;
};

class frmRealInstant : public QWidget, public RealInstantControls {
 public:
  frmRealInstant();
  ~frmRealInstant() override;

  void Form_Load();
  void Form_Unload();
  void TabStrip1_Click();
  void subSetChInst();
  void subRealInstantSet() override;
  void RebuildTabs() override;

  // Outer size in twips.
  double Width() const;
  double Height() const;
  // The size its layout gives it for the view shown, for the main window's
  // cascade.
  QSize sizeHint() const override;

  std::unique_ptr<platform::TabStripBox> TabStrip1;
  QWidget* Picture3 = nullptr;
  QLabel *lblTime = nullptr, *lblRealTime = nullptr;
  std::array<QWidget*, 2> Picture2{};
  std::array<GroupTile, 10> tiles;
  std::array<AllTile, 72> allTiles;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void SetOuterSize(double w, double h);
  // The layout's size for the view shown; the window takes it in its normal
  // state.
  void SetLayoutSize(double w, double h);
  // Holds the controls: their tiles cannot shrink with the window.
  QWidget* client_ = nullptr;
  bool unloaded_ = false;
  double logicalW_ = 15075, logicalH_ = 4820;
  double layoutW_ = 15075, layoutH_ = 4820;
};

// The window while it is open (RealInstantOpen), else null.
frmRealInstant* RealInstantWindow();
// Opens it, or brings it forward when it is open.
void ShowRealInstant();
// The value text of channel k of the newest sample.
QString GetRealValueText(int k, std::int32_t raw);

}  // namespace realtime
