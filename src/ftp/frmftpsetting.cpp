/*
 * The connect dialog of the file browser, with four address boxes, a user name and a password,
 * whose address and user are read from and written to the FTP section of the settings file.
 * Connect copies the boxes into Browser(), saves them, asks FuncCheckRecorderDirs which folder
 * holds the record files, connects there, lists it and closes the connection. Only a listing that
 * produced a list sets Listed and accepts. ShowFtpSetting keeps a single dialog through a guarded
 * pointer and opens the browser after a listed Connect. Form_Load switches the scheduled-retrieval
 * timer off, and done calls Form_Unload's restore hook exactly once.
 */
#include "ftp/frmftpsetting.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/settings.h"
#include "core/uitext.h"
#include "ftp/autoftp.h"
#include "ftp/frmftp.h"
#include "ftp/modftp.h"
#include "platform/codepage.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/vbtimer.h"

namespace ftp {

frmFTPsetting::frmFTPsetting(QWidget* parent) : QDialog(parent) {
  auto* v = new QVBoxLayout(this);
  auto* ipRow = new QHBoxLayout;
  v->addLayout(ipRow);
  ipRow->addWidget(new QLabel(core::UiText(10701)));  // Label6
  for (int k = 1; k <= 4; ++k) {
    txtIP[k] = new QLineEdit(QStringLiteral("255"), this);
    txtIP[k]->setMaxLength(3);
    txtIP[k]->setFixedWidth(44);
    // Each address box reports its focus loss to this dialog's eventFilter, which runs the range
    // check on it.
    txtIP[k]->installEventFilter(this);
    ipRow->addWidget(txtIP[k]);
    if (k < 4) ipRow->addWidget(new QLabel(QStringLiteral(".")));  // Label3..5
  }
  ipRow->addStretch();
  auto* frame = new QGroupBox(core::UiText(10702), this);  // Frame1
  v->addWidget(frame);
  auto* g = new QGridLayout(frame);
  g->addWidget(new QLabel(core::UiText(10703)), 0, 0);  // Label1
  txtName = new QLineEdit(this);
  txtName->setMaxLength(16);
  g->addWidget(txtName, 0, 1);
  g->addWidget(new QLabel(core::UiText(10704)), 1, 0);  // Label2
  txtPass = new QLineEdit(this);
  txtPass->setMaxLength(8);
  g->addWidget(txtPass, 1, 1);
  auto* row = new QHBoxLayout;
  v->addLayout(row);
  row->addStretch();
  txtConnect = new QPushButton(this);
  txtConnect->setAutoDefault(false);
  row->addWidget(txtConnect);
  connect(txtConnect, &QPushButton::clicked, this, [this] { txtConnect_Click(); });
}

// checking_ blocks re-entry. The check's message box and its setFocus both move the focus, which
// sends more FocusOut events; without the flag, these would start a second check while the first
// is still open.
bool frmFTPsetting::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusOut && !checking_)
    for (int k = 1; k <= 4; ++k)
      if (o == txtIP[k]) txtIP_LostFocus(k);
  return QDialog::eventFilter(o, e);
}

// Must run before the dialog is shown. The timer stays off until done calls Form_Unload and its
// restore hook.
void frmFTPsetting::Form_Load() {
  if (Main().AutoFTPTimer) Main().AutoFTPTimer->SetEnabled(false);
  setWindowTitle(core::UiText(10700));
  txtConnect->setText(core::UiText(11016));
  txtPass->setEchoMode(QLineEdit::Password);
  subFtpIniRead();
}

void frmFTPsetting::subFtpIniRead() {
  // The boxes are reset first, so a box the stored text does not reach never keeps an earlier
  // value.
  for (int k = 1; k <= 4; ++k) txtIP[k]->setText(QStringLiteral("255"));
  const std::string ini = core::IniPath();
  const std::string ip = core::GetIniString("IP", "FTP", ini);
  // A missing address leaves the boxes at 255, and so do the parts a
  // shorter text lacks.
  if (ip != "ERROR") {
    const QStringList parts = QString::fromStdString(ip).split(u'.');
    // No range check is made here. For example, "10.0.1" fills boxes 1 to 3 and leaves box 4 at
    // 255, and each part is cut to three characters; the octet check runs only when a box loses
    // the focus.
    for (int k = 1; k <= 4 && k <= parts.size(); ++k) txtIP[k]->setText(parts[k - 1].left(3));
  }
  const std::string user = core::GetIniString("USER", "FTP", ini);
  txtName->setText(platform::FromCp932(user));  // a missing key shows the reader's "ERROR"
}

// Writes Browser()'s host and user, not the boxes, so it is only correct after txtConnect_Click
// has copied them. The password is never stored.
void frmFTPsetting::subFtpIniWrite() {
  ModFtp& m = Browser();
  core::FuncIniWrite(m.gFtpHost, "IP", "FTP", core::IniPath());
  core::FuncIniWrite(m.gFtpUser, "USER", "FTP", core::IniPath());
}

bool CheckOctetBox(QLineEdit* box) {
  const QString t = box->text();
  // Empty text starts as not digits, so an empty box fails. The three-character limit keeps toInt
  // small, so "007" gives 7 and "256" fails.
  bool digits = !t.isEmpty();
  for (QChar c : t) digits = digits && c >= u'0' && c <= u'9';
  if (digits && t.toInt() <= 255) {
    box->setText(QString::number(t.toInt()));
    return true;
  }
  platform::MsgBox(core::ReplacePlaceholder(core::ReplacePlaceholder(core::UiText(20115), QStringLiteral("@FORMIN@"),
                                                                    QStringLiteral("0")),
                                            QStringLiteral("@FORMAX@"), QStringLiteral("255")),
                   platform::vbOKOnly);
  box->setFocus();
  box->selectAll();
  return false;
}

bool frmFTPsetting::txtIP_LostFocus(int box) {
  checking_ = true;
  const bool ok = CheckOctetBox(txtIP[box]);
  checking_ = false;
  return ok;
}

void frmFTPsetting::txtConnect_Click() {
  // Disabled while the blocking steps run off the UI thread, so a second click cannot start a
  // parallel connect. Every failure path turns it back on.
  txtConnect->setEnabled(false);
  ModFtp& m = Browser();
  QStringList parts;
  for (int k = 1; k <= 4; ++k) parts << txtIP[k]->text();
  m.gFtpHost = parts.join(u'.').toStdString();
  m.gFtpUser = platform::ToCp932(txtName->text());
  m.gFtpPass = platform::ToCp932(txtPass->text());
  subFtpIniWrite();
  // FuncCheckRecorderDirs connects to gFtpDir, so the root is set before asking.
  m.gFtpDir = "/";
  const std::int16_t r = m.FuncCheckRecorderDirs(m.gFtpHost, m.gFtpUser, m.gFtpPass);
  // -1 comes from the quiet connect, so no connect message has been shown for this failure.
  if (r == -1) {
    txtConnect->setEnabled(true);
    m.subInetClose();
    return;
  }
  // Two folder names were counted, so the record files are looked for in "/S000000" instead of the
  // root.
  if (r == 2) m.gFtpDir = "/S000000";
  m.gFtpConnected = m.FuncFtpConnect(m.gFtpHost, m.gFtpUser, m.gFtpPass, m.gFtpDir);
  if (!m.gFtpConnected) {
    txtConnect->setEnabled(true);
    m.subInetClose();
    return;
  }
  const ListResult listed = m.FuncFtpList();
  // The connection is closed straight after the listing, and the browser then works from
  // gFtpFiles. Both Empty and Failed bring the same message.
  m.subInetClose();
  if (listed != ListResult::Listed) {
    platform::MsgBox(core::UiText(30105), platform::vbOKOnly);
    txtConnect->setEnabled(true);
    return;
  }
  Listed = true;
  accept();
}

void frmFTPsetting::Form_Unload() {
  if (Main().TimerRestore) Main().TimerRestore();
}

void frmFTPsetting::done(int result) {
  // Accept, reject and Escape all pass through done, and the flag limits the restore hook to one
  // call.
  if (!unloaded_) {
    unloaded_ = true;
    Form_Unload();
  }
  QDialog::done(result);
}

namespace {
QPointer<frmFTPsetting>& Shown() {
  static QPointer<frmFTPsetting> p;
  return p;
}
}  // namespace

void ShowFtpSetting(bool modal) {
  // One connect dialog at a time: a second request brings the first forward.
  if (Shown()) {
    Shown()->raise();
    Shown()->activateWindow();
    return;
  }
  if (modal) {
    // The modal dialog lives on the stack; when it goes out of scope at return, the QPointer
    // clears itself.
    frmFTPsetting dlg(Main().Window);
    Shown() = &dlg;
    dlg.Form_Load();
    platform::ShowModal(dlg);
    if (dlg.Listed) ShowBrowser();
    return;
  }
  auto* dlg = new frmFTPsetting(Main().Window);
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  Shown() = dlg;
  dlg->Form_Load();
  QObject::connect(dlg, &QDialog::finished, dlg, [dlg] {
    // The browser is queued on the event loop, so ShowBrowser starts after the finished handler
    // has returned. WA_DeleteOnClose then frees this dialog.
    if (dlg->Listed) QTimer::singleShot(0, [] { ShowBrowser(); });
  });
  dlg->show();
}

}  // namespace ftp
