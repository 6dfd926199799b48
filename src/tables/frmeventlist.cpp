/*
 * Per-slot event list window with alarm, message and flag tabs. It shows the entries of
 * CurEvents() and CurDisplay() for core::CurFileNo. The caption holds the slot as two digits, and
 * the handlers copy it back into CurFileNo before they read the shared records. Form_Load installs
 * the trend view hooks; FillCells2 and subEventListSelect find the window through EventListOf and
 * refill it or select a row. Each tab change lays out the columns, then fills the cells with
 * redraw off, then selects the first entry. A double-click on an entry moves a trend cursor to
 * that entry's time.
 */
#include "tables/frmeventlist.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <algorithm>

#include "core/state.h"
#include "core/texts.h"
#include "core/uitext.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/grid.h"
#include "platform/mdiframe.h"
#include "platform/modal.h"
#include "tables/frmeventset.h"
#include "trend/snap.h"

namespace tables {
namespace {

// Twip layout values. 4500 is the height the window opens with.
constexpr double kGridLeft = 120, kGridTop = 480;
constexpr double kButtonW = 1095, kButtonH = 300, kButtonTop = 60;
constexpr double kDefaultHeight = 4500;

QString Two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// Shown maps to -1 and hidden to 0 for GetOnOffText.
QString OnOff(bool shown) { return core::GetOnOffText(shown ? -1 : 0); }

// The columns of a kind: header text id and width text id.
struct Column {
  int header;
  int width;
};

std::vector<Column> ColumnsOf(std::int16_t kind) {
  // The last column's header depends on the trend orientation.
  const int where = core::TrendHorizontal ? 19030 : 19039;
  // Alarms have 7 columns, and messages and flags have 4 each. An unknown kind gives no columns,
  // and LayoutFor then leaves the grid alone.
  switch (kind) {
    case 1: return {{19009, 19006}, {19010, 19007}, {19011, 19007}, {19012, 19007}, {19013, 19007}, {19026, 19029}, {where, 19031}};
    case 2: return {{19009, 19006}, {19014, 19008}, {19026, 19029}, {where, 19031}};
    case 3: return {{19016, 19006}, {19032, 19033}, {19026, 19029}, {where, 19031}};
    default: return {};
  }
}

std::int32_t CountOf(std::int16_t kind) {
  switch (kind) {
    // Negative counts count as 0, which leaves only the header row.
    case 1: return std::max(0, core::CurEvents().AlarmCount);
    case 2: return std::max(0, core::CurEvents().MessageCount);
    case 3: return std::max(0, core::CurDisplay().FlagCount);
    default: return 0;
  }
}

void InstallHooks() {
  // Routes the trend view's refill and row-select calls to the list of the current slot.
  trendview::EventListFillHook = &FillCells2;
  trendview::EventListSelectHook = &subEventListSelect;
}

}  // namespace

QString EventTimeText(std::int32_t seconds) { return core::DateTextOfSeconds(seconds); }

// Actions 0 to 6 map to texts 19017 to 19023. Any other value shows nothing.
QString ActionText(std::int16_t action) { return action >= 0 && action <= 6 ? core::UiText(19017 + action) : QString(); }

QString OccurrenceText(std::int16_t occurred) {
  // 1 gives text 19025 and 0 gives text 19024. Other values show nothing.
  return occurred == 1 ? core::UiText(19025) : occurred == 0 ? core::UiText(19024) : QString();
}

frmEventlist* EventListOf(std::int16_t slot) {
  // Null unless the slot is in range and marked open. After Form_Unload the object may still
  // exist, but it is no longer returned.
  if (slot < 1 || slot > core::kSlotCount || !core::EventListOpen[slot]) return nullptr;
  return dynamic_cast<frmEventlist*>(core::EventListForm[slot]);
}

frmEventlist* NewEventList() {
  auto* w = new frmEventlist;
  // The window is stored under the current slot before Form_Load. It is marked open only when
  // Form_Load runs.
  core::EventListForm[core::CurFileNo] = w;
  return w;
}

void FillCells2(std::int16_t kind) {
  if (frmEventlist* w = EventListOf(core::CurFileNo)) w->FillCells2(kind);
}

void subEventListSelect(std::int32_t row, std::int16_t tab) {
  frmEventlist* w = EventListOf(core::CurFileNo);
  if (!w) return;
  // The tab is selected first, because that rebuilds the grid. The row is selected in the new
  // grid.
  w->SelectTabByCode(tab);
  w->SelectEntryRow(row);
}

frmEventlist::frmEventlist() : QWidget(nullptr) {
  // Closing hides the window without deleting it. The destructor then clears the slot's entry.
  setAttribute(Qt::WA_DeleteOnClose, false);
  TabStrip1 = new platform::TabStripBox(this);
  TabStrip1->setExpanding(false);
  TabStrip1->setDrawBase(false);
  // The keys must match the strings that TabStrip1_Click compares.
  TabStrip1->AddTab(QString(), QStringLiteral("Alarm"));
  TabStrip1->AddTab(QString(), QStringLiteral("Message"));
  TabStrip1->AddTab(QString(), QStringLiteral("Flg"));
  TabStrip1->Click = [this] { TabStrip1_Click(); };

  MSFlexGrid1 = new platform::FlexGrid(this);
  QFont f = MSFlexGrid1->font();
  f.setPointSize(9);
  MSFlexGrid1->setFont(f);
  TabStrip1->setFont(f);
  MSFlexGrid1->SetRangeSelection(true);
  // The tab strip spans the whole window in Form_Resize, so the grid must stay above it.
  MSFlexGrid1->raise();
  connect(MSFlexGrid1, &platform::FlexGrid::SelChange, this, [this] { Copy.SelChange(*MSFlexGrid1); });
  connect(MSFlexGrid1, &platform::FlexGrid::KeyDown, this, [this](int key, int) { Copy.KeyDown(key); });
  connect(MSFlexGrid1, &platform::FlexGrid::KeyUp, this, [this](int, int) {
    if (Copy.KeyUp()) EventMSFlexGrid1_copy();
  });
  connect(MSFlexGrid1, &platform::FlexGrid::MouseUp, this, [this](int button, int, double, double) {
    // The window's slot becomes current before the copy menu acts.
    platform::GridMouseUp(button, [this] { subSetCurFileFromCaption(); }, platform::CopyMenu::Event);
  });
  connect(MSFlexGrid1, &platform::FlexGrid::DblClick, this, [this] { MSFlexGrid1_DblClick(); });

  cmdSetting = new QPushButton(this);
  cmdSetting->setAutoDefault(false);
  connect(cmdSetting, &QPushButton::clicked, this, [this] { cmdSetting_Click(); });
  platform::PlaceTwips(MSFlexGrid1, kGridLeft, kGridTop, 4000, 2000);
  platform::PlaceTwips(cmdSetting, 4000, kButtonTop, kButtonW, kButtonH);
}

frmEventlist::~frmEventlist() {
  // A window deleted without closing (the main window going away) still
  // marks its slot's list closed.
  for (int s = 1; s <= core::kSlotCount; ++s)
    if (core::EventListForm[s] == this) {
      core::EventListOpen[s] = false;
      core::EventListForm[s] = nullptr;
    }
}

QMdiSubWindow* frmEventlist::Frame() const { return platform::ChildFrame(this); }

double frmEventlist::Width() const { return platform::OuterWidth(this); }
double frmEventlist::Height() const { return platform::OuterHeight(this); }

// The width comes from UI number 19002. The same size is set in Form_Load.
QSize frmEventlist::sizeHint() const { return platform::ClientSizeFor(this, core::UiNumber(19002), kDefaultHeight); }

void frmEventlist::subSetCurFileFromCaption() {
  bool ok = false;
  // UiNumber(19001) is the 1-based caption position of the two-digit slot. It must match where
  // @strNumber@ lands in text 19000. A caption that does not parse there leaves CurFileNo
  // unchanged.
  const int n = windowTitle().mid(core::UiNumber(19001) - 1, 2).toInt(&ok);
  if (ok && n >= 1 && n <= core::kSlotCount) core::CurFileNo = static_cast<std::int16_t>(n);
}

// ---- Load, activation, closing ------------------------------------------------

void frmEventlist::Form_Load() {
  // The hooks are installed before the slot is marked open, so trend calls reach this window.
  InstallHooks();
  const std::int16_t slot = core::CurFileNo;
  for (int i = 1; i <= 3; ++i) TabStrip1->SetCaption(i, core::UiText(19033 + i));
  cmdSetting->setText(core::UiText(11007));
  setWindowTitle(core::ReplacePlaceholder(core::UiText(19000), QStringLiteral("@strNumber@"), Two(slot)) + u'[' +
                 QString::fromStdString(core::CurFile().FilePath) + u']');
  core::EventListOpen[slot] = true;
  // Every load starts on the alarm tab.
  core::EventTab[slot] = 1;
  loaded_ = true;
  platform::SetOuterSize(this, core::UiNumber(19002), kDefaultHeight);
  // The first tab is the selected one already: the grid is built here, not
  // left to a tab change that does not come.
  if (TabStrip1->SelectedItem() != 1) {
    // Click is detached while the first tab is selected, so the handler does not run in the middle
    // of loading.
    TabStrip1->Click = nullptr;
    TabStrip1->SetSelectedItem(1);
    TabStrip1->Click = [this] { TabStrip1_Click(); };
  }
  platform::FlexGrid& g = *MSFlexGrid1;
  g.SetRedraw(false);
  LayoutFor(core::EventTab[slot]);
  FillCells2(core::EventTab[slot]);
  g.SetRedraw(true);
  if (g.Rows() >= 2) {
    const int end = g.RowSel();
    g.SetCol(g.Cols() - 1);
    g.SetRow(end);
    g.SetColSel(0);
    g.SetRowSel(end);
  } else {
    g.SetHighLight(false);
  }
  // Copy starts from the selection just made.
  Copy.SelChange(g);
  Form_Resize();
}

void frmEventlist::Form_Activate() { subSetCurFileFromCaption(); }

// Runs once. The slot is taken from the caption, so the right list is marked closed.
void frmEventlist::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  subSetCurFileFromCaption();
  core::EventListOpen[core::CurFileNo] = false;
}

void frmEventlist::closeEvent(QCloseEvent* e) {
  if (loaded_) Form_Unload();
  e->accept();
}

void frmEventlist::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Before load and after unload the controls are not laid out.
  if (loaded_ && !unloaded_) Form_Resize();
}

void frmEventlist::Form_Resize() {
  subSetCurFileFromCaption();
  const double w = platform::PixelsToTwips(width()), h = platform::PixelsToTwips(height());
  // The strip spans the window; the grid lies where the tab's page would.
  TabStrip1->Move(0, 0, w, h);
  platform::PlaceTwips(MSFlexGrid1, kGridLeft, kGridTop, std::max(0.0, w - 240), std::max(0.0, h - 630));
  // The button follows the outer width. At a Width() of 6000 it sits at x = 6000 - 1245 = 4755.
  platform::PlaceTwips(cmdSetting, std::max(0.0, Width() - (kButtonW + 150)), kButtonTop, kButtonW, kButtonH);
}

// ---- The grid -----------------------------------------------------------------

void frmEventlist::LayoutFor(std::int16_t kind) {
  const std::vector<Column> cols = ColumnsOf(kind);
  if (cols.empty()) return;
  platform::FlexGrid& g = *MSFlexGrid1;
  g.SetCols(static_cast<int>(cols.size()));
  // Row 0 is the header. Three alarms give 4 rows.
  g.SetRows(CountOf(kind) + 1);
  g.SetFixedRows(1);
  g.SetFixedCols(0);
  for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
    g.SetColAlignment(c, Qt::AlignCenter);
    g.SetColWidth(c, core::UiNumber(cols[c].width));
    g.SetTextMatrix(0, c, core::UiText(cols[c].header));
  }
}

void frmEventlist::FillCells2(std::int16_t kind) {
  platform::FlexGrid& g = *MSFlexGrid1;
  const core::EventListRec& ev = core::CurEvents();
  const core::DisplayRec& d = core::CurDisplay();
  const std::int32_t n = CountOf(kind);
  auto set = [&g](int r, int c, const QString& t) { g.SetTextMatrix(r, c, t); };
  // Entries that the arrays do not hold (a count above what was loaded)
  // stay empty rather than reading past them.
  switch (kind) {
    case 1:
      for (std::int32_t r = 1; r <= n && r < static_cast<std::int32_t>(ev.Alarms.size()); ++r) {
        const core::AlarmRec& a = ev.Alarms[r];
        set(r, 0, EventTimeText(a.EvTime));
        set(r, 1, QString::number(a.ChNo));
        set(r, 2, QString::number(a.AlarmNo));
        set(r, 3, ActionText(a.Action));
        set(r, 4, OccurrenceText(a.Occurred));
        set(r, 5, OnOff(a.Shown));
        set(r, 6, QString::number(a.Row));
      }
      break;
    case 2:
      for (std::int32_t r = 1; r <= n && r < static_cast<std::int32_t>(ev.Messages.size()); ++r) {
        const core::MessageRec& m = ev.Messages[r];
        set(r, 0, EventTimeText(m.EvTime));
        set(r, 1, platform::FromCp932(m.MsgText));
        set(r, 2, OnOff(m.Shown));
        set(r, 3, QString::number(m.Row));
      }
      break;
    case 3:
      // The flag arrays are separate vectors, each bounded on its own. A missing text or row stays
      // blank, and a missing shown flag displays as off.
      for (std::int32_t r = 1; r <= n && r < static_cast<std::int32_t>(d.FlagTime.size()); ++r) {
        set(r, 0, EventTimeText(d.FlagTime[r]));
        set(r, 1, r < static_cast<std::int32_t>(d.FlagText.size()) ? platform::FromCp932(d.FlagText[r]) : QString());
        set(r, 2, OnOff(r < static_cast<std::int32_t>(d.FlagShown.size()) && d.FlagShown[r]));
        set(r, 3, r < static_cast<std::int32_t>(d.FlagRow.size()) ? QString::number(d.FlagRow[r]) : QString());
      }
      break;
    default: break;
  }
}

void frmEventlist::SelectWholeRow(int row) {
  platform::FlexGrid& g = *MSFlexGrid1;
  g.SetCol(g.Cols() - 1);
  g.SetRow(row);
  g.SetColSel(0);
  g.SetRowSel(row);
}

void frmEventlist::SelectTabByCode(std::int16_t index) {
  if (index < 1 || index > TabStrip1->Count()) return;
  // When the tab is already selected, the handler is called directly, so the grid is still
  // rebuilt.
  if (TabStrip1->SelectedItem() == index) TabStrip1_Click();
  else TabStrip1->SetSelectedItem(index);
}

void frmEventlist::TabStrip1_Click() {
  if (!loaded_) return;
  subSetCurFileFromCaption();
  const std::int16_t slot = core::CurFileNo;
  const std::int16_t before = core::EventTab[slot];
  const QString key = TabStrip1->Key(TabStrip1->SelectedItem());
  // Unknown keys keep the slot's current tab.
  if (key == QLatin1String("Alarm")) core::EventTab[slot] = 1;
  else if (key == QLatin1String("Message")) core::EventTab[slot] = 2;
  else if (key == QLatin1String("Flg")) core::EventTab[slot] = 3;
  platform::FlexGrid& g = *MSFlexGrid1;
  // The highlight goes off on a tab change and comes back only when the new tab has entries.
  if (core::EventTab[slot] != before) g.SetHighLight(false);
  g.SetRedraw(false);
  LayoutFor(core::EventTab[slot]);
  FillCells2(core::EventTab[slot]);
  g.SetRedraw(true);
  if (g.Rows() >= 2) {
    g.SetHighLight(true);
    SelectWholeRow(1);
  } else {
    g.SetHighLight(false);
  }
  Copy.SelChange(g);
}

// The grid is hidden while the selection moves and the row scrolls to the top. The row is not
// range-checked here.
void frmEventlist::SelectEntryRow(std::int32_t row) {
  platform::FlexGrid& g = *MSFlexGrid1;
  g.SetHighLight(true);
  g.setVisible(false);
  SelectWholeRow(row);
  g.SetTopRow(row);
  g.setVisible(true);
  // What is selected now is what Ctrl+C and the copy menu copy.
  Copy.SelChange(g);
}

void frmEventlist::MSFlexGrid1_DblClick() {
  subSetCurFileFromCaption();
  platform::FlexGrid& g = *MSFlexGrid1;
  // A double-click on the header row does nothing.
  if (g.Row() == 0) return;
  const int r = g.RowSel();
  g.SetHighLight(true);
  g.setVisible(false);
  SelectWholeRow(r);
  g.setVisible(true);
  Copy.SelChange(g);
  core::DisplayRec& d = core::CurDisplay();
  // The row is selected either way, but the trend jumps only when at least one cursor is set.
  if (!d.Cursor1Set && !d.Cursor2Set) return;
  const core::EventListRec& ev = core::CurEvents();
  std::int32_t t = 0;
  switch (core::EventTab[core::CurFileNo]) {
    case 1:
      // Rows past the loaded arrays do not jump.
      if (r >= static_cast<int>(ev.Alarms.size())) return;
      t = ev.Alarms[r].EvTime;
      break;
    case 2:
      if (r >= static_cast<int>(ev.Messages.size())) return;
      t = ev.Messages[r].EvTime;
      break;
    case 3:
      if (r >= static_cast<int>(d.FlagTime.size())) return;
      t = d.FlagTime[r];
      break;
    default: return;
  }
  const std::int16_t k = trendview::ShiftKeyState();
  std::int16_t cursor;
  // A key state equal to CursorSel prefers cursor 1, and any other state prefers cursor 2. An
  // unset preferred cursor falls back to the other. Example: only cursor 1 set and the state
  // differs, so cursor 2 is unset and cursor 1 is used.
  if (k == d.CursorSel) cursor = d.Cursor1Set ? 1 : 2;
  else cursor = d.Cursor2Set ? 2 : 1;
  trend::subCursorJump(t, cursor, 1);
}

void frmEventlist::cmdSetting_Click() {
  subSetCurFileFromCaption();
  const int tab = TabStrip1->SelectedItem();
  // A tab with no entries opens no dialog.
  if ((tab == 1 && core::CurEvents().AlarmCount < 1) || (tab == 2 && core::CurEvents().MessageCount < 1) ||
      (tab == 3 && core::CurDisplay().FlagCount < 1))
    return;
  frmEventSet dlg(window());
  // The dialog gets the tab caption and the last selected row before it loads.
  dlg.gsub_EventSet(TabStrip1->Caption(tab), MSFlexGrid1->RowSel());
  dlg.Form_Load();
  platform::ShowModal(dlg);
}

void frmEventlist::EventMSFlexGrid1_copy() {
  // One header row is passed, and data rows are included when the grid has rows.
  platform::ClipboardSetText(Copy.Text(*MSFlexGrid1, 1, platform::DataRows::WhenGridHasRows));
}

}  // namespace tables
