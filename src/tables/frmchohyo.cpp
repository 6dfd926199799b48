/*
 * A selection dialog and one shared report window. The dialog's three buttons call
 * subMakeReportData with kind 1, 2 or 3. That prepares the report data, reuses the open report
 * window or creates and loads a new one, closes the dialog and has the window build its sheet.
 * subMakeChohyo fills the grid from a template file and a ReportContext. cmdSave_Click later
 * writes CSV from the same context, so the saved file matches the sheet shown. g_list and
 * core::ChohyoListOpen track the open window together and are cleared together.
 */
#include "tables/frmchohyo.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/state.h"
#include "core/uitext.h"
#include "platform/appdir.h"
#include "platform/binfile.h"
#include "platform/clock.h"
#include "platform/mdiframe.h"
#include "platform/grid.h"
#include "platform/msgbox.h"
#include "tables/reportdata.h"

namespace tables {
namespace {

// The one registered report window. ChohyoList() returns it, and CloseReportOfSlot tests it.
frmChohyoList* g_list = nullptr;

void FileOpenError() { platform::MsgBox(core::UiText(11107), platform::vbOKOnly); }

// Closes the window with the MDI frame around it.
void Unload(QWidget* w) {
  // Inside an MDI area, closing the frame also closes the window. Outside one, the window is
  // closed directly.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
    sub->close();
  else
    w->close();
}

}  // namespace

// ---- frmChohyoSelect ----------------------------------------------------------------

frmChohyoSelect::frmChohyoSelect(QWidget* parent) : QDialog(parent) {
  Label1 = new QLabel(this);
  cmdDay = new QPushButton(this);
  cmdMonth = new QPushButton(this);
  cmdYear = new QPushButton(this);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {cmdDay, cmdMonth, cmdYear}) {
    b->setMinimumWidth(100);
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  auto* top = new QVBoxLayout(this);
  top->addWidget(Label1);
  top->addSpacing(8);
  top->addLayout(buttons);
  connect(cmdDay, &QPushButton::clicked, this, [this] { cmdDay_Click(); });
  connect(cmdMonth, &QPushButton::clicked, this, [this] { cmdMonth_Click(); });
  connect(cmdYear, &QPushButton::clicked, this, [this] { cmdYear_Click(); });
  Form_Load();
}

void frmChohyoSelect::Form_Load() {
  setWindowTitle(core::UiText(41200));
  Label1->setText(core::UiText(41207));
  cmdDay->setText(core::UiText(41201));
  cmdMonth->setText(core::UiText(41202));
  cmdYear->setText(core::UiText(41203));
}

void frmChohyoSelect::subMakeReportData(int kind) {
  // On failure the dialog stays open and no window is created.
  if (!FuncMakeReportData(kind)) {
    FileOpenError();
    return;
  }
  frmChohyoList* list = ChohyoList();
  // A new window goes into the MDI area through the hook before Form_Load, because Form_Load sizes
  // the frame.
  if (!list) {
    list = new frmChohyoList;
    if (AddReportWindowHook) AddReportWindowHook(list);
    list->Form_Load();
    list->show();
  }
  list->ChohyoKind = kind;
  // The dialog closes before the sheet is built. If the build fails, the report window closes
  // itself.
  accept();
  list->subMakeChohyo();
}

// ---- frmChohyoList -------------------------------------------------------------------

frmChohyoList::frmChohyoList(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  MSFlexGrid1 = new platform::FlexGrid(this);
  cmdSave = new QPushButton(this);
  connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
  MSFlexGrid1->move(platform::TwipsToPixels(240), platform::TwipsToPixels(240));
  cmdSave->setGeometry(platform::TwipsToPixels(360), 0, platform::TwipsToPixels(1815), platform::TwipsToPixels(300));
}

// Sizes the frame, so the window is a child of the main window by now.
void frmChohyoList::Form_Load() {
  cmdSave->setText(core::UiText(41206));
  platform::SetOuterSize(this, kLoadWidth, kLoadHeight);
  // The window is registered only here, once it is loaded.
  g_list = this;
  core::ChohyoListOpen = true;
  Form_Resize();
}

QSize frmChohyoList::sizeHint() const { return platform::ClientSizeFor(this, kLoadWidth, kLoadHeight); }

frmChohyoList::~frmChohyoList() {
  if (g_list == this) {
    g_list = nullptr;
    core::ChohyoListOpen = false;
  }
}

void frmChohyoList::closeEvent(QCloseEvent* e) {
  // Form_Unload.
  if (g_list == this) {
    g_list = nullptr;
    core::ChohyoListOpen = false;
  }
  QWidget::closeEvent(e);
}

void frmChohyoList::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Form_Resize();
}

void frmChohyoList::Form_Resize() {
  const double h = platform::OuterHeight(this), w = platform::OuterWidth(this);
  // Heights of 1000 twips or less keep the old layout. At 10185 x 7245 the grid is 9615 x 6245 and
  // the save button sits at y 6515.
  if (h <= 1000) return;
  MSFlexGrid1->resize(platform::TwipsToPixels(w - 570), platform::TwipsToPixels(h - 1000));
  cmdSave->move(platform::TwipsToPixels(360), platform::TwipsToPixels(h - 730));
}

void frmChohyoList::subMakeChohyo() {
  ChohyoFileNo = core::CurFileNo;
  // The kind, the slot and the base time are fixed here. A later change of CurFileNo does not
  // change what Save writes.
  ctx_ = ReportContext{ChohyoKind, ChohyoFileNo, ReportBaseTime()};
  setWindowTitle(core::UiText(ReportTitleId(ChohyoKind)) +
                 QStringLiteral("%1").arg(ChohyoFileNo, 2, 10, QLatin1Char('0')) + u'[' +
                 QString::fromStdString(core::FileRecArr[ChohyoFileNo].FilePath) + u']');
  ReportTemplate t;
  ReportSheet sheet;
  if (!ReadReportTemplate(platform::AppFile(ReportTemplateName(ChohyoKind)), t) ||
      !BuildReportSheet(t, ctx_, platform::NowSeconds(), sheet)) {
    FileOpenError();
    Unload(this);
    return;
  }
  platform::FlexGrid& g = *MSFlexGrid1;
  // The grid is hidden and emptied down to no rows and no fixed cells. Its column count comes from
  // the first sheet row, and every row is then appended.
  g.setVisible(false);
  g.SetRows(0);
  g.SetCols(0);
  g.SetFixedRows(0);
  g.SetFixedCols(0);
  g.SetCols(sheet.empty() ? 0 : static_cast<int>(sheet.front().size()));
  for (const auto& row : sheet) g.AddRow(QStringList(row.begin(), row.end()));
  for (int c = 0; c < g.Cols(); ++c) g.SetColWidth(c, 1000);
  g.setVisible(true);
}

void frmChohyoList::cmdSave_Click() {
  ReportTemplate t;
  std::string csv;
  // The template is read again and the CSV is built with the current time. It is written to a path
  // derived from the context.
  if (!ReadReportTemplate(platform::AppFile(ReportTemplateName(ctx_.kind)), t) ||
      !BuildReportCsv(t, ctx_, platform::NowSeconds(), csv) ||
      !platform::WriteFileAtomically(ReportCsvPath(ctx_), csv)) {
    FileOpenError();
    return;
  }
  platform::MsgBox(core::UiText(41204), platform::vbOKOnly);
}

frmChohyoList* ChohyoList() { return g_list; }

void CloseReportOfSlot(std::int16_t slot) {
  // Does nothing when no report window is open or when it shows another slot.
  if (g_list && g_list->ChohyoFileNo == slot) Unload(g_list);
}

}  // namespace tables
