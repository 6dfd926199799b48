/*
 * Runs the exit wait window. Form_Load disables the main window and starts a one-second poll, and
 * the poll closes both windows once core::AutoFtpBusy is false. End hands the stop to the main
 * window's retrieval cancel and leaves this window open. Cancel, or closing the window any other
 * way, stops the poll and re-enables the main window. ending_ marks that a closing path has
 * already done this work, so closeEvent does not repeat it.
 */
#include "shell/frmwait.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/state.h"
#include "core/uitext.h"
#include "shell/frmmain.h"

namespace shell {

frmWait::frmWait()
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Label1(new QLabel(this)), Label2(new QLabel(this)), cmdEnd(new QPushButton(this)),
      cmdCancel(new QPushButton(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  auto* v = new QVBoxLayout(this);
  v->addWidget(Label1);
  v->addWidget(Label2);
  auto* h = new QHBoxLayout;
  h->addStretch();
  h->addWidget(cmdEnd);
  h->addWidget(cmdCancel);
  v->addLayout(h);
  connect(cmdEnd, &QPushButton::clicked, this, [this] { cmdEnd_Click(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  Timer1.OnTimer = [this] { Timer1_Timer(); };
}

void frmWait::Form_Load() {
  setWindowTitle(core::UiText(10722));
  Label1->setText(core::UiText(10950));
  Label2->setText(core::UiText(10951));
  cmdEnd->setText(core::UiText(10952));
  cmdCancel->setText(core::UiText(10953));
  Timer1.SetEnabled(true);
  if (core::MainForm) core::MainForm->setEnabled(false);
}

void frmWait::cmdEnd_Click() {
  if (core::MainForm) core::MainForm->cmdCancel_Click();
}

void frmWait::cmdCancel_Click() {
  Timer1.SetEnabled(false);
  if (core::MainForm) core::MainForm->setEnabled(true);
  ending_ = true;  // already handled; the close below must not run it again
  close();
}

void frmWait::Timer1_Timer() {
  if (core::AutoFtpBusy) return;
  Timer1.SetEnabled(false);
  // Set before close() so closeEvent does not re-enable a main window that is closed right after.
  ending_ = true;
  frmMain* main = core::MainForm;
  close();
  // The main window's own close then carries on the exit that this window held back.
  if (main) main->close();
}

void frmWait::closeEvent(QCloseEvent* e) {
  if (!ending_) {
    Timer1.SetEnabled(false);
    if (core::MainForm) core::MainForm->setEnabled(true);
  }
  e->accept();
}

}  // namespace shell
