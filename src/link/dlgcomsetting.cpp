/*
 * A dialog edits the serial settings kept in core state. The constructor fills five combo boxes
 * from fixed lists, lays them out and calls Form_Load, which selects the stored values of port
 * ComPortNo. OK stores the shown values under the chosen port and makes that port current; Cancel
 * changes nothing. ShowComSetting runs the dialog modally.
 */
#include "link/dlgcomsetting.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/state.h"
#include "platform/modal.h"

namespace reclink {

dlgComsetting::dlgComsetting(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Communication setting"));
  static const char* kLabels[5] = {"Bits per second", "Data bit", "Parity", "Stop bit", "COM"};
  static const std::initializer_list<const char*> kLists[5] = {
      {"9600", "19200"}, {"7", "8"}, {"ODD", "EVEN", "NONE"}, {"1", "2"}, {"COM1", "COM2"}};
  // Index i pairs Label1[i] with Combo1[i]; index 4, the port, is placed above the frame that
  // holds the other four.
  for (int i = 0; i < 5; ++i) {
    Label1[i] = new QLabel(QString::fromLatin1(kLabels[i]), this);
    Combo1[i] = new QComboBox(this);
    for (const char* e : kLists[i]) Combo1[i]->addItem(QString::fromLatin1(e));
  }
  Frame1 = new QGroupBox(this);
  Command1 = new QPushButton(QStringLiteral("OK"), this);
  Command2 = new QPushButton(QStringLiteral("Cancel"), this);

  auto* top = new QHBoxLayout;
  top->addStretch();
  top->addWidget(Label1[4]);
  top->addWidget(Combo1[4]);
  auto* grid = new QGridLayout(Frame1);
  for (int i = 0; i < 4; ++i) {
    grid->addWidget(Label1[i], i, 0);
    grid->addWidget(Combo1[i], i, 1);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  auto* v = new QVBoxLayout(this);
  v->addLayout(top);
  v->addWidget(Frame1);
  v->addLayout(buttons);

  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  Form_Load();
}

void dlgComsetting::Form_Load() {
  const int p = core::ComPortNo;
  // A stored value missing from the list, such as a speed of 4800, leaves the combo box at its
  // first entry.
  auto pick = [](QComboBox* c, const QString& text) {
    int i = c->findText(text);
    if (i >= 0) c->setCurrentIndex(i);
  };
  pick(Combo1[0], QString::number(core::ComBaud[p]));
  pick(Combo1[1], QString::number(core::ComDataBits[p]));
  pick(Combo1[2], QString::fromStdString(core::ComParity[p]));
  pick(Combo1[3], QString::number(core::ComStopBits[p]));
  pick(Combo1[4], QStringLiteral("COM%1").arg(p));
}

// Any port text other than COM1 means port 2. The values shown, loaded from the port current at
// opening, are stored under the port chosen now, so switching COM1 to COM2 gives port 2 the
// settings on screen. Texts convert by toInt, "19200" to 19200.
void dlgComsetting::Command1_Click() {
  const int p = Combo1[4]->currentText() == QLatin1String("COM1") ? 1 : 2;
  core::ComPortNo = static_cast<std::int16_t>(p);
  core::ComBaud[p] = Combo1[0]->currentText().toInt();
  core::ComDataBits[p] = static_cast<std::int16_t>(Combo1[1]->currentText().toInt());
  core::ComParity[p] = Combo1[2]->currentText().toStdString();
  core::ComStopBits[p] = static_cast<std::int16_t>(Combo1[3]->currentText().toInt());
  accept();
}

void dlgComsetting::Command2_Click() { reject(); }

void ShowComSetting() {
  dlgComsetting dlg;
  platform::ShowModal(dlg);
}

}  // namespace reclink
