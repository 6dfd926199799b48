/*
 * Shows one page of a totalizer file in a grid for the slot held in core::CurTotalSlot, either
 * every channel (tab key Group9) or the members of one group (Group1 to Group8). Form_Load fills
 * the texts, writes the two-digit slot into the caption, records the slot and enables the page
 * buttons, then RebuildGrid runs the five sub steps in their fixed order. The handlers copy the
 * slot back from the caption into core::CurTotalSlot before they use CurTotal(), so a window reads
 * its own slot's record even after another window became current. The page buttons change PageNo,
 * read that page from the file and rebuild the grid. Closing gives the slot back once, guarded by
 * unloaded_.
 */
#include "tables/frmaddition.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <algorithm>

#include "core/progress.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/texts.h"
#include "core/uitext.h"
#include "platform/binfile.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/grid.h"
#include "platform/mdiframe.h"
#include "platform/msgbox.h"
#include "tables/totalfile.h"

namespace tables {
namespace {

// Twip positions. The buttons are 1215 wide and start 1320 apart, leaving a 105-twip gap, so the
// four of them span 3 * 1320 + 1215 = 5175.
constexpr double kGridLeft = 120, kGridTop = 480;
constexpr double kButtonW = 1215, kButtonH = 255, kButtonStep = 1320;

// Pads to at least two digits: 3 gives "03" and 12 gives "12".
QString Two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// Fixed-width CP932 fields are decoded and then stripped of their padding blanks.
QString Shown(const std::string& bytes) { return platform::FromCp932(bytes).trimmed(); }

}  // namespace

// Example: "ABCDE18" trimmed gives mid(5, 2) = "18", so a limit of 18 passes and a limit of 19
// fails. Non-digit characters there give false.
bool FuncChNoAtLeast(std::int16_t limit, const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  const QString digits = t.mid(5, 2);
  if (!core::FuncIsDigits(digits)) return false;
  return digits.toInt() >= limit;
}

// Slots outside 1..kTotalSlots give null. So does a slot whose form is not a frmAddition, because
// dynamic_cast returns null for it.
frmAddition* TotalFormOf(std::int16_t slot) {
  if (slot < 1 || slot > core::kTotalSlots) return nullptr;
  return dynamic_cast<frmAddition*>(core::TotalSlotRecArr[slot].TotalForm);
}

// With WA_DeleteOnClose, closing deletes the widget, and the destructor then clears the slot's
// TotalForm. The tabs get their keys now and their captions in Form_Load.
frmAddition::frmAddition() : QWidget(nullptr) {
  setAttribute(Qt::WA_DeleteOnClose);
  TabStrip1 = std::make_unique<platform::TabStripBox>(this);
  TabStrip1->setDrawBase(false);
  static const char* kKeys[9] = {"Group1", "Group2", "Group3", "Group4", "Group5",
                                 "Group6", "Group7", "Group8", "Group9"};
  // TabStrip1_Click reads the group number from the text after "Group", so the keys must keep this
  // form.
  for (const char* k : kKeys) TabStrip1->AddTab(QString(), QString::fromLatin1(k));
  TabStrip1->Click = [this] { TabStrip1_Click(); };

  MSFlexGrid1 = new platform::FlexGrid(this);
  QFont f = MSFlexGrid1->font();
  f.setPointSize(9);
  MSFlexGrid1->setFont(f);
  MSFlexGrid1->SetRangeSelection(true);
  // copy_ follows every selection change, and a key-up that completes the copy keystroke copies
  // the selection.
  connect(MSFlexGrid1, &platform::FlexGrid::SelChange, this, [this] { copy_.SelChange(*MSFlexGrid1); });
  connect(MSFlexGrid1, &platform::FlexGrid::KeyDown, this, [this](int key, int) { copy_.KeyDown(key); });
  connect(MSFlexGrid1, &platform::FlexGrid::KeyUp, this, [this](int, int) {
    if (copy_.KeyUp()) TotalMSFlexGrid1_copy();
  });
  connect(MSFlexGrid1, &platform::FlexGrid::MouseUp, this, [this](int button, int, double, double) {
    // Before the copy menu runs, the callback makes this window's slot current.
    platform::GridMouseUp(button, [this] { core::CurTotalSlot = GetTotalSlotFromCaption(); }, platform::CopyMenu::Total);
  });

  Picture1 = new QWidget(this);
  // The index order is 0 first page, 1 last page, 2 previous page, 3 next page, matching
  // cmdFilloperate_Click. The buttons sit at x = 0, 1320, 2640 and 3960 and stay disabled until
  // Form_Load.
  for (int i = 0; i < 4; ++i) {
    cmdFilloperate[i] = new QPushButton(Picture1);
    platform::PlaceTwips(cmdFilloperate[i], kButtonStep * i, 0, kButtonW, kButtonH);
    cmdFilloperate[i]->setEnabled(false);
    connect(cmdFilloperate[i], &QPushButton::clicked, this, [this, i] { cmdFilloperate_Click(i); });
  }
  // This is only the layout before loading. Once loaded_ is set, Form_Resize moves the strip below
  // the grid.
  platform::PlaceTwips(Picture1, kGridLeft, kGridTop, 3 * kButtonStep + kButtonW, kButtonH);
  platform::PlaceTwips(MSFlexGrid1, kGridLeft, kGridTop, 4000, 3000);
}

frmAddition::~frmAddition() {
  // A window deleted without closing (the main window going away) still
  // gives its slot back, without touching the menus of a main window that
  // may be half gone.
  if (loaded_ && !unloaded_) Unload(false);
  // The slot keeps its other fields, but never a window that is gone.
  if (slot_ >= 1 && slot_ <= core::kTotalSlots && core::TotalSlotRecArr[slot_].TotalForm == this)
    core::TotalSlotRecArr[slot_].TotalForm = nullptr;
}

QMdiSubWindow* frmAddition::Frame() const { return platform::ChildFrame(this); }

double frmAddition::Width() const { return platform::OuterWidth(this); }
double frmAddition::Height() const { return platform::OuterHeight(this); }

void frmAddition::SetOuterSize(double width, double height) { platform::SetOuterSize(this, width, height); }

// For example, a main window 12000 twips wide gives 11500. One 3200 wide gives the floor of 3000.
double frmAddition::LoadWidth() const { return std::max(3000.0, platform::MainFrameWidth(this) - 500); }

QSize frmAddition::sizeHint() const { return platform::ClientSizeFor(this, LoadWidth(), kLoadHeight); }

// Reads the first two characters from the first '0' or '1' in the caption. "X07[path]" gives 7 and
// "X12[path]" gives 12. Characters that do not parse as a number give 0.
std::int16_t frmAddition::GetTotalSlotFromCaption() const {
  const QString caption = windowTitle();
  for (int i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'0' || caption[i] == u'1') {
      bool ok = false;
      const int n = caption.mid(i, 2).toInt(&ok);
      return ok ? static_cast<std::int16_t>(n) : 0;
    }
  }
  return 0;
}

// Linear search that skips index 0. The bound also checks Channels.size(), so a ChCount larger
// than the array stops early.
std::int16_t frmAddition::GetTotalChannelIndex(std::int16_t chNo) const {
  const core::TotalSlotRec& s = CurTotal();
  for (int k = 1; k <= s.ChCount && k < static_cast<int>(s.Channels.size()); ++k)
    if (s.Channels[k].ChNo == chNo) return static_cast<std::int16_t>(k);
  return 0;
}

// ---- Load, activation, closing ------------------------------------------------

void frmAddition::Form_Load() {
  const core::TotalSlotRec& s = CurTotal();
  // Tabs 1 to 8 take texts 10671 to 10678, and tab 9 (all channels) takes 10604.
  for (int i = 1; i <= 8; ++i) TabStrip1->SetCaption(i, core::UiText(10670 + i));
  TabStrip1->SetCaption(9, core::UiText(10604));
  for (int i = 0; i < 4; ++i) cmdFilloperate[i]->setText(core::UiText(11003 + i));
  // Each pass with GroupCount < i removes the tab at position GroupCount + 1, and the later tabs
  // shift down. With GroupCount 5, passes 6, 7 and 8 each remove position 6, which leaves tabs 1
  // to 5 plus the all-channels tab. Clicks go by key, not position, so the shift is harmless.
  for (int i = 1; i <= 8; ++i)
    if (s.GroupCount < i) TabStrip1->RemoveTab(s.GroupCount + 1);

  // Any Kind outside 1..7 uses the first caption.
  const int kind = s.Kind >= 1 && s.Kind <= 7 ? s.Kind : 1;
  // GetTotalSlotFromCaption parses the slot back out of this caption, so the two-digit number must
  // stay where the scan finds it.
  setWindowTitle(core::WinCaptions[kind - 1] + Two(core::CurTotalSlot) + u'[' + QString::fromStdString(s.FilePath) +
                 u']');
  // loaded_ lets closeEvent, resizeEvent and TabStrip1_Click act. slot_ tells the destructor which
  // slot record may still point here.
  loaded_ = true;
  slot_ = core::CurTotalSlot;
  // The frame only exists when the window was already added to the MDI area. Without it,
  // activation does not update the current slot.
  if (QMdiSubWindow* sub = Frame())
    if (QMdiArea* area = sub->mdiArea())
      connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (w && w->widget() == this && !unloaded_) Form_Activate();
      });
  if (TotalMenuStateSetHook) TotalMenuStateSetHook();
  CurGroup = 1;
  // The first-page and last-page buttons are enabled. Next is enabled only when there is more than
  // one page, and previous keeps its disabled state from construction.
  cmdFilloperate[0]->setEnabled(true);
  cmdFilloperate[1]->setEnabled(true);
  if (s.PageCount != 1) cmdFilloperate[3]->setEnabled(true);

  // loaded_ is already true at this point, so the resize this triggers runs Form_Resize and lays
  // out the controls.
  SetOuterSize(LoadWidth(), kLoadHeight);

  RebuildGrid();
  // Rows 0 to 3 are the fixed header, so row 4 is the first data row.
  SelectWholeRow(4);
}

void frmAddition::Form_Activate() { core::CurTotalSlot = GetTotalSlotFromCaption(); }

void frmAddition::Form_Unload() { Unload(true); }

// unloaded_ makes sure TotalOpenCount is decremented only once: closeEvent and the destructor both
// reach this method. A caption without a valid slot releases nothing.
void frmAddition::Unload(bool updateMenus) {
  if (unloaded_) return;
  unloaded_ = true;
  const std::int16_t slot = GetTotalSlotFromCaption();
  if (slot < 1 || slot > core::kTotalSlots) return;
  // The slot is made current first because CurTotal() is read right after it.
  core::CurTotalSlot = slot;
  CurTotal().InUse = 0;
  --core::TotalOpenCount;
  if (updateMenus && TotalMenuStateSetHook) TotalMenuStateSetHook();
}

void frmAddition::closeEvent(QCloseEvent* e) {
  if (loaded_) Form_Unload();
  // Every close is accepted. WA_DeleteOnClose then deletes the window, and the destructor finds
  // unloaded_ already set.
  e->accept();
}

// ---- Layout ---------------------------------------------------------------------

void frmAddition::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (loaded_) Form_Resize();
}

void frmAddition::Form_Resize() {
  core::CurTotalSlot = GetTotalSlotFromCaption();
  // Example: an outer size of 8000 x 6000 gives a 7850 x 5335 strip at y 120, a grid 7600 wide and
  // 4575 high, and the buttons at y 480 + 4575 + 100 = 5155.
  const double w = Width(), h = Height();
  // Narrow windows are clamped like the heights, so no control gets a
  // negative width.
  TabStrip1->Move(0, 120, std::max(0.0, w - 150), std::max(0.0, h - 665));
  const double gridH = std::max(0.0, h - 1425);
  platform::PlaceTwips(MSFlexGrid1, kGridLeft, kGridTop, std::max(0.0, w - 400), gridH);
  platform::PlaceTwips(Picture1, kGridLeft, kGridTop + gridH + 100, 3 * kButtonStep + kButtonW, kButtonH);
}

// ---- Grid -----------------------------------------------------------------------

void frmAddition::subSetTotalRows() {
  const core::TotalSlotRec& s = CurTotal();
  // The column count is the channel count for the all-channels tab, the group's member count for
  // Group1 to Group8, and otherwise 0. Two more columns hold the start and end times. Example: 3
  // members and 10 page rows give 5 columns and 14 rows.
  const int c = CurGroup == 9 ? s.ChCount : (CurGroup >= 1 && CurGroup <= 8 ? s.Groups[CurGroup].MemberCount : 0);
  // Fixed rows are dropped to 0 before the row and column counts change, then set back to the four
  // header rows.
  MSFlexGrid1->SetFixedRows(0);
  MSFlexGrid1->SetCols(c + 2);
  MSFlexGrid1->SetRows(s.PageRowCount + 4);
  MSFlexGrid1->SetFixedRows(4);
}

void frmAddition::subSetTotalCols() {
  for (int c = 0; c < MSFlexGrid1->Cols(); ++c) MSFlexGrid1->SetColAlignment(c, Qt::AlignCenter);
}

void frmAddition::subSetTotalColFormat() {
  // Columns 0 and 1 hold the start and end times, so they get 2200 twips. The value columns get
  // 1000.
  for (int c = 0; c < MSFlexGrid1->Cols(); ++c) MSFlexGrid1->SetColWidth(c, c < 2 ? 2200 : 1000);
}

void frmAddition::subSetTotalHeader() {
  const core::TotalSlotRec& s = CurTotal();
  // Only when the version's two digits are 18 or more are the channel operation types shown. For
  // older versions every column shows type 0.
  const bool ownType = FuncChNoAtLeast(18, platform::FromCp932(s.HdrVersion));
  platform::FlexGrid& g = *MSFlexGrid1;
  g.SetTextMatrix(1, 1, core::UiText(18803));
  g.SetTextMatrix(2, 1, core::UiText(18802));
  g.SetTextMatrix(3, 0, core::UiText(18800));
  g.SetTextMatrix(3, 1, core::UiText(18801));
  // Row 0 gets a label with the number even when the channel is missing. A number that is not
  // among the channels leaves rows 1 to 3 of that column empty.
  auto column = [&](int col, std::int16_t number) {
    g.SetTextMatrix(0, col, core::UiText(18804) + Two(number));
    const std::int16_t i = GetTotalChannelIndex(number);
    if (i < 1) return;
    const core::TotalChannelRec& ch = s.Channels[i];
    const int op = ownType ? ch.OpType : 0;
    // A type without a name shows its number.
    g.SetTextMatrix(1, col, op >= 0 && op <= 2 ? core::TotalItemNames[op] : QString::number(op));
    g.SetTextMatrix(2, col, Shown(ch.Tag));
    g.SetTextMatrix(3, col, Shown(ch.Unit));
  };
  if (CurGroup == 9) {
    for (int k = 1; k <= s.ChCount; ++k) column(k + 1, s.Channels[k].ChNo);
  } else if (CurGroup >= 1 && CurGroup <= 8) {
    // Non-zero members are packed from column 2 to the right. Members {5, 0, 9} fill column 2 with
    // channel 5 and column 3 with channel 9. subFillTotalGrid packs its values the same way.
    int col = 2;
    for (int k = 1; k <= 10; ++k)
      if (const std::int16_t m = s.Groups[CurGroup].Members[k]; m != 0) column(col++, m);
  }
}

void frmAddition::subFillTotalGrid() {
  const core::TotalSlotRec& s = CurTotal();
  platform::FlexGrid& g = *MSFlexGrid1;
  // memberIndex[m] is the channel index for the m-th non-zero member, and 0 when that channel does
  // not exist.
  std::array<std::int16_t, 11> memberIndex{};
  int members = 0;
  if (CurGroup >= 1 && CurGroup <= 8)
    for (int k = 1; k <= 10; ++k)
      if (const std::int16_t m = s.Groups[CurGroup].Members[k]; m != 0) memberIndex[++members] = GetTotalChannelIndex(m);
  // Page row r goes to grid row r + 3, below the four header rows. Any rows PageRowCount claims
  // beyond what Page holds stay blank.
  for (int r = 1; r <= s.PageRowCount && r < static_cast<int>(s.Page.size()); ++r) {
    const core::TotalPageRec& row = s.Page[r];
    g.SetTextMatrix(r + 3, 0, core::GetDateText(QString::fromLatin1(row.StartTime)));
    g.SetTextMatrix(r + 3, 1, core::GetDateText(QString::fromLatin1(row.EndTime)));
    // Index 0 (a missing channel) and indexes past Values both give an empty cell.
    auto value = [&](int k) { return k >= 1 && k < static_cast<int>(row.Values.size()) ? platform::FromCp932(row.Values[k]) : QString(); };
    if (CurGroup == 9) {
      for (int k = 1; k <= s.ChCount; ++k) g.SetTextMatrix(r + 3, k + 1, value(k));
    } else {
      for (int m = 1; m <= members; ++m) g.SetTextMatrix(r + 3, m + 1, value(memberIndex[m]));
    }
  }
}

// Updates are off while every cell is rewritten. The row and column counts are set first because
// the later steps loop over Cols() and write cells that must already exist.
void frmAddition::RebuildGrid() {
  MSFlexGrid1->setUpdatesEnabled(false);
  MSFlexGrid1->Clear();
  subSetTotalRows();
  subSetTotalCols();
  subSetTotalColFormat();
  subSetTotalHeader();
  subFillTotalGrid();
  MSFlexGrid1->setUpdatesEnabled(true);
}

void frmAddition::SelectWholeRow(int row) {
  platform::FlexGrid& g = *MSFlexGrid1;
  // Anchoring at the last column and extending to column 0 selects the whole row. TopRow then
  // scrolls that row to the top.
  g.SetCol(g.Cols() - 1);
  g.SetRow(row);
  g.SetColSel(0);
  g.SetRowSel(row);
  g.SetTopRow(row);
}

// ---- Groups and pages -------------------------------------------------------------

void frmAddition::TabStrip1_Click() {
  if (!loaded_) return;
  core::CurTotalSlot = GetTotalSlotFromCaption();
  const std::int16_t before = CurGroup;
  const QString key = TabStrip1->Key(TabStrip1->SelectedItem());
  if (key.startsWith(QLatin1String("Group"))) {
    // "Group7" gives mid(5) = "7", so group 7 is chosen. Unknown keys keep the current group, and
    // nothing is rebuilt.
    const int n = key.mid(5).toInt();
    if (n >= 1 && n <= 9) CurGroup = static_cast<std::int16_t>(n);
  }
  if (CurGroup == before) return;
  // The row that ended the old selection, selected across the new columns.
  const int keep = MSFlexGrid1->RowSel();
  // The row count depends only on PageRowCount, not on the group, so the kept row still exists
  // after the rebuild. The grid is hidden while it is rebuilt.
  MSFlexGrid1->hide();
  RebuildGrid();
  platform::FlexGrid& g = *MSFlexGrid1;
  g.SetCol(g.Cols() - 1);
  g.SetRow(keep);
  g.SetColSel(0);
  g.SetRowSel(keep);
  MSFlexGrid1->show();
}

void frmAddition::cmdFilloperate_Click(int index) {
  core::CurTotalSlot = GetTotalSlotFromCaption();
  core::TotalSlotRec& s = CurTotal();
  const std::int32_t before = s.PageNo;
  // A page is changed only while the file still exists. The message puts the path in place of
  // @AdditionfName@.
  if (!QFileInfo::exists(QString::fromStdString(s.FilePath))) {
    platform::MsgBox(core::ReplacePlaceholder(core::UiText(18805), QStringLiteral("@AdditionfName@"),
                                              QString::fromStdString(s.FilePath)),
                     platform::vbOKOnly);
    return;
  }
  switch (index) {
    case 0: s.PageNo = 1; break;
    case 1: s.PageNo = s.PageCount; break;
    case 2: s.PageNo = s.PageNo - 1; break;
    case 3: s.PageNo = s.PageNo + 1; break;
    default: return;
  }
  // Example: PageCount 5 on page 5 with next gives 6, which clamps to 5. A PageCount of 0 clamps
  // to page 1.
  s.PageNo = std::clamp(s.PageNo, 1, std::max(1, s.PageCount));
  // The enabled states are kept so that a failed read can put them back.
  std::array<bool, 4> enabledBefore{};
  for (int i = 0; i < 4; ++i) enabledBefore[i] = cmdFilloperate[i]->isEnabled();
  auto enable = [this](bool a, bool b, bool c, bool d) {
    cmdFilloperate[0]->setEnabled(a);
    cmdFilloperate[1]->setEnabled(b);
    cmdFilloperate[2]->setEnabled(c);
    cmdFilloperate[3]->setEnabled(d);
  };
  // Middle page: all four buttons on. First of several pages: previous off. Last of several: next
  // off. With a single page, no branch matches and the buttons stay as they were.
  if (s.PageNo > 1 && s.PageNo < s.PageCount) enable(true, true, true, true);
  else if (s.PageNo == 1 && s.PageCount != 1) enable(true, true, false, true);
  else if (s.PageNo == s.PageCount && s.PageCount != 1) enable(true, true, true, false);

  // Nothing is read when the page did not change. The inner block closes the BinFile before the
  // progress bar finishes.
  if (s.PageNo != before) {
    core::ReadOk = true;
    core::ProgressShow(core::UiText(10611));
    {
      platform::BinFile f(s.FilePath, platform::BinFile::Read);
      if (!f.IsOpen()) core::ReadOk = false;
      else if (s.HdrBinary == 0) subReadTotalPageText(f);
      else subReadTotalPageBin(f);
    }
    if (core::ReadOk) core::ProgressSetValue(core::ProgressMax());
    core::ProgressHide();
    if (!core::ReadOk) {
      // The previous page stays: its rows, its number and its buttons.
      platform::MsgBox(core::UiText(18806), platform::vbOKOnly);
      s.PageNo = before;
      for (int i = 0; i < 4; ++i) cmdFilloperate[i]->setEnabled(enabledBefore[i]);
      return;
    }
    RebuildGrid();
  }
  // First and next select the top data row, 4. Last and previous select the bottom row: with 10
  // page rows, that is Rows() - 1 = 13.
  SelectWholeRow(index == 0 || index == 3 ? 4 : MSFlexGrid1->Rows() - 1);
}

// ---- Copy -------------------------------------------------------------------------

void frmAddition::TotalMSFlexGrid1_copy() {
  // The four header rows are passed as the fixed part. The DataRows mode tells GridCopy when the
  // selected rows are added.
  platform::ClipboardSetText(copy_.Text(*MSFlexGrid1, 4, platform::DataRows::WhenSelectionBelow));
}

}  // namespace tables
