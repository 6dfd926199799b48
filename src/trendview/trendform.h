#pragma once
// The trend window of one measurement slot: frmTrend (time axis horizontal)
// and frmTrend2 (time axis vertical, newest at the top), one code for both.
// The window is an MDI child; the renderer draws on its controls through
// DisplayRecArr(slot).TrendForm.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <array>
#include <memory>

#include "platform/controls_widget.h"
#include "platform/mdiframe.h"
#include "trend/trendwindow.h"

class QMdiSubWindow;

namespace trendview {

// A plain widget as a control measured in twips inside its container.
template <typename W>
class WidgetControl : public platform::Control {
 public:
  explicit WidgetControl(W* w) : widget(w) {}
  W* const widget;

 protected:
  void OnGeometry() override {
    widget->setGeometry(platform::TwipsToPixels(Left()), platform::TwipsToPixels(Top()),
                        platform::TwipsToPixels(Width()), platform::TwipsToPixels(Height()));
  }
  void OnVisible() override { widget->setVisible(Visible()); }
};

namespace detail {
// Holds the control factory so that it exists before the renderer's
// controls are made (base classes are built in order).
struct FactoryHolder {
  explicit FactoryHolder(QWidget* window) : controls(window) {}
  platform::WidgetControls controls;
};
}  // namespace detail

class TrendForm : public QWidget, private detail::FactoryHolder, public trend::TrendWindow {
 public:
  // The window of a slot; the slot is the window's own, whatever its caption.
  TrendForm(bool horizontal, std::int16_t slot);
  ~TrendForm() override;

  std::int16_t Slot() const { return slot_; }
  // The on-line monitor's window (its creator set DisplayMode 2).
  bool IsMonitor() const { return monitor_; }
  bool Loaded() const { return loaded_; }
  // Closed and waiting to be deleted.
  bool Closed() const { return closed_; }

  // Setting the caption the first time loads the window (Form_Load).
  void SetCaption(const QString& caption);
  QString Caption() const { return windowTitle(); }

  // Outer size in twips: the client area plus the frame of the window the
  // layout was designed for, so the layout's margins fit whatever frame the
  // MDI area draws. A minimized window is 360 high.
  double Width() const override;
  double Height() const override;
  void SetOuterWidth(double twips);
  void SetOuterHeight(double twips);
  void SetOuterSize(double width, double height);
  platform::WindowState WindowState() const;
  // The size it opens with, for the main window's cascade.
  QSize sizeHint() const override;

  // The controls beside the renderer's.
  std::unique_ptr<platform::UpDown> UpDown1;  // grid shade 0..10
  std::unique_ptr<platform::UpDown> UpDown2;  // background shade 0..10
  std::unique_ptr<WidgetControl<QLabel>> Label1, Label2;
  std::unique_ptr<WidgetControl<QPushButton>> Command1;  // pen mode
  std::unique_ptr<WidgetControl<QCheckBox>> chkAll, chkSingle;
  std::unique_ptr<platform::Picture> picIvent;  // the label in hand while a mark label is dragged

  bool GroupChanging = false;
  // The label in hand while picIvent is shown: 0 alarm, 1 message, 2 flag,
  // and its 1-based index.
  std::int32_t DragKind = 0;
  std::int32_t DragIndex = 0;

  // Event handlers.
  void Form_Load();
  void Form_Activate();
  void Form_Deactivate();
  void Form_Resize();
  void Form_Unload(int& cancel);
  void Command1_Click();
  void TabStrip1_Click();
  void HScroll1_Change();
  void VScroll1_Change();
  // Cursors and mark labels (button 1 left, 2 right, 4 middle; twips in the
  // plot).
  void Picture1_MouseDown(int button, int shift, double x, double y);
  void Picture1_MouseMove(int button, int shift, double x, double y);
  void Picture1_MouseUp(int button, int shift, double x, double y);
  void Picture3_DblClick(int index);
  // Grey levels, the channels of the scale panels and the pens shown.
  void UpDown1_Change();
  void UpDown2_Change();
  void UpDown3_Change(int index);
  void chkAll_Click();
  void chkSingle_Click();

  // Shows the group in GroupNo.
  void TGroupChange();
  // Makes the window's slot current; the on-line monitor's window leaves
  // CurFileNo as it is.
  void subSetCurFileFromCaption();
  // Sets the two pen boxes from the shown group's state.
  void subChkSet();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void subFileClose();
  void subFormSizeInit();
  void subGroupInit();
  void subTabGroupSelect();
  void subComGroupSelect();
  void subMarkHit(double x, double y);
  void PickUpLabel(const std::array<std::int32_t, 4>& box, platform::Color colour, const QString& text);
  void ConnectToolControls();
  // Redraws after a grey level changed (the monitor through its own drawing).
  void RedrawForShade();
  void SetDesignGeometry();
  void AttachToArea();
  QMdiSubWindow* Frame() const;
  // The client inside the designed frame of an outer size in twips.
  QSize ClientPixels(double width, double height) const;

  std::int16_t slot_;
  bool monitor_ = false;
  bool loaded_ = false;
  bool closed_ = false;
  bool ready_ = false;  // the first drawing is done: the tool controls act
  double frameW_, frameH_;        // the designed frame around the client area
  double logicalW_, logicalH_;    // the outer size last set in twips
};

class frmTrend : public TrendForm {
 public:
  explicit frmTrend(std::int16_t slot) : TrendForm(true, slot) {}
};

class frmTrend2 : public TrendForm {
 public:
  explicit frmTrend2(std::int16_t slot) : TrendForm(false, slot) {}
};

// A new trend window for a slot, kept in the slot's TrendForm: frmTrend when
// TrendHorizontal is True or the slot is the recorder link's, else
// frmTrend2. The creator adds it to the main window and then sets its
// caption, which loads it.
TrendForm* NewTrendForm(std::int16_t slot);

// The slot's trend window, or null.
TrendForm* TrendFormOf(std::int16_t slot);

// Gives scale panels 1 and 2 channels that differ from the others': mode 0
// both, mode 1 panel 2 only.
void subScaleChInit(std::int16_t mode);

}  // namespace trendview
