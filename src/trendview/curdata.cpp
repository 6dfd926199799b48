/*
 * Shows, in one MDI child per slot, the span between the two cursors of the slot's trend, its
 * width and record count, and per-channel extremes and averages for the shown display group. The
 * window is kept in CurDataForm[CurFileNo], and its title ends in the two-digit slot number, which
 * SetFileNo reads back into CurFileNo on resize, tab clicks and grid clicks. A refresh runs
 * subSetCurDataHeader to build one column per group member, then CurCompute. CurCompute runs
 * get_ComputeTime, which sets the time labels and calls core::subStatRead to fill
 * core::StatResult, before subFillCurDataGrid, which reads those results. Filling before computing
 * would show the previous span's statistics.
 */
#include "trendview/curdata.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <cmath>

#include "core/logscale.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/texts.h"
#include "core/uitext.h"
#include "core/workfiles.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/controls.h"
#include "platform/mdiframe.h"
#include "trend/render.h"
#include "trend/snap.h"
#include "trendview/trendform.h"

namespace trendview {
namespace {

// Null when the current slot has no statistics window or the stored widget is of another type;
// both grid helpers then do nothing.
CurData* Form() { return dynamic_cast<CurData*>(core::CurDataForm[core::CurFileNo]); }

// A GroupNo outside 1..9 falls back to group 1.
core::DispGroupRec& ShownGroup() {
  core::DisplayRec& d = core::CurDisplay();
  return d.DispGroups[d.GroupNo >= 1 && d.GroupNo <= 9 ? d.GroupNo : 1];
}

// The channel of member column i: its number (a digital input as n + 128)
// and its position in the slot's channel tables, 0 when there is none.
struct Member {
  std::int16_t ch = 0;
  std::int16_t pos = 0;
};

// GetGroupSlot maps column i to a pen slot; a slot outside 1..kMaxPens gives the empty Member {0,
// 0}.
Member MemberOf(int i) {
  const core::DispGroupRec& g = ShownGroup();
  const std::int16_t k = trend::GetGroupSlot(static_cast<std::int16_t>(i));
  if (k < 1 || k > core::kMaxPens) return {};
  Member m;
  m.ch = g.GrpCh[k];
  // ChPosResult is reset first so that a channel subChPosGet does not find reads as position 0,
  // not a stale position from an earlier lookup.
  trend::ChPosResult = 0;
  trend::subChPosGet(m.ch);
  m.pos = trend::ChPosResult;
  return m;
}

// Null for an empty member, a digital input (number above 128), or a position outside both the
// analog count and the channel table.
const core::ChannelRec* AnalogOf(const Member& m) {
  const core::FileRec& f = core::CurFile();
  if (m.ch == 0 || m.ch > 128 || m.pos < 1 || m.pos > f.AnalogCount ||
      m.pos >= static_cast<int>(f.Channels.size()))
    return nullptr;
  return &f.Channels[m.pos];
}

// Reads StatResult(pos, kind), giving -32768 when no results were read or pos lies beyond the
// first bound; row 4 uses kind 2, row 5 kind 1 and row 6 kind 3, the average.
std::int16_t Stat(int pos, int kind) {
  const auto& r = core::StatResult;
  if (r.Empty() || static_cast<std::size_t>(pos) > r.UBound1()) return -32768;
  return r(static_cast<std::size_t>(pos), static_cast<std::size_t>(kind));
}

// A value text equal to one of these four texts is shown as is even on a log scale; 19309 is also
// the text the average shows for -32768.
bool IsConditionText(const QString& t) {
  for (int id : {19309, 19310, 19311, 19312})
    if (t == core::UiText(id)) return true;
  return false;
}

// Zero-pads to two digits, e.g. 5 to "05"; the title's last two characters, which SetFileNo
// parses, come from here.
QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

CurData::CurData()
    : GroupView(core::ActiveKind::CurData, {&core::CurDataOpen, &core::CurDataForm},
                {&core::InstantOpen, &core::InstantForm}) {
  // Closing does not delete the widget, so the pointer kept in CurDataForm stays valid.
  setAttribute(Qt::WA_DeleteOnClose, false);
  Label1 = new QLabel(this);
  lbl_StTime = new QLabel(this);
  Label4 = new QLabel(this);
  lbl_EndTime = new QLabel(this);
  Label2 = new QLabel(this);
  lbl_TimeWid = new QLabel(this);
  Label3 = new QLabel(this);
  lbl_DataNum = new QLabel(this);
  MakeGroupTabs();
  MSCurData = new platform::FlexGrid(this);
  for (QLabel* l : {Label1, lbl_StTime, Label4, lbl_EndTime, Label2, lbl_TimeWid, Label3, lbl_DataNum})
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  platform::PlaceTwips(Label1, 120, 0, 1335, 195);
  platform::PlaceTwips(lbl_StTime, 1575, 0, 2280, 255);
  platform::PlaceTwips(Label4, 3840, 0, 735, 285);
  platform::PlaceTwips(lbl_EndTime, 4680, 0, 2280, 255);
  platform::PlaceTwips(Label2, 120, 240, 1455, 405);
  platform::PlaceTwips(lbl_TimeWid, 2040, 240, 3000, 255);
  platform::PlaceTwips(Label3, 120, 480, 1695, 285);
  platform::PlaceTwips(lbl_DataNum, 2040, 480, 2160, 255);
  TabStrip1->Move(120, 720, 6495, 2055);
  platform::PlaceTwips(MSCurData, 240, 1080, 6255, 1650);
  // Rows 0 to 3 are fixed headings (label, two tag parts, unit), rows 4 to 6 the three values, and
  // column 0 the fixed row captions.
  MSCurData->SetCols(2);
  MSCurData->SetRows(7);
  MSCurData->SetFixedRows(4);
  MSCurData->SetFixedCols(1);
  MSCurData->raise();
  connect(MSCurData, &platform::FlexGrid::KeyDown, this, &CurData::MSCurData_KeyDown);
  connect(MSCurData, &platform::FlexGrid::KeyUp, this, &CurData::MSCurData_KeyUp);
  connect(MSCurData, &platform::FlexGrid::MouseUp, this, &CurData::MSCurData_MouseUp);
  resize(platform::TwipsToPixels(6900), platform::TwipsToPixels(kLoadHeight - 400));
}

void CurData::Form_Load() {
  // Set before the title carries the slot number; Form_Resize only starts reading CurFileNo from
  // the title once loaded_ is true.
  loaded_ = true;
  Label1->setText(core::UiText(10600));
  Label2->setText(core::UiText(10601));
  Label3->setText(core::UiText(10602));
  Label4->setText(core::UiText(10603));
  const std::int16_t slot = core::CurFileNo;
  core::CurDataOpen[slot] = true;
  // Slot 3 gives the title text followed by "03".
  setWindowTitle(core::UiText(10599) + TwoDigits(slot));
  core::SetActive(core::ActiveKind::CurData);
  LoadGroupTabs();
  SetWindowSize();
  SelectTrendGroup();
  MSCurData->SetTextMatrix(4, 0, core::UiText(18100));
  MSCurData->SetTextMatrix(5, 0, core::UiText(18101));
  MSCurData->SetTextMatrix(6, 0, core::UiText(18102));
}

// Uses the last MdiFrame among the top-level widgets, or 7400 twips when there is none, less 500
// twips and never under 200 pixels.
int CurData::LoadWidthPixels() {
  const platform::MdiFrame* main = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* frame = dynamic_cast<platform::MdiFrame*>(top)) main = frame;
  const double mainWidth = main ? main->width() * platform::kTwipsPerPixel : 7400;
  return std::max(platform::TwipsToPixels(mainWidth - 500), 200);
}

QSize CurData::sizeHint() const {
  return platform::ClientSizeFor(this, platform::PixelsToTwips(LoadWidthPixels()), kLoadHeight);
}

void CurData::SetWindowSize() {
  const int w = LoadWidthPixels();
  // Inside an MDI subwindow the frame is resized to the full height; otherwise the widget itself
  // is made 400 twips shorter.
  if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->resize(w, platform::TwipsToPixels(kLoadHeight));
  else
    resize(w, platform::TwipsToPixels(kLoadHeight - 400));
}

void CurData::SetFileNo() {
  bool ok = false;
  // Non-numeric endings and numbers outside 1..kSlotCount leave CurFileNo unchanged.
  const int n = windowTitle().right(2).toInt(&ok);
  if (ok && n >= 1 && n <= core::kSlotCount) core::CurFileNo = static_cast<std::int16_t>(n);
}

// The outer size is the client plus the frame it was designed with.
void CurData::Form_Resize() {
  if (loaded_) SetFileNo();
  // A client of 6000 by 3000 twips gives w 6120 and h 3400, so the grid gets 5720 by 1870; both
  // sizes stop at 0 on a tiny window.
  const double w = width() * platform::kTwipsPerPixel + 120, h = height() * platform::kTwipsPerPixel + 400;
  PlaceGroupTabs(120, 720, w, h);
  platform::PlaceTwips(MSCurData, 240, 1080, std::max(0.0, w - 400), std::max(0.0, h - 1530));
}

void CurData::TabStrip1_Click() {
  // The slot is taken from the title first, so the shared group and the recomputation act on this
  // window's slot.
  SetFileNo();
  ShareSelectedGroup();
  CGroupChange();
}

void CurData::ShowGroup() {
  subSetCurDataHeader();
  CurCompute();
}

void CurData::CGroupChange() {
  // The grid is hidden while its columns and contents are rebuilt and shown again afterwards.
  MSCurData->setVisible(false);
  subSetCurDataHeader();
  CurCompute();
  MSCurData->setVisible(true);
}

void CurData::CurCompute() {
  get_ComputeTime();
  subFillCurDataGrid();
}

void CurData::get_ComputeTime() {
  core::DisplayRec& d = core::CurDisplay();
  const core::FileRec& f = core::CurFile();
  // A cursor that is not set counts as standing at the file's first time, so with neither cursor
  // set the span is zero.
  std::int32_t a = f.FirstTime, b = f.FirstTime;
  if (d.Cursor1Set) a = trend::GetSnapTime(d.Cursor1Time);
  if (d.Cursor2Set) b = trend::GetSnapTime(d.Cursor2Time);
  StartTime = std::min(a, b);
  EndTime = std::max(a, b);
  lbl_StTime->setText(core::DateTextOfSeconds(StartTime));
  lbl_EndTime->setText(core::DateTextOfSeconds(EndTime));
  const std::int64_t span = static_cast<std::int64_t>(EndTime) - StartTime;
  // The width is whole days plus hh:mm:ss: a span of 90061 s gives 1 day and rest 3661, shown as
  // 01:01:01.
  const std::int64_t rest = span % 86400;
  lbl_TimeWid->setText(QString::number(span / 86400) + core::UiText(18104) +
                       QStringLiteral("%1:%2:%3")
                           .arg(rest / 3600, 2, 10, QLatin1Char('0'))
                           .arg(rest / 60 % 60, 2, 10, QLatin1Char('0'))
                           .arg(rest % 60, 2, 10, QLatin1Char('0')));
  const std::int64_t p = std::max<std::int32_t>(1, core::SamplePeriod[core::CurFileNo]);
  // Both ends are counted: a span of 600 s with a 60 s period gives 11 records.
  lbl_DataNum->setText(QString::number(span / p + 1));
  // Fills core::StatResult for this span; subFillCurDataGrid reads it next.
  core::subStatRead(StartTime, EndTime);
}

void subSetCurDataHeader() {
  CurData* w = Form();
  if (!w) return;
  platform::FlexGrid& grid = *w->MSCurData;
  const core::DispGroupRec& g = ShownGroup();
  // One column per group member plus the caption column; the old headings are cleared first so
  // removed members leave no text behind.
  grid.SetCols(g.GrpCount + 1);
  for (int r = 0; r <= 3; ++r)
    for (int c = 1; c < grid.Cols(); ++c) grid.SetTextMatrix(r, c, QString());
  for (int i = 1; i <= g.GrpCount; ++i) {
    const Member m = MemberOf(i);
    const core::ChannelRec* ch = AnalogOf(m);
    // The caption texts for a skipped column are not rewritten, so it stays blank after the
    // clearing above.
    if (!ch) continue;  // a digital input has no heading
    trend::subChLabelSet(m.ch);
    grid.SetTextMatrix(0, i, core::UiText(19305) + QString::fromStdString(trend::ChLabelStr));
    const std::string tag = ch->Tag;
    // The tag is split by bytes into two rows of up to 8: a 12-byte tag gives 8 and 4, and each
    // part is converted from code page 932.
    grid.SetTextMatrix(1, i, platform::FromCp932(tag.substr(0, std::min<std::size_t>(8, tag.size()))));
    grid.SetTextMatrix(2, i, platform::FromCp932(tag.size() > 8 ? tag.substr(8, 8) : std::string()));
    grid.SetTextMatrix(3, i, platform::FromCp932(ch->Unit));
    // The column width is read from a UI text as a number.
    grid.SetColWidth(i, core::UiText(19314).toInt());
  }
}

void subFillCurDataGrid() {
  CurData* w = Form();
  if (!w) return;
  platform::FlexGrid& grid = *w->MSCurData;
  const core::DispGroupRec& g = ShownGroup();
  // Bounded by the grid's columns too, so a group that grew since the header was built does not
  // write past them.
  for (int i = 1; i <= g.GrpCount && i < grid.Cols(); ++i) {
    const Member m = MemberOf(i);
    const core::ChannelRec* ch = AnalogOf(m);
    if (!ch) {
      for (int r = 4; r <= 6; ++r) grid.SetTextMatrix(r, i, QString());
      continue;
    }
    const bool linear = ch->ScaleKind == 0;
    // Extremes use the channel's decimal formatting; on a log scale they are turned into log
    // values unless they are one of the condition texts.
    auto extreme = [&](std::int16_t raw) {
      const QString t = core::FormatValue(raw, ch->Decimals, ch->InputType);
      if (linear || IsConditionText(t)) return t;
      return core::GetLogValueText(ch->LogParam1, ch->LogParam2, ch->Exp1, ch->Exp2, ch->Decimals, raw);
    };
    grid.SetTextMatrix(4, i, extreme(Stat(m.pos, 2)));
    grid.SetTextMatrix(5, i, extreme(Stat(m.pos, 1)));
    QString average;
    const std::int16_t avg = Stat(m.pos, 3);
    // A log-scale channel shows a fixed dash text for the average instead of a number.
    if (!linear) {
      average = QStringLiteral("            -   ");
    } else if (avg == -32768) {
      average = core::UiText(19309);
    } else {
      const int dec = std::max<int>(0, ch->Decimals);
      // The raw average is divided by 10 to the decimals: 1234 with 2 decimals gives 12.34, and
      // the point then becomes the system's decimal separator.
      average = QString::number(avg / std::pow(10.0, dec), 'f', dec);
      average.replace(u'.', core::DecimalSep);
    }
    grid.SetTextMatrix(6, i, average);
  }
}

QString CurData::ClipboardText(const QString& separator, const QString& joining) const {
  // Each label line ends with a carriage return, followed by grid rows 0 to 6.
  QString text = Label1->text() + separator + lbl_StTime->text() + joining + lbl_EndTime->text() + u'\r';
  text += Label2->text() + separator + lbl_TimeWid->text() + u'\r';
  text += Label3->text() + separator + lbl_DataNum->text() + u'\r';
  return text + platform::GridClipboardText(*MSCurData, 0, 6);
}

void CurData::MathMSFlexGrid1_copy() {
  platform::ClipboardSetText(ClipboardText(QStringLiteral("  "), QStringLiteral("  to  ")));
}

void CurData::MSCurData_KeyDown(int keyCode, int) { Copy.KeyDown(keyCode); }

// KeyUp reports true when the keys tracked by Copy complete a copy; that copy uses no separator
// and " to ".
void CurData::MSCurData_KeyUp(int, int) {
  if (Copy.KeyUp()) platform::ClipboardSetText(ClipboardText(QString(), QStringLiteral(" to ")));
}

void CurData::MSCurData_MouseUp(int button, int, double, double) {
  // SetFileNo is passed so the slot is made current before the copy menu acts.
  platform::GridMouseUp(button, [this] { SetFileNo(); }, platform::CopyMenu::Math);
}

// Stored in CurDataForm before loading, so Form() finds it during Form_Load and the first refresh.
CurData* NewCurData() {
  auto* w = new CurData;
  core::CurDataForm[core::CurFileNo] = w;
  return w;
}

}  // namespace trendview
