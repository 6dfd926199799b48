/*
 * The window of the scheduled retrieval has ten recorder rows, each with four address boxes, a
 * user, a password, an on box and a status label, plus the day and hour cycle, the next due time
 * and the operation log. Form_Load fills the cycle lists and then reads sections FTP_1 to FTP_10
 * and FTP of the settings file into the rows. Start validates every row before writing anything,
 * then writes the rows into the gAutoIp, gAutoUser, gAutoPass and gAutoOn arrays and the settings
 * file, sets AUTO to 1 and makes the first run due now. Stop writes AUTO as 0 and, during a run,
 * asks it to stop. Rows and gAuto arrays share the index n - 1 of section FTP_n.
 */
#include "ftp/frmrecord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/settings.h"
#include "core/state.h"
#include "core/texts.h"
#include "core/uitext.h"
#include "ftp/autoftp.h"
#include "ftp/frmftpsetting.h"
#include "platform/appdir.h"
#include "platform/binfile.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/vbnum.h"
#include "platform/vbtimer.h"

namespace ftp {
namespace {

// Section(3) gives "FTP_3", the settings section of row index 2.
std::string Section(int n) { return "FTP_" + std::to_string(n); }

// Returns true for an empty string, so callers test for emptiness themselves.
bool AllDigits(const QString& s) {
  for (QChar c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}

std::string Bytes(const QString& s) { return platform::ToCp932(s); }

}  // namespace

frmRecord::frmRecord(QWidget* parent) : QDialog(parent) {
  auto* v = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  v->addLayout(grid);
  // Row 0 holds the column headers, so recorder i sits on grid row i + 1.
  auto header = [grid](int col, int id) {
    auto* l = new QLabel(core::UiText(id));
    grid->addWidget(l, 0, col);
    return l;
  };
  header(0, 10909);
  header(1, 10701);
  header(2, 10703);
  header(3, 10704);
  header(4, 10910);
  header(5, 10912);
  for (int i = 0; i < 10; ++i) {
    LabelNo[i] = new QLabel(this);
    grid->addWidget(LabelNo[i], i + 1, 0);
    auto* ipBox = new QWidget(this);
    auto* h = new QHBoxLayout(ipBox);
    h->setContentsMargins(0, 0, 0, 0);
    for (int k = 0; k < 4; ++k) {
      QLineEdit* e = new QLineEdit(ipBox);
      e->setMaxLength(3);
      e->setFixedWidth(44);
      e->installEventFilter(this);
      // Box k of row i is stored at 4 * i + k. Row 2, box 0 is index 8, for example.
      txtIP[4 * i + k] = e;
      h->addWidget(e);
      if (k < 3) h->addWidget(new QLabel(QStringLiteral("."), ipBox));  // Label_Dot
    }
    grid->addWidget(ipBox, i + 1, 1);
    txtName[i] = new QLineEdit(this);
    txtName[i]->setMaxLength(16);
    grid->addWidget(txtName[i], i + 1, 2);
    txtPass[i] = new QLineEdit(this);
    txtPass[i]->setMaxLength(8);
    txtPass[i]->setEchoMode(QLineEdit::Password);
    // textEdited fires only on user typing, not on setText, so passTyped_ marks a password as
    // replaced only when the user typed into the box.
    connect(txtPass[i], &QLineEdit::textEdited, this, [this, i] { passTyped_[i] = true; });
    grid->addWidget(txtPass[i], i + 1, 3);
    Check[i] = new QCheckBox(this);
    grid->addWidget(Check[i], i + 1, 4, Qt::AlignCenter);
    lblCommu[i] = new QLabel(this);
    lblCommu[i]->setMinimumWidth(40);
    grid->addWidget(lblCommu[i], i + 1, 5);
  }
  auto* cyc = new QHBoxLayout;
  v->addLayout(cyc);
  cyc->addWidget(new QLabel(core::UiText(10901)));  // Label6
  cboCycDay = new QComboBox(this);
  cyc->addWidget(cboCycDay);
  cyc->addWidget(new QLabel(core::UiText(10904)));  // Label7
  cboCycHour = new QComboBox(this);
  cyc->addWidget(cboCycHour);
  cyc->addWidget(new QLabel(core::UiText(10905)));  // Label8
  cyc->addSpacing(24);
  cyc->addWidget(new QLabel(core::UiText(10903)));  // Label9
  lblNextTime = new QLabel(this);
  lblNextTime->setMinimumWidth(150);
  cyc->addWidget(lblNextTime);
  cyc->addStretch();
  v->addWidget(new QLabel(core::UiText(10906)));  // Label11
  txtLogwin = new QPlainTextEdit(this);
  txtLogwin->setReadOnly(true);
  txtLogwin->installEventFilter(this);
  txtLogwin->setMinimumHeight(140);
  v->addWidget(txtLogwin);
  auto* buttons = new QHBoxLayout;
  v->addLayout(buttons);
  buttons->addStretch();
  cmdStart = new QPushButton(this);
  cmdStop = new QPushButton(this);
  cmdStart->setAutoDefault(false);
  cmdStop->setAutoDefault(false);
  buttons->addWidget(cmdStart);
  buttons->addWidget(cmdStop);
  connect(cmdStart, &QPushButton::clicked, this, [this] { cmdStart_Click(); });
  connect(cmdStop, &QPushButton::clicked, this, [this] { cmdStop_Click(); });
}

bool frmRecord::eventFilter(QObject* o, QEvent* e) {
  // The same re-entry guard as the connect dialog, covering all 40 boxes.
  if (e->type() == QEvent::FocusOut && !checking_) {
    for (int k = 0; k < 40; ++k)
      if (o == txtIP[k]) txtIP_LostFocus(k);
  }
  // Receiving the focus performs the deferred scroll of a freshly loaded log.
  if (e->type() == QEvent::FocusIn && o == txtLogwin) txtLogwin_GotFocus();
  return QDialog::eventFilter(o, e);
}

void frmRecord::Form_Load() {
  setWindowTitle(core::UiText(10900));
  for (int i = 0; i < 10; ++i) LabelNo[i]->setText(core::UiText(10911) + QString::number(i + 1));
  cmdStart->setText(core::UiText(10907));
  cmdStop->setText(core::UiText(10908));
  // Armed: only Stop acts.
  MainWindowLink& w = Main();
  // When the timer is running, all inputs and Start are disabled, but the rows are still filled
  // below so the armed settings stay visible.
  if (w.AutoFTPTimer && w.AutoFTPTimer->Enabled()) {
    for (int i = 0; i < 10; ++i) {
      Check[i]->setEnabled(false);
      txtName[i]->setEnabled(false);
      txtPass[i]->setEnabled(false);
      for (int k = 0; k < 4; ++k) txtIP[4 * i + k]->setEnabled(false);
    }
    cboCycDay->setEnabled(false);
    cboCycHour->setEnabled(false);
    cmdStart->setEnabled(false);
  }
  cboCycDay->clear();
  cboCycHour->clear();
  // The lists are filled before subRecordIniRead because its indexes equal the values. Index 7 of
  // the day list is day 7.
  for (int d = 0; d <= 60; ++d) cboCycDay->addItem(QString::number(d));
  for (int h = 0; h <= 24; ++h) cboCycHour->addItem(QString::number(h));
  subRecordIniRead();
  subLogShow();
  for (int i = 0; i < 10; ++i) lblCommu[i]->setText(gAutoStatus[i]);
}

void frmRecord::subRecordIniRead() {
  const std::string ini = core::IniPath();
  for (int n = 1; n <= 10; ++n) {
    const int i = n - 1;
    // Every row starts at 255, so an address that is missing or rejected shows as 255.255.255.255.
    for (int k = 0; k < 4; ++k) txtIP[4 * i + k]->setText(QStringLiteral("255"));
    cboCycDay->setCurrentIndex(0);
    cboCycHour->setCurrentIndex(0);
    const std::string ip = core::GetIniString("IP", Section(n), ini);
    if (ip != "ERROR") {
      QStringList parts = QString::fromStdString(ip).split(u'.');
      bool numbers = parts.size() == 4;
      for (const QString& p : parts) numbers = numbers && !p.isEmpty() && AllDigits(p);
      if (numbers)
        for (int k = 0; k < 4; ++k)
          if (parts[k].toInt() <= 255) txtIP[4 * i + k]->setText(parts[k]);
    }
    const std::string user = core::GetIniString("USER", Section(n), ini);
    // Here a missing user shows as a blank box, while the connect dialog shows the reader's
    // "ERROR".
    txtName[i]->setText(user == "ERROR" ? QString() : platform::FromCp932(user));
    // The raw text is kept, and only exactly "1" checks the box.
    gAutoOn[i] = core::GetIniString("ON", Section(n), ini);
    Check[i]->setChecked(gAutoOn[i] == "1");
    passTyped_[i] = false;
  }
  // A cycle outside the lists' ranges leaves them at 0.
  if (auto c = ParseCycle(core::GetIniString("CYCLE", "FTP", ini));
      c && c->first >= 0 && c->first <= 60 && c->second >= 0 && c->second <= 24) {
    cboCycDay->setCurrentIndex(c->first);
    cboCycHour->setCurrentIndex(c->second);
  }
  // AUTO read as a number, as start-up arms the retrieval by it ("01" is on);
  // the due time in the log's time text.
  const std::optional<double> autoOn = platform::ParseNumber(core::GetIniString("AUTO", "FTP", ini));
  if (autoOn && *autoOn == 1) lblNextTime->setText(QString::fromLatin1(core::GeneralDateText(NextAutoFtpTime)));
  else lblNextTime->clear();
}

void frmRecord::subLogShow() {
  std::string all;
  const std::string path = platform::AppFile("LogMsg.txt");
  // A missing or unreadable log leaves the box as it was and leaves no scroll pending.
  if (platform::FileLength(path) < 0 || !platform::ReadWholeFile(path, all)) return;
  // The last 1000 lines.
  std::size_t pos = all.size();
  // A final line break is dropped first, so it does not count as a line break. "a\r\nb\r\nc\r\n"
  // is searched as "a\r\nb\r\nc".
  if (pos >= 2 && all.compare(pos - 2, 2, "\r\n") == 0) pos -= 2;
  else if (pos >= 1 && all[pos - 1] == '\n') pos -= 1;
  const std::size_t end = pos;
  int lines = 0;
  std::size_t start = 0;
  // The loop walks backwards over line breaks. At the 1000th one, the text after it holds exactly
  // 1000 lines; with fewer breaks, start stays 0 and the whole file is shown.
  while (pos > 0) {
    std::size_t nl = all.rfind('\n', pos - 1);
    if (nl == std::string::npos) break;
    if (++lines == 1000) {
      start = nl + 1;
      break;
    }
    pos = nl;
  }
  QString text = platform::FromCp932(std::string_view(all).substr(start, end - start));
  // Decoded first and then turned into Qt's newlines, so no CR shows in the box.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  txtLogwin->setPlainText(text);
  // The box cannot be scrolled reliably before it is laid out, so the jump to the end waits for
  // the first FocusIn.
  LogScrollPending = true;
}

void frmRecord::txtLogwin_GotFocus() {
  if (!LogScrollPending) return;
  txtLogwin->moveCursor(QTextCursor::End);
  txtLogwin->verticalScrollBar()->setValue(txtLogwin->verticalScrollBar()->maximum());
  LogScrollPending = false;
}

bool frmRecord::txtIP_LostFocus(int index) {
  checking_ = true;
  const bool ok = CheckOctetBox(txtIP[index]);
  checking_ = false;
  return ok;
}

void frmRecord::cmdStart_Click() {
  // The statuses are cleared even when Start is then refused.
  for (QString& s : gAutoStatus) s = QStringLiteral(" ");
  // Everything is checked before anything is written: a refused Start
  // leaves the settings file as it was.
  if (cboCycDay->currentIndex() == 0 && cboCycHour->currentIndex() == 0) {
    platform::MsgBox(core::UiText(10859), platform::vbOKOnly);
    return;
  }
  // All 40 boxes are checked in order, and Start stops at the first bad box, which gets the focus.
  // Passing boxes are rewritten, so "007" is stored as "7".
  for (int k = 0; k < 40; ++k)
    if (!txtIP_LostFocus(k)) return;
  for (int i = 0; i < 10; ++i) {
    // Only checked rows need a user; an unchecked row is still written, with an empty name if it
    // has none.
    if (Check[i]->isChecked() && txtName[i]->text().isEmpty()) {
      platform::MsgBox(core::UiText(10858), platform::vbOKOnly);
      txtName[i]->setFocus();
      return;
    }
  }
  const std::string ini = core::IniPath();
  for (int n = 1; n <= 10; ++n) {
    const int i = n - 1;
    QStringList parts;
    for (int k = 0; k < 4; ++k) parts << txtIP[4 * i + k]->text();
    gAutoIp[i] = parts.join(u'.').toStdString();
    gAutoUser[i] = Bytes(txtName[i]->text());
    // A password box left untouched keeps the stored password (it is never
    // shown, so an empty box does not mean "no password").
    if (passTyped_[i]) {
      gAutoPass[i] = Bytes(txtPass[i]->text());
    } else {
      const std::string stored = core::GetIniString("PASS", Section(n), ini);
      // The reader returns "ERROR" for a missing key, and that is stored as an empty password, not
      // as the text.
      gAutoPass[i] = stored == "ERROR" ? std::string() : stored;
    }
    core::FuncIniWrite(gAutoIp[i], "IP", Section(n), ini);
    core::FuncIniWrite(gAutoUser[i], "USER", Section(n), ini);
    core::FuncIniWrite(gAutoPass[i], "PASS", Section(n), ini);
    gAutoOn[i] = Check[i]->isChecked() ? "1" : "0";
    core::FuncIniWrite(gAutoOn[i], "ON", Section(n), ini);
  }
  // Day then hour, two digits each. Day 3 and hour 12 give "03:12".
  const std::string cycle = QString::asprintf("%02d:%02d", cboCycDay->currentIndex(), cboCycHour->currentIndex()).toStdString();
  core::FuncIniWrite(cycle, "CYCLE", "FTP", ini);
  core::FuncIniWrite("1", "AUTO", "FTP", ini);
  // The due time is set to now and the timer interval to 1, so the first retrieval is due at once.
  NextAutoFtpTime = platform::NowSeconds();
  MainWindowLink& w = Main();
  if (w.AutoFTPTimer) w.AutoFTPTimer->SetInterval(1);
  if (w.SetLamp) w.SetLamp(kLampBlue);
  platform::MsgBox(core::UiText(10850), platform::vbOKOnly);
  accept();
}

void frmRecord::cmdStop_Click() {
  MainWindowLink& w = Main();
  // A due time is shown only when AUTO was 1 at load, so Stop changes the settings only when the
  // retrieval was armed. Either way it clears the statuses and closes.
  if (!lblNextTime->text().isEmpty()) {
    core::FuncIniWrite("0", "AUTO", "FTP", core::IniPath());
    if (w.SetLamp) w.SetLamp(kLampGrey);
    if (w.WriteLog) w.WriteLog(core::UiText(10851));
    if (core::AutoFtpBusy) {
      // During a run, the main window's stop hook is used when present, and cmdCancel_Click
      // otherwise.
      if (w.StopRequest) w.StopRequest();
      else cmdCancel_Click();
    } else {
      if (w.SetStatusText) w.SetStatusText(core::UiText(10802));
      platform::MsgBox(core::UiText(10851), platform::vbOKOnly);
    }
  }
  for (int i = 0; i < 10; ++i) {
    gAutoStatus[i] = QStringLiteral(" ");
    lblCommu[i]->setText(gAutoStatus[i]);
  }
  accept();
}

void frmRecord::Form_Unload() {
  if (Main().TimerRestore) Main().TimerRestore();
}

void frmRecord::done(int result) {
  if (!unloaded_) {
    unloaded_ = true;
    Form_Unload();
  }
  QDialog::done(result);
}

void ShowRecord() {
  // On the stack and modal, so the window is destroyed as soon as ShowRecord returns.
  frmRecord dlg(Main().Window);
  dlg.Form_Load();
  platform::ShowModal(dlg);
}

}  // namespace ftp
