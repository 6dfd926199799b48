/*
 * Implements one slot's trend window in its horizontal and vertical layouts. The constructor
 * builds and places the controls in twips; the first SetCaption attaches an activation router to
 * the MDI area and runs Form_Load, which initialises the slot's DisplayRec, lays out the scales
 * and draws. Sizes are kept in twips and mapped to client pixels with fixed frame allowances, so a
 * size set in twips reads back unchanged while the pixels still match. Resizes and activation
 * relayout through subTrendResize or subTrendResize_Ver only once TrendResizeEnabled is set.
 * Closing may ask to save and cancel, then releases the slot and closes its other windows.
 */
#include "trendview/trendform.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <algorithm>

#include "core/flagfile.h"
#include "core/state.h"
#include "core/uitext.h"
#include "core/workfiles.h"
#include "platform/codepage.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/vbnum.h"
#include "trend/render.h"
#include "trend/scroll.h"
#include "trendview/layout.h"
#include "trendview/state.h"

namespace trendview {
namespace {

// The frame of the designed window around its client area: outer 10000 x
// 5500 over a client of 9885 x 5100 (frmTrend), 4950 x 9750 over 4830 x 9345
// (frmTrend2).
constexpr double kFrameW[2] = {120, 115};  // [vertical, horizontal]
// Each pair is indexed by the horizontal flag, [0] vertical and [1] horizontal; Form_Resize
// enforces the minimum outer sizes, and the load sizes are the outer sizes set at construction and
// in subFormSizeInit.
constexpr double kFrameH[2] = {405, 400};
constexpr double kMinW[2] = {3700, 6400};
constexpr double kMinH[2] = {6000, 4100};
constexpr double kLoadW[2] = {4950, 10000};
constexpr double kLoadH[2] = {9750, 5500};

std::int32_t Round32(double v) { return static_cast<std::int32_t>(platform::RoundToInt(v)); }

QWidget* WidgetOf(platform::Control& c) { return dynamic_cast<QWidget*>(&c); }

// Closes a window of the slot; an MDI child closes with its frame.
void CloseWindow(QWidget* w) {
  // Walks up the parents and closes the first enclosing MDI frame; a window outside any frame is
  // closed itself.
  if (!w) return;
  for (QWidget* p = w; p; p = p->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
      sub->close();
      return;
    }
  w->close();
}

// The router's object name lets AttachToArea find an existing one, so each MDI area gets a single
// router.
const QString kRouterName = QStringLiteral("TrendActivationRouter");

// Hands activation to the trend windows in the order the handlers expect: the
// window that loses it deactivates before the one that gains it activates.
class ActivationRouter : public QObject {
 public:
  explicit ActivationRouter(QMdiArea* area) : QObject(area) {
    setObjectName(kRouterName);
    // Seeding last_ with the window already active makes the first change deactivate it.
    if (QMdiSubWindow* sub = area->activeSubWindow()) last_ = sub->widget();
    connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) { Activated(sub); });
  }

 private:
  // Re-activating the same child does nothing. last_ is a QPointer, so a deleted previous window
  // reads as null and is not deactivated; a trend window is deactivated only if not closed,
  // another view only while visible.
  void Activated(QMdiSubWindow* sub) {
    if (!sub) return;  // the frame itself lost the focus: no child changes
    QWidget* now = sub->widget();
    if (now == last_) return;
    QPointer<QWidget> before = last_;
    last_ = now;
    if (auto* old = dynamic_cast<TrendForm*>(before.data())) {
      if (!old->Closed()) old->Form_Deactivate();
    } else if (auto* view = dynamic_cast<ActivatedView*>(before.data())) {
      if (before->isVisible()) view->Form_Deactivate();
    }
    if (auto* form = dynamic_cast<TrendForm*>(now))
      form->Form_Activate();
    else if (auto* view = dynamic_cast<ActivatedView*>(now))
      view->Form_Activate();
  }
  QPointer<QWidget> last_;
};

}  // namespace

// The bool indexes the size tables, e.g. horizontal gives a frame allowance of 115 x 400 and a
// load size of 10000 x 5500 twips.
TrendForm::TrendForm(bool horizontal, std::int16_t slot)
    : QWidget(nullptr),
      detail::FactoryHolder(this),
      trend::TrendWindow(horizontal, controls),
      slot_(slot),
      frameW_(kFrameW[horizontal]),
      frameH_(kFrameH[horizontal]),
      logicalW_(kLoadW[horizontal]),
      logicalH_(kLoadH[horizontal]) {
  // Closing hides the widget without deleting it; NewTrendForm's caller and the destructor's check
  // handle its lifetime.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // The least client is the minimum outer size less the frame, e.g. vertical 3700 - 120 = 3580
  // twips wide.
  platform::SetLeastClientSize(this, ClientPixels(kMinW[horizontal], kMinH[horizontal]));
  QWidget* frame = WidgetOf(*Picture2);
  UpDown1 = controls.NewUpDown(Picture2.get());
  UpDown2 = controls.NewUpDown(Picture2.get());
  for (auto* u : {UpDown1.get(), UpDown2.get()}) {
    u->SetMin(0);
    u->SetMax(10);
  }
  // Grid starts at level 10 and background at 0, the same colours Form_Load writes; these values
  // are set before ConnectToolControls assigns the Change handlers.
  UpDown1->SetValue(10);
  UpDown2->SetValue(0);
  // The selectors are arrows only: their value shows in what they change.
  for (platform::UpDown* u : {UpDown1.get(), UpDown2.get(), UpDown3[0].get(), UpDown3[1].get(), UpDown3[2].get()})
    if (auto* box = dynamic_cast<QWidget*>(u)) {
      QPalette pal = box->palette();
      pal.setColor(QPalette::Text, Qt::transparent);
      pal.setColor(QPalette::HighlightedText, Qt::transparent);
      pal.setColor(QPalette::Highlight, Qt::transparent);
      box->setPalette(pal);
    }
  Label1 = std::make_unique<WidgetControl<QLabel>>(new QLabel(frame));
  Label2 = std::make_unique<WidgetControl<QLabel>>(new QLabel(frame));
  Command1 = std::make_unique<WidgetControl<QPushButton>>(new QPushButton(QStringLiteral("M"), frame));
  chkAll = std::make_unique<WidgetControl<QCheckBox>>(new QCheckBox(QStringLiteral("A"), frame));
  chkSingle = std::make_unique<WidgetControl<QCheckBox>>(new QCheckBox(QStringLiteral("S"), frame));
  QFont small = font();
  small.setPointSizeF(7.5);
  for (QWidget* c : std::initializer_list<QWidget*>{Label1->widget, Label2->widget, Command1->widget,
                                                     chkAll->widget, chkSingle->widget})
    c->setFont(small);
  // The label carried while dragging lives in the plot and stays hidden until used; Picture4's
  // grey is replaced by the pen colour in UpDown3_Change.
  picIvent = controls.NewPicture(Picture1.get(), 0);
  picIvent->SetVisible(false);
  Picture4->SetVisible(true);
  Picture4->g().BackColor = 0x808080;
  Picture4->Cls();

  // The scroll bar lies in the frame; the tab strip lies behind everything.
  platform::ScrollBar& bar = horizontal ? *HScroll1 : *VScroll1;
  if (auto* b = dynamic_cast<QScrollBar*>(&bar)) {
    // Reparented into the frame picture so it moves and hides with it.
    b->setParent(frame);
    b->setVisible(true);
    // A dragged thumb moves the window once, where it is let go.
    b->setTracking(false);
  }
  if (auto* tabs = dynamic_cast<QTabBar*>(TabStrip1.get())) {
    tabs->setExpanding(false);
    tabs->setDrawBase(false);
    tabs->lower();
  }
  // Tabs are keyed G1..G9; Form_Load finds tabs by these keys and retitles G9.
  for (int g = 1; g <= 9; ++g) TabStrip1->AddTab(QString::number(g), QStringLiteral("G%1").arg(g));
  SetDesignGeometry();
  resize(ClientPixels(logicalW_, logicalH_));

  if (auto* plot = dynamic_cast<platform::PictureBox*>(Picture1.get())) {
    plot->MouseDown = [this](int b, int sh, double x, double y) { Picture1_MouseDown(b, sh, x, y); };
    plot->MouseMove = [this](int b, int sh, double x, double y) { Picture1_MouseMove(b, sh, x, y); };
    plot->MouseUp = [this](int b, int sh, double x, double y) { Picture1_MouseUp(b, sh, x, y); };
  }
  for (int i = 0; i < 3; ++i)
    if (auto* panel = dynamic_cast<platform::PictureBox*>(Picture3[i].get()))
      panel->DblClick = [this, i](int, int, double, double) { Picture3_DblClick(i); };
  // The label in hand lets the plot under it have the mouse.
  if (auto* held = dynamic_cast<QWidget*>(picIvent.get())) held->setAttribute(Qt::WA_TransparentForMouseEvents);
  ConnectToolControls();
  platform::WatchKeyToggles();
  TabStrip1->Click = [this] { TabStrip1_Click(); };
  HScroll1->Change = [this] { HScroll1_Change(); };
  VScroll1->Change = [this] { VScroll1_Change(); };
  QObject::connect(Command1->widget, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

TrendForm::~TrendForm() {
  // A window rebuilt by the direction switch has been replaced already.
  core::DisplayRec& d = core::DisplayRecArr[slot_];
  // The slot's pointer is cleared only if it still names this window, compared as the TrendWindow
  // base it is stored as.
  if (d.TrendForm == static_cast<trend::TrendWindow*>(this)) d.TrendForm = nullptr;
}

// Design positions in twips: horizontally the three panels sit side by side 1100 apart (panel 2
// spans 2620..3720, the plot starts at 3730); vertically they stack 1080 apart (panel 2 ends at
// 3360, the plot starts at 3370).
void TrendForm::SetDesignGeometry() {
  if (Horizontal()) {
    TabStrip1->Move(0, 0, 9880, 5100);
    Picture2->Move(80, 360, 9700, 4710);
    for (int i = 0; i < 3; ++i) {
      Picture3[i]->Move(420 + 1100 * i, 366, 1100, 3600);
      UpDown3[i]->Move(1260 + 1100 * i, 100, 240, 255);
    }
    chkAll->Move(50, 150, 380, 165);
    chkSingle->Move(450, 150, 380, 165);
    Picture1->Move(3730, 366, 5660, 3600);
    Picture4->Move(120, 516, 90, 3250);
    UpDown1->Move(480, 3970, 375, 240);
    UpDown2->Move(0, 3970, 375, 240);
    Label1->Move(480, 4215, 315, 180);
    Label2->Move(0, 4215, 390, 180);
    Command1->Move(960, 4000, 375, 300);
    HScroll1->Move(0, 4485, 9675, 200);
  } else {
    TabStrip1->Move(0, 0, 4750, 9250);
    Picture2->Move(120, 360, 4510, 8770);
    for (int i = 0; i < 3; ++i) Picture3[i]->Move(360, 120 + 1080 * i, 3670, 1080);
    UpDown3[0]->Move(4095, 900, 240, 255);
    UpDown3[1]->Move(4080, 1980, 240, 255);
    UpDown3[2]->Move(4080, 3060, 240, 255);
    chkAll->Move(4030, 360, 380, 210);
    chkSingle->Move(4030, 120, 380, 210);
    Picture1->Move(360, 3370, 3670, 5265);
    Picture4->Move(516, 0, 3200, 90);
    UpDown1->Move(0, 570, 375, 240);
    UpDown2->Move(0, 160, 375, 240);
    Label1->Move(0, 410, 315, 180);
    Label2->Move(0, 0, 390, 180);
    Command1->Move(0, 850, 375, 300);
    VScroll1->Move(4030, 1200, 255, 7425);
  }
}

// ---- Size and state ---------------------------------------------------------

QMdiSubWindow* TrendForm::Frame() const { return platform::ChildFrame(this); }

platform::WindowState TrendForm::WindowState() const {
  // The MDI frame holds the minimised and maximised state when there is one.
  const QWidget* w = Frame();
  if (!w) w = this;
  if (w->isMinimized()) return platform::WindowState::Minimized;
  if (w->isMaximized()) return platform::WindowState::Maximized;
  return platform::WindowState::Normal;
}

// The twips last set stand while the client still has the pixels they give;
// a size the user dragged is read from the pixels.
double TrendForm::Width() const {
  // E.g. logicalW_ 10000 with frameW_ 115: while the client is TwipsToPixels(9885) wide, 10000
  // comes back exactly, avoiding the drift of a pixel-to-twip round trip.
  const int px = width();
  if (platform::TwipsToPixels(logicalW_ - frameW_) == px) return logicalW_;
  return platform::PixelsToTwips(px) + frameW_;
}

double TrendForm::Height() const {
  // A minimised window reports a fixed height of 360 twips.
  if (WindowState() == platform::WindowState::Minimized) return 360;
  const int px = height();
  if (platform::TwipsToPixels(logicalH_ - frameH_) == px) return logicalH_;
  return platform::PixelsToTwips(px) + frameH_;
}

void TrendForm::SetOuterWidth(double twips) { SetOuterSize(twips, Height()); }
void TrendForm::SetOuterHeight(double twips) { SetOuterSize(Width(), twips); }

QSize TrendForm::ClientPixels(double w, double h) const {
  // Each side is at least one pixel, even when the twips do not exceed the frame allowance.
  return QSize(std::max(1, platform::TwipsToPixels(w - frameW_)), std::max(1, platform::TwipsToPixels(h - frameH_)));
}

void TrendForm::SetOuterSize(double w, double h) {
  // The twips are stored before resizing so Width and Height return them once the client has the
  // matching pixels.
  logicalW_ = w;
  logicalH_ = h;
  SetSize(w, h);
  platform::SetClientSize(this, ClientPixels(w, h));
}

QSize TrendForm::sizeHint() const {
  const bool h = Horizontal();
  return ClientPixels(kLoadW[h], kLoadH[h]);
}

// ---- Slot and caption ---------------------------------------------------------

void TrendForm::subSetCurFileFromCaption() {
  // The monitor never changes the current slot.
  if (!monitor_) core::CurFileNo = slot_;
}

void TrendForm::SetCaption(const QString& caption) {
  setWindowTitle(caption);
  // Only the first call attaches and loads; Form_Load sets loaded_.
  if (loaded_) return;
  AttachToArea();
  Form_Load();
}

void TrendForm::AttachToArea() {
  QMdiSubWindow* sub = Frame();
  QMdiArea* area = sub ? sub->mdiArea() : nullptr;
  if (area && !area->findChild<QObject*>(kRouterName, Qt::FindDirectChildrenOnly)) new ActivationRouter(area);
}

// ---- Load, activation, resize ------------------------------------------------------

void TrendForm::Form_Load() {
  // loaded_ is set first so resizes during the load already reach Form_Resize; TrendResizeEnabled
  // is held false so they do not relayout before the window is ready.
  loaded_ = true;
  monitor_ = core::DisplayMode == 2;
  const bool horizontal = Horizontal();
  Label2->widget->setText(core::UiText(10720));
  Label1->widget->setText(core::UiText(10721));
  TabStrip1->SetCaption(TabStrip1->IndexOfKey(QStringLiteral("G9")), core::UiText(10604));

  TrendResizeEnabled = false;
  GroupChanging = false;
  core::SetActive(core::ActiveKind::Trend);

  subSetCurFileFromCaption();
  core::DisplayRec& d = core::CurDisplay();
  const core::FileRec& f = core::CurFile();
  d.ColWidth = 15;
  d.ViewStart = f.FirstTime;
  d.ViewEnd = f.LastTime;
  // The cursor selection starts from the Shift key's state.
  d.CursorSel = ShiftKeyState();
  d.BackColor = "16777215";
  d.GridColor = "5263440";
  d.TimeFactor = f.DecimRatio;
  d.ZoomMode = f.ZoomModeInit;
  d.DecimLevel = f.DecimLevels;
  d.DecimMult = f.DecimMult;
  d.PlotOffset = 0;
  d.LastScroll = 0;

  // Off-line always starts at group 1; the monitor keeps its GroupNo and selects that tab with
  // TabClickByCode set for the duration.
  if (!monitor_) {
    d.GroupNo = 1;
  } else {
    core::TabClickByCode = true;
    TabStrip1->SetSelectedItem(TabStrip1->IndexOfKey(QStringLiteral("G%1").arg(d.GroupNo)));
    core::TabClickByCode = false;
  }
  d.PenMode = 1;
  d.Drawing = false;
  // During a direction switch the saved flag and the cursors carry over to the new window.
  if (!core::TrendSwitching) {
    d.Saved = true;
    d.Cursor1Set = false;
    d.Cursor2Set = false;
    d.Cursor1Pos = 0;
    d.Cursor2Pos = 0;
  }

  subGroupInit();
  subScaleArrange();
  if (!monitor_) {
    d.Drawing = true;
    horizontal ? trend::subScrollSet() : trend::subScrollSet_Ver();
    d.Drawing = false;
  } else {
    // Columns the plot holds at ColWidth each, e.g. a scale width of 600 with ColWidth 15 gives
    // 40; max guards a zero width.
    core::ComCols = Round32(Picture1->ScaleWidth()) / std::max(1, d.ColWidth);
    Command1->widget->setEnabled(false);
  }
  subFormSizeInit();
  // The extent along the time axis: plot width when horizontal, height when vertical.
  core::subOplRangeRead(Round32(horizontal ? Picture1->ScaleWidth() : Picture1->ScaleHeight()));

  const core::DispGroupRec& g = d.DispGroups[d.GroupNo >= 1 && d.GroupNo <= 9 ? d.GroupNo : 1];
  // Each selector's range is the group's channel count; a place outside 1..kMaxPens is labelled as
  // channel 0 and numbered with two digits.
  for (int k = 0; k < 3; ++k) {
    UpDown3[k]->SetMax(g.GrpCount);
    const std::int16_t p = trend::GetGroupSlot(UpDown3[k]->Value());
    trend::subChLabelSet(p >= 1 && p <= core::kMaxPens ? g.GrpCh[p] : 0);
    d.ScaleCh[k] = trend::ChLabelStr;
    d.ScaleNo[k] = QStringLiteral("%1").arg(p, 2, 10, QLatin1Char('0')).toStdString();
  }
  subScaleChInit(0);

  if (!monitor_) {
    trend::TrendDraw(1, 3);
    if (MenuStateSetHook) MenuStateSetHook();
  } else {
    trend::ScaleDraw(0);
    trend::WidthLineDraw();
    trend::ScaleNoDraw();
  }
  // Set last: the tool handlers ignore changes until here.
  ready_ = true;
}

void TrendForm::subFormSizeInit() {
  const bool h = Horizontal();
  SetOuterSize(kLoadW[h], kLoadH[h]);
  Form_Resize();
}

void TrendForm::Form_Activate() {
  core::SetActive(core::ActiveKind::Trend);
  subSetCurFileFromCaption();
  // A maximised window is laid out again on activation; activation then enables resizing for every
  // trend window.
  if (WindowState() == platform::WindowState::Maximized) Horizontal() ? subTrendResize() : subTrendResize_Ver();
  TrendResizeEnabled = true;
}

void TrendForm::Form_Deactivate() {
  core::SetActive(core::ActiveKind::Instant);
  if (monitor_) return;
  // If the slot current before is a trend window in use and maximised while this one is normal,
  // this one lays itself out again.
  const std::int16_t before = core::CurFileNo;
  subSetCurFileFromCaption();
  TrendForm* other = before >= 1 && before <= core::kSlotCount ? TrendFormOf(before) : nullptr;
  if (core::FileRecArr[before].InUse && other && other->WindowState() == platform::WindowState::Maximized &&
      WindowState() == platform::WindowState::Normal)
    Horizontal() ? subTrendResize() : subTrendResize_Ver();
}

void TrendForm::Form_Resize() {
  if (!loaded_) return;
  if (!monitor_) subSetCurFileFromCaption();
  const bool h = Horizontal();
  // A normal window smaller than the minimum is enlarged, e.g. a horizontal height of 3000 becomes
  // 4100 twips.
  if (WindowState() == platform::WindowState::Normal) {
    if (Height() < kMinH[h]) SetOuterHeight(kMinH[h]);
    if (Width() < kMinW[h]) SetOuterWidth(kMinW[h]);
  }
  if (TrendResizeEnabled) {
    if (!monitor_) subSetCurFileFromCaption();
    h ? subTrendResize() : subTrendResize_Ver();
  }
}

void TrendForm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Form_Resize();
}

// ---- Pen mode -------------------------------------------------------------------------

void TrendForm::Command1_Click() {
  // Toggles PenMode between 1 and 2, captioned M and A, and always redraws the whole plot.
  subSetCurFileFromCaption();
  core::DisplayRec& d = core::CurDisplay();
  Picture1->Cls();
  if (d.PenMode != 2) {
    d.PenMode = 2;
    Command1->widget->setText(QStringLiteral("A"));
  } else {
    d.PenMode = 1;
    Command1->widget->setText(QStringLiteral("M"));
  }
  trend::TrendDraw(0, 3);
}

// ---- Closing --------------------------------------------------------------------------

void TrendForm::closeEvent(QCloseEvent* e) {
  int cancel = 0;
  if (loaded_) Form_Unload(cancel);
  // Form_Unload sets cancel to keep the window; closed_ then tells the router not to deactivate
  // it.
  if (cancel) {
    e->ignore();
  } else {
    closed_ = true;
    e->accept();
  }
}

void TrendForm::Form_Unload(int& cancel) {
  // During a direction switch nothing is asked or released: the new window takes the slot over.
  if (core::TrendSwitching) return;
  if (!monitor_) subSetCurFileFromCaption();
  core::DisplayRec& d = core::CurDisplay();
  if (!d.Saved) {
    const QString name = platform::FromCp932(core::CurFile().HdrFileName).trimmed();
    const QString text = core::ReplacePlaceholder(core::UiText(19503), QStringLiteral("@FileName@"), name);
    // Yes saves, No closes without saving, Cancel or any other answer keeps the window.
    switch (platform::MsgBox(text, platform::vbYesNoCancel)) {
      case platform::vbYes:
        // The conditions count as saved only once the flag file holds them; a
        // failed write keeps the window, so nothing the user set is lost.
        if (!core::subFFileWrite()) {
          platform::MsgBox(core::UiText(11107), platform::vbOKOnly | platform::vbExclamation);
          cancel = 1;
          return;
        }
        d.Saved = true;
        break;
      case platform::vbNo:
        break;
      default:
        cancel = 1;
        return;
    }
  }
  // The monitor only marks its trend view hidden; an off-line window releases its slot.
  if (monitor_)
    core::ComTrendShown = false;
  else
    subFileClose();
}

void TrendForm::subFileClose() {
  subSetCurFileFromCaption();
  const std::int16_t slot = core::CurFileNo;
  core::DisplayRec& d = core::CurDisplay();
  d.FlagCount = 0;
  // The slot is marked free and its plot data and OPL data dropped before its instant-value,
  // event-list and current-data windows are closed.
  core::CurFile().InUse = false;
  d.PlotData.Erase();
  core::subOplDelete();
  if (core::InstantOpen[slot]) CloseWindow(core::InstantForm[slot]);
  if (core::EventListOpen[slot]) CloseWindow(core::EventListForm[slot]);
  if (core::CurDataOpen[slot]) CloseWindow(core::CurDataForm[slot]);
  if (ReportCloseHook) ReportCloseHook(slot);
  // The detail dialog closes with the last open measurement; the count never goes below zero.
  if (core::MeasOpenCount == 1 && core::DetailOpen && DetailCloseHook) DetailCloseHook();
  if (core::MeasOpenCount > 0) --core::MeasOpenCount;
  if (MenuStateSetHook) MenuStateSetHook();
}

// ---- Creation ----------------------------------------------------------------------------

TrendForm* NewTrendForm(std::int16_t slot) {
  TrendForm* w;
  // The link slot always gets the horizontal window, others follow TrendHorizontal; registering it
  // lets TrendFormOf find it.
  if (slot == core::kLinkSlot || core::TrendHorizontal)
    w = new frmTrend(slot);
  else
    w = new frmTrend2(slot);
  core::DisplayRecArr[slot].TrendForm = w;
  return w;
}

TrendForm* TrendFormOf(std::int16_t slot) {
  if (slot < 1 || slot > core::kSlotCount) return nullptr;
  // Null for a slot out of range or whose window is not a TrendForm.
  return dynamic_cast<TrendForm*>(core::DisplayRecArr[slot].TrendForm);
}

}  // namespace trendview
