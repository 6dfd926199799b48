#include "tables/frminstantvalue.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <algorithm>

#include "core/state.h"
#include "core/uitext.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/grid.h"
#include "platform/mdiframe.h"
#include "platform/msgbox.h"
#include "tables/instantpage.h"
#include "trend/render.h"
#include "trend/snap.h"
#include "trendview/trendform.h"

namespace tables {
namespace {

constexpr double kGridLeft = 120, kGridTop = 480;
constexpr double kButtonW = 1215, kButtonH = 255;
constexpr double kButtonLeft[4] = {120, 1440, 2760, 4080};

frmInstantvalue* FormOf(std::int16_t slot) {
  if (slot < 1 || slot > core::kSlotCount) return nullptr;
  return dynamic_cast<frmInstantvalue*>(core::InstantForm[slot]);
}

// Row `row` selected across the whole width: anchored in the last column,
// extended to column 0.
void SelectWhole(platform::FlexGrid& g, int row) {
  g.SetCol(g.Cols() - 1);
  g.SetRow(row);
  g.SetColSel(0);
  g.SetRowSel(row);
}

// What the trend's cursor asks of the window of the current slot.
void InstallCursorHooks() {
  trend::InstantPageLoadHook = [](std::int32_t first) { return InstantPageReload(first); };
  trend::InstantRowSelectHook = [](std::int32_t row) {
    if (frmInstantvalue* w = FormOf(core::CurFileNo)) {
      SelectWhole(*w->MSFlexGrid1, row);
      w->MSFlexGrid1->SetTopRow(row);
    }
  };
}

}  // namespace

frmInstantvalue* NewInstantForm() {
  auto* w = new frmInstantvalue;
  core::InstantForm[core::CurFileNo] = w;
  return w;
}

frmInstantvalue::frmInstantvalue() : QWidget(nullptr) {
  setAttribute(Qt::WA_DeleteOnClose);
  TabStrip1 = new platform::TabStripBox(this);
  TabStrip1->setExpanding(false);
  for (int g = 1; g <= 9; ++g) TabStrip1->AddTab(QString::number(g), QStringLiteral("G%1").arg(g));
  TabStrip1->Move(0, 120, 6000, 360);
  TabStrip1->Click = [this] { TabStrip1_Click(); };

  MSFlexGrid1 = new platform::FlexGrid(this);
  MSFlexGrid1->SetRangeSelection(true);
  platform::PlaceTwips(MSFlexGrid1, kGridLeft, kGridTop, 6000, 3000);
  connect(MSFlexGrid1, &platform::FlexGrid::SelChange, this, [this] { Copy.SelChange(*MSFlexGrid1); });
  connect(MSFlexGrid1, &platform::FlexGrid::KeyDown, this, [this](int key, int) { Copy.KeyDown(key); });
  connect(MSFlexGrid1, &platform::FlexGrid::KeyUp, this, [this](int, int) {
    if (Copy.KeyUp()) PVMSFlexGrid1_copy();
  });
  connect(MSFlexGrid1, &platform::FlexGrid::MouseUp, this, [this](int button, int, double, double) {
    platform::GridMouseUp(button, [this] { subSetCurFileFromCaption(); }, platform::CopyMenu::Instant);
  });
  connect(MSFlexGrid1, &platform::FlexGrid::DblClick, this, [this] { MSFlexGrid1_DblClick(); });

  QPushButton** buttons[4] = {&cmdFillTop, &cmdFillEnd, &cmdFillbefore, &cmdFillnext};
  for (int i = 0; i < 4; ++i) {
    *buttons[i] = new QPushButton(this);
    platform::PlaceTwips(*buttons[i], kButtonLeft[i], kGridTop + 3000 + 100, kButtonW, kButtonH);
  }
  connect(cmdFillTop, &QPushButton::clicked, this, [this] { cmdFillTop_Click(); });
  connect(cmdFillEnd, &QPushButton::clicked, this, [this] { cmdFillEnd_Click(); });
  connect(cmdFillbefore, &QPushButton::clicked, this, [this] { cmdFillbefore_Click(); });
  connect(cmdFillnext, &QPushButton::clicked, this, [this] { cmdFillnext_Click(); });
}

frmInstantvalue::~frmInstantvalue() {
  // Deleted without closing (the main window going away): the slot still
  // learns that its window is gone, and never keeps a window that is.
  if (loaded_ && !unloaded_) Form_Unload();
  for (int s = 1; s <= core::kSlotCount; ++s)
    if (core::InstantForm[s] == this) {
      core::InstantOpen[s] = false;
      core::InstantForm[s] = nullptr;
    }
}

QMdiSubWindow* frmInstantvalue::Frame() const { return platform::ChildFrame(this); }

double frmInstantvalue::Width() const { return platform::OuterWidth(this); }
double frmInstantvalue::Height() const { return platform::OuterHeight(this); }

void frmInstantvalue::subSetCurFileFromCaption() {
  const int at = core::UiText(19301).toInt();
  bool ok = false;
  const int n = windowTitle().mid(at - 1, 2).toInt(&ok);
  if (ok && n >= 1 && n <= core::kSlotCount) core::CurFileNo = static_cast<std::int16_t>(n);
}

// ---- Load, activation, closing ---------------------------------------------------

void frmInstantvalue::Form_Load() {
  InstallCursorHooks();
  const std::int16_t slot = core::CurFileNo;
  const core::FileRec& f = core::CurFile();
  const core::DisplayRec& d = core::CurDisplay();
  TabStrip1->SetCaption(TabStrip1->IndexOfKey(QStringLiteral("G9")), core::UiText(10604));
  cmdFillTop->setText(core::UiText(11003));
  cmdFillEnd->setText(core::UiText(11004));
  cmdFillbefore->setText(core::UiText(11005));
  cmdFillnext->setText(core::UiText(11006));
  setWindowTitle(core::ReplacePlaceholder(core::UiText(19300), QStringLiteral("@strNumber@"),
                                          QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0'))) +
                 u'[' + QString::fromStdString(f.FilePath) + u']');
  loaded_ = true;

  core::InstantOpen[slot] = true;
  core::SetActive(core::ActiveKind::Instant);

  const std::int32_t b = core::InstRowBase[slot];
  core::InstPageFirst[slot] = b + 1;
  core::InstPageLast[slot] = std::min(core::InstPageFirst[slot] + kInstantPageRows - 1, f.RecCount + b);

  int t = 1;
  for (int g = 1; g <= 8; ++g) {
    if (d.DispGroups[g].GrpCount != 0) {
      TabStrip1->SetCaption(t, QString::number(g) + u':' + platform::FromCp932(f.Groups[g].GroupName));
      ++t;
    } else {
      TabStrip1->RemoveTab(t);
    }
  }

  if (!subReadInstantPage(core::InstPageFirst[slot])) {
    // No page of another file that this slot held before.
    InstantTable[slot].clear();
    platform::MsgBox(core::UiText(18806), platform::vbOKOnly);
  }
  subSetInstantWindowSize();

  // The table is built for the trend's group also when that group's tab is
  // the one already selected, so that selecting it runs nothing.
  const int tab = trend::GetGroupTabIndex(d.GroupNo);
  if (d.GroupNo != 1 && tab >= 1 && tab != TabStrip1->SelectedItem()) {
    TabStrip1->SetSelectedItem(tab);
  } else {
    if (tab >= 1) {
      TabStrip1->Click = nullptr;
      TabStrip1->SetSelectedItem(tab);
      TabStrip1->Click = [this] { TabStrip1_Click(); };
    }
    BuildTable();
  }
  SelectWhole(*MSFlexGrid1, kInstantFixedRows);
}

double frmInstantvalue::LoadWidth() const { return std::max(3000.0, platform::MainFrameWidth(this) - 500); }

void frmInstantvalue::subSetInstantWindowSize() { platform::SetOuterSize(this, LoadWidth(), kLoadHeight); }

QSize frmInstantvalue::sizeHint() const { return platform::ClientSizeFor(this, LoadWidth(), kLoadHeight); }

void frmInstantvalue::Form_Activate() {
  subSetCurFileFromCaption();
  core::SetActive(core::ActiveKind::Instant);
}

void frmInstantvalue::Form_Deactivate() {
  core::SetActive(core::ActiveKind::Trend);
}

void frmInstantvalue::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  core::SetActive(core::ActiveKind::Trend);
  subSetCurFileFromCaption();
  core::InstantOpen[core::CurFileNo] = false;
}

void frmInstantvalue::closeEvent(QCloseEvent* e) {
  if (loaded_) Form_Unload();
  e->accept();
}

// ---- Layout -----------------------------------------------------------------------

void frmInstantvalue::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (loaded_) Form_Resize();
}

void frmInstantvalue::Form_Resize() {
  subSetCurFileFromCaption();
  const double w = Width(), h = Height();
  TabStrip1->Move(0, 120, std::max(0.0, w - 150), std::max(0.0, h - 665));
  // Only the row of tabs is drawn; the grid lies where the tab's page would.
  TabStrip1->resize(TabStrip1->width(), std::min(TabStrip1->height(), TabStrip1->sizeHint().height()));
  const double gridH = std::max(0.0, h - 1425);
  platform::PlaceTwips(MSFlexGrid1, kGridLeft, kGridTop, std::max(0.0, w - 400), gridH);
  for (QPushButton* b : {cmdFillTop, cmdFillEnd, cmdFillbefore, cmdFillnext})
    b->move(b->x(), platform::TwipsToPixels(kGridTop + gridH + 100));
}

// ---- Groups -------------------------------------------------------------------------

void frmInstantvalue::SelectTabByCode(std::int16_t index) { TabStrip1->SetSelectedItem(index); }

void frmInstantvalue::TabStrip1_Click() {
  if (!loaded_) return;
  const QString key = TabStrip1->Key(TabStrip1->SelectedItem());
  std::int16_t g = 1;
  if (key.size() == 2 && key[0] == u'G' && key[1] >= u'2' && key[1] <= u'9')
    g = static_cast<std::int16_t>(key[1].unicode() - u'0');
  if (core::ActiveInstant) {
    const std::int16_t slot = core::CurFileNo;
    core::CurDisplay().GroupNo = g;
    const std::int16_t t = trend::GetGroupTabIndex(g);
    if (trendview::TrendForm* trend = trendview::TrendFormOf(slot)) trend->TabStrip1->SetSelectedItem(t);
    core::CurFileNo = slot;
    if (core::CurDataOpen[slot])
      if (auto* v = dynamic_cast<trendview::TabbedView*>(core::CurDataForm[slot])) v->SelectTabByCode(t);
    core::CurFileNo = slot;
  }
  EGroupChange();
}

void frmInstantvalue::BuildTable() {
  MSFlexGrid1->SetRedraw(false);
  subSetInstantRows();
  subSetInstantAlign();
  subSetInstantColWidth();
  subSetInstantHeader();
  subFillInstantGrid();
  MSFlexGrid1->SetRedraw(true);
}

void frmInstantvalue::EGroupChange() {
  MSFlexGrid1->hide();
  BuildTable();
  platform::FlexGrid& g = *MSFlexGrid1;
  const int keep = g.RowSel();
  g.SetCol(g.Cols() - 1);
  g.SetRow(keep);
  g.SetColSel(0);
  g.SetRowSel(keep);
  MSFlexGrid1->show();
}

// ---- Cursor and pages ------------------------------------------------------------------

void frmInstantvalue::MSFlexGrid1_DblClick() {
  subSetCurFileFromCaption();
  platform::FlexGrid& g = *MSFlexGrid1;
  g.hide();
  const std::int16_t shift = trendview::ShiftKeyState();
  const int r = g.RowSel();
  const std::int16_t slot = core::CurFileNo;
  const std::int64_t rec =
      static_cast<std::int64_t>(r - kInstantFixedRows) + (core::InstPageFirst[slot] - core::InstRowBase[slot] - 1);
  SelectWhole(g, r);
  g.show();
  if (r < kInstantFixedRows) return;
  const core::DisplayRec& d = core::CurDisplay();
  if (!d.Cursor1Set && !d.Cursor2Set) return;
  std::int32_t t = static_cast<std::int32_t>(static_cast<std::int64_t>(core::SamplePeriod[slot]) * rec +
                                             core::CurFile().FirstTime);
  std::int16_t cursor;
  if (d.CursorSel == shift)
    cursor = d.Cursor1Set ? 1 : 2;
  else
    cursor = d.Cursor2Set ? 2 : 1;
  trend::subCursorJump(t, cursor, 0);
}

void frmInstantvalue::SelectRowAndFollow(int row) {
  SelectWhole(*MSFlexGrid1, row);
  MSFlexGrid1->SetTopRow(row);
  MSFlexGrid1_DblClick();
}

bool frmInstantvalue::ReloadPage(std::int32_t beforeFirst, std::int32_t beforeLast) {
  const std::int16_t slot = core::CurFileNo;
  if (InstantPageReload(core::InstPageFirst[slot])) return true;
  core::InstPageFirst[slot] = beforeFirst;
  core::InstPageLast[slot] = beforeLast;
  return false;
}

void frmInstantvalue::cmdFillTop_Click() {
  subSetCurFileFromCaption();
  const std::int16_t slot = core::CurFileNo;
  const std::int32_t b = core::InstRowBase[slot], first = core::InstPageFirst[slot], last = core::InstPageLast[slot];
  core::InstPageFirst[slot] = b + 1;
  if (core::InstPageFirst[slot] != first) {
    core::InstPageLast[slot] = std::min(core::InstPageFirst[slot] + kInstantPageRows - 1, core::CurFile().RecCount + b);
    if (!ReloadPage(first, last)) return;
  }
  SelectRowAndFollow(kInstantFixedRows);
}

void frmInstantvalue::cmdFillEnd_Click() {
  subSetCurFileFromCaption();
  const std::int16_t slot = core::CurFileNo;
  const std::int32_t b = core::InstRowBase[slot], first = core::InstPageFirst[slot], last = core::InstPageLast[slot];
  core::InstPageLast[slot] = core::CurFile().RecCount + b;
  if (core::InstPageLast[slot] != last) {
    core::InstPageFirst[slot] = std::max(core::InstPageLast[slot] - (kInstantPageRows - 1), b + 1);
    if (!ReloadPage(first, last)) return;
  }
  SelectRowAndFollow(MSFlexGrid1->Rows() - 1);
}

void frmInstantvalue::cmdFillbefore_Click() {
  subSetCurFileFromCaption();
  const std::int16_t slot = core::CurFileNo;
  const std::int32_t b = core::InstRowBase[slot], first = core::InstPageFirst[slot], last = core::InstPageLast[slot];
  core::InstPageFirst[slot] = std::max(first - kInstantPageRows, b + 1);
  if (core::InstPageFirst[slot] == first) return;
  core::InstPageLast[slot] = std::min(core::InstPageFirst[slot] + kInstantPageRows - 1, core::CurFile().RecCount + b);
  if (!ReloadPage(first, last)) return;
  SelectRowAndFollow(MSFlexGrid1->Rows() - 1);
}

void frmInstantvalue::cmdFillnext_Click() {
  subSetCurFileFromCaption();
  const std::int16_t slot = core::CurFileNo;
  const std::int32_t b = core::InstRowBase[slot], first = core::InstPageFirst[slot], last = core::InstPageLast[slot];
  core::InstPageLast[slot] = std::min(last + kInstantPageRows, core::CurFile().RecCount + b);
  if (core::InstPageLast[slot] == last) return;
  core::InstPageFirst[slot] = std::max(core::InstPageLast[slot] - (kInstantPageRows - 1), b + 1);
  if (!ReloadPage(first, last)) return;
  SelectRowAndFollow(kInstantFixedRows);
}

// ---- Copy ----------------------------------------------------------------------------------

void frmInstantvalue::PVMSFlexGrid1_copy() {
  platform::ClipboardSetText(Copy.Text(*MSFlexGrid1, kInstantFixedRows, platform::DataRows::WhenSelectionBelow));
}

}  // namespace tables
