/*
 * The application's main frame: it builds the menus, the toolbar and a bottom retrieval area, then
 * on load sets the shared state in core, restores the window placement and checks the automatic
 * FTP settings. After that, each change in open files goes through subMenuStateSet, which picks a
 * mode from the open counts, enables menus and toolbar buttons for it, and then disables any
 * command whose subsystem TargetReady reports as not built. Toolbar clicks are routed by key to
 * the same handlers as the menus, or straight to a trend command. Most commands act on the slot in
 * core::CurFileNo, so methods that loop over slots set it back to the active window's slot. The
 * free functions reach the frame only through core::MainForm, which MDIForm_Load sets and the
 * destructor clears.
 */
#include "shell/frmmain.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>

#include "core/settings.h"
#include "core/startup.h"
#include "core/state.h"
#include "core/uitext.h"
#include "ftp/autoftp.h"
#include "platform/appdir.h"
#include "platform/msgbox.h"
#include "platform/statusbar.h"
#include "platform/userstore.h"
#include "platform/vbnum.h"
#include "shell/frmwait.h"
#include "shell/oplog.h"
#include "shell/targets.h"
#include "shell/toolicons.h"

namespace shell {
namespace {

// A function-local static holds the exit hook; it stays empty unless a test installs one, and
// EndProgram then falls back to leaving the event loop.
std::function<void()>& EndHandler() {
  static std::function<void()> h;
  return h;
}

// The toolbar: key, tool-tip id (0: the design tip) and design tip.
struct ButtonDef {
  // A null key marks a separator: BuildToolbar adds a separator for it and reads no other field of
  // that entry.
  const char* key;
  // When nonzero, SetCaptions replaces the design tip with UiText(tipId); when zero, designTip
  // stays as the tool-tip.
  int tipId;
  const char* designTip;
};
// Index 0 is a placeholder so that the array index equals the button number 1..42 used by
// Buttons[] and SetButtons; for example, index 13 is "Moment" and index 25 is "Version".
constexpr std::array<ButtonDef, 43> kButtons{{
    {nullptr, 0, nullptr},
    {"Open", 41300, ""},
    {"Addition", 41301, ""},
    {"Save", 0, "Save As"},
    {"Print", 41302, ""},
    {"Details", 0, "Detail setting"},
    {"Nine", 41304, ""},
    {"DspAll", 41305, ""},
    {"Zoom", 41306, ""},
    {"Reduction", 41307, ""},
    {"Enlarge", 41323, ""},
    {nullptr, 0, nullptr},
    {"Torenndo", 41308, ""},
    {"Moment", 41309, ""},
    {"Table", 41310, ""},
    {"cursor", 41328, ""},
    {"Chohyo", 41311, ""},
    {nullptr, 0, nullptr},
    {"Full", 0, "Full scale"},
    {"Edit", 0, "Scale edit"},
    {"Plural", 0, "Multi axis zone"},
    {"Auto", 0, "Auto zone"},
    {"UpDown", 41312, ""},
    {"Right and left", 41313, ""},
    {nullptr, 0, nullptr},
    {"Version", 41314, ""},
    {nullptr, 0, nullptr},
    {"Aleft", 41315, ""},
    {"Aright", 41316, ""},
    {"Bleft", 41317, ""},
    {"Bright", 41318, ""},
    {nullptr, 0, nullptr},
    {"Start", 0, "Start"},
    {"Stop", 0, "Stop"},
    {"Exit", 0, "Exit"},
    {nullptr, 0, nullptr},
    {"ComSet", 0, "Communication setting"},
    {"ComStart", 0, "Communication start"},
    {"ComStop", 0, "Communication end"},
    {"Hago", 41324, ""},
    {"Hlate", 41325, ""},
    {"Dago", 41326, ""},
    {"Dlate", 41327, ""},
}};

// Buttons that no state enables are not drawn at all; neither is the
// separator that would then stand next to another one.
bool ButtonHidden(int no) {
  // This covers Save (3), Torenndo (12), the four scale buttons 18..21 and Start through ComStop
  // (32..38). The separator 35 lies in that range, but separators never reach this test, so
  // BuildToolbar hides it itself.
  return no == 3 || no == 12 || (no >= 18 && no <= 21) || (no >= 32 && no <= 38);
}

// This is the settings section that holds the frame placement; ApplyPlacement reads it and Unload
// writes it.
constexpr const char* kSection = "Settings";

// Pads to two digits for window captions, so 3 becomes "03" and 12 stays "12".
QString TwoDigits(int n) { return QString::asprintf("%02d", n); }

bool IsNumber(const std::string& s) { return platform::IsNumericText(s); }

// Installed as core::DateTypeMenuCheckHook; it checks only the day item whose number equals format
// (format 3 checks item 3 and clears the other four). It does nothing while no main form is
// registered.
void DateMenuCheckHook(int format) {
  if (core::MainForm)
    for (int n = 1; n <= 5; ++n) core::MainForm->mnuViewdaysub[n]->setChecked(n == format);
}
// Exactly one of the two direction items ends up checked: true checks horizontal, false checks
// vertical.
void TrendMenuHook(bool horizontal) {
  if (!core::MainForm) return;
  core::MainForm->mnuViewTrendVer->setChecked(!horizontal);
  core::MainForm->mnuViewTrendHori->setChecked(horizontal);
}

}  // namespace

// Lets a test replace the program exit, so that Unload can be run without quitting the
// application.
void SetEndHandlerForTest(std::function<void()> handler) { EndHandler() = std::move(handler); }
// Runs the installed hook if there is one, otherwise asks the Qt event loop to exit with code 0.
void EndProgram() {
  if (EndHandler()) EndHandler()();
  else QCoreApplication::exit(0);
}

// These forwarders let code without a frame pointer reach the registered frame; they do nothing
// before MDIForm_Load or after destruction.
void FileSelect() {
  if (core::MainForm) core::MainForm->FileSelect();
}
void subMenuStateSet() {
  if (core::MainForm) core::MainForm->subMenuStateSet();
}
void subAutoFtpTimerRestore() {
  if (core::MainForm) core::MainForm->subAutoFtpTimerRestore();
}

// ---- Construction ------------------------------------------------------------

frmMain::frmMain() {
  // The frame is not deleted when it closes; whoever created it keeps ownership.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Menus, toolbar and status area are built here with empty texts; SetCaptions, called from
  // MDIForm_Load, fills them and needs every one of these pointers to exist.
  BuildMenus();
  BuildToolbar();
  BuildStatusArea();
  AutoFTPTimer.OnTimer = [this] {
    // Until the scheduled retrieval is built its first tick has nothing to run;
    // left on, the 1 ms design interval would tick without end.
    if (!TargetReady(Target::FtpAuto)) AutoFTPTimer.SetEnabled(false);
    // The tick is still forwarded on the pass that switched the timer off.
    targets::AutoFtpTick();
  };
  // Every other timer only forwards its tick to a targets function; the frame owns the timers, not
  // the work they do.
  LampTimer.OnTimer = [] { targets::LampTick(); };
  timerRealConnect.OnTimer = [] { targets::RealConnectTick(); };
  timerRealSchedule.OnTimer = [] { targets::RealScheduleTick(); };
  timerRealWait.OnTimer = [] { targets::RealWaitTick(); };
  timerRealDisp.OnTimer = [] { targets::RealDispTick(); };
  Timer2.OnTimer = [] { targets::LinkPollTick(); };
  WaitTimer.OnTimer = [] { targets::LinkWaitTick(); };
}

frmMain::~frmMain() {
  // Each hook is cleared only if it still points at this file's function, so a hook that other
  // code installed later is left in place.
  if (core::DateTypeMenuCheckHook == &DateMenuCheckHook) core::DateTypeMenuCheckHook = nullptr;
  if (core::TrendDirectionMenuHook == &TrendMenuHook) core::TrendDirectionMenuHook = nullptr;
  if (wait_) wait_->close();
  // Detaches the frame's serial object from the real-time code before the frame goes away.
  targets::RealTimeUnbind(&msComm);
  // Only the registered instance clears the global and the link host, matching the
  // InstallLinkHost(this) call in MDIForm_Load.
  if (core::MainForm == this) {
    core::MainForm = nullptr;
    InstallLinkHost(nullptr);
  }
}

void frmMain::BuildMenus() {
  QMenuBar* bar = menuBar();
  // Adds an action with empty text and calls the given member function when it is triggered; the
  // text comes later from SetCaptions.
  auto item = [this](QMenu* m, void (frmMain::*handler)()) {
    QAction* a = m->addAction(QString());
    connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return a;
  };

  mnuFile = bar->addMenu(QString());
  mnuFileOpen = item(mnuFile, &frmMain::mnuFileOpen_Click);
  // Ctrl+O is the only shortcut set on any menu item.
  mnuFileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  mnuFileAdditionView = item(mnuFile, &frmMain::mnuFileAdditionView_Click);
  mnuFileClose = item(mnuFile, &frmMain::mnuFileClose_Click);
  mnuFileChange = item(mnuFile, &frmMain::mnuFileChange_Click);
  mnuFileSaveas = item(mnuFile, &frmMain::mnuFileSaveas_Click);
  mnuFileSaveDispSet = item(mnuFile, &frmMain::mnuFileSaveDispSet_Click);
  mnuFile->addSeparator();
  mnuFileFileCoupling = item(mnuFile, &frmMain::mnuFileFileCoupling_Click);
  mnuFilePrint = item(mnuFile, &frmMain::mnuFilePrint_Click);
  mnuFileV = item(mnuFile, &frmMain::mnuFileV_Click);
  mnuFile->addSeparator();
  mnuFileExit = item(mnuFile, &frmMain::mnuFileExit_Click);

  mnuComm = bar->addMenu(QString());
  mnuCommRealTime = item(mnuComm, &frmMain::mnuCommRealTime_Click);
  mnuCommFTP = item(mnuComm, &frmMain::mnuCommFTP_Click);
  mnuCommRec = item(mnuComm, &frmMain::mnuCommRec_Click);

  // The recorder-link menu stays hidden: nothing of the user interface starts
  // communication with the recorder.
  mnuComunication = bar->addMenu(QString());
  mnuRealTime = item(mnuComunication, &frmMain::mnuRealTime_Click);
  mnuComunicationFileRead = item(mnuComunication, &frmMain::mnuComunicationFileRead_Click);
  mnuComunicationStart = item(mnuComunication, &frmMain::mnuComunicationStart_Click);
  mnuComunicationEnd = item(mnuComunication, &frmMain::mnuComunicationEnd_Click);
  mnuComunicationSetting = item(mnuComunication, &frmMain::mnuComunicationSetting_Click);
  mnuRealTime->setCheckable(true);
  mnuComunicationFileRead->setCheckable(true);
  // Start and end stay disabled from the start; no code in this file enables them.
  mnuComunicationStart->setEnabled(false);
  mnuComunicationEnd->setEnabled(false);
  mnuComunication->menuAction()->setVisible(false);
  mnuComunication->menuAction()->setEnabled(false);

  // Unlike item, these actions call no frame method: they send their TrendCommand to
  // targets::RunTrendCommand.
  auto trend = [this](QMenu* m, TrendCommand c) {
    QAction* a = m->addAction(QString());
    connect(a, &QAction::triggered, this, [c] { targets::RunTrendCommand(c); });
    return a;
  };
  mnuEdit = bar->addMenu(QString());
  // Collapsible separators are not drawn at the top of the menu or next to each other, so the
  // leading separator shows nothing.
  mnuEdit->setSeparatorsCollapsible(true);
  mnuEdit->addSeparator();
  mnuEditAcasolLeft = trend(mnuEdit, TrendCommand::AcasolLeft);
  mnuEditAcasolRight = trend(mnuEdit, TrendCommand::AcasolRight);
  mnuEditBcasolLeft = trend(mnuEdit, TrendCommand::BcasolLeft);
  mnuEditBcasolRight = trend(mnuEdit, TrendCommand::BcasolRight);
  mnuEditCurJump1 = trend(mnuEdit, TrendCommand::CurJump1);
  mnuEditCurJump2 = trend(mnuEdit, TrendCommand::CurJump2);
  mnuEditKaxsoruDel = trend(mnuEdit, TrendCommand::KaxsoruDel);
  mnuEditCurJumpHago = trend(mnuEdit, TrendCommand::CurJumpHago);
  mnuEditCurJumpHlate = trend(mnuEdit, TrendCommand::CurJumpHlate);
  mnuEditCurJumpDago = trend(mnuEdit, TrendCommand::CurJumpDago);
  mnuEditCurJumpDlate = trend(mnuEdit, TrendCommand::CurJumpDlate);
  mnuEdit->addSeparator();
  mnuEditMark = trend(mnuEdit, TrendCommand::Mark);
  mnuEditMarkDel = trend(mnuEdit, TrendCommand::MarkDel);

  mnuTime = bar->addMenu(QString());
  mnuTimeAll = trend(mnuTime, TrendCommand::TimeAll);
  mnuTimeI = trend(mnuTime, TrendCommand::TimeIn);
  mnuTimeO = trend(mnuTime, TrendCommand::TimeOut);
  // Between-cursor view is a frame method; the toolbar's "Enlarge" key reaches the same handler.
  mnuBetweenC = item(mnuTime, &frmMain::mnuBetweenC_Click);

  mnuView = bar->addMenu(QString());
  mnuViewd = item(mnuView, &frmMain::mnuViewd_Click);
  mnuViewToolbar = item(mnuView, &frmMain::mnuViewToolbar_Click);
  mnuViewStatusBar = item(mnuView, &frmMain::mnuViewStatusBar_Click);
  mnuViewAlarm = item(mnuView, &frmMain::mnuViewAlarm_Click);
  mnuViewMessage = item(mnuView, &frmMain::mnuViewMessage_Click);
  mnuViewFlag = item(mnuView, &frmMain::mnuViewFlag_Click);
  // All five start checked, in line with the visible toolbar and status bar and with ShowAlarm,
  // ShowMessage and ShowFlag, which MDIForm_Load sets true.
  for (QAction* a : {mnuViewToolbar, mnuViewStatusBar, mnuViewAlarm, mnuViewMessage, mnuViewFlag}) {
    a->setCheckable(true);
    a->setChecked(true);
  }
  mnuViewday = mnuView->addMenu(QString());
  // Items 1..5 sit at matching indices, with index 0 unused; each item passes its number to
  // mnuViewday_Click as the date format.
  for (int n = 1; n <= 5; ++n) {
    mnuViewdaysub[n] = mnuViewday->addAction(QString());
    mnuViewdaysub[n]->setCheckable(true);
    connect(mnuViewdaysub[n], &QAction::triggered, this, [this, n] { mnuViewday_Click(n); });
  }
  mnuViewTrend = mnuView->addMenu(QString());
  mnuViewTrendVer = item(mnuViewTrend, &frmMain::mnuViewTrendVer_Click);
  mnuViewTrendHori = item(mnuViewTrend, &frmMain::mnuViewTrendHori_Click);
  mnuViewTrendVer->setCheckable(true);
  mnuViewTrendHori->setCheckable(true);
  // Horizontal is the design default; TrendMenuHook later sets both check marks from the setting
  // that was read.
  mnuViewTrendHori->setChecked(true);
  mnuViewScale = mnuView->addMenu(QString());
  mnuView1Scale = mnuViewScale->addAction(QString());
  mnuView2Scale = mnuViewScale->addAction(QString());
  mnuView3Scale = mnuViewScale->addAction(QString());
  // k is captured by value on each pass, so the three items report 1, 2 and 3 as the scale count.
  int k = 1;
  for (QAction* a : {mnuView1Scale, mnuView2Scale, mnuView3Scale}) {
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this, k] { mnuViewScale_Click(k); });
    ++k;
  }
  mnuView1Scale->setChecked(true);

  mnuWindow = bar->addMenu(QString());
  mnuWindowCascade = item(mnuWindow, &frmMain::mnuWindowCascade_Click);
  mnuWindowTileVertical = item(mnuWindow, &frmMain::mnuWindowTileVertical_Click);
  mnuWindowTileHorizontal = item(mnuWindow, &frmMain::mnuWindowTileHorizontal_Click);
  mnuWindow->addSeparator();
  mnuWindowMoment = item(mnuWindow, &frmMain::mnuWindowMoment_Click);
  mnuWindowAramu = item(mnuWindow, &frmMain::mnuWindowAramu_Click);
  mnuWindowBetweenC = item(mnuWindow, &frmMain::mnuWindowBetweenC_Click);
  mnuWindowChohyo = item(mnuWindow, &frmMain::mnuWindowChohyo_Click);
  // This item is hidden and disabled and has no handler connected.
  mnuWindowRealTimeDigital = mnuWindow->addAction(QString());
  mnuWindowRealTimeDigital->setVisible(false);
  mnuWindowRealTimeDigital->setEnabled(false);
  mnuWindowTrando = item(mnuWindow, &frmMain::mnuWindowTrando_Click);
  mnuWindowAllmoment = item(mnuWindow, &frmMain::mnuWindowAllmoment_Click);
  mnuWindowBarGrafu = item(mnuWindow, &frmMain::mnuWindowBarGrafu_Click);
  for (QAction* a : {mnuWindowTrando, mnuWindowAllmoment, mnuWindowBarGrafu}) a->setVisible(false);
  mnuWindowAllmoment->setText(QStringLiteral("Whole display"));
  mnuWindowBarGrafu->setText(QStringLiteral("Bar graph"));
  mnuWindowAllmoment->setEnabled(false);
  mnuWindowBarGrafu->setEnabled(false);
  // The separator marks where RebuildWindowList appends the open windows; it is shown only when
  // there is at least one.
  windowListSeparator_ = mnuWindow->addSeparator();
  windowListSeparator_->setVisible(false);
  // The window list is built afresh each time the menu is about to open, so it matches the current
  // child windows.
  connect(mnuWindow, &QMenu::aboutToShow, this, [this] { RebuildWindowList(); });

  mnuHelp = bar->addMenu(QString());
  mnuHelpAbout = item(mnuHelp, &frmMain::mnuHelpAbout_Click);

  // Popup menus, shown by the trend and table windows.
  mnuCursor = new QMenu(this);
  mnuCursorChange = trend(mnuCursor, TrendCommand::CursorChange);
  mnuCopyPV = new QMenu(this);
  mnuCopyPVti = item(mnuCopyPV, &frmMain::mnuCopyPVti_Click);
  mnuCopyEvent = new QMenu(this);
  mnuCopyEventTi = item(mnuCopyEvent, &frmMain::mnuCopyEventTi_Click);
  mnuCopyTotal = new QMenu(this);
  mnuCopyTotalTi = item(mnuCopyTotal, &frmMain::mnuCopyTotalTi_Click);
  mnuCopyMath = new QMenu(this);
  mnuCopyMathTi = item(mnuCopyMath, &frmMain::mnuCopyMathTi_Click);
}

void frmMain::BuildToolbar() {
  tbToolBar = addToolBar(QStringLiteral("tbToolBar"));
  tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
  tbToolBar->setMovable(false);
  tbToolBar->setIconSize(QSize(24, 24));
  // Buttons 1..42 are created in table order, so the toolbar positions follow kButtons.
  for (int no = 1; no <= 42; ++no) {
    const ButtonDef& d = kButtons[no];
    ToolButton& b = Buttons[no];
    if (!d.key) {
      b.action = tbToolBar->addSeparator();
      // Separator 35 lies between the hidden groups 32..34 and 36..38; left visible, it would draw
      // next to separator 31.
      if (no == 35) b.action->setVisible(false);
      continue;
    }
    b.key = QString::fromLatin1(d.key);
    // The button has no text: its label is the tool-tip set on the next line and replaced in
    // SetCaptions.
    b.action = tbToolBar->addAction(ToolIcon(b.key), QString());
    b.action->setToolTip(QString::fromLatin1(d.designTip));
    b.action->setVisible(!ButtonHidden(no));
    // The key is copied for the lambda, which passes it to tbToolBar_ButtonClick for lookup by
    // name.
    QString key = b.key;
    connect(b.action, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(key); });
  }
}

void frmMain::BuildStatusArea() {
  // The lamp, the auto-retrieval label and the cancel button live in their own toolbar, separate
  // from tbToolBar.
  auto* area = new QToolBar(QStringLiteral("retrieval"), this);
  area->setObjectName(QStringLiteral("retrieval"));
  area->setMovable(false);
  auto* box = new QWidget(area);
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(6, 0, 6, 0);
  cmdCancel = new QPushButton(box);
  cmdCancel->setVisible(false);  // shown only while a retrieval runs
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  picCommStatus0 = new QLabel(box);
  picCommStatus0->setFixedSize(18, 18);
  picCommStatus0->setFrameShape(QFrame::Panel);
  picCommStatus0->setFrameShadow(QFrame::Sunken);
  lblAutoConnect = new QLabel(box);
  lblAutoConnect->setMinimumWidth(120);
  h->addWidget(picCommStatus0);
  h->addWidget(lblAutoConnect);
  h->addWidget(cmdCancel);
  h->addStretch();
  area->addWidget(box);
  // Below the child windows, above the status bar, so that hiding the toolbar
  // or the status bar never hides the retrieval state.
  addToolBar(Qt::BottomToolBarArea, area);
  // Starts with the same grey that CheckAutoFtpSettings uses for automatic retrieval off or in
  // error.
  SetLamp(QColor(136, 136, 136));

  sbStatusBar = new platform::DateTimeStatusBar(QStringLiteral("Status"), this);
  setStatusBar(sbStatusBar);
}

void frmMain::SetLamp(const QColor& c) {
  lamp_ = c;
  // The colour is applied through a style sheet, and lamp_ keeps it.
  picCommStatus0->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
}

void frmMain::SetCaptions() {
  using core::UiText;
  // Text 10722 is both the window title and the default message-box title, so every box carries
  // the program's title.
  setWindowTitle(UiText(10722));
  platform::SetMsgBoxDefaultTitle(UiText(10722));
  const std::pair<QMenu*, int> menus[] = {
      {mnuFile, 10500}, {mnuComm, 10510}, {mnuEdit, 10512}, {mnuTime, 10521}, {mnuView, 10529},
      {mnuViewday, 10537}, {mnuViewTrend, 10559}, {mnuViewScale, 10562}, {mnuWindow, 10543}, {mnuHelp, 10553}};
  for (const auto& [m, id] : menus) m->setTitle(UiText(id));
  const std::pair<QAction*, int> items[] = {
      {mnuFileOpen, 10501}, {mnuFileAdditionView, 10502}, {mnuFileClose, 10503}, {mnuFileChange, 10504},
      {mnuFileSaveas, 10505}, {mnuFileSaveDispSet, 10557}, {mnuFileFileCoupling, 10506}, {mnuFilePrint, 10507},
      {mnuFileV, 10508}, {mnuFileExit, 10509}, {mnuCommRealTime, 19728}, {mnuCommFTP, 10511},
      {mnuCommRec, 10723}, {mnuEditAcasolLeft, 10514}, {mnuEditAcasolRight, 10515}, {mnuEditBcasolLeft, 10516},
      {mnuEditBcasolRight, 10517}, {mnuEditCurJump1, 40011}, {mnuEditCurJump2, 40012},
      {mnuEditKaxsoruDel, 10518}, {mnuEditCurJumpHago, 40013}, {mnuEditCurJumpHlate, 40014},
      {mnuEditCurJumpDago, 40015}, {mnuEditCurJumpDlate, 40016}, {mnuEditMark, 10519}, {mnuEditMarkDel, 10520},
      {mnuTimeAll, 10524}, {mnuTimeI, 10526}, {mnuTimeO, 10527}, {mnuBetweenC, 10528}, {mnuViewd, 10530},
      {mnuViewToolbar, 10531}, {mnuViewStatusBar, 10533}, {mnuViewAlarm, 10534}, {mnuViewMessage, 10535},
      {mnuViewFlag, 10536}, {mnuViewTrendVer, 10560}, {mnuViewTrendHori, 10561}, {mnuView1Scale, 10563},
      {mnuView2Scale, 10564}, {mnuView3Scale, 10565}, {mnuWindowCascade, 10544},
      {mnuWindowTileVertical, 10545}, {mnuWindowTileHorizontal, 10546}, {mnuWindowMoment, 10548},
      {mnuWindowAramu, 10551}, {mnuWindowBetweenC, 10552}, {mnuWindowChohyo, 41200}, {mnuWindowTrando, 10547}, {mnuHelpAbout, 10554},
      {mnuCursorChange, 10555}, {mnuCopyPVti, 10556}, {mnuCopyEventTi, 10556}, {mnuCopyTotalTi, 10556},
      {mnuCopyMathTi, 10558}};
  for (const auto& [a, id] : items) a->setText(UiText(id));
  // The day items take texts 10538..10542 for items 1..5.
  for (int n = 1; n <= 5; ++n) mnuViewdaysub[n]->setText(UiText(10537 + n));
  cmdCancel->setText(UiText(10820));
  // Separators (null key) and buttons with tipId 0 keep the tip they already have.
  for (int no = 1; no <= 42; ++no)
    if (kButtons[no].key && kButtons[no].tipId) Buttons[no].action->setToolTip(UiText(kButtons[no].tipId));
}

// ---- Start-up and shut-down ------------------------------------------------------

void frmMain::MDIForm_Load() {
  // The frame is registered before anything else because the hooks installed next do nothing while
  // core::MainForm is null.
  core::MainForm = this;
  InstallLoaderHooks();
  core::DateTypeMenuCheckHook = &DateMenuCheckHook;
  core::TrendDirectionMenuHook = &TrendMenuHook;

  SetCaptions();

  QString dec = QLocale::system().decimalPoint();
  // An empty locale decimal point falls back to '.'. The list separator is ',' for a '.' decimal
  // and ';' otherwise, so a locale using ',' for decimals gets ';'.
  core::DecimalSep = dec.isEmpty() ? QChar(u'.') : dec.front();
  core::ListSep = core::DecimalSep == u'.' ? QChar(u',') : QChar(u';');

  core::subMainInit();
  // A date type that cannot be read (-1) falls back to format 1 before the menu check marks are
  // set.
  if (core::subDateTypeRead() == -1) core::DateFormat = 1;
  core::subDateTypeMenuCheck();
  core::subTrendDirectionInit();

  core::TrendSwitching = false;
  core::RealTrendOpen = core::RealInstantOpen = core::ChohyoListOpen = false;
  core::DecimBase = 10;
  core::DecimLimit = 6000;
  core::CurFileNo = 1;
  core::DetailOpen = false;
  // Slot indices run from 1; each user slot starts with no file, no open view windows and no page
  // title.
  for (int n = 1; n <= core::kUserSlots; ++n) {
    core::FileRecArr[n].InUse = false;
    core::InstantOpen[n] = core::EventListOpen[n] = core::CurDataOpen[n] = false;
    core::DisplayRecArr[n].PageTitle.clear();
  }

  targets::GetPrinterSetting();

  activateBusy_ = false;
  core::TrendRedrawPending = false;
  core::PaperOrient = 1;

  // Ports 1 and 2 both default to 19200 baud, 8 data bits, odd parity and 1 stop bit.
  for (int port = 1; port <= 2; ++port) {
    core::ComBaud[port] = 19200;
    core::ComDataBits[port] = 8;
    core::ComParity[port] = "ODD";
    core::ComStopBits[port] = 1;
  }
  core::ComPortNo = 1;

  for (int n = 1; n <= core::kTotalSlots; ++n) core::TotalSlotRecArr[n].InUse = 0;

  // 5 matches none of the modes that subMenuStateSet picks; with both counts just zeroed, the call
  // that follows sets mode 0, and since RealTrendOpen is false it shows the no-file state.
  UiMode = 5;
  core::TotalOpenCount = 0;
  core::MeasOpenCount = 0;
  subMenuStateSet();

  ApplyPlacement();

  // The link host is installed before InitSetRead, and the destructor takes it away again.
  InstallLinkHost(this);
  targets::InitSetRead();

  core::ShowAlarm = core::ShowMessage = core::ShowFlag = true;

  // This may start the auto-FTP timer, set the lamp and write to the log, so the label and lamp
  // must already exist.
  CheckAutoFtpSettings();

  core::ScalesSetting = 1;
  core::AutoFtpBusy = false;
}

void frmMain::ApplyPlacement() {
  // A value that is missing or not a number takes its default.
  auto value = [](const char* key, float def) {
    std::optional<QString> text = platform::GetSetting(QString::fromLatin1(kSection), QString::fromLatin1(key));
    if (!text) return def;
    std::optional<double> v = platform::ParseNumber(text->toStdString());
    if (!v || !std::isfinite(*v)) return def;
    return static_cast<float>(*v);
  };
  SetLeft(value("MainLeft", 1000));
  SetTop(value("MainTop", 1000));
  SetWidth(value("MainWidth", 6500));
  SetHeight(value("MainHeight", 6500));
  // A placement stored on a larger or another screen must not hide the window.
  KeepOnScreen();
}

void frmMain::CheckAutoFtpSettings() {
  const std::string ini = core::IniPath();
  bool ok = true;
  // The flag is cleared first and set only when AUTO is 1; any setting error clears it again at
  // the end.
  core::AutoFtpFirstTick = false;

  // All ten sections FTP_1..FTP_10 are checked, and a single bad entry fails the whole setting.
  for (int n = 1; n <= 10; ++n) {
    const std::string section = "FTP_" + std::to_string(n);
    std::string ip = core::GetIniString("IP", section, ini);
    if (ip == "ERROR") {
      ok = false;
    } else {
      QStringList parts = QString::fromStdString(ip).split(u'.');
      if (parts.size() != 4) {
        ok = false;
      } else {
        bool numeric = true;
        for (const QString& p : parts) numeric = numeric && IsNumber(p.toStdString());
        if (!numeric) {
          ok = false;
        } else {
          for (const QString& p : parts) {
            // value_or(-1) makes a part that does not parse fail the range test.
            double v = platform::ParseNumber(p.toStdString()).value_or(-1);
            if (v < 0 || v > 255) ok = false;
          }
        }
      }
    }
    // ON must be "1" or "0". USER is required only when ON is "1", while PASS is required in
    // either case.
    if (core::GetIniString("ON", section, ini) == "1") {
      if (core::GetIniString("USER", section, ini) == "ERROR") ok = false;
    } else if (core::GetIniString("ON", section, ini) != "0") {
      ok = false;
    }
    if (core::GetIniString("PASS", section, ini) == "ERROR") ok = false;
  }

  // CYCLE: two numbers joined by a colon, whatever their range.
  if (!ftp::ParseCycle(core::GetIniString("CYCLE", "FTP", ini))) ok = false;

  // The label is cleared here, so when AUTO is 1 and everything is valid it stays empty.
  lblAutoConnect->setText(QString());

  std::string autoText = core::GetIniString("AUTO", "FTP", ini);
  if (autoText == "ERROR") {
    ok = false;
  } else {
    // A value that is not a number is a setting error like any other.
    std::optional<double> v = platform::ParseNumber(autoText);
    if (!v) {
      ok = false;
    } else if (*v == 0) {
      AutoFTPTimer.SetEnabled(false);
      lblAutoConnect->setText(core::UiText(10802));
      SetLamp(QColor(136, 136, 136));
    } else if (*v == 1) {
      SetLamp(QColor(0, 0, 221));
      subWriteLog(core::UiText(10852));
      core::AutoFtpFirstTick = true;
      AutoFTPTimer.SetEnabled(true);
    } else {
      ok = false;
    }
  }

  // On any error the timer is stopped, the error text and grey lamp are shown, and AUTO is
  // rewritten as "0" in the ini file.
  if (!ok) {
    AutoFTPTimer.SetEnabled(false);
    lblAutoConnect->setText(core::UiText(10803));
    SetLamp(QColor(136, 136, 136));
    core::FuncIniWrite("0", "AUTO", "FTP", ini);
    core::AutoFtpFirstTick = false;
  }
}

void frmMain::mnuFileExit_Click() { close(); }

// While an automatic retrieval runs, closing is refused and the wait window is shown instead. A
// single wait window is reused, and its destroyed signal clears wait_ so that the next refusal
// creates a new one.
void frmMain::Unload(bool& cancel) {
  if (core::AutoFtpBusy) {
    if (!wait_) {
      wait_ = new frmWait;
      connect(wait_, &QObject::destroyed, this, [this] { wait_ = nullptr; });
      wait_->Form_Load();
    }
    wait_->show();
    wait_->raise();
    cancel = true;
    return;
  }
  // A minimized frame keeps its earlier stored placement instead of saving minimized geometry.
  if (State() != platform::WindowState::Minimized) {
    // Written in the order left, top, width, height, as single-precision texts.
    auto text = [](double v) { return QString::number(static_cast<double>(static_cast<float>(v)), 'g', 7); };
    platform::SaveSetting(QString::fromLatin1(kSection), QStringLiteral("MainLeft"), text(Left()));
    platform::SaveSetting(QString::fromLatin1(kSection), QStringLiteral("MainTop"), text(Top()));
    platform::SaveSetting(QString::fromLatin1(kSection), QStringLiteral("MainWidth"), text(Width()));
    platform::SaveSetting(QString::fromLatin1(kSection), QStringLiteral("MainHeight"), text(Height()));
  }
  subWriteLog(core::UiText(10856));
  // The exit is logged before EndProgram, so the log line is written even when a test hook
  // replaces the exit.
  EndProgram();
}

void frmMain::closeEvent(QCloseEvent* e) {
  platform::MdiFrame::closeEvent(e);
  // A save question answered Cancel stops the exit with the asking window's
  // slot current, and the windows closed before it may have left a freed one;
  // the next command must work on the window the user sees active.
  if (!e->isAccepted()) {
    // SlotOfWindow gives 0 when nothing is active or the window belongs to no slot; CurFileNo is
    // then left unchanged.
    const int active = SlotOfWindow(ActiveForm());
    if (active > 0) core::CurFileNo = static_cast<std::int16_t>(active);
  }
}

void frmMain::cmdCancel_Click() {
  // The label shows text 10806 as soon as the stop is requested; the lamp is not changed here.
  targets::AutoFtpStopRequest();
  lblAutoConnect->setText(core::UiText(10806));
}

void frmMain::subAutoFtpTimerRestore() {
  // The timer runs again only when AUTO parses to exactly 1; a missing, non-numeric or other value
  // leaves it stopped.
  std::string v = core::GetIniString("AUTO", "FTP", core::IniPath());
  std::optional<double> n = platform::ParseNumber(v);
  AutoFTPTimer.SetEnabled(n && *n == 1);
}

void frmMain::FileSelect() {
  // Picks the first free user slot; for example, with slots 1 and 2 in use it picks 3. When every
  // user slot is taken it falls back to kLinkSlot.
  for (int n = 1; n <= core::kUserSlots; ++n) {
    if (!core::FileRecArr[n].InUse) {
      core::CurFileNo = static_cast<std::int16_t>(n);
      return;
    }
  }
  core::CurFileNo = core::kLinkSlot;
}

// ---- Menu and toolbar state --------------------------------------------------------

void frmMain::subMenuStateSet() {
  // Mode 0: nothing open. Mode 2: only totalizer files open. Mode 1: at least one measurement file
  // open, whatever the totalizer count.
  if (core::TotalOpenCount == 0 && core::MeasOpenCount == 0) UiMode = 0;
  else if (core::MeasOpenCount == 0) UiMode = 2;
  else UiMode = 1;
  switch (UiMode) {
    case 0:
      // With no files open but the real-time trend shown, the menus follow the totalizer state,
      // except that file change stays disabled.
      if (core::RealTrendOpen) {
        subMenuTotalFile();
        mnuFileChange->setEnabled(false);
      } else {
        subMenuNoFile();
      }
      break;
    case 1: subMenuMeasFile(); break;
    default: subMenuTotalFile(); break;
  }
  // Readiness is applied last because it only disables; the state functions above would otherwise
  // re-enable commands of unbuilt subsystems.
  ApplyTargetReadiness();
}

// Every listed button is enabled and every other one disabled; separators, which have an empty
// key, are skipped. For example, {1, 2, 25} leaves only Open, Addition and Version usable.
void frmMain::SetButtons(std::initializer_list<int> enabled) {
  for (int no = 1; no <= 42; ++no) {
    if (!Buttons[no].key.isEmpty())
      Buttons[no].action->setEnabled(std::find(enabled.begin(), enabled.end(), no) != enabled.end());
  }
}

// Without files only Open, Addition and Version stay usable; the Edit, Time and Window menus are
// disabled as a whole.
void frmMain::subMenuNoFile() {
  for (QAction* a : {mnuFileClose, mnuFileChange, mnuFileSaveas, mnuFileSaveDispSet, mnuFilePrint, mnuFileV,
                     mnuEdit->menuAction(), mnuTime->menuAction(), mnuViewd, mnuWindow->menuAction(), mnuViewAlarm,
                     mnuViewMessage, mnuViewFlag})
    a->setEnabled(false);
  SetButtons({1, 2, 25});
}

void frmMain::subMenuMeasFile() {
  for (QAction* a : {mnuFileClose, mnuFileChange, mnuFileSaveas, mnuFileSaveDispSet, mnuFilePrint, mnuFileV,
                     mnuEdit->menuAction(), mnuTime->menuAction(), mnuViewd, mnuWindow->menuAction(), mnuWindowMoment,
                     mnuWindowAramu, mnuWindowBetweenC, mnuWindowChohyo, mnuViewAlarm, mnuViewMessage, mnuViewFlag})
    a->setEnabled(true);
  SetButtons({1, 2, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 22, 23, 25, 27, 28, 29, 30, 39, 40, 41, 42});
}

void frmMain::subMenuTotalFile() {
  for (QAction* a : {mnuFileClose, mnuFileChange, mnuWindow->menuAction()}) a->setEnabled(true);
  for (QAction* a : {mnuFileSaveas, mnuFileSaveDispSet, mnuFilePrint, mnuFileV, mnuEdit->menuAction(),
                     mnuTime->menuAction(), mnuViewd, mnuWindowMoment, mnuWindowAramu, mnuWindowBetweenC,
                     mnuWindowChohyo, mnuViewAlarm, mnuViewMessage, mnuViewFlag})
    a->setEnabled(false);
  // Totalizer state: the buttons enabled are Open, Addition, UpDown, Right and left, and Version.
  SetButtons({1, 2, 22, 23, 25});
}

// A command whose subsystem is not built yet stays disabled whatever the state.
void frmMain::ApplyTargetReadiness() {
  // When the subsystem is ready, nothing is changed and the state set by the mode is kept.
  auto gate = [](Target t, std::initializer_list<QAction*> actions) {
    if (TargetReady(t)) return;
    for (QAction* a : actions) a->setEnabled(false);
  };
  auto btn = [this](int no) { return Buttons[no].action; };
  gate(Target::Totalizer, {mnuFileAdditionView, btn(2), mnuCopyTotalTi});
  gate(Target::CsvExport, {mnuFileChange});
  gate(Target::RangeSave, {mnuFileSaveas});
  gate(Target::FlagWrite, {mnuFileSaveDispSet});
  gate(Target::FileJoin, {mnuFileFileCoupling});
  gate(Target::Print, {mnuFilePrint, btn(4)});
  gate(Target::Preview, {mnuFileV});
  gate(Target::RealTime, {mnuCommRealTime});
  gate(Target::Ftp, {mnuCommFTP});
  gate(Target::FtpAuto, {mnuCommRec});
  gate(Target::TrendTools,
       {mnuEditAcasolLeft, mnuEditAcasolRight, mnuEditBcasolLeft, mnuEditBcasolRight, mnuEditCurJump1, mnuEditCurJump2,
        mnuEditKaxsoruDel, mnuEditCurJumpHago, mnuEditCurJumpHlate, mnuEditCurJumpDago, mnuEditCurJumpDlate,
        mnuEditMark, mnuEditMarkDel, mnuTimeAll, mnuTimeI, mnuTimeO, mnuBetweenC, mnuCursorChange, btn(6), btn(7),
        btn(8), btn(9), btn(10), btn(27), btn(28), btn(29), btn(30), btn(39), btn(40), btn(41), btn(42)});
  gate(Target::Detail, {mnuViewd, btn(5)});
  gate(Target::InstantValues, {mnuWindowMoment, btn(13), mnuCopyPVti});
  gate(Target::EventList, {mnuWindowAramu, btn(14), mnuCopyEventTi});
  gate(Target::CurData, {mnuWindowBetweenC, btn(15), mnuCopyMathTi});
  gate(Target::Reports, {mnuWindowChohyo, btn(16)});
  gate(Target::Loader, {mnuFileOpen, btn(1)});
  // Nothing in the Communication menu can be used yet: keep the menu itself
  // from opening as an empty list of greyed items.
  if (!TargetReady(Target::RealTime) && !TargetReady(Target::Ftp) && !TargetReady(Target::FtpAuto))
    mnuComm->menuAction()->setEnabled(false);
}

void frmMain::tbToolBar_ButtonClick(const QString& key) {
  using C = TrendCommand;
  // Keys that run a frame command, the same one the matching menu item runs.
  static const std::pair<const char*, void (frmMain::*)()> kMenu[] = {
      {"Open", &frmMain::mnuFileOpen_Click},
      {"Addition", &frmMain::mnuFileAdditionView_Click},
      {"Print", &frmMain::mnuFilePrint_Click},
      {"Details", &frmMain::mnuViewd_Click},
      {"Enlarge", &frmMain::mnuBetweenC_Click},
      {"Moment", &frmMain::mnuWindowMoment_Click},
      {"Table", &frmMain::mnuWindowAramu_Click},
      {"cursor", &frmMain::mnuWindowBetweenC_Click},
      {"Chohyo", &frmMain::mnuWindowChohyo_Click},
      {"UpDown", &frmMain::mnuWindowTileHorizontal_Click},
      {"Right and left", &frmMain::mnuWindowTileVertical_Click},
      {"Version", &frmMain::mnuHelpAbout_Click},
      {"Torenndo", &frmMain::mnuWindowTrando_Click},
      {"ComSet", &frmMain::mnuComunicationSetting_Click},
      {"ComStart", &frmMain::mnuComunicationStart_Click},
      {"ComStop", &frmMain::mnuComunicationEnd_Click},
  };
  // Keys that send a trend command directly, without a menu handler.
  static const std::pair<const char*, C> kTrend[] = {
      {"Nine", C::Mark},         {"DspAll", C::TimeAll},      {"Zoom", C::TimeIn},         {"Reduction", C::TimeOut},
      {"Aleft", C::AcasolLeft},  {"Aright", C::AcasolRight},  {"Bleft", C::BcasolLeft},    {"Bright", C::BcasolRight},
      {"Hago", C::CurJumpHago},  {"Hlate", C::CurJumpHlate},  {"Dago", C::CurJumpDago},    {"Dlate", C::CurJumpDlate},
      {"CurChange", C::CursorChange},
  };
  // kMenu is searched first and the first match wins; a key found in neither table does nothing.
  for (const auto& [k, handler] : kMenu)
    if (key == QLatin1String(k)) return (this->*handler)();
  for (const auto& [k, c] : kTrend)
    if (key == QLatin1String(k)) return targets::RunTrendCommand(c);
}

// The bar's own visibility is the state: the menu item may have toggled its
// check mark already when it was clicked.
void frmMain::mnuViewToolbar_Click() {
  bool show = tbToolBar->isHidden();
  mnuViewToolbar->setChecked(show);
  tbToolBar->setVisible(show);
}

void frmMain::mnuViewStatusBar_Click() {
  bool show = sbStatusBar->isHidden();
  mnuViewStatusBar->setChecked(show);
  sbStatusBar->setVisible(show);
}

// ---- View menu ---------------------------------------------------------------------

void frmMain::ViewMarkToggle(QAction* item, bool& flag) {
  // The shared flag is flipped and the check mark follows it; only the current slot's trend is
  // redrawn, and only if that slot has a trend window.
  flag = !flag;
  item->setChecked(flag);
  if (core::CurDisplay().TrendForm) targets::TrendDraw(core::CurFileNo, 0, 3);
}

void frmMain::mnuViewAlarm_Click() { ViewMarkToggle(mnuViewAlarm, core::ShowAlarm); }
void frmMain::mnuViewMessage_Click() { ViewMarkToggle(mnuViewMessage, core::ShowMessage); }
void frmMain::mnuViewFlag_Click() { ViewMarkToggle(mnuViewFlag, core::ShowFlag); }

void frmMain::mnuViewday_Click(int format) {
  // Stores the format chosen from items 1..5, updates the check marks through the core routine and
  // saves the choice.
  core::DateFormat = static_cast<std::uint8_t>(format);
  core::subDateTypeMenuCheck();
  core::subDateTypeWrite();
}

void frmMain::mnuViewTrendVer_Click() { TrendDirection(false); }
void frmMain::mnuViewTrendHori_Click() { TrendDirection(true); }

void frmMain::TrendDirection(bool horizontal) {
  // Clicking the direction already in use writes nothing and rebuilds no window.
  if (core::TrendHorizontal == horizontal) {
    TrendMenuHook(horizontal);  // undo the toggle of the clicked item
    return;
  }
  // The new direction is saved before the windows are rebuilt.
  core::FuncIniWrite(horizontal ? "Hori" : "Ver", "DIRECTION", "TREND", core::IniPath());
  TrendMenuHook(horizontal);
  core::TrendHorizontal = horizontal;
  // TrendSwitching stays true for the whole rebuild and is cleared once all trend windows exist
  // again.
  core::TrendSwitching = true;
  // Each in-use slot gets its trend window closed and recreated. For slot 3 holding "a.dat", the
  // caption is text 19500 with @FileNumber@ replaced by "03", followed by "[a.dat]". CurFileNo is
  // left at the last in-use slot.
  for (int n = 1; n <= core::kUserSlots; ++n) {
    if (!core::FileRecArr[n].InUse) continue;
    targets::CloseTrendWindow(n);
    core::CurFileNo = static_cast<std::int16_t>(n);
    QString caption = core::ReplacePlaceholder(core::UiText(19500), QStringLiteral("@FileNumber@"), TwoDigits(n)) +
                      u'[' + QString::fromStdString(core::FileRecArr[n].FilePath) + u']';
    if (QWidget* w = targets::CreateTrendWindow(n, caption)) SetChildNormal(w);
    targets::SelectFirstViewTabs(n);
  }
  core::TrendSwitching = false;
}

void frmMain::mnuViewScale_Click(int count) {
  auto check = [this](int k) {
    mnuView1Scale->setChecked(k == 1);
    mnuView2Scale->setChecked(k == 2);
    mnuView3Scale->setChecked(k == 3);
  };
  // Choosing the count already in use only puts the check marks back after the click toggled them.
  if (core::ScalesSetting == count) {
    check(count);
    return;
  }
  int old = core::ScalesSetting;
  core::ScalesSetting = static_cast<std::int16_t>(count);
  check(count);
  const std::int16_t before = core::CurFileNo;
  for (int n = 1; n <= core::kUserSlots; ++n) {
    if (!core::FileRecArr[n].InUse) continue;
    core::CurFileNo = static_cast<std::int16_t>(n);
    targets::ScaleArrange();
    // Channels are set up only when the count grows: ScaleChInit(0) when going from 1 to 2 or 3,
    // ScaleChInit(1) when going from 2 to 3. Going down from 3 to 1 sets up nothing.
    if (old == 1 && count > 1) targets::ScaleChInit(0);
    else if (old == 2 && count == 3) targets::ScaleChInit(1);
    if (core::TrendHorizontal) targets::TrendResize();
    else targets::TrendResizeVer();
  }
  // The loop leaves the last slot current; the active window's slot is the
  // one the next command must work on.
  int active = SlotOfWindow(ActiveForm());
  core::CurFileNo = static_cast<std::int16_t>(active > 0 ? active : before);
}

int frmMain::SlotOfWindow(QWidget* w) const {
  // Gives 0 when there is no window or when no slot in 1..kSlotCount owns it; otherwise it gives
  // the first slot whose trend, instant, event-list or cursor-data window it is.
  if (!w) return 0;
  for (int n = 1; n <= core::kSlotCount; ++n) {
    if (targets::TrendWindowOf(n) == w) return n;
    if (core::InstantForm[n] == w || core::EventListForm[n] == w || core::CurDataForm[n] == w) return n;
  }
  return 0;
}

void frmMain::mnuViewd_Click() {
  // The caption is text 18608 with @Number@ replaced by the two-digit current slot, followed by
  // that slot's path in brackets.
  QString caption = core::ReplacePlaceholder(core::UiText(18608), QStringLiteral("@Number@"), TwoDigits(core::CurFileNo)) +
                    u'[' + QString::fromStdString(core::CurFile().FilePath) + u']';
  targets::ShowDetailDialog(caption);
}

void frmMain::MDIForm_Activate() {
  // The guard keeps a redraw that reactivates the frame from entering here again while the pending
  // redraw is still running.
  if (activateBusy_) return;
  activateBusy_ = true;
  if (core::TrendRedrawPending) {
    targets::TrendRedrawAll();
    core::TrendRedrawPending = false;
  }
  activateBusy_ = false;
}

void frmMain::changeEvent(QEvent* e) {
  platform::MdiFrame::changeEvent(e);
  // Runs only when the frame gains activation, not when it loses it.
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) MDIForm_Activate();
}

// ---- Window menu -------------------------------------------------------------------

void frmMain::mnuWindowCascade_Click() { Cascade(); }

void frmMain::mnuWindowTileVertical_Click() {
  // The file layout is used in display mode 1, or when totalizer files or the real-time trend are
  // open; otherwise the communication windows are tiled.
  if (core::DisplayMode == 1 || core::TotalOpenCount > 0 || core::RealTrendOpen) subTileFileWindowsVer();
  else targets::TileComWindowsVer();
}

void frmMain::mnuWindowTileHorizontal_Click() {
  if (core::DisplayMode == 1 || core::TotalOpenCount > 0 || core::RealTrendOpen) subTileFileWindowsHori();
  else targets::TileComWindowsHori();
}

// Order: for each in-use slot its trend, then instant, event-list and cursor-data windows; next
// the open totalizer windows; then real-time trend, real-time instant and report list. Null
// windows are skipped.
QList<QWidget*> frmMain::FileWindowsInTileOrder() const {
  QList<QWidget*> out;
  auto add = [&out](QWidget* w) {
    if (w) out.push_back(w);
  };
  for (int n = 1; n <= core::kUserSlots; ++n) {
    if (!core::FileRecArr[n].InUse) continue;
    add(targets::TrendWindowOf(n));
    if (core::InstantOpen[n]) add(core::InstantForm[n]);
    if (core::EventListOpen[n]) add(core::EventListForm[n]);
    if (core::CurDataOpen[n]) add(core::CurDataForm[n]);
  }
  for (int n = 1; n <= core::kTotalSlots; ++n)
    if (core::TotalSlotRecArr[n].InUse == 1) add(core::TotalSlotRecArr[n].TotalForm);
  if (core::RealTrendOpen) add(targets::RealTrendWindow());
  if (core::RealInstantOpen) add(targets::RealInstantWindow());
  if (core::ChohyoListOpen) add(targets::ReportWindow());
  return out;
}

// The share of each tile counts the windows that are tiled, so that the tiles
// always fill the inner area. A window that keeps a least size (a trend
// window) may end beyond its tile; the windows after it then share what is
// left, so that none covers another. Where that would leave them less than
// half an equal share, they take an equal share and the area scrolls.
void frmMain::TileFileWindows(bool rows) {
  QList<QWidget*> list = FileWindowsInTileOrder();
  if (list.isEmpty()) return;
  // The active child is set to normal first, before the loop sets each listed window to normal
  // too.
  if (QWidget* a = ActiveForm()) SetChildNormal(a);
  const double width = ScaleWidth(), height = ScaleHeight();
  const double extent = rows ? height : width;
  const double share = extent / list.size();
  double start = 0;
  for (int k = 0; k < list.size(); ++k) {
    QWidget* w = list[k];
    SetChildNormal(w);
    // Each window splits what is left evenly. For example, with an extent of 900 and 3 windows the
    // share is 300. If the first window ends at 500, the second gets (900-500)/2 = 200. If the
    // first ends at 800, (900-800)/2 = 50 is less than 150, so the second gets 300 and the area
    // scrolls.
    double size = (extent - start) / (list.size() - k);
    if (size < share / 2) size = share;
    if (rows)
      MoveChild(w, 0, start, width, size);
    else
      MoveChild(w, start, 0, size, height);
    const QWidget* frame = ChildFrameOf(w);
    const QRect g = (frame ? frame : w)->geometry();
    // The next tile starts at the end of this one, or further out if the window's frame actually
    // reaches past it (converted to twips).
    start = std::max(start + size, platform::PixelsToTwips(rows ? g.bottom() + 1 : g.right() + 1));
  }
}

void frmMain::subTileFileWindowsHori() { TileFileWindows(true); }
void frmMain::subTileFileWindowsVer() { TileFileWindows(false); }

void frmMain::ViewWindowOpen(bool inUseTest, bool& isOpen, QWidget*& form, QWidget* (*create)()) {
  // The command is refused when the current slot holds no file (message 11176) or when the view is
  // already open (message 11175); neither flag is changed here.
  if (inUseTest && !core::CurFile().InUse) {
    platform::MsgBox(core::UiText(11176), platform::vbOKOnly);
    return;
  }
  if (isOpen) {
    platform::MsgBox(core::UiText(11175), platform::vbOKOnly);
    return;
  }
  QWidget* w = create();
  form = w;
  if (w) {
    // A window is added to the MDI area only if it has no child frame yet.
    if (!ChildFrameOf(w)) AddChild(w);
    w->show();
  }
}

void frmMain::mnuWindowMoment_Click() {
  // Outside display mode 1, the monitor's instant view is shown instead of the file one.
  if (core::DisplayMode != 1) return mnuWindowMomentMonitor();
  ViewWindowOpen(true, core::InstantOpen[core::CurFileNo], core::InstantForm[core::CurFileNo],
                 &targets::CreateInstantWindow);
}

void frmMain::mnuWindowAramu_Click() {
  ViewWindowOpen(true, core::EventListOpen[core::CurFileNo], core::EventListForm[core::CurFileNo],
                 &targets::CreateEventListWindow);
}

// Refuses a slot that holds no file, like the two other view commands.
void frmMain::mnuWindowBetweenC_Click() {
  ViewWindowOpen(true, core::CurDataOpen[core::CurFileNo], core::CurDataForm[core::CurFileNo],
                 &targets::CreateCurDataWindow);
}

void frmMain::mnuWindowChohyo_Click() { targets::ShowReportSelect(); }

void frmMain::mnuBetweenC_Click() { targets::BetweenCursorView(); }

void frmMain::RebuildWindowList() {
  // Last time's window entries are removed and freed with deleteLater before the new list is
  // built.
  for (QAction* a : windowListActions_) {
    mnuWindow->removeAction(a);
    a->deleteLater();
  }
  windowListActions_.clear();
  QList<QMdiSubWindow*> subs = mdiArea()->subWindowList(QMdiArea::CreationOrder);
  windowListSeparator_->setVisible(!subs.isEmpty());
  int n = 1;
  for (QMdiSubWindow* sub : subs) {
    // The first nine entries get the mnemonics &1..&9; later entries show only the title.
    QString text = n <= 9 ? QStringLiteral("&%1 %2").arg(n).arg(sub->windowTitle()) : sub->windowTitle();
    QAction* a = mnuWindow->addAction(text);
    a->setCheckable(true);
    a->setChecked(sub == mdiArea()->activeSubWindow());
    // The QPointer means an entry for a window closed since the menu opened does nothing.
    QPointer<QMdiSubWindow> target(sub);
    connect(a, &QAction::triggered, this, [this, target] {
      if (target) mdiArea()->setActiveSubWindow(target);
    });
    windowListActions_.push_back(a);
    ++n;
  }
}

// ---- Help and copy commands -----------------------------------------------------------

void frmMain::mnuHelpAbout_Click() {
  // The version is appended to text 18000 as major.minor.patch, joined by dots.
  QString text = core::UiText(18000) + QStringLiteral("%1.%2.%3").arg(ZV_VERSION_MAJOR).arg(ZV_VERSION_MINOR).arg(ZV_VERSION_PATCH);
  platform::MsgBox(text, platform::vbOKOnly);  // the program's title, as every other box
}

void frmMain::mnuCopyPVti_Click() { targets::CopyInstant(core::CurFileNo); }
void frmMain::mnuCopyEventTi_Click() { targets::CopyEventList(core::CurFileNo); }
void frmMain::mnuCopyMathTi_Click() { targets::CopyCurData(core::CurFileNo); }
// Copying a total uses CurTotalSlot, not the file slot that the other copy commands use.
void frmMain::mnuCopyTotalTi_Click() { targets::CopyTotal(core::CurTotalSlot); }

// ---- Communication menu -------------------------------------------------------------

void frmMain::mnuCommRealTime_Click() { targets::ShowRealSet(); }
// The communication items only open their setting or record dialogs; they start nothing
// themselves.
void frmMain::mnuCommFTP_Click() { targets::ShowFtpSetting(); }
void frmMain::mnuCommRec_Click() { targets::ShowRecord(); }

}  // namespace shell
