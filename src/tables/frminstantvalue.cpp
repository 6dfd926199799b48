/*
 * Builds the instant-value window of one slot and pages through its records in blocks of
 * kInstantPageRows. The page bounds live in core::InstPageFirst and InstPageLast, offset by
 * InstRowBase. Form_Load sets them to the first page. Each page button recomputes them, reloads
 * through InstantPageReload, and restores the old bounds if the read fails. The handlers first
 * take the slot from the caption, because all shared state is indexed by CurFileNo. A double click
 * turns the selected row into a record time and asks the trend to jump a cursor there. The hooks
 * installed at load let the trend reload pages and select rows here.
 */
#include "tables/frminstantvalue.h"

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

// All positions are in twips. The four buttons sit in one row, 1320 twips apart.
constexpr double kGridLeft = 120, kGridTop = 480;
constexpr double kButtonW = 1215, kButtonH = 255;
constexpr double kButtonLeft[4] = {120, 1440, 2760, 4080};

// Null for a slot outside 1..kSlotCount, or for one whose stored form is not a frmInstantvalue.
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
  // Set again on every load. Both hooks act on the current slot's window, not on the window that
  // installed them.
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
  // Overwrites whatever window the current slot had stored.
  core::InstantForm[core::CurFileNo] = w;
  return w;
}

frmInstantvalue::frmInstantvalue()
    : GroupView(core::ActiveKind::Instant, {&core::InstantOpen, &core::InstantForm},
                {&core::CurDataOpen, &core::CurDataForm}) {
  setAttribute(Qt::WA_DeleteOnClose);
  MakeGroupTabs();
  TabStrip1->Move(0, 120, 6000, 360);

  MSFlexGrid1 = new platform::FlexGrid(this);
  // Range selection lets several rows be selected for copying.
  MSFlexGrid1->SetRangeSelection(true);
  platform::PlaceTwips(MSFlexGrid1, kGridLeft, kGridTop, 6000, 3000);
  connect(MSFlexGrid1, &platform::FlexGrid::SelChange, this, [this] { Copy.SelChange(*MSFlexGrid1); });
  connect(MSFlexGrid1, &platform::FlexGrid::KeyDown, this, [this](int key, int) { Copy.KeyDown(key); });
  connect(MSFlexGrid1, &platform::FlexGrid::KeyUp, this, [this](int, int) {
    // Ctrl+C is recognised on key release: GridCopy tracks the keys going down, and KeyUp reports
    // when a copy is due.
    if (Copy.KeyUp()) PVMSFlexGrid1_copy();
  });
  connect(MSFlexGrid1, &platform::FlexGrid::MouseUp, this, [this](int button, int, double, double) {
    platform::GridMouseUp(button, [this] { subSetCurFileFromCaption(); }, platform::CopyMenu::Instant);
  });
  connect(MSFlexGrid1, &platform::FlexGrid::DblClick, this, [this] { MSFlexGrid1_DblClick(); });

  QPushButton** buttons[4] = {&cmdFillTop, &cmdFillEnd, &cmdFillbefore, &cmdFillnext};
  for (int i = 0; i < 4; ++i) {
    *buttons[i] = new QPushButton(this);
    // All four buttons share one top edge, 100 twips under the 3000-twip grid: 480 + 3000 + 100 =
    // 3580.
    platform::PlaceTwips(*buttons[i], kButtonLeft[i], kGridTop + 3000 + 100, kButtonW, kButtonH);
  }
  connect(cmdFillTop, &QPushButton::clicked, this, [this] { cmdFillTop_Click(); });
  connect(cmdFillEnd, &QPushButton::clicked, this, [this] { cmdFillEnd_Click(); });
  connect(cmdFillbefore, &QPushButton::clicked, this, [this] { cmdFillbefore_Click(); });
  connect(cmdFillnext, &QPushButton::clicked, this, [this] { cmdFillnext_Click(); });
}

frmInstantvalue::~frmInstantvalue() {
  // Deleted without closing (the main window going away): the slot still
  // learns that its window is gone.
  if (loaded_ && !unloaded_) Form_Unload();
}

QMdiSubWindow* frmInstantvalue::Frame() const { return platform::ChildFrame(this); }

double frmInstantvalue::Width() const { return platform::OuterWidth(this); }
double frmInstantvalue::Height() const { return platform::OuterHeight(this); }

void frmInstantvalue::subSetCurFileFromCaption() {
  // Text 19301 holds the 1-based character position of the two-digit slot number in the caption.
  // For example, 5 reads characters 5 and 6.
  const int at = core::UiText(19301).toInt();
  bool ok = false;
  const int n = windowTitle().mid(at - 1, 2).toInt(&ok);
  // A caption without a valid number leaves CurFileNo unchanged.
  if (ok && n >= 1 && n <= core::kSlotCount) core::CurFileNo = static_cast<std::int16_t>(n);
}

// ---- Load, activation, closing ---------------------------------------------------

void frmInstantvalue::Form_Load() {
  InstallCursorHooks();
  const std::int16_t slot = core::CurFileNo;
  const core::FileRec& f = core::CurFile();
  cmdFillTop->setText(core::UiText(11003));
  cmdFillEnd->setText(core::UiText(11004));
  cmdFillbefore->setText(core::UiText(11005));
  cmdFillnext->setText(core::UiText(11006));
  // The slot is zero-padded to two digits (slot 3 gives "03"), which subSetCurFileFromCaption
  // reads back.
  setWindowTitle(core::ReplacePlaceholder(core::UiText(19300), QStringLiteral("@strNumber@"),
                                          QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0'))) +
                 u'[' + QString::fromStdString(f.FilePath) + u']');
  // From here on, TabStrip1_Click acts and the destructor unloads the window.
  loaded_ = true;

  core::InstantOpen[slot] = true;
  core::SetActive(core::ActiveKind::Instant);

  const std::int32_t b = core::InstRowBase[slot];
  core::InstPageFirst[slot] = b + 1;
  // The first page covers rows b+1..b+kInstantPageRows, cut at b+RecCount. For example, base 0, 30
  // records and a 100-row page give rows 1..30.
  core::InstPageLast[slot] = std::min(core::InstPageFirst[slot] + kInstantPageRows - 1, f.RecCount + b);

  LoadGroupTabs();

  if (!subReadInstantPage(core::InstPageFirst[slot])) {
    // No page of another file that this slot held before.
    InstantTable[slot].clear();
    platform::MsgBox(core::UiText(18806), platform::vbOKOnly);
  }
  subSetInstantWindowSize();
  SelectTrendGroup();
  // Selects the first row below the kInstantFixedRows header rows.
  SelectWhole(*MSFlexGrid1, kInstantFixedRows);
}

// The width is 500 twips less than the main window's, but never below 3000.
double frmInstantvalue::LoadWidth() const { return std::max(3000.0, platform::MainFrameWidth(this) - 500); }

void frmInstantvalue::subSetInstantWindowSize() { platform::SetOuterSize(this, LoadWidth(), kLoadHeight); }

QSize frmInstantvalue::sizeHint() const { return platform::ClientSizeFor(this, LoadWidth(), kLoadHeight); }

// ---- Layout -----------------------------------------------------------------------

void frmInstantvalue::Form_Resize() {
  subSetCurFileFromCaption();
  const double w = Width(), h = Height();
  PlaceGroupTabs(0, 120, w, h);
  // The grid gets whatever height remains after 1425 twips, never less than 0.
  const double gridH = std::max(0.0, h - 1425);
  platform::PlaceTwips(MSFlexGrid1, kGridLeft, kGridTop, std::max(0.0, w - 400), gridH);
  for (QPushButton* b : {cmdFillTop, cmdFillEnd, cmdFillbefore, cmdFillnext})
    b->move(b->x(), platform::TwipsToPixels(kGridTop + gridH + 100));
}

// ---- Groups -------------------------------------------------------------------------

void frmInstantvalue::TabStrip1_Click() {
  // Tab clicks that arrive before loading finishes are ignored.
  if (!loaded_) return;
  ShareSelectedGroup();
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
  // The selected row survives the rebuild and is selected again across every column of the new
  // table.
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
  // Computes the file's 0-based record index: data rows count on from the page's first row. For
  // example, base 0, page first 101 and the third data row (r = kInstantFixedRows + 2) give 2 +
  // 100 = 102.
  const std::int64_t rec =
      static_cast<std::int64_t>(r - kInstantFixedRows) + (core::InstPageFirst[slot] - core::InstRowBase[slot] - 1);
  SelectWhole(g, r);
  g.show();
  // A header row is selected again but moves no cursor.
  if (r < kInstantFixedRows) return;
  const core::DisplayRec& d = core::CurDisplay();
  // There is nothing to move while neither cursor is placed.
  if (!d.Cursor1Set && !d.Cursor2Set) return;
  // The record's time is its index times the slot's sample period, added to the file's first time.
  // It is computed in 64 bits and then narrowed.
  std::int32_t t = static_cast<std::int32_t>(static_cast<std::int64_t>(core::SamplePeriod[slot]) * rec +
                                             core::CurFile().FirstTime);
  std::int16_t cursor;
  // When shift equals CursorSel, cursor 1 is preferred; otherwise cursor 2. Either falls back to
  // the other when it is unset, so shift equal to CursorSel with only cursor 2 set gives cursor 2.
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
  // Already on the first page: there is no reload, only the selection and the cursor move.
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
    // The last page ends at b+RecCount and starts kInstantPageRows-1 rows earlier, but never
    // before b+1. For example, base 0, 250 records and a 100-row page give 151..250.
    core::InstPageFirst[slot] = std::max(core::InstPageLast[slot] - (kInstantPageRows - 1), b + 1);
    if (!ReloadPage(first, last)) return;
  }
  // The grid's last row holds the page's last record.
  SelectRowAndFollow(MSFlexGrid1->Rows() - 1);
}

void frmInstantvalue::cmdFillbefore_Click() {
  subSetCurFileFromCaption();
  const std::int16_t slot = core::CurFileNo;
  const std::int32_t b = core::InstRowBase[slot], first = core::InstPageFirst[slot], last = core::InstPageLast[slot];
  // Moves back one page, clamped at the first row. For example, first row 51 with 100-row pages
  // goes to 1; already at 1, nothing happens.
  core::InstPageFirst[slot] = std::max(first - kInstantPageRows, b + 1);
  if (core::InstPageFirst[slot] == first) return;
  core::InstPageLast[slot] = std::min(core::InstPageFirst[slot] + kInstantPageRows - 1, core::CurFile().RecCount + b);
  if (!ReloadPage(first, last)) return;
  // The earlier page is shown from its end.
  SelectRowAndFollow(MSFlexGrid1->Rows() - 1);
}

void frmInstantvalue::cmdFillnext_Click() {
  subSetCurFileFromCaption();
  const std::int16_t slot = core::CurFileNo;
  const std::int32_t b = core::InstRowBase[slot], first = core::InstPageFirst[slot], last = core::InstPageLast[slot];
  // Moves forward one page, clamped at the last record, and does nothing at the end. The first row
  // is counted back from the new last row, so a short tail page overlaps the one before. For
  // example, base 0, 250 records and last row 200 give 151..250.
  core::InstPageLast[slot] = std::min(last + kInstantPageRows, core::CurFile().RecCount + b);
  if (core::InstPageLast[slot] == last) return;
  core::InstPageFirst[slot] = std::max(core::InstPageLast[slot] - (kInstantPageRows - 1), b + 1);
  if (!ReloadPage(first, last)) return;
  SelectRowAndFollow(kInstantFixedRows);
}

// ---- Copy ----------------------------------------------------------------------------------

void frmInstantvalue::PVMSFlexGrid1_copy() {
  // The first kInstantFixedRows rows count as the header of the copied text.
  platform::ClipboardSetText(Copy.Text(*MSFlexGrid1, kInstantFixedRows, platform::DataRows::WhenSelectionBelow));
}

}  // namespace tables
