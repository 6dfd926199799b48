/*
 * A modal dialog that edits the connection keys of section REALTIME in the settings file. The
 * constructor builds the controls and their tab order, installs focus-out checks on the station
 * and address boxes, and then calls Form_Load. Form_Load reads the keys into the shared Real*
 * variables and fills and selects the lists. If a read or a selection fails, it shows message
 * 11107 and falls back to defaults. The communication list enables either the serial controls or
 * the four address boxes. Show calls bsubIniWrite, which copies the controls back into the shared
 * variables and writes the keys, and only then closes the dialog and opens the trend window
 * through ShowRealTrendHook.
 */
#include "realtime/frmrealset.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/settings.h"
#include "core/startup.h"
#include "core/uitext.h"
#include "platform/codepage.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/vbnum.h"
#include "realtime/state.h"

namespace realtime {
namespace {

// Reads one key of section REALTIME from the settings file.
std::string Key(const char* key) { return core::GetIniString(key, "REALTIME", core::IniPath()); }

// Accepts only ASCII digits, so spaces and signs fail and an empty string passes.
bool AllDigits(const QString& t) {
  for (QChar c : t)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// A list index the list can take: -1 (none chosen) or one of its items.
bool IndexFits(const QComboBox* box, std::int32_t index) { return index >= -1 && index < box->count(); }

}  // namespace

frmRealSet::frmRealSet(QWidget* parent) : QDialog(parent) {
  setModal(true);
  auto* v = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  Label2 = new QLabel(this);
  cmbCommunication = new QComboBox(this);
  Label4 = new QLabel(this);
  cmbCycle = new QComboBox(this);
  Label9 = new QLabel(this);
  txtSno = new QLineEdit(this);
  grid->addWidget(Label2, 0, 0);
  grid->addWidget(cmbCommunication, 0, 1);
  grid->addWidget(Label4, 1, 0);
  grid->addWidget(cmbCycle, 1, 1);
  grid->addWidget(Label9, 2, 0);
  grid->addWidget(txtSno, 2, 1);
  v->addLayout(grid);

  Frame1 = new QGroupBox(this);
  auto* f1 = new QHBoxLayout(Frame1);
  Label5 = new QLabel(Frame1);
  f1->addWidget(Label5);
  for (int i = 0; i < 4; ++i) {
    IP[i] = new QLineEdit(Frame1);
    IP[i]->setMaximumWidth(48);
    f1->addWidget(IP[i]);
    if (i < 3) {
      DotLabels[i] = new QLabel(QStringLiteral("."), Frame1);
      f1->addWidget(DotLabels[i]);
    }
  }
  v->addWidget(Frame1);

  Frame2 = new QGroupBox(this);
  auto* f2 = new QGridLayout(Frame2);
  Label3 = new QLabel(Frame2);
  cmbCom = new QComboBox(Frame2);
  Label10 = new QLabel(Frame2);
  cmbRate = new QComboBox(Frame2);
  Label11 = new QLabel(Frame2);
  cmbParity = new QComboBox(Frame2);
  f2->addWidget(Label3, 0, 0);
  f2->addWidget(cmbCom, 0, 1);
  f2->addWidget(Label10, 1, 0);
  f2->addWidget(cmbRate, 1, 1);
  f2->addWidget(Label11, 2, 0);
  f2->addWidget(cmbParity, 2, 1);
  v->addWidget(Frame2);

  cmdShow = new QPushButton(this);
  v->addWidget(cmdShow, 0, Qt::AlignRight);

  setTabOrder(cmbCommunication, cmbCycle);
  setTabOrder(cmbCycle, txtSno);
  setTabOrder(txtSno, IP[0]);
  for (int i = 0; i < 3; ++i) setTabOrder(IP[i], IP[i + 1]);
  setTabOrder(IP[3], cmbCom);
  setTabOrder(cmbCom, cmbRate);
  setTabOrder(cmbRate, cmbParity);
  setTabOrder(cmbParity, cmdShow);

  txtSno->installEventFilter(this);
  for (QLineEdit* e : IP) e->installEventFilter(this);
  connect(cmbCommunication, qOverload<int>(&QComboBox::activated), this, [this] { cmbCommunication_Click(); });
  connect(cmdShow, &QPushButton::clicked, this, [this] { cmdShow_Click(); });
  Form_Load();
}

bool frmRealSet::eventFilter(QObject* watched, QEvent* event) {
  // Checks run only while the dialog is visible, so focus changes while it closes raise no
  // messages.
  if (event->type() == QEvent::FocusOut && isVisible()) {
    if (watched == txtSno) txtSno_LostFocus();
    for (int i = 0; i < 4; ++i)
      if (watched == IP[i]) IP_LostFocus(i);
  }
  return QDialog::eventFilter(watched, event);
}

void frmRealSet::Form_Load() {
  setWindowTitle(core::UiText(19720));
  Label2->setText(core::UiText(19721));
  Label4->setText(core::UiText(19722));
  Label9->setText(core::UiText(19723));
  Frame1->setTitle(core::UiText(19701));
  Label5->setText(core::UiText(19724));
  Frame2->setTitle(core::UiText(19700));
  Label3->setText(core::UiText(19725));
  Label10->setText(core::UiText(19726));
  Label11->setText(core::UiText(19727));
  cmdShow->setText(core::UiText(19728));
  // The defaults fit every list and the default address has four parts, so the second call to
  // subRealControlsInit succeeds and its result is not checked.
  if (!subRealIniRead2()) {
    platform::MsgBox(core::UiText(11107), platform::vbOKOnly);
    subSetDefaults();
  }
  if (!subRealControlsInit()) {
    platform::MsgBox(core::UiText(11107), platform::vbOKOnly);
    subSetDefaults();
    subRealControlsInit();
  }
  // Item 1 of the communication list is serial. Any other value enables the network address boxes.
  if (RealCommType == 1) subSerialFrameOn();
  else subEtherFrameOn();
}

void frmRealSet::subSetDefaults() {
  RealCommType = 0;
  RealCycleIdx = 0;
  RealStation = 1;
  RealComPort = 1;
  RealBaudIdx = 0;
  RealParityIdx = 0;
  RealIPAddress = QString::fromLatin1(kRealDefaultIp);
}

bool frmRealSet::subRealIniRead2() {
  struct Item {
    const char* key;
    std::int32_t* var;
  } items[] = {{"COMMUNICATION", &RealCommType}, {"CYCLE", &RealCycleIdx}, {"STATION", &RealStation},
               {"COM", &RealComPort},            {"BOUDRATE", &RealBaudIdx}, {"PARITY", &RealParityIdx}};
  // Stops at the first key that does not parse. Keys read before it keep their new values, and
  // subSetDefaults then overwrites them.
  for (const Item& it : items) {
    const auto v = platform::TextToInt32(Key(it.key));
    if (!v) return false;
    *it.var = *v;
  }
  const std::string ip = Key("IP");
  // A value of ERROR counts as a failed read.
  if (ip == "ERROR") return false;
  RealIPAddress = platform::FromCp932(ip);
  return true;
}

bool frmRealSet::subRealControlsInit() {
  cmbCommunication->clear();
  cmbCommunication->addItems({core::UiText(19701), core::UiText(19700)});
  // Cycle entries 1..8 are parsed from texts 19702..19709. A text that does not parse gives 0, and
  // index 0 is not filled here.
  for (int k = 1; k <= 8; ++k)
    RealCycleTable[k] = platform::TextToInt16(platform::ToCp932(core::UiText(19701 + k)).c_str()).value_or(0);
  cmbCycle->clear();
  for (int k = 1; k <= 8; ++k) cmbCycle->addItem(QString::number(RealCycleTable[k]) + QLatin1Char('s'));
  cmbCom->clear();
  for (int n = 1; n <= 5; ++n) cmbCom->addItem(core::UiText(19710) + QString::number(n));
  cmbRate->clear();
  cmbRate->addItems({core::UiText(19711), core::UiText(19712)});
  cmbParity->clear();
  cmbParity->addItems({core::UiText(19713), core::UiText(19714), core::UiText(19715)});

  const QStringList parts = RealIPAddress.split(QLatin1Char('.'));
  // COM is stored from 1, so 1..5 map to items 0..4. An address with more than four parts uses the
  // first four.
  if (!IndexFits(cmbCommunication, RealCommType) || RealCycleIdx < 0 || RealCycleIdx > 7 ||
      !IndexFits(cmbCom, RealComPort - 1) || !IndexFits(cmbRate, RealBaudIdx) || !IndexFits(cmbParity, RealParityIdx) ||
      parts.size() < 4)
    return false;
  cmbCommunication->setCurrentIndex(RealCommType);
  cmbCycle->setCurrentIndex(RealCycleIdx);
  // The table is 1-based, so item 2 takes RealCycleTable[3].
  RealCycleSec = RealCycleTable[cmbCycle->currentIndex() + 1];
  txtSno->setText(QString::number(RealStation));
  cmbCom->setCurrentIndex(RealComPort - 1);
  cmbRate->setCurrentIndex(RealBaudIdx);
  cmbParity->setCurrentIndex(RealParityIdx);
  for (int i = 0; i < 4; ++i) IP[i]->setText(parts[i]);
  return true;
}

void frmRealSet::subEtherFrameOn() {
  cmbCom->setEnabled(false);
  cmbRate->setEnabled(false);
  cmbParity->setEnabled(false);
  for (QLineEdit* e : IP) e->setEnabled(true);
}

void frmRealSet::subSerialFrameOn() {
  cmbCom->setEnabled(true);
  cmbRate->setEnabled(true);
  cmbParity->setEnabled(true);
  for (QLineEdit* e : IP) e->setEnabled(false);
}

void frmRealSet::cmbCommunication_Click() {
  if (cmbCommunication->currentIndex() == 1) subSerialFrameOn();
  else subEtherFrameOn();
}

// A non-empty box of digits must hold 0..255 and is rewritten in plain form, for example 007
// becomes 7. Because AllDigits passes an empty box, the result then depends on allowEmpty.
bool frmRealSet::FieldCheck(QLineEdit* box, bool allowEmpty) {
  const QString t = box->text();
  bool ok = AllDigits(t);
  if (ok && !t.trimmed().isEmpty()) {
    bool num = false;
    const int v = t.trimmed().toInt(&num);
    ok = num && v >= 0 && v <= 255;
    if (ok) box->setText(QString::number(v));
  } else if (ok) {
    ok = allowEmpty;
  }
  if (ok) return true;
  // A check raised while the message is up returns false without showing a second message.
  if (checking_) return false;
  checking_ = true;
  QString msg = core::UiText(20115);
  msg = core::ReplacePlaceholder(msg, QStringLiteral("@FORMIN@"), QStringLiteral("0"));
  msg = core::ReplacePlaceholder(msg, QStringLiteral("@FORMAX@"), QStringLiteral("255"));
  platform::MsgBox(msg, platform::vbOKOnly);
  box->setFocus();
  // Selects the whole text, so typing replaces it.
  box->setSelection(0, static_cast<int>(box->text().size()));
  checking_ = false;
  return false;
}

void frmRealSet::IP_LostFocus(int index) {
  if (index >= 0 && index < 4) FieldCheck(IP[index], true);
}

void frmRealSet::txtSno_LostFocus() { FieldCheck(txtSno, true); }

bool frmRealSet::bsubIniWrite() {
  // The boxes are taken as they stand (a station or an octet from the file
  // that was never entered goes back unchanged, a list with no item chosen
  // as -1); only a box with no number to take asks for one.
  for (QLineEdit* e : {IP[0], IP[1], IP[2], IP[3]})
    if (e->text().trimmed().isEmpty()) return FieldCheck(e, false);
  const std::optional<std::int32_t> station = platform::TextToInt32(platform::ToCp932(txtSno->text()));
  if (!station) return FieldCheck(txtSno, false);
  RealCycleIdx = cmbCycle->currentIndex();
  RealStation = *station;
  RealIPAddress = IP[0]->text() + QLatin1Char('.') + IP[1]->text() + QLatin1Char('.') + IP[2]->text() +
                  QLatin1Char('.') + IP[3]->text();
  // The port is stored from 1. If no item is chosen, the index -1 becomes 0.
  RealComPort = cmbCom->currentIndex() + 1;
  RealParityIdx = cmbParity->currentIndex();
  RealBaudIdx = cmbRate->currentIndex();
  RealCommType = cmbCommunication->currentIndex();
  const std::string ini = core::IniPath();
  // The key names match those that subRealIniRead2 reads, BOUDRATE included.
  core::FuncIniWrite(std::to_string(RealCommType), "COMMUNICATION", "REALTIME", ini);
  core::FuncIniWrite(std::to_string(RealStation), "STATION", "REALTIME", ini);
  core::FuncIniWrite(std::to_string(RealComPort), "COM", "REALTIME", ini);
  core::FuncIniWrite(std::to_string(RealBaudIdx), "BOUDRATE", "REALTIME", ini);
  core::FuncIniWrite(std::to_string(RealParityIdx), "PARITY", "REALTIME", ini);
  core::FuncIniWrite(platform::ToCp932(RealIPAddress), "IP", "REALTIME", ini);
  return true;
}

void frmRealSet::cmdShow_Click() {
  if (!bsubIniWrite()) return;
  // The dialog is accepted before the trend window opens. Nothing opens when the hook is unset.
  accept();
  if (ShowRealTrendHook) ShowRealTrendHook();
}

void ShowRealSet() {
  // A stack object whose life ends when the modal call returns.
  frmRealSet dlg;
  platform::ShowModal(dlg);
}

}  // namespace realtime
