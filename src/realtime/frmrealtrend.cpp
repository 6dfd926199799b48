/*
 * The real-time trend window, plus the group-tab helpers it shares with the instant window.
 * BuildGroupTabs, GetGroupTabIndex and GetGroupOfKey translate between group numbers, tab
 * positions and tab keys. The constructor places the controls at design positions in twips, and
 * Form_Load stops acquisition, resets the slot counters, reads the settings, builds the channel
 * tables and tabs, keeps copies of the settings and restores stored samples. Resizing snaps the
 * width to the zoom, clamps to a least size and lays out again in Frm3ReSize. Handlers that change
 * the view write the shared selection or zoom and set RealDrawnSlot to 0.
 */
#include "realtime/frmrealtrend.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

#include "core/state.h"
#include "core/uitext.h"
#include "platform/codepage.h"
#include "platform/vbnum.h"
#include "realtime/engine.h"
#include "realtime/export.h"
#include "realtime/frmrealinstant.h"
#include "realtime/model.h"
#include "realtime/state.h"
#include "realtime/workfiles.h"

namespace realtime {
namespace {

// The window's frame around its client area, as the layout was designed:
// the tab strip fills the client.
constexpr double kFrameW = 120, kFrameH = 400;
// The size it opens with, frame and caption included.
constexpr double kOpenW = 10000, kOpenH = 5500;
// The least size its resize handler lets it have.
constexpr double kLeastW = 6400, kLeastH = 4100;

// Takes the frame off the twip size and keeps each side at least 1 pixel.
QSize ClientPixels(double w, double h) {
  return QSize(std::max(1, platform::TwipsToPixels(w - kFrameW)), std::max(1, platform::TwipsToPixels(h - kFrameH)));
}

frmRealTrend* g_window = nullptr;

// Gives null for a control that is not a QWidget.
QWidget* WidgetOf(platform::Control& c) { return dynamic_cast<QWidget*>(&c); }

QString ColourStyle(std::uint32_t bgr) {
  const platform::Color c = bgr;
  return QStringLiteral("background-color: %1;").arg(platform::ToQColor(c).name());
}

}  // namespace

// The twips are recorded even with no widget attached, so later layout can still read them.
void TwipWidget::Move(double l, double t, double wd, double h) {
  left = l;
  top = t;
  width = wd;
  height = h;
  if (w)
    w->setGeometry(platform::TwipsToPixels(l), platform::TwipsToPixels(t), platform::TwipsToPixels(wd),
                   platform::TwipsToPixels(h));
}

// Groups of size 0, or without a record, get no tab. Keys stay G1..G8 while positions close up,
// and the G9 all-channels tab is always last.
void BuildGroupTabs(platform::TabStrip& tabs) {
  tabs.ClearTabs();
  for (int g = 0; g < 8; ++g) {
    if (RealGroupSize[g] == 0 || g >= static_cast<int>(RealGroups.size())) continue;
    tabs.AddTab(platform::FromCp932(platform::CutBytes(RealGroups[g].Name, 16)),
                QStringLiteral("G%1").arg(g + 1));
  }
  tabs.AddTab(core::UiText(10604), QStringLiteral("G9"));
}

// Returns the 1-based tab position of RealSelGroup. With non-empty groups 0, 2 and 3 and
// RealSelGroup 3, it returns 3. A group outside 0..7 gives one past the group tabs, which is the
// G9 tab.
int GetGroupTabIndex() {
  int n = 0;
  for (int g = 0; g <= 7; ++g) {
    if (RealGroupSize[g] != 0) ++n;
    if (g == RealSelGroup) return n;
  }
  return n + 1;
}

// G2 maps to 1 and G9 to 8. G1 and any unknown key map to 0.
std::int16_t GetGroupOfKey(const QString& key) {
  static const QStringList keys{QStringLiteral("G2"), QStringLiteral("G3"), QStringLiteral("G4"),
                                QStringLiteral("G5"), QStringLiteral("G6"), QStringLiteral("G7"),
                                QStringLiteral("G8"), QStringLiteral("G9")};
  const int i = static_cast<int>(keys.indexOf(key));
  return static_cast<std::int16_t>(i < 0 ? 0 : i + 1);
}

frmRealTrend::frmRealTrend() : detail::TrendFactory(this), RealTrendPictures(controls) {
  setAttribute(Qt::WA_DeleteOnClose, true);
  QWidget* panel = WidgetOf(*Picture2);
  Picture2->g().BackColor = 0xE0E0E0;
  Picture1->g().BackColor = 0xFFFFFF;
  Picture3_0->g().BackColor = 0xFFFFFF;
  // Also links the button to its TwipWidget, so the box's Move places it.
  auto button = [&](QPushButton*& b, TwipWidget& box) {
    b = new QPushButton(panel);
    box.w = b;
  };
  button(cmdStart, StartBox);
  button(cmdStop, StopBox);
  button(cmdInst, InstBox);
  button(cmdAnalyze, AnalyzeBox);
  picRealStatus0 = new QLabel(panel);
  picRealStatus0->setFrameShape(QFrame::Panel);
  picRealStatus0->setFrameShadow(QFrame::Sunken);
  LampBox.w = picRealStatus0;
  lblStatusMess = new QLabel(panel);
  StatusMessBox.w = lblStatusMess;
  lblState = new QLabel(panel);
  StateBox.w = lblState;

  // The tabs of this window have always been drawn without a base line
  // under them.
  if (auto* tabs = dynamic_cast<QTabBar*>(TabStrip1.get())) tabs->setDrawBase(false);

  // Design geometry.
  TabStrip1->Move(0, 0, 9885, 5100);
  Picture2->Move(120, 360, 9700, 4680);
  Picture3_0->Move(360, 366, 1100, 3600);
  Picture1->Move(1680, 366, 7860, 3600);
  UpDown3_0->Move(1200, 120, 240, 255);
  UpDown1->Move(9300, 120, 240, 255);
  StartBox.Move(5880, 4200, 735, 375);
  StopBox.Move(6720, 4206, 735, 375);
  InstBox.Move(7560, 4200, 735, 375);
  AnalyzeBox.Move(8640, 4200, 855, 375);
  LampBox.Move(120, 4410, 230, 230);
  StatusMessBox.Move(120, 4200, 1815, 255);
  StateBox.Move(435, 4425, 1935, 255);
  UpDown1->SetMin(1);
  UpDown1->SetMax(6);
  UpDown1->SetValue(3);
  UpDown3_0->SetMin(1);
  UpDown3_0->SetValue(1);
  for (int i = 1; i <= 8; ++i) TabStrip1->AddTab(QStringLiteral("Group%1").arg(i), QStringLiteral("G%1").arg(i));
  TabStrip1->AddTab(QStringLiteral("Display all"), QStringLiteral("G9"));
  lblState->setText(core::UiText(19750));
  // Opens at the logical size. The least client size matches the clamp in Form_Resize.
  resize(ClientPixels(logicalW_, logicalH_));
  platform::SetLeastClientSize(this, ClientPixels(kLeastW, kLeastH));

  TabStrip1->Click = [this] { TabStrip1_Click(); };
  UpDown1->Change = [this] { UpDown1_Change(); };
  UpDown3_0->Change = [this] { UpDown3_Change(); };
  timerRealLamp.OnTimer = [this] { timerRealLamp_Timer(); };
  connect(cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
  connect(cmdStop, &QPushButton::clicked, this, [this] { cmdStop_Click(); });
  connect(cmdAnalyze, &QPushButton::clicked, this, [this] { cmdAnalyze_Click(); });
  connect(cmdInst, &QPushButton::clicked, this, [this] { cmdInst_Click(); });
}

frmRealTrend::~frmRealTrend() {
  Form_Unload();
  if (g_window == this) g_window = nullptr;
}

QMdiSubWindow* frmRealTrend::Frame() const { return platform::ChildFrame(this); }

// Asks the MDI frame when there is one, because the frame carries the minimized or maximized
// state.
platform::WindowState frmRealTrend::WindowState() const {
  const QWidget* w = Frame();
  if (!w) w = this;
  if (w->isMinimized()) return platform::WindowState::Minimized;
  if (w->isMaximized()) return platform::WindowState::Maximized;
  return platform::WindowState::Normal;
}

double frmRealTrend::Width() const {
  const int px = width();
  // Keeps the twips last set while they still round to the present pixel width.
  if (platform::TwipsToPixels(logicalW_ - kFrameW) == px) return logicalW_;
  return platform::PixelsToTwips(px) + kFrameW;
}

double frmRealTrend::Height() const {
  const int px = height();
  if (platform::TwipsToPixels(logicalH_ - kFrameH) == px) return logicalH_;
  return platform::PixelsToTwips(px) + kFrameH;
}

// Ends in Form_Resize, which may snap the width again.
void frmRealTrend::SetOuterSize(double w, double h) {
  logicalW_ = w;
  logicalH_ = h;
  platform::SetClientSize(this, ClientPixels(w, h));
  Form_Resize();
}

// Always the opening size, whatever the present size is.
QSize frmRealTrend::sizeHint() const { return ClientPixels(kOpenW, kOpenH); }

void frmRealTrend::SetLamp(std::uint32_t bgr) {
  // Remembered so the blink timer knows which colour to switch to.
  lamp_ = bgr;
  picRealStatus0->setStyleSheet(ColourStyle(bgr));
}

void frmRealTrend::SetAnalyzeInstEnabled(bool on) {
  cmdAnalyze->setEnabled(on);
  cmdInst->setEnabled(on);
}

void frmRealTrend::SetUpDownsEnabled(bool on) {
  WidgetOf(*UpDown1)->setEnabled(on);
  WidgetOf(*UpDown3_0)->setEnabled(on);
}

void frmRealTrend::RebuildTabs() { BuildGroupTabs(*TabStrip1); }

void frmRealTrend::SelectFirstTab() {
  // Runs the handler directly when tab 1 is already selected, so the group and the channel spinner
  // are set even with no change of selection.
  if (TabStrip1->SelectedItem() == 1) TabStrip1_Click();
  else TabStrip1->SetSelectedItem(1);
}

void frmRealTrend::Form_Load() {
  g_window = this;
  setWindowTitle(core::UiText(19728));
  cmdStart->setText(core::UiText(19729));
  cmdStop->setText(core::UiText(19730));
  cmdAnalyze->setText(core::UiText(19731));
  cmdInst->setText(core::UiText(19732));
  lblStatusMess->setText(core::UiText(19752));
  RealTrendForm = this;
  RealTrendDraw = this;
  // Acquisition is stopped before the slot counters are cleared.
  subRealStop();
  RealDrawnSlot = 0;
  RealSampleSlot = 0;
  subRealUnitTableLoad();
  RealZoomIdx = UpDown1->Value();
  bool ok = FuncRealSetFileRead();
  if (ok) {
    subRealChTableBuild();
    subRealGroupSizeSet();
    subRealUnitTextsToTable();
    RealSelGroup = GetFirstGroup();
    BuildGroupTabs(*TabStrip1);
    // The copies are taken only after the tables are built from the file just read.
    RealStoredSerial = RealIdentity.Serial;
    RealChSetStored = RealChSet;
    RealCommonDecStored = RealCommonDecimals;
    RealStoredCycleSec = RealCycleSec;
    UpDown3_0->SetMax(GetScaleChMax());
    SelectFirstTab();
    // A cycle of 0 or less skips the restore and counts as a failed load.
    if (RealCycleSec > 0) subRealTimeFileRestore();
    else ok = false;
  }
  // Analysis and instant view stay off when nothing was restored.
  if (!ok || RealSampleSlot == 0) {
    SetUpDownsEnabled(false);
    SetAnalyzeInstEnabled(false);
  }
  subFormSizeSet();
  core::RealTrendOpen = true;
  if (MenuStateSetHook) MenuStateSetHook();
}

// Nothing waits for the display tick: the window takes itself out of the
// engine's reach before it goes.
void frmRealTrend::Form_Unload() {
  // Runs once. The destructor's call after closeEvent does nothing.
  if (unloaded_) return;
  unloaded_ = true;
  // Only the registered window stops acquisition.
  if (RealTrendForm == this) {
    subRealStop();
    RealTrendForm = nullptr;
  }
  if (RealTrendDraw == this) RealTrendDraw = nullptr;
  timerRealLamp.SetEnabled(false);
  if (g_window == this) g_window = nullptr;
  core::RealTrendOpen = false;
  if (MenuStateSetHook) MenuStateSetHook();
  // The instant window goes with its MDI frame: no empty frame is left.
  if (frmRealInstant* inst = RealInstantWindow()) {
    // Closing the frame also closes the window inside it.
    if (QMdiSubWindow* sub = platform::ChildFrame(inst)) sub->close();
    else inst->close();
  }
}

void frmRealTrend::closeEvent(QCloseEvent* e) {
  Form_Unload();
  if (QMdiSubWindow* sub = Frame()) sub->setAttribute(Qt::WA_DeleteOnClose, true);
  e->accept();
}

void frmRealTrend::subFormSizeSet() { SetOuterSize(kOpenW, kOpenH); }

void frmRealTrend::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Form_Resize();
}

void frmRealTrend::Form_Resize() {
  // SetOuterSize calls back into Form_Resize, and resizing_ stops that call from repeating the
  // work.
  if (resizing_ || unloaded_) return;
  const platform::WindowState st = WindowState();
  if (st == platform::WindowState::Minimized) return;
  resizing_ = true;
  double w = Width(), h = Height();
  if (h < kLeastH) h = kLeastH;
  if (w < kLeastW) w = kLeastW;
  // At zoom steps 1 and 2, width minus 2200 is trimmed to a multiple of 15/zoom. With zoom 0.5, q
  // is 30, so 10010 gives 7810 % 30 = 10 and the width becomes 10000. A zoom of 0 or less counts
  // as 1.
  if (st != platform::WindowState::Maximized && RealZoomIdx < 3) {
    const double z = RealZoomTable[RealZoomIdx - 1] > 0 ? RealZoomTable[RealZoomIdx - 1] : 1;
    const std::int64_t q = platform::RoundToInt(15 / z);
    const std::int64_t r = q > 0 ? platform::RoundToInt(w - 2200) % q : 0;
    if (r != 0) w -= static_cast<double>(r);
  }
  // A maximized window is not resized. Otherwise the size is set only when it differs from the
  // present one.
  if (st != platform::WindowState::Maximized && (w != Width() || h != Height())) {
    logicalW_ = w;
    logicalH_ = h;
    SetOuterSize(w, h);
  }
  resizing_ = false;
  // The controls are laid out again even when the size was kept.
  Frm3ReSize();
}

void frmRealTrend::Frm3ReSize() {
  // At the opening size of 10000 by 5500, this gives Picture2 9700 by 4680 and Picture1 7860 wide
  // at left 1680, the design values.
  const double W = Width(), H = Height();
  TabStrip1->Move(TabStrip1->Left(), TabStrip1->Top(), W - 120, H - 400);
  Picture2->Move(Picture2->Left(), Picture2->Top(), W - 300, H - 820);
  Picture1->Move(Picture3_0->Left() + Picture3_0->Width() + 220, Picture1->Top(), Picture2->Width() - 1840,
                 Picture2->Height() - 1110);
  Picture3_0->SetHeight(Picture2->Height() - 1110);
  UpDown1->SetLeft(Picture1->Left() + Picture1->Width() - UpDown1->Width());
  const double R = Picture1->Left() + Picture1->Width(), B = Picture1->Top() + Picture1->Height();
  // The buttons sit 240 twips below Picture1, at fixed offsets from its right edge.
  StartBox.Move(R - 3830, B + 240, StartBox.width, StartBox.height);
  StopBox.Move(R - 3005, B + 240, StopBox.width, StopBox.height);
  InstBox.Move(R - 2150, B + 240, InstBox.width, InstBox.height);
  AnalyzeBox.Move(R - 855, B + 240, AnalyzeBox.width, AnalyzeBox.height);
  const double S = Picture3_0->Top() + Picture3_0->Height();
  // The status controls follow the bottom of Picture3_0.
  LampBox.SetTop(S + 440);
  StatusMessBox.SetTop(S + 250);
  StateBox.SetTop(S + 450);
  RealDrawnSlot = 0;
}

void frmRealTrend::TabStrip1_Click() {
  const int i = TabStrip1->SelectedItem();
  RealSelGroup = GetGroupOfKey(TabStrip1->Key(i));
  // The channel spinner gets the new group's range and goes back to 1.
  UpDown3_0->SetMax(GetScaleChMax());
  UpDown3_0->SetValue(1);
  if (core::RealInstantOpen)
    if (frmRealInstant* inst = RealInstantWindow()) {
      const int n = GetGroupTabIndex();
      // Selects only when the instant window shows a different tab.
      if (inst->TabStrip1->SelectedItem() != n) inst->TabStrip1->SetSelectedItem(n);
    }
  RealDrawnSlot = 0;
}

void frmRealTrend::UpDown1_Change() {
  RealZoomIdx = UpDown1->Value();
  RealDrawnSlot = 0;
}

void frmRealTrend::UpDown3_Change() { RealDrawnSlot = 0; }

// Toggles between grey and red. Any other colour goes to grey.
void frmRealTrend::timerRealLamp_Timer() { SetLamp(lamp_ == kLampGrey ? kLampRed : kLampGrey); }

void frmRealTrend::cmdStart_Click() { realtime::cmdStart_Click(); }
void frmRealTrend::cmdStop_Click() { subRealStop(); }
void frmRealTrend::cmdAnalyze_Click() { subRealAnalyzeExport(); }
void frmRealTrend::cmdInst_Click() { ShowRealInstant(); }

frmRealTrend* RealTrendWindow() { return core::RealTrendOpen ? g_window : nullptr; }

void ShowRealTrend() {
  if (frmRealTrend* w = RealTrendWindow()) {
    // The MDI frame is raised as well as the window itself.
    if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->raise();
    w->raise();
    w->setFocus();
    return;
  }
  auto* w = new frmRealTrend;
  // The window joins its MDI frame before Form_Load.
  if (AddChildHook) AddChildHook(w);
  w->Form_Load();
  w->show();
}

}  // namespace realtime
