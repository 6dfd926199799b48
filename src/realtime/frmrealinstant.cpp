/*
 * Shows the newest sample as figures in an MDI child window that shares the selected group with
 * the trend window. The constructor creates every widget once at fixed twip positions: ten group
 * tiles in a five-by-two grid on one panel and 72 small tiles on a second panel. After that,
 * updates only change texts and colours. Form_Load registers the window in g_window and
 * RealInstantForm, fills the tiles from RealRing[RealDrawnSlot-1], builds the tabs and then calls
 * subSetChInst, which picks the panel and layout size from RealSelGroup. A tab click writes
 * RealSelGroup and selects the matching tab in the trend window, which does the same in return.
 * Each side selects only when the index differs.
 */
#include "realtime/frmrealinstant.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

#include "core/logscale.h"
#include "core/state.h"
#include "core/texts.h"
#include "core/uitext.h"
#include "platform/codepage.h"
#include "platform/mdiframe.h"
#include "platform/surface.h"
#include "platform/vbnum.h"
#include "realtime/frmrealtrend.h"
#include "realtime/model.h"
#include "realtime/state.h"

namespace realtime {
namespace {

// These are the twips between the outer size and the client size. Width and Height add them back.
constexpr double kFrameW = 180, kFrameH = 420;
// Colours use the red-in-low-byte order of the lamp constants. A lit alarm box is 0x8080FF and an
// unlit one is 0xFF8080.
constexpr std::uint32_t kAlarmOn = 0x8080FF, kAlarmOff = 0xFF8080;

// Set in Form_Load and cleared on unload or destruction. RealInstantWindow reports it only while
// RealInstantOpen is true.
frmRealInstant* g_window = nullptr;

QLabel* NewLabel(QWidget* parent, double l, double t, double w, double h, const QString& font, double pt,
                 bool bold = false) {
  auto* lb = new QLabel(parent);
  platform::PlaceTwips(lb, l, t, w, h);
  QFont f(font);
  f.setPointSizeF(pt);
  f.setBold(bold);
  lb->setFont(f);
  return lb;
}

// Replaces the whole style sheet on each call, so only the background colour set last remains.
void SetBack(QWidget* w, std::uint32_t bgr) {
  w->setAutoFillBackground(true);
  w->setStyleSheet(QStringLiteral("background-color: %1;").arg(platform::ToQColor(bgr).name()));
}

const QString kGothic = QStringLiteral("Noto Sans CJK JP");
const QString kArial = QStringLiteral("Arial");

}  // namespace

// Returns an empty string for a channel outside RealChSet. The raw value is truncated to 16 bits
// first. The common-decimals setting takes precedence and never gives log text. The values -32768,
// 32767 and -32767 keep FormatValue's text even on a log channel.
QString GetRealValueText(int k, std::int32_t raw) {
  if (k < 0 || k >= static_cast<int>(RealChSet.size())) return {};
  const RealChSetRec& s = RealChSet[k];
  const auto v = static_cast<std::int16_t>(raw);
  if (s.CommonDecFlag != 0)
    return core::FormatValue(v, static_cast<std::int16_t>(RealCommonDecimals), static_cast<std::int16_t>(s.InputType));
  const QString text = core::FormatValue(v, static_cast<std::int16_t>(s.Decimals), static_cast<std::int16_t>(s.InputType));
  if (s.ScaleKind != 0 && v != -32768 && v != 32767 && v != -32767 && k < static_cast<int>(RealChTable.size())) {
    const RealChRec& t = RealChTable[k];
    // The log parameters are stored scaled by the channel's decimals. LogParam1 15 with Decimals 1
    // passes 1.5.
    const double p = std::pow(10.0, -t.Decimals);
    return core::GetLogValueText(t.LogParam1 * p, t.LogParam2 * p, t.LogExp1, t.LogExp2, t.Decimals, v);
  }
  return text;
}

frmRealInstant::frmRealInstant() {
  setAttribute(Qt::WA_DeleteOnClose, true);
  client_ = platform::ScrolledClient(this);
  TabStrip1 = std::make_unique<platform::TabStripBox>(client_);
  TabStrip1->setDrawBase(false);  // as in the trend window
  TabStrip1->Move(0, 0, 14895, 7725);
  Picture3 = new QWidget(client_);
  platform::PlaceTwips(Picture3, 120, 360, 5055, 375);
  lblTime = NewLabel(Picture3, 120, 40, 1215, 375, kGothic, 11.25, true);
  lblRealTime = NewLabel(Picture3, 1320, 0, 3495, 375, kArial, 14.25, true);
  Picture2[0] = new QWidget(client_);
  platform::PlaceTwips(Picture2[0], 120, 720, 14625, 3570);
  Picture2[1] = new QWidget(client_);
  platform::PlaceTwips(Picture2[1], 120, 4560, 14625, 2925);
  // Tile j sits at column j%5 and row j/5. Tile 7, for example, is at column 2, row 1: left 5880,
  // top 1800.
  for (int j = 0; j < 10; ++j) {
    GroupTile& t = tiles[j];
    t.Picture1 = new QWidget(Picture2[0]);
    platform::PlaceTwips(t.Picture1, 120 + 2880 * (j % 5), 120 + 1680 * (j / 5), 2820, 1620);
    SetBack(t.Picture1, 0xE0E0E0);
    t.lblCh = NewLabel(t.Picture1, 120, 120, 855, 495, kArial, 12);
    t.lblTag1 = NewLabel(t.Picture1, 1080, 120, 1575, 255, kGothic, 9.75);
    t.lblTag2 = NewLabel(t.Picture1, 1080, 360, 1575, 255, kGothic, 9.75);
    t.lblVal = NewLabel(t.Picture1, 120, 720, 2535, 375, kGothic, 15.75);
    t.lblVal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t.lblUnit = NewLabel(t.Picture1, 1560, 1200, 1095, 255, kGothic, 9.75);
    // The alarm boxes are labelled 1 to 4 and start unlit.
    for (int a = 0; a < 4; ++a) {
      t.lblAlm[a] = NewLabel(t.Picture1, 120 + 360 * a, 1200, 255, 255, kArial, 11.25);
      t.lblAlm[a]->setText(QStringLiteral(" %1").arg(a + 1));
      SetBack(t.lblAlm[a], kAlarmOff);
    }
  }
  for (int i = 0; i < 72; ++i) {
    AllTile& t = allTiles[i];
    t.Picture_All1 = new QWidget(Picture2[1]);
    // Five tiles per row, 600 twips apart, give 15 rows. Tile 71 is at row 14, top 8520.
    // subSetChInst sets how much of the panel shows.
    platform::PlaceTwips(t.Picture_All1, 120 + 2880 * (i % 5), 120 + 600 * (i / 5), 2820, 540);
    SetBack(t.Picture_All1, 0xE0E0E0);
    t.lblCh_All = NewLabel(t.Picture_All1, 120, 120, 855, 255, kArial, 12);
    t.lblVal_All = NewLabel(t.Picture_All1, 1080, 120, 1575, 255, kGothic, 12);
    t.lblVal_All->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  TabStrip1->Click = [this] { TabStrip1_Click(); };
  platform::SetClientExtent(client_, sizeHint());
  SetOuterSize(15075, 4820);
}

// Form_Unload runs at most once because of unloaded_, so calling it after closeEvent has already
// done so does nothing.
frmRealInstant::~frmRealInstant() {
  Form_Unload();
  if (g_window == this) g_window = nullptr;
}

// The twips last set stand while the client still has the pixels they give.
double frmRealInstant::Width() const {
  // Keeps the twips last set for as long as they still round to the present pixel width, so that
  // rounding does not drift.
  if (platform::TwipsToPixels(logicalW_ - kFrameW) == width()) return logicalW_;
  return platform::PixelsToTwips(width()) + kFrameW;
}
double frmRealInstant::Height() const {
  if (platform::TwipsToPixels(logicalH_ - kFrameH) == height()) return logicalH_;
  return platform::PixelsToTwips(height()) + kFrameH;
}

// Stores the twips and sizes the client in pixels without the frame.
void frmRealInstant::SetOuterSize(double w, double h) {
  logicalW_ = w;
  logicalH_ = h;
  platform::SetClientSize(this, QSize(platform::TwipsToPixels(w - kFrameW), platform::TwipsToPixels(h - kFrameH)));
}

// Always updates the scroll extent, but resizes the window only when it has no MDI frame or its
// frame is in the normal state. A minimized or maximized window keeps its size.
void frmRealInstant::SetLayoutSize(double w, double h) {
  layoutW_ = w;
  layoutH_ = h;
  platform::SetClientExtent(client_, sizeHint());
  const QMdiSubWindow* sub = platform::ChildFrame(this);
  if (!sub || (!sub->isMinimized() && !sub->isMaximized())) SetOuterSize(w, h);
}

QSize frmRealInstant::sizeHint() const {
  return QSize(platform::TwipsToPixels(layoutW_ - kFrameW), platform::TwipsToPixels(layoutH_ - kFrameH));
}

void frmRealInstant::RebuildTabs() { BuildGroupTabs(*TabStrip1); }

// The global pointer and the open flag are set before filling, so code reached from here sees this
// window as open.
void frmRealInstant::Form_Load() {
  g_window = this;
  setWindowTitle(core::UiText(19733));
  lblTime->setText(core::UiText(19734));
  core::RealInstantOpen = true;
  RealInstantForm = this;
  subRealInstantSet();
  BuildGroupTabs(*TabStrip1);
  subSetChInst();
  // GetGroupTabIndex counts only the tabs BuildGroupTabs created, so the selection lands on
  // RealSelGroup's tab even when empty groups were left out.
  const int n = GetGroupTabIndex();
  if (TabStrip1->SelectedItem() != n) TabStrip1->SetSelectedItem(n);
}

// Clears the shared pointers only when they still point to this window.
void frmRealInstant::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  core::RealInstantOpen = false;
  if (RealInstantForm == this) RealInstantForm = nullptr;
  if (g_window == this) g_window = nullptr;
}

void frmRealInstant::closeEvent(QCloseEvent* e) {
  Form_Unload();
  // Marks the MDI frame for deletion, so the frame goes with the window.
  if (QMdiSubWindow* sub = platform::ChildFrame(this)) sub->setAttribute(Qt::WA_DeleteOnClose, true);
  e->accept();
}

void frmRealInstant::TabStrip1_Click() {
  // Tab keys G2..G9 map to groups 1..8. Any other key maps to 0.
  RealSelGroup = GetGroupOfKey(TabStrip1->Key(TabStrip1->SelectedItem()));
  subSetChInst();
  const int n = GetGroupTabIndex();
  if (frmRealTrend* t = RealTrendWindow())
    if (t->TabStrip1->SelectedItem() != n) t->TabStrip1->SetSelectedItem(n);
}

// Groups 0..7 use the ten-tile panel and a fixed layout. Any other value shows all channels, with
// the panel height chosen by the model name.
void frmRealInstant::subSetChInst() {
  if (RealSelGroup >= 0 && RealSelGroup <= 7) {
    Picture2[0]->setVisible(true);
    Picture2[1]->setVisible(false);
    platform::PlaceTwips(Picture2[0], 120, 720, 14625, 3570);
    TabStrip1->SetHeight(4400);
    SetLayoutSize(15075, 4820);
    return;
  }
  Picture2[0]->setVisible(false);
  Picture2[1]->setVisible(true);
  // Takes the first three characters of the model after any leading spaces. A model that is all
  // spaces gives an empty string.
  const std::string head = [] {
    std::string m = RealIdentity.Model;
    const auto b = m.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : m.substr(b, 3);
  }();
  if (head == "KZT") {
    platform::PlaceTwips(Picture2[1], 120, 720, 14625, 3750);
    TabStrip1->SetHeight(4600);
    SetLayoutSize(15075, 5040);
  } else if (head == "LBQ") {
    platform::PlaceTwips(Picture2[1], 120, 720, 14625, 9150);
    TabStrip1->SetHeight(10000);
    SetLayoutSize(15075, 10440);
  } else {
    // For other models the panel keeps its present size, converted back from pixels by the factor
    // of 15. The layout size is left as it was.
    platform::PlaceTwips(Picture2[1], 120, 720, Picture2[1]->width() * 15.0, Picture2[1]->height() * 15.0);
  }
}

void frmRealInstant::subRealInstantSet() {
  // RealDrawnSlot is 1-based. A value of 0 or a slot past the ring leaves every label as it was.
  if (RealDrawnSlot <= 0 || RealDrawnSlot > static_cast<int>(RealRing.size())) return;
  const RealSampleRec& s = RealRing[RealDrawnSlot - 1];
  lblRealTime->setText(core::DateTextOfSeconds(s.SampleTime));
  auto value = [&](int k) { return k < static_cast<int>(s.Values.size()) ? s.Values[k] : 0; };
  // Group 8 fills at most 72 tiles, and only as many as RealChCount.
  if (RealSelGroup == 8) {
    for (int k = 0; k < RealChCount && k < 72; ++k) {
      allTiles[k].lblCh_All->setText(QStringLiteral("CH%1").arg(k + 1));
      allTiles[k].lblVal_All->setText(GetRealValueText(k, value(k)));
    }
    return;
  }
  int t = 0;
  if (RealSelGroup >= 0 && RealSelGroup < static_cast<int>(RealGroups.size())) {
    for (std::uint8_t c : RealGroups[RealSelGroup].Members) {
      // Member bytes are channel numbers starting at 1. A zero or a channel above RealChCount is
      // skipped without using a tile.
      if (c == 0 || c > RealChCount) continue;
      const int k = c - 1;
      GroupTile& tile = tiles[t];
      const RealChSetRec& set = RealChSet[k];
      tile.lblCh->setText(QStringLiteral("CH%1").arg(c));
      tile.lblTag1->setText(platform::FromCp932(set.Tag1));
      tile.lblTag2->setText(platform::FromCp932(set.Tag2));
      tile.lblVal->setText(GetRealValueText(k, value(k)));
      QString unit;
      const int u = k < static_cast<int>(RealChTable.size()) ? RealChTable[k].UnitNo : -1;
      if (set.CommonDecFlag == 0 && u >= 0 && u < static_cast<int>(core::UnitTable.size()))
        unit = core::UnitTable[u].trimmed();
      tile.lblUnit->setText(unit);
      for (int a = 0; a < 4; ++a) {
        // Alarms are read from index 1 to 4 of the channel's record. A channel without a record
        // shows all four boxes unlit.
        const bool on = k < static_cast<int>(RealAlarmState.size()) && RealAlarmState[k].Alarm[a + 1] == 1;
        SetBack(tile.lblAlm[a], on ? kAlarmOn : kAlarmOff);
      }
      ++t;
    }
  }
  // Tiles left over after the group's members are emptied, so a smaller group leaves no stale
  // text.
  for (; t < 10; ++t) {
    GroupTile& tile = tiles[t];
    for (QLabel* l : {tile.lblCh, tile.lblTag1, tile.lblTag2, tile.lblVal, tile.lblUnit}) l->clear();
    for (QLabel* a : tile.lblAlm) SetBack(a, kAlarmOff);
  }
}

frmRealInstant* RealInstantWindow() { return core::RealInstantOpen ? g_window : nullptr; }

void ShowRealInstant() {
  if (frmRealInstant* w = RealInstantWindow()) {
    w->raise();
    return;
  }
  auto* w = new frmRealInstant;
  // The window is added to its MDI frame before loading, so SetLayoutSize sees the frame's state.
  if (AddChildHook) AddChildHook(w);
  w->Form_Load();
  w->show();
}

}  // namespace realtime
