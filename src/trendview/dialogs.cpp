/*
 * Provides three modal dialogs on the current slot: a scale range editor for the channel shown in
 * a scale panel, a cursor time jump, and a read-only table of each display group's channels and
 * ranges. Each Show function builds the dialog, calls Form_Load to fill it from the current file
 * and display, and runs it modally. The range and jump dialogs read CurScaleNo and CursorJumpNo,
 * which their callers set first. The range editor writes the new limits into the file's channel
 * tables and redraws the trend. The jump hands the chosen time to trend::subCursorJump. The
 * details dialog records itself in openDetail while loaded so that DetailCloseHook can close it
 * from outside.
 */
#include "trendview/dialogs.h"

#include <QGridLayout>
#include <algorithm>
#include <cmath>

#include "core/startup.h"
#include "core/state.h"
#include "core/uitext.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/mdiframe.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/vbnum.h"
#include "trend/render.h"
#include "trend/snap.h"
#include "trendview/state.h"
#include "trendview/trendform.h"

namespace trendview {
namespace {

// A number as the system writes it, with its decimal separator.
QString NumberText(double v) {
  // The text of DoubleText with its point replaced by the system's decimal separator.
  QString t = QString::fromStdString(platform::DoubleText(v));
  t.replace(u'.', core::DecimalSep);
  return t;
}

// The reverse of NumberText: with ',' as separator "1,5" becomes "1.5" and parses to 1.5; text
// that is not numeric gives no value.
std::optional<double> ParseUserNumber(const QString& text) {
  QString t = text;
  if (core::DecimalSep != u'.') t.replace(core::DecimalSep, u'.');
  const std::string s = t.toStdString();
  if (!platform::IsNumericText(s)) return std::nullopt;
  return platform::ParseNumber(s);
}

void Say(const QString& text) { platform::MsgBox(text, platform::vbOKOnly); }

core::DispGroupRec& ShownGroup() {
  core::DisplayRec& d = core::CurDisplay();
  return d.DispGroups[d.GroupNo >= 1 && d.GroupNo <= 9 ? d.GroupNo : 1];
}

QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

}  // namespace

// ---- Scale range ---------------------------------------------------------------

dlglenge::dlglenge() {
  lblMax = new QLabel(this);
  txtMax = new QLineEdit(this);
  lblMin = new QLabel(this);
  txtMin = new QLineEdit(this);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  CancelButton = new QPushButton(this);
  platform::PlaceTwips(lblMax, 480, 480, 600, 225);
  platform::PlaceTwips(txtMax, 1200, 360, 1215, 495);
  platform::PlaceTwips(lblMin, 480, 1200, 600, 225);
  platform::PlaceTwips(txtMin, 1200, 1080, 1215, 495);
  platform::PlaceTwips(OKButton, 360, 2640, 1215, 375);
  platform::PlaceTwips(CancelButton, 1800, 2640, 1215, 375);
  setFixedSize(platform::TwipsToPixels(3600), platform::TwipsToPixels(3195));
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
}

// The channel is found by its number in the tables, whatever its position.
void dlglenge::Form_Load() {
  setWindowTitle(core::UiText(10620));
  lblMax->setText(core::UiText(10621));
  lblMin->setText(core::UiText(10622));
  CancelButton->setText(core::UiText(11000));
  TrendForm* w = TrendFormOf(core::CurFileNo);
  // The panel number is kept in 0..2; the panel's spin value gives the member position, or 1 when
  // there is no trend window.
  const int panel = std::clamp<int>(CurScaleNo, 0, 2);
  const std::int16_t k = trend::GetGroupSlot(w ? w->UpDown3[panel]->Value() : 1);
  ChannelNo = k >= 1 && k <= core::kMaxPens ? ShownGroup().GrpCh[k] : 0;
  const core::FileRec& f = core::CurFile();
  trend::ChPosResult = 0;
  trend::subChPosGet(ChannelNo);
  const std::int16_t p = trend::ChPosResult;
  if (ChannelNo > 128) {
    // Digital inputs follow the analog channels in the position numbering, so their index is the
    // position less AnalogCount.
    const std::int16_t i = static_cast<std::int16_t>(p - f.AnalogCount);
    if (i >= 1 && i < static_cast<int>(f.DiChannels.size())) {
      txtMax->setText(QString::number(f.DiChannels[i].DiHigh));
      txtMin->setText(QString::number(f.DiChannels[i].DiLow));
    }
  } else if (p >= 1 && p < static_cast<int>(f.Channels.size())) {
    txtMax->setText(NumberText(f.Channels[p].ScaleHigh));
    txtMin->setText(NumberText(f.Channels[p].ScaleLow));
  }
}

void dlglenge::OKButton_Click() {
  core::FileRec& f = core::CurFile();
  trend::ChPosResult = 0;
  // The channel is looked up by number again; if neither table has it, the dialog returns without
  // a message and stays open.
  trend::subChPosGet(ChannelNo);
  const std::int16_t p = trend::ChPosResult;
  const bool di = ChannelNo > 128;
  core::ChannelRec* ch = !di && p >= 1 && p < static_cast<int>(f.Channels.size()) ? &f.Channels[p] : nullptr;
  const int diIndex = p - f.AnalogCount;
  core::DiChannelRec* dich = di && diIndex >= 1 && diIndex < static_cast<int>(f.DiChannels.size()) ? &f.DiChannels[diIndex] : nullptr;
  if (!ch && !dich) return;
  const QString t1 = txtMax->text(), t2 = txtMin->text();
  // Texts of 8 or more characters are refused before parsing; every refusal leaves the dialog
  // open.
  if (t1.size() >= 8 || t2.size() >= 8) return Say(core::UiText(18300));
  const std::optional<double> v1 = ParseUserNumber(t1), v2 = ParseUserNumber(t2);
  if (!v1 || !v2) return Say(core::UiText(18301));
  auto range = [](const QString& lo, const QString& hi) {
    return core::UiText(20115).replace(QStringLiteral("@FORMIN@"), lo).replace(QStringLiteral("@FORMAX@"), hi);
  };
  if (dich) {
    // The two numbers of a digital input are plain 16-bit integers.
    for (double v : {*v1, *v2})
      if (!platform::FitsInt16(v)) return Say(range(QStringLiteral("-32768"), QStringLiteral("32767")));
    if (*v1 == *v2) return Say(core::UiText(18303));
    dich->DiHigh = static_cast<std::int16_t>(platform::RoundToInt(*v1));
    dich->DiLow = static_cast<std::int16_t>(platform::RoundToInt(*v2));
  } else {
    const bool log = ch->ScaleKind != 0;
    // The scale factor is 10 to the channel's decimals, kept in 0..4, e.g. 100 for 2 decimals.
    const double mult = std::pow(10.0, std::clamp<int>(ch->Decimals, 0, 4));
    if (log)
      for (double v : {*v1, *v2})
        if (v > 9 || v < -9) return Say(range(QStringLiteral("-9"), QStringLiteral("9")));
    // Values that round to 32768 do not fit the raw scale either.
    for (double v : {*v1, *v2}) {
      const double raw = v * mult;
      // With 2 decimals, 327.67 gives raw 32767 and passes, while 327.675 gives 32767.5, which
      // rounds half-even to 32768 and is refused.
      if (raw >= 32768 || raw <= -32768 || std::abs(platform::RoundHalfEven(raw)) > 32767)
        return Say(range(NumberText(-32767 / mult), NumberText(32767 / mult)));
    }
    if (*v1 == *v2) return Say(core::UiText(18303));
    // Limits that differ but round to the same raw value are refused too: with 1 decimal, 1.01 and
    // 1.04 both give 10.
    const bool near = log ? platform::RoundHalfEven(*v1) == platform::RoundHalfEven(*v2)
                          : platform::RoundHalfEven(*v1 * mult) == platform::RoundHalfEven(*v2 * mult);
    if (near) return Say(core::UiText(18304));
    if (!log) {
      ch->ScaleHigh = *v1;
      ch->ScaleLow = *v2;
      ch->ScaleHighRaw = static_cast<std::int16_t>(platform::RoundToInt(*v1 * mult));
      ch->ScaleLowRaw = static_cast<std::int16_t>(platform::RoundToInt(*v2 * mult));
    } else {
      // Log limits are stored rounded to whole numbers, and the raw limits are those same
      // integers.
      ch->ScaleHigh = platform::RoundHalfEven(*v1);
      ch->ScaleLow = platform::RoundHalfEven(*v2);
      ch->ScaleHighRaw = static_cast<std::int16_t>(ch->ScaleHigh);
      ch->ScaleLowRaw = static_cast<std::int16_t>(ch->ScaleLow);
    }
  }
  if (TrendForm* w = TrendFormOf(core::CurFileNo)) {
    const int panels = std::clamp<int>(ShownGroup().ScaleCount, 0, 3);
    // The plot and each shown scale panel, at most 3, are hidden and cleared during the redraw and
    // shown again afterwards.
    w->Picture1->SetVisible(false);
    w->Picture1->Cls();
    for (int i = 0; i < panels; ++i) {
      w->Picture3[i]->SetVisible(false);
      w->Picture3[i]->Cls();
    }
    if (core::DisplayMode == 1) {
      trend::TrendDraw(1, 3);
    } else {
      for (std::int16_t i = 0; i < panels; ++i) trend::ScaleDraw(i);
      trend::WidthLineDraw();
      if (ComTrendDrawHook) ComTrendDrawHook();
    }
    w->Picture1->SetVisible(true);
    for (int i = 0; i < panels; ++i) w->Picture3[i]->SetVisible(true);
  }
  // The dialog closes only after the values are stored.
  accept();
}

void dlglenge::CancelButton_Click() { reject(); }

void ShowScaleRangeDialog() {
  dlglenge dlg;
  dlg.Form_Load();
  platform::ShowModal(dlg);
}

// ---- Cursor time jump ----------------------------------------------------------

frmJump::frmJump() {
  // Row 0 holds the file's first and last times; row 1 pairs each list with its label, two columns
  // per pair.
  auto* grid = new QGridLayout(this);
  lblRecord = new QLabel(this);
  lblStartTime = new QLabel(this);
  lblHaifun = new QLabel(this);
  lblEndTime = new QLabel(this);
  lblTwenty = new QLabel(this);
  lblYear = new QLabel(this);
  lblMonth = new QLabel(this);
  lblDay = new QLabel(this);
  lblHour = new QLabel(this);
  lblMin = new QLabel(this);
  cboYear = new QComboBox(this);
  cboMonth = new QComboBox(this);
  cboDay = new QComboBox(this);
  cboHour = new QComboBox(this);
  cboMin = new QComboBox(this);
  cmdJump = new QPushButton(this);
  cmdCancel = new QPushButton(this);
  grid->addWidget(lblRecord, 0, 0);
  grid->addWidget(lblStartTime, 0, 1, 1, 4);
  grid->addWidget(lblHaifun, 0, 5);
  grid->addWidget(lblEndTime, 0, 6, 1, 4);
  int col = 0;
  for (auto [box, label] : {std::pair{cboYear, lblYear}, {cboMonth, lblMonth}, {cboDay, lblDay}, {cboHour, lblHour},
                            {cboMin, lblMin}}) {
    grid->addWidget(box, 1, col++);
    grid->addWidget(label, 1, col++);
  }
  grid->addWidget(cmdJump, 2, 6, 1, 2);
  grid->addWidget(cmdCancel, 2, 8, 1, 2);
  lblTwenty->hide();  // the year list holds whole years
  // Year and month changes refill the day list, and every list change re-decides whether the jump
  // button is enabled.
  connect(cboYear, &QComboBox::currentIndexChanged, this, [this] { cboYear_Click(); });
  connect(cboMonth, &QComboBox::currentIndexChanged, this, [this] { cboMonth_Click(); });
  for (QComboBox* box : {cboYear, cboMonth, cboDay, cboHour, cboMin})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { ChoicesChanged(); });
  connect(cmdJump, &QPushButton::clicked, this, [this] { cmdJump_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// Gives 0 when no year is selected.
int frmJump::SelectedYear() const { return cboYear->currentText().toInt(); }

void frmJump::ChoicesChanged() {
  bool all = true;
  // The jump button is enabled only while all five lists have a selection.
  for (QComboBox* box : {cboYear, cboMonth, cboDay, cboHour, cboMin}) all = all && box->currentIndex() >= 0;
  cmdJump->setEnabled(all);
}

void frmJump::Form_Load() {
  // Loading stops the year and month handlers from refilling the days while the lists are being
  // filled.
  Loading = true;
  setWindowTitle(core::UiText(40000).replace(QStringLiteral("@NUM@"), QString::number(CursorJumpNo)));
  lblRecord->setText(core::UiText(40001));
  lblHaifun->setText(core::UiText(40002));
  lblTwenty->setText(core::UiText(40003));
  lblYear->setText(core::UiText(40004));
  lblMonth->setText(core::UiText(40005));
  lblDay->setText(core::UiText(40006));
  lblHour->setText(core::UiText(40007));
  lblMin->setText(core::UiText(40008));
  cmdJump->setText(core::UiText(40009));
  cmdCancel->setText(core::UiText(40010));
  const core::FileRec& f = core::CurFile();
  auto stamp = [](std::int64_t s) {
    const platform::DateParts p = platform::PartsFromSeconds(s);
    // Times are shown as year/month/day hour:minute:second, with 4-digit years and the rest
    // 2-digit.
    return QStringLiteral("%1/%2/%3 %4:%5:%6").arg(p.year, 4, 10, QLatin1Char('0')).arg(Two(p.month), Two(p.day),
                                                                                          Two(p.hour), Two(p.minute), Two(p.second));
  };
  lblStartTime->setText(stamp(f.FirstTime));
  lblEndTime->setText(stamp(f.LastTime));
  const core::DisplayRec& d = core::CurDisplay();
  const platform::DateParts at = platform::PartsFromSeconds(CursorJumpNo == 1 ? d.Cursor1Time : d.Cursor2Time);
  // The years the file was recorded in, so that every record can be reached.
  const int first = platform::PartsFromSeconds(f.FirstTime).year, last = platform::PartsFromSeconds(f.LastTime).year;
  cboYear->clear();
  // A last year earlier than the first gives only the first year.
  for (int y = first; y <= std::max(first, last); ++y) cboYear->addItem(QString::number(y));
  cboMonth->clear();
  for (int m = 1; m <= 12; ++m) cboMonth->addItem(Two(m));
  cboHour->clear();
  for (int h = 0; h <= 23; ++h) cboHour->addItem(Two(h));
  cboMin->clear();
  for (int m = 0; m <= 59; ++m) cboMin->addItem(Two(m));
  // The days are filled for the cursor's own year and month before those lists are selected.
  FillDayList(at.year, at.month, at.day);
  // A cursor year outside the list leaves no year selected, so the jump stays disabled until one
  // is chosen.
  cboYear->setCurrentIndex(cboYear->findText(QString::number(at.year)));
  cboMonth->setCurrentIndex(at.month - 1);
  cboHour->setCurrentIndex(at.hour);
  cboMin->setCurrentIndex(at.minute);
  Loading = false;
  ChoicesChanged();
}

void frmJump::FillDayList(int year, int month, int day) {
  const int n = platform::DaysInMonth(year, month);
  cboDay->clear();
  for (int i = 1; i <= n; ++i) cboDay->addItem(Two(i));
  // The kept day is clamped to the month: day 31 in a 30-day month becomes 30.
  cboDay->setCurrentIndex(std::min(day, n) - 1);
}

void frmJump::cboYear_Click() {
  // Only February, index 1, changes length with the year, so other months need no refill.
  if (Loading || cboMonth->currentIndex() != 1) return;
  FillDayList(SelectedYear(), 2, cboDay->currentIndex() + 1);
}

void frmJump::cboMonth_Click() {
  if (Loading || cboMonth->currentIndex() < 0) return;
  FillDayList(SelectedYear(), cboMonth->currentIndex() + 1, cboDay->currentIndex() + 1);
}

// The jump needs all five choices.
void frmJump::cmdJump_Click() {
  for (QComboBox* box : {cboYear, cboMonth, cboDay, cboHour, cboMin})
    if (box->currentIndex() < 0) return;
  // Seconds are always 0, and the result is clamped to 32 bits before the jump.
  const std::int64_t s = platform::SecondsFromParts(SelectedYear(), cboMonth->currentIndex() + 1, cboDay->currentIndex() + 1,
                                                    cboHour->currentIndex(), cboMin->currentIndex(), 0);
  std::int32_t t = static_cast<std::int32_t>(std::clamp<std::int64_t>(s, INT32_MIN, INT32_MAX));
  trend::subCursorJump(t, CursorJumpNo, 1);
  accept();
}

void frmJump::cmdCancel_Click() { reject(); }

void ShowJumpDialog() {
  frmJump dlg;
  dlg.Form_Load();
  platform::ShowModal(dlg);
}

// ---- Group details -------------------------------------------------------------

namespace {
// The details dialog currently loaded, so that DetailCloseHook can close it; reset in Form_Unload.
dlgSyousai* openDetail = nullptr;
// The tab keys of groups 1 to 8 in order; TabStrip1_Click maps a key back to its group number.
const char16_t* const kGroupKeys[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八"};
}  // namespace

dlgSyousai::dlgSyousai() {
  TabStrip1 = new platform::TabStripBox(this);
  Label1 = new QLabel(this);
  Text1 = new QLineEdit(this);
  Text1->setReadOnly(true);
  MSFlexGrid1 = new platform::FlexGrid(this);
  TabStrip1->setExpanding(false);
  for (int g = 0; g < 8; ++g) TabStrip1->AddTab(QString::number(g + 1), QString::fromUtf16(kGroupKeys[g]));
  TabStrip1->setGeometry(platform::TwipsToPixels(120), platform::TwipsToPixels(120), platform::TwipsToPixels(6600), TabStrip1->sizeHint().height());
  platform::PlaceTwips(Label1, 240, 600, 1200, 300);
  platform::PlaceTwips(Text1, 1440, 560, 3000, 360);
  platform::PlaceTwips(MSFlexGrid1, 240, 1080, 6480, 4000);
  setFixedSize(platform::TwipsToPixels(6960), platform::TwipsToPixels(5400));
  TabStrip1->Click = [this] { TabStrip1_Click(); };
}

dlgSyousai::~dlgSyousai() {
  // Unloading here resets DetailOpen and openDetail if the dialog is destroyed while still loaded.
  if (loaded_) Form_Unload();
}

void dlgSyousai::SetCaption(const QString& caption) {
  // Loads first, so the title set by Form_Load does not replace the caption.
  if (!loaded_) Form_Load();
  setWindowTitle(caption);
}

void dlgSyousai::Form_Load() {
  loaded_ = true;
  setWindowTitle(core::UiText(10650));
  Label1->setText(core::UiText(10651));
  // Tabs are removed from the end until no more than GroupCount remain, with at least one kept;
  // group 1 is then shown.
  const core::FileRec& f = core::CurFile();
  while (TabStrip1->Count() > std::max<int>(f.GroupCount, 1)) TabStrip1->RemoveTab(TabStrip1->Count());
  Group = 1;
  core::DetailOpen = true;
  openDetail = this;
  Text1->setText(platform::FromCp932(f.Groups[1].GroupName));
  InitGridSize();
  InitGridAlign();
  InitGridWidth();
  SetGridTitle();
  SetGridData();
}

void dlgSyousai::TabStrip1_Click() {
  const QString key = TabStrip1->Key(TabStrip1->SelectedItem());
  // A key that matches no group changes nothing.
  for (int g = 0; g < 8; ++g)
    if (key == QString::fromUtf16(kGroupKeys[g])) {
      Group = static_cast<std::int16_t>(g + 1);
      Text1->setText(platform::FromCp932(core::CurFile().Groups[Group].GroupName));
      InitGridSize();
      InitGridAlign();
      InitGridWidth();
      SetGridTitle();
      SetGridData();
      return;
    }
}

void dlgSyousai::Form_Unload() {
  core::DetailOpen = false;
  // openDetail is cleared only when it is this dialog.
  if (openDetail == this) openDetail = nullptr;
  loaded_ = false;
}

void dlgSyousai::InitGridSize() {
  MSFlexGrid1->SetCols(4);
  // 2 heading rows and 10 member rows; row r shows member r - 1.
  MSFlexGrid1->SetRows(12);
  MSFlexGrid1->SetFixedRows(2);
  MSFlexGrid1->SetFixedCols(1);
}

void dlgSyousai::InitGridAlign() {
  for (int c = 0; c < 4; ++c) MSFlexGrid1->SetColAlignment(c, Qt::AlignCenter);
}

void dlgSyousai::InitGridWidth() {
  MSFlexGrid1->SetColWidth(2, 1600);
  MSFlexGrid1->SetColWidth(3, 1600);
}

void dlgSyousai::SetGridTitle() {
  platform::FlexGrid& g = *MSFlexGrid1;
  g.SetTextMatrix(0, 2, core::UiText(18600));
  g.SetTextMatrix(0, 3, core::UiText(18601));
  g.SetTextMatrix(1, 0, core::UiText(18602));
  g.SetTextMatrix(1, 1, core::UiText(18603));
  g.SetTextMatrix(1, 2, core::UiText(18604));
  g.SetTextMatrix(1, 3, core::UiText(18605));
}

void dlgSyousai::SetGridData() {
  platform::FlexGrid& g = *MSFlexGrid1;
  const core::FileRec& f = core::CurFile();
  const core::DispGroupRec& grp = core::CurDisplay().DispGroups[Group];
  for (int r = 2; r <= 11; ++r) {
    const std::int16_t m = grp.GrpCh[r - 1];
    g.SetTextMatrix(r, 0, core::UiText(18606) + QString::number(r - 1));
    QString no = core::UiText(18607), lo, hi;
    if (m != 0) {
      trend::ChPosResult = 0;
      trend::subChPosGet(m);
      const std::int16_t p = trend::ChPosResult;
      // A digital input is shown as its number less 128 with a D, e.g. 131 as "3D", and its range
      // from the digital table.
      if (m > 128) {
        no = QString::number(m - 128) + u'D';
        const int i = p - f.AnalogCount;
        if (i >= 1 && i < static_cast<int>(f.DiChannels.size())) {
          lo = QString::number(f.DiChannels[i].DiLow);
          hi = QString::number(f.DiChannels[i].DiHigh);
        }
      } else {
        no = QString::number(m);
        if (p >= 1 && p <= f.AnalogCount && p < static_cast<int>(f.Channels.size())) {
          lo = NumberText(f.Channels[p].ScaleLow);
          hi = NumberText(f.Channels[p].ScaleHigh);
        }
      }
    }
    // An empty member keeps the default number text and a blank range.
    g.SetTextMatrix(r, 1, no);
    g.SetTextMatrix(r, 2, lo);
    g.SetTextMatrix(r, 3, hi);
  }
}

void ShowDetailDialog(const QString& caption) {
  // The hook is set before the dialog opens; Form_Unload after the modal run leaves the destructor
  // nothing to undo.
  DetailCloseHook = [] {
    if (openDetail) openDetail->reject();
  };
  dlgSyousai dlg;
  dlg.SetCaption(caption);
  platform::ShowModal(dlg);
  dlg.Form_Unload();
}

}  // namespace trendview
