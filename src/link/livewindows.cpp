/*
 * Shows the newest monitor sample of the link slot in three live windows (bar graph, instant value
 * and whole display) and opens, closes and tiles them together with the link's trend window. Each
 * window stores itself in a QPointer global when built and clears it on close or destruction. The
 * sub…Init functions refill names, tags, units and colours, and the sub…Update functions draw
 * values, bars and alarm lamps; each returns at once while its window is absent. The core flags
 * ComBarShown, ComInstShown, ComWholeShown and ComTrendShown record which windows are open, so the
 * menu handlers open at most one of each.
 */
#include "link/livewindows.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTabBar>
#include <cmath>

#include "core/state.h"
#include "core/texts.h"
#include "core/uitext.h"
#include "link/host.h"
#include "link/monitor.h"
#include "link/state.h"
#include "platform/codepage.h"
#include "platform/mdiframe.h"
#include "platform/surface.h"
#include "trend/render.h"
#include "trend/trendwindow.h"
#include "trendview/state.h"
#include "trendview/trendform.h"

namespace reclink {
namespace {

// QPointer turns null by itself when the window is deleted, so the Init and Update functions never
// reach a destroyed form.
QPointer<frmComBargraph> g_bar;
QPointer<frmComInstantvalue> g_inst;
QPointer<frmComWholedisplay> g_whole;

void Back(QWidget* w, QColor c) {
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
}
const QColor kPanelGrey(224, 224, 224);

core::FileRec& Slot() { return core::FileRecArr[core::kLinkSlot]; }
core::DisplayRec& Disp() { return core::DisplayRecArr[core::kLinkSlot]; }

// A group number outside 1..kMonGroups falls back to group 1, e.g. GroupNo 0 shows group 1.
std::int16_t GroupNo() {
  const std::int16_t g = Disp().GroupNo;
  return g >= 1 && g <= kMonGroups ? g : 1;
}

// The n-th shown channel of the current group: its number, and its position
// (0 for a member the recorder's tables do not hold).
struct Shown {
  std::int16_t ch = 0;
  std::int16_t pos = 0;
};
// subChPosGet works on core::CurFileNo, so it is switched to the link slot and restored
// afterwards. ChPosResult is zeroed before each lookup so that a member which is not found gets
// position 0, not the previous member's. Member slots 1..10 that hold 0 are skipped, so the result
// lists the members in order with no gaps.
std::vector<Shown> ShownChannels() {
  std::vector<Shown> out;
  const std::int16_t saved = core::CurFileNo;
  core::CurFileNo = core::kLinkSlot;
  const auto& members = Slot().Groups[GroupNo()].Members;
  for (int k = 1; k <= 10; ++k) {
    if (members[k] == 0) continue;
    trend::ChPosResult = 0;
    trend::subChPosGet(members[k]);
    out.push_back({members[k], trend::ChPosResult});
  }
  core::CurFileNo = saved;
  return out;
}

// Numbers up to 128 are channels, higher ones DI inputs offset by 128: 5 gives "CH05", 131 gives
// "DI03".
QString ChannelName(std::int16_t c) {
  return c <= 128 ? QStringLiteral("CH%1").arg(c, 2, 10, QLatin1Char('0'))
                  : QStringLiteral("DI%1").arg(c - 128, 2, 10, QLatin1Char('0'));
}

// Positions run over the analog channels first and the DI inputs after them, so any position above
// AnalogCount is a DI.
bool IsDi(std::int16_t pos) { return pos > Slot().AnalogCount; }

// Returns 0 when there is no sample yet, MonTick is below 1 or the position is out of range;
// otherwise reads column pos + 1 of the sample row at MonTick.
double Newest(std::int16_t pos) {
  if (MonData.Sample.empty() || MonTick < 1 || pos < 1 || pos > kMonPositions) return 0;
  return MonData.Sample[MonTick].col[pos + 1];
}

// subColorSet writes the colour's text into PenColorStr of the current file, which is why
// CurFileNo points to the link slot while it runs.
QColor SwatchColour(std::int16_t colourNo) {
  const std::int16_t saved = core::CurFileNo;
  core::CurFileNo = core::kLinkSlot;
  trend::subColorSet(colourNo);
  const std::string text = core::PenColorStr[core::kLinkSlot];
  core::CurFileNo = saved;
  return platform::ToQColor(platform::ColorFromText(text));
}

// DI values show as whole numbers; analog values use GetFormatText for that position of the link
// slot.
QString ValueText(std::int16_t pos, double v) {
  if (IsDi(pos)) return QString::number(static_cast<int>(v));
  const std::int16_t saved = core::CurFileNo;
  core::CurFileNo = core::kLinkSlot;
  QString t = core::GetFormatText(v, pos);
  core::CurFileNo = saved;
  return t;
}

// The tab data "G_1", "G_2", … is the key that TakeTab parses back into a group number.
QTabBar* NewTabs(QWidget* parent) {
  auto* t = new QTabBar(parent);
  for (int g = 1; g <= kMonGroups; ++g) {
    t->addTab(QStringLiteral("Group%1").arg(g));
    t->setTabData(g - 1, QStringLiteral("G_%1").arg(g));
  }
  return t;
}

// TabClickByCode is held true while the index is set, so TakeTab ignores the currentChanged signal
// this fires.
void SelectGroupTab(QTabBar* t) {
  core::TabClickByCode = true;
  t->setCurrentIndex(GroupNo() - 1);
  core::TabClickByCode = false;
}

// A tab chosen by the user sets the group of every live window.
bool TakeTab(QTabBar* t) {
  if (core::TabClickByCode) return false;
  const QString key = t->tabData(t->currentIndex()).toString();
  // Only keys "G_1" to "G_4" are taken; any other key leaves the group unchanged. For example,
  // "G_3" sets GroupNo 3.
  if (key.size() != 3 || !key.startsWith(QLatin1String("G_")) || key[2] < u'1' || key[2] > u'4') return false;
  Disp().GroupNo = static_cast<std::int16_t>(key[2].unicode() - u'0');
  return true;
}

// One channel panel, 2100 by 1500 twips: Label1 holds the channel name, Label9 the colour swatch,
// Label2 the tag, Label3 the value in large type and Label4 the unit, with four alarm lamps spaced
// 360 twips apart along the bottom.
ValuePanel NewPanel(QWidget* parent, double left, double top) {
  ValuePanel p;
  p.Picture1 = new QFrame(parent);
  platform::PlaceTwips(p.Picture1, left, top, 2100, 1500);
  Back(p.Picture1, kPanelGrey);
  auto label = [&](double l, double t, double w, double h, double pt, Qt::Alignment a) {
    auto* q = new QLabel(p.Picture1);
    platform::PlaceTwips(q, l, t, w, h);
    QFont f = q->font();
    f.setBold(true);
    f.setPointSizeF(pt);
    q->setFont(f);
    q->setAlignment(a | Qt::AlignVCenter);
    return q;
  };
  p.Label1 = label(120, 120, 480, 180, 9, Qt::AlignLeft);
  p.Label9 = label(680, 120, 225, 180, 9, Qt::AlignLeft);
  p.Label2 = label(960, 120, 1080, 180, 9, Qt::AlignRight);
  p.Label3 = label(130, 360, 1785, 495, 24, Qt::AlignRight);
  p.Label4 = label(1080, 900, 840, 165, 8.25, Qt::AlignRight);
  for (int l = 0; l < 4; ++l) {
    p.Lamp[l] = new QLabel(QString::number(l + 1), p.Picture1);
    platform::PlaceTwips(p.Lamp[l], 555 + 360 * l, 1125, 225, 180);
    p.Lamp[l]->setAlignment(Qt::AlignCenter);
    Back(p.Lamp[l], kPanelGrey);
  }
  return p;
}

// A DI position within kMonDis takes its tag and colour from MonDi, with no unit; an analog
// position takes tag, unit and colour from MonChannel. For example, with AnalogCount 8, position
// 10 reads MonDi[2]. Position 0 leaves tag and unit blank and the colour number at 0.
void FillPanel(ValuePanel& p, std::int16_t ch, std::int16_t pos) {
  QString tag, unit;
  std::int16_t colour = 0;
  if (pos >= 1 && IsDi(pos) && pos - Slot().AnalogCount <= kMonDis) {
    const auto& d = MonDi[pos - Slot().AnalogCount];
    tag = platform::FromCp932(d.Tag);
    colour = d.ColorNo;
  } else if (pos >= 1 && pos <= kMonChannels) {
    tag = platform::FromCp932(MonChannel[pos].Tag);
    unit = platform::FromCp932(MonChannel[pos].Unit);
    colour = MonChannel[pos].ColorNo;
  }
  p.Label1->setText(ChannelName(ch));
  p.Label2->setText(tag);
  p.Label4->setText(unit);
  Back(p.Label9, SwatchColour(colour));
}

// The swatch goes back to the panel's button colour rather than to the grey used for the lamps.
void EmptyPanel(ValuePanel& p) {
  for (QLabel* l : {p.Label1, p.Label2, p.Label3, p.Label4}) l->clear();
  for (QLabel* l : p.Lamp) Back(l, kPanelGrey);
  Back(p.Label9, p.Label9->palette().color(QPalette::Button));
}

void UpdatePanel(ValuePanel& p, std::int16_t pos) {
  if (pos < 1 || pos > kMonPositions) return;  // a member without a position shows nothing
  p.Label3->setText(ValueText(pos, Newest(pos)));
  // A lamp turns red when the alarm history at the newest tick holds 1 for that level, and blue
  // otherwise.
  for (int l = 0; l < 4; ++l)
    Back(p.Lamp[l], MonTick >= 1 && AlarmHistory(MonTick, pos, l + 1) == 1 ? QColor(255, 0, 0) : QColor(0, 0, 255));
}

void Show(QWidget* w) { host().AddChild(w); }

}  // namespace

// ---- frmComBargraph ---------------------------------------------------------

frmComBargraph::frmComBargraph(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Bar graph"));
  // The bars stand at fixed places: a smaller window scrolls them.
  QWidget* client = platform::ScrolledClient(this);
  platform::SetClientExtent(client, sizeHint());
  TabStrip1 = NewTabs(client);
  platform::PlaceTwips(TabStrip1, 120, 120, 10935, 360);
  for (int i = 0; i < 10; ++i) {
    Picture1[i] = new QFrame(client);
    platform::PlaceTwips(Picture1[i], 240 + 1080 * i, 480, 1000, 4575);
    Back(Picture1[i], kPanelGrey);
    Picture2[i] = new QFrame(Picture1[i]);
    Back(Picture2[i], QColor(255, 0, 0));
    Label1[i] = new QLabel(Picture1[i]);
    platform::PlaceTwips(Label1[i], 240, 120, 480, 180);
    QFont f = Label1[i]->font();
    f.setBold(true);
    Label1[i]->setFont(f);
    // The scale: its axis and the ticks at 100 %, 50 % and 0 %.
    for (auto [l, t, w, h] : {std::array<double, 4>{840, 500, 15, 3600}, {740, 500, 100, 15}, {740, 2300, 100, 15},
                               {740, 4100, 100, 15}}) {
      auto* line = new QFrame(Picture1[i]);
      platform::PlaceTwips(line, l, t, w, h);
      Back(line, Qt::black);
    }
    // A height of 0 hides the red bar, so every bar starts empty.
    SetBar(i, 0);
  }
  connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
  g_bar = this;
  Form_Load();
}

frmComBargraph::~frmComBargraph() {
  if (g_bar == this) g_bar = nullptr;
}

// Bars grow upward from the 4100-twip baseline: a height of 900 gives a top of 3200. A negative
// height gives a hidden bar of zero height.
void frmComBargraph::SetBar(int i, double height) {
  BarHeight[i] = height;
  BarTop[i] = 4100 - height;
  platform::PlaceTwips(Picture2[i], 240, BarTop[i], 375, std::max(height, 0.0));
  Picture2[i]->setVisible(height > 0);
}

void frmComBargraph::Form_Load() {
  SelectGroupTab(TabStrip1);
  subComBarInit();
  resize(sizeHint());
}

QSize frmComBargraph::sizeHint() const { return QSize(platform::TwipsToPixels(11265), platform::TwipsToPixels(5775)); }

void frmComBargraph::TabStrip1_Click() {
  // The new group's names at once; the bars follow at the next sample.
  if (TakeTab(TabStrip1)) subComBarInit();
}

// Clearing the shown flag lets the menu open a new bar graph later.
void frmComBargraph::closeEvent(QCloseEvent* e) {
  core::ComBarShown = false;
  if (g_bar == this) g_bar = nullptr;
  e->accept();
}

void subComBarInit() {
  frmComBargraph* w = g_bar;
  if (!w) return;
  const auto shown = ShownChannels();
  // Slots past the shown members are cleared and their bars emptied; filled slots keep their old
  // bar until the next subComBarUpdate.
  for (int i = 0; i < 10; ++i) {
    if (i < static_cast<int>(shown.size())) {
      w->Label1[i]->setText(ChannelName(shown[i].ch));
    } else {
      w->Label1[i]->clear();
      w->SetBar(i, 0);
    }
  }
}

void subComBarUpdate() {
  frmComBargraph* w = g_bar;
  if (!w) return;
  const auto shown = ShownChannels();
  for (int i = 0; i < static_cast<int>(shown.size()) && i < 10; ++i) {
    const std::int16_t p = shown[i].pos;
    if (p < 1 || p > kMonPositions) {
      w->SetBar(i, 0);
      continue;
    }
    // Worked example: low 0, high 200 and newest value 50 give 50 / 200 * 3600 = 900 twips. A DI
    // beyond kMonDis gets 0..0, so its bar stays empty.
    double low, high;
    if (IsDi(p)) {
      const int d = p - Slot().AnalogCount;
      low = d <= kMonDis ? MonDi[d].DiLow : 0;
      high = d <= kMonDis ? MonDi[d].DiHigh : 0;
    } else {
      low = MonChannel[p].ScaleLow;
      high = MonChannel[p].ScaleHigh;
    }
    // A scale without span shows an empty bar.
    double h = high == low ? 0 : (Newest(p) - low) / (high - low) * 3600;
    h = std::clamp(h, 0.0, 3600.0);
    w->SetBar(i, h);
  }
}

// ---- frmComInstantvalue -----------------------------------------------------

frmComInstantvalue::frmComInstantvalue(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Instant value"));
  // The panels stand at fixed places: a smaller window scrolls them.
  QWidget* client = platform::ScrolledClient(this);
  platform::SetClientExtent(client, sizeHint());
  TabStrip1 = NewTabs(client);
  platform::PlaceTwips(TabStrip1, 120, 120, 11295, 360);
  auto* area = new QFrame(client);
  platform::PlaceTwips(area, 240, 480, 11055, 3375);
  // Two rows of five panels: panel 7 sits at column 2 and row 1, so left 120 + 2160 * 2 = 4440 and
  // top 120 + 1560 = 1680.
  for (int i = 0; i < 10; ++i) Panel[i] = NewPanel(area, 120 + 2160 * (i % 5), 120 + 1560 * (i / 5));
  connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
  g_inst = this;
  Form_Load();
}

frmComInstantvalue::~frmComInstantvalue() {
  if (g_inst == this) g_inst = nullptr;
}

void frmComInstantvalue::Form_Load() {
  SelectGroupTab(TabStrip1);
  subComInstantInit();
  resize(sizeHint());
}

QSize frmComInstantvalue::sizeHint() const { return QSize(platform::TwipsToPixels(11625), platform::TwipsToPixels(4590)); }

void frmComInstantvalue::TabStrip1_Click() {
  if (TakeTab(TabStrip1)) subComInstantInit();
}

void frmComInstantvalue::closeEvent(QCloseEvent* e) {
  core::ComInstShown = false;
  if (g_inst == this) g_inst = nullptr;
  e->accept();
}

void subComInstantInit() {
  frmComInstantvalue* w = g_inst;
  if (!w) return;
  const auto shown = ShownChannels();
  for (int i = 0; i < 10; ++i) {
    if (i < static_cast<int>(shown.size())) {
      FillPanel(w->Panel[i], shown[i].ch, shown[i].pos);
      // A member without a position keeps its name but shows no value and grey lamps, because
      // UpdatePanel skips it.
      if (shown[i].pos < 1) {
        w->Panel[i].Label3->clear();
        for (QLabel* l : w->Panel[i].Lamp) Back(l, kPanelGrey);
      }
    } else {
      EmptyPanel(w->Panel[i]);
    }
  }
}

void subComInstantUpdate() {
  frmComInstantvalue* w = g_inst;
  if (!w) return;
  const auto shown = ShownChannels();
  // Panels past the shown count keep the empty state that subComInstantInit gave them.
  for (int i = 0; i < static_cast<int>(shown.size()) && i < 10; ++i) UpdatePanel(w->Panel[i], shown[i].pos);
}

// ---- frmComWholedisplay -----------------------------------------------------

frmComWholedisplay::frmComWholedisplay(QWidget* parent) : QWidget(parent) {
  setWindowTitle(QStringLiteral("Whole display"));
  Picture3 = new QFrame(this);
  Picture3->move(platform::TwipsToPixels(240), platform::TwipsToPixels(120));
  Picture2 = new QFrame(Picture3);
  // Panels for every position, in rows of six; Form_Load hides the ones beyond TotalChannels.
  for (int k = 1; k <= kMonPositions; ++k)
    Panel[k] = NewPanel(Picture2, 120 + 2160 * ((k - 1) % 6), 120 + 1560 * ((k - 1) / 6));
  // The window places its own scroll bars, and Form_Resize shows them only when the panel area is
  // larger than the visible area.
  VScroll1 = new QScrollBar(Qt::Vertical, this);
  HScroll1 = new QScrollBar(Qt::Horizontal, this);
  VScroll1->hide();
  HScroll1->hide();
  connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
  connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
  g_whole = this;
  Form_Load();
}

frmComWholedisplay::~frmComWholedisplay() {
  if (g_whole == this) g_whole = nullptr;
}

// The outer size is the child frame's when the window sits in the MDI area.
double frmComWholedisplay::OuterWidth() const {
  const QWidget* f = parentWidget() ? parentWidget() : this;
  return f->width() * platform::kTwipsPerPixel;
}
double frmComWholedisplay::OuterHeight() const {
  const QWidget* f = parentWidget() ? parentWidget() : this;
  return f->height() * platform::kTwipsPerPixel;
}
void frmComWholedisplay::SetOuterSize(double width, double height) {
  QWidget* f = parentWidget() ? parentWidget() : this;
  f->resize(platform::TwipsToPixels(width), platform::TwipsToPixels(height));
}

QSize frmComWholedisplay::sizeHint() const { return platform::ClientSizeFor(this, 13875, PanelAreaHeight + 900); }

void frmComWholedisplay::Form_Load() {
  // InLoad keeps Form_Resize, which the resizes below trigger, from running on half-set sizes; it
  // runs once at the end instead.
  InLoad = true;
  subComWholeInit();
  const int total = std::clamp<int>(Slot().TotalChannels, 0, kMonPositions);
  // Rows are rounded up: 14 positions give 3 rows and a height of 3 * 1500 + 240 + 2 * 60 = 4860
  // twips.
  const int rows = total / 6 + (total % 6 ? 1 : 0);
  PanelAreaWidth = 13215;
  PanelAreaHeight = rows * 1500 + 240 + (rows - 1) * 60;
  Picture2->resize(Picture2->width(), platform::TwipsToPixels(PanelAreaHeight));
  Picture3->resize(Picture3->width(), platform::TwipsToPixels(PanelAreaHeight));
  // The outer width 13875 is the panel width 13215 plus the 660 twips of margin that Form_Resize
  // subtracts; the height likewise adds 900.
  SetOuterSize(13875, PanelAreaHeight + 900);
  for (int k = total + 1; k <= kMonPositions; ++k) Panel[k].Picture1->hide();
  InLoad = false;
  Form_Resize();
}

void frmComWholedisplay::Form_Resize() {
  if (InLoad) return;
  Picture2->move(0, 0);
  // The window is never left lower than 2640 twips.
  if (OuterHeight() < 2640) SetOuterSize(OuterWidth(), 2640);
  const double h3 = std::max(0.0, OuterHeight() - 900), w3 = std::max(0.0, OuterWidth() - 660);
  Picture3->resize(platform::TwipsToPixels(w3), platform::TwipsToPixels(h3));
  auto bar = [](QScrollBar* s, int max) {
    s->setRange(0, max);
    s->setValue(0);
    s->setSingleStep(std::max(1, max / 10));
    s->setPageStep(std::max(1, max / 5));
  };
  // When the panels fit, Picture2 stretches to the visible area and the bar hides. Otherwise the
  // range is the excess in twips: area 4860 with h3 3000 gives 0..1860, a step of 186 and a page
  // of 372. Each pass resets the value to 0, which matches Picture2 being moved back to its origin
  // above.
  if (PanelAreaHeight <= h3) {
    Picture2->resize(Picture2->width(), platform::TwipsToPixels(h3));
    VScroll1->hide();
  } else {
    Picture2->resize(Picture2->width(), platform::TwipsToPixels(PanelAreaHeight));
    bar(VScroll1, static_cast<int>(PanelAreaHeight - h3));
    VScroll1->setGeometry(platform::TwipsToPixels(240 + w3), platform::TwipsToPixels(120), platform::TwipsToPixels(255), platform::TwipsToPixels(h3));
    VScroll1->show();
  }
  if (PanelAreaWidth <= w3) {
    Picture2->resize(platform::TwipsToPixels(w3), Picture2->height());
    HScroll1->hide();
  } else {
    Picture2->resize(platform::TwipsToPixels(PanelAreaWidth), Picture2->height());
    bar(HScroll1, static_cast<int>(PanelAreaWidth - w3));
    HScroll1->setGeometry(platform::TwipsToPixels(240), platform::TwipsToPixels(120 + h3), platform::TwipsToPixels(w3), platform::TwipsToPixels(255));
    HScroll1->show();
  }
}

// Scroll values are twips, so Picture2 moves up or left by that many twips.
void frmComWholedisplay::VScroll1_Change() { Picture2->move(Picture2->x(), -platform::TwipsToPixels(VScroll1->value())); }
void frmComWholedisplay::HScroll1_Change() { Picture2->move(-platform::TwipsToPixels(HScroll1->value()), Picture2->y()); }

void frmComWholedisplay::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Form_Resize();
}

void frmComWholedisplay::closeEvent(QCloseEvent* e) {
  core::ComWholeShown = false;
  if (g_whole == this) g_whole = nullptr;
  e->accept();
}

void subComWholeInit() {
  frmComWholedisplay* w = g_whole;
  if (!w) return;
  const int total = std::clamp<int>(Slot().TotalChannels, 0, kMonPositions);
  for (int k = 1; k <= total; ++k) {
    const std::int16_t ch = IsDi(static_cast<std::int16_t>(k))
                                ? (k - Slot().AnalogCount <= kMonDis ? MonDi[k - Slot().AnalogCount].DiNo : 0)
                                : MonChannel[k].ChNo;
    FillPanel(w->Panel[k], ch, static_cast<std::int16_t>(k));
  }
}

void subComWholeUpdate() {
  frmComWholedisplay* w = g_whole;
  if (!w) return;
  const int total = std::clamp<int>(Slot().TotalChannels, 0, kMonPositions);
  for (int k = 1; k <= total; ++k) UpdatePanel(w->Panel[k], static_cast<std::int16_t>(k));
}

// ---- Opening, closing, tiling -----------------------------------------------

frmComBargraph* ComBarForm() { return g_bar; }
frmComInstantvalue* ComInstForm() { return g_inst; }
frmComWholedisplay* ComWholeForm() { return g_whole; }

namespace {
// A window inside the MDI area closes through its child frame; a free window is closed and then
// deleted later.
void CloseForm(QWidget* w) {
  if (!w) return;
  platform::MdiFrame* f = host().Frame();
  if (f)
    if (QWidget* sub = f->ChildFrameOf(w)) {
      sub->close();
      return;
    }
  w->close();
  w->deleteLater();
}
}  // namespace

// Only windows whose flag is set are closed, and all four flags are cleared afterwards either way.
void UnloadComWindows() {
  if (core::ComBarShown) CloseForm(g_bar);
  if (core::ComInstShown) CloseForm(g_inst);
  if (core::ComWholeShown) CloseForm(g_whole);
  if (core::ComTrendShown) CloseForm(trendview::TrendFormOf(core::kLinkSlot));
  core::ComBarShown = core::ComInstShown = core::ComWholeShown = core::ComTrendShown = false;
}

void mnuWindowTrando_Click() {
  if (!core::ComTrendShown) OpenComTrend(core::UiText(19400));
}

// DisplayMode and CurFileNo are set before the trend form is created. The draw hook routes its
// drawing to subComTrendDraw, and the refresh hook does nothing.
void OpenComTrend(const QString& caption) {
  core::DisplayMode = 2;
  core::CurFileNo = core::kLinkSlot;
  trendview::ComTrendDrawHook = &subComTrendDraw;
  trendview::ComViewRefreshHook = [] {};
  trendview::TrendForm* w = trendview::NewTrendForm(core::kLinkSlot);
  host().AddChild(w);
  w->SetCaption(caption);
  w->show();
  core::ComTrendShown = true;
}

void mnuWindowAllmoment_Click() {
  if (core::ComWholeShown) return;
  Show(new frmComWholedisplay);
  core::ComWholeShown = true;
}

void mnuWindowBarGrafu_Click() {
  if (core::ComBarShown) return;
  Show(new frmComBargraph);
  core::ComBarShown = true;
}

void ShowComInstant() {
  if (!core::ComInstShown) Show(new frmComInstantvalue);
  core::ComInstShown = true;
}

namespace {
// The frame's width (side by side) or height is split by the count of all its child forms, and the
// shown link windows take the slices in the order trend, instant, bar, whole. For example, a width
// of 12000 with three children gives 4000 twips each.
void Tile(bool sideBySide) {
  platform::MdiFrame* f = host().Frame();
  if (!f) return;
  if (QWidget* a = f->ActiveForm()) platform::MdiFrame::SetChildNormal(a);
  const int n = static_cast<int>(f->ChildForms().size());
  if (n == 0) return;
  const double step = (sideBySide ? f->ScaleWidth() : f->ScaleHeight()) / n;
  int pos = 0;
  const std::pair<bool, QWidget*> order[] = {
      {core::ComTrendShown, trendview::TrendFormOf(core::kLinkSlot)},
      {core::ComInstShown, g_inst},
      {core::ComBarShown, g_bar},
      {core::ComWholeShown, g_whole}};
  for (const auto& [shown, w] : order) {
    if (!shown || !w) continue;
    platform::MdiFrame::SetChildNormal(w);
    if (sideBySide) platform::MdiFrame::MoveChild(w, step * pos, 0, step, f->ScaleHeight());
    else platform::MdiFrame::MoveChild(w, 0, step * pos, f->ScaleWidth(), step);
    ++pos;
  }
}
}  // namespace

void subTileComWindowsVer() { Tile(true); }
void subTileComWindowsHori() { Tile(false); }

}  // namespace reclink
