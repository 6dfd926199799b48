#pragma once
// The real-time trend window: the live trend drawn by the display tick, the
// Start, Stop, Analyze and Instant buttons, the communication lamp and state,
// the group tabs and the time-scale and scale-channel selectors. One
// instance, an MDI child of the main window.
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "platform/controls_widget.h"
#include "platform/mdiframe.h"
#include "platform/vbtimer.h"
#include "realtime/trenddraw.h"
#include "realtime/ui.h"

class QMdiSubWindow;

namespace realtime {

namespace detail {
struct TrendFactory {
  explicit TrendFactory(QWidget* w) : controls(w) {}
  platform::WidgetControls controls;
};
}  // namespace detail

// A plain widget placed in twips inside its container.
struct TwipWidget {
  QWidget* w = nullptr;
  double left = 0, top = 0, width = 0, height = 0;
  void Move(double l, double t, double wd, double h);
  void SetLeft(double l) { Move(l, top, width, height); }
  void SetTop(double t) { Move(left, t, width, height); }
};

class frmRealTrend : public QWidget,
                     private detail::TrendFactory,
                     public RealTrendPictures,
                     public RealTrendControls {
 public:
  frmRealTrend();
  ~frmRealTrend() override;

  // Outer size in twips (frame and caption included).
  double Width() const;
  double Height() const;
  double WindowHeight() const override { return Height(); }
  void SetOuterSize(double w, double h);
  platform::WindowState WindowState() const;
  // The size it opens with, for the main window's cascade.
  QSize sizeHint() const override;

  void Form_Load();
  void Form_Unload();
  void Form_Resize();
  void Frm3ReSize();
  void TabStrip1_Click();
  void UpDown1_Change();
  void UpDown3_Change();
  void timerRealLamp_Timer();
  void cmdStart_Click();
  void cmdStop_Click();
  void cmdAnalyze_Click();
  void cmdInst_Click();

  // What the engine does to the window.
  void SetLampTimer(bool on) override { timerRealLamp.SetEnabled(on); }
  void SetLamp(std::uint32_t bgr) override;
  void SetStateText(const QString& t) override { lblState->setText(t); }
  void SetFormEnabled(bool on) override { setEnabled(on); }
  void SetStartEnabled(bool on) override { cmdStart->setEnabled(on); }
  void SetAnalyzeInstEnabled(bool on) override;
  void SetUpDownsEnabled(bool on) override;
  void RebuildTabs() override;
  void SetScaleChMax(int max) override { UpDown3_0->SetMax(static_cast<std::int16_t>(max)); }
  void SelectFirstTab() override;
  void DrawTrend() override { subRealTrendDraw(); }

  std::uint32_t LampColor() const { return lamp_; }

  QPushButton *cmdStart, *cmdStop, *cmdAnalyze, *cmdInst;
  QLabel *picRealStatus0, *lblStatusMess, *lblState;
  TwipWidget StartBox, StopBox, AnalyzeBox, InstBox, LampBox, StatusMessBox, StateBox;
  platform::VbTimer timerRealLamp{100, false};

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QMdiSubWindow* Frame() const;
  void subFormSizeSet();
  std::uint32_t lamp_ = 0;
  double logicalW_ = 10000, logicalH_ = 5500;
  bool resizing_ = false;
  bool unloaded_ = false;
};

// Builds the tab row of a tab strip from the groups (non-empty groups in
// order, then all channels); the instant window uses it too.
void BuildGroupTabs(platform::TabStrip& tabs);
// The 1-based tab of RealSelGroup in such a row.
int GetGroupTabIndex();
// RealSelGroup from a tab key ("G1".."G9").
std::int16_t GetGroupOfKey(const QString& key);

// The window while it is open (RealTrendOpen), else null.
frmRealTrend* RealTrendWindow();
// Opens it (or brings it forward); the main window places it in its MDI area.
void ShowRealTrend();
// How the main window takes the new window in and recomputes its menus.
inline std::function<void(QWidget*)> AddChildHook;
inline std::function<void()> MenuStateSetHook;

}  // namespace realtime
