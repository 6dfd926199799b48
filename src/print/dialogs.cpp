/*
 * Builds the title and print settings dialogs and moves their values between the controls and the
 * shared print state. The title dialog shows the display's page title decoded from CP932 and
 * stores it back as CP932 bytes on OK. The settings dialog shows each stored setting as a list
 * index or a checked radio button. On OK it stores them, returns the display to the saved window
 * and page 0, calls the preview's hook, and writes the settings to the ini file.
 */
#include "print/dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/startup.h"
#include "core/state.h"
#include "core/uitext.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "print/job.h"
#include "print/state.h"

namespace print {

// ---- Title dialog -----------------------------------------------------------------

dlgTitle::dlgTitle(QWidget* parent) : QDialog(parent) {
  Label1 = new QLabel(this);
  Text1 = new QLineEdit(this);
  Command1 = new QPushButton(QStringLiteral("OK"), this);
  Command2 = new QPushButton(this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(Label1);
  lay->addWidget(Text1);
  lay->addLayout(buttons);
  Text1->setMinimumWidth(420);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  Form_Load();
}

void dlgTitle::Form_Load() {
  setWindowTitle(core::UiText(10660));
  Label1->setText(core::UiText(10661));
  Command2->setText(core::UiText(11000));
  Text1->setText(platform::FromCp932(core::CurDisplay().PageTitle));
}

void dlgTitle::Command1_Click() {
  const std::string bytes = platform::ToCp932(Text1->text());
  // The limit counts encoded bytes, not characters, so 40 double-byte characters already fill it.
  // Over the limit, the dialog stays open with the text as typed and nothing is stored.
  if (bytes.size() > 80) {
    platform::MsgBox(core::UiText(18700), platform::vbOKOnly);
    return;
  }
  core::CurDisplay().PageTitle = bytes;
  accept();
}

void dlgTitle::Command2_Click() { reject(); }

// ---- Print settings dialog -------------------------------------------------------------

namespace {

QComboBox* NumberList(QWidget* parent, int from, int to) {
  auto* c = new QComboBox(parent);
  for (int v = from; v <= to; ++v) c->addItem(QString::number(v));
  return c;
}

QComboBox* WidthList(QWidget* parent) {
  auto* c = new QComboBox(parent);
  // Index i shows (i + 1) × 0.25 pt, so the twelve entries run from 0.25pt to 3pt. The width
  // settings are these indices: for example, index 3 shows 1pt.
  for (int i = 1; i <= 12; ++i) c->addItem(QString::number(i * 0.25) + QStringLiteral("pt"));
  return c;
}

// A stored value outside a list selects nothing rather than a wrong entry.
void Select(QComboBox* c, int index) { c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1); }

}  // namespace

dlgPrnSet::dlgPrnSet(QWidget* parent) : QDialog(parent) {
  DataLine = WidthList(this);
  WakuLine = WidthList(this);
  MasuLine = WidthList(this);
  ScaleLine = WidthList(this);
  OptScreen = new QRadioButton(this);
  OptAll = new QRadioButton(this);
  Option1 = new QRadioButton(this);
  // The day, hour and minute lists start at 0, so their index equals the value shown.
  ComboDay = NumberList(this, 0, 60);
  ComboHour = NumberList(this, 0, 24);
  ComboMin = NumberList(this, 0, 60);
  // The page count is kept as an index, so index 0 shows 2. The job's page sequence allows up to
  // PrnPage + 2 windows, which is the number shown.
  ComboPage = NumberList(this, 2, 10);
  Option2 = new QRadioButton(this);
  Option3 = new QRadioButton(this);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  CancelButton = new QPushButton(this);
  auto* range = new QButtonGroup(this);
  for (QRadioButton* b : {OptScreen, OptAll, Option1}) range->addButton(b);
  auto* mode = new QButtonGroup(this);
  for (QRadioButton* b : {Option2, Option3}) mode->addButton(b);

  auto label = [this](int id) { return new QLabel(core::UiText(id), this); };
  auto* lay = new QVBoxLayout(this);
  auto* widths = new QGridLayout;
  widths->addWidget(label(10631), 0, 0, 1, 4);
  const std::pair<int, QComboBox*> lines[] = {{10632, DataLine}, {10633, WakuLine}, {10634, MasuLine}, {10635, ScaleLine}};
  int col = 0;
  for (auto [id, box] : lines) {
    widths->addWidget(label(id), 1, col);
    widths->addWidget(box, 2, col++);
  }
  lay->addLayout(widths);
  lay->addWidget(label(10636));
  lay->addWidget(OptScreen);
  lay->addWidget(OptAll);
  lay->addWidget(Option1);
  lay->addWidget(label(10640));
  auto* step = new QHBoxLayout;
  step->addWidget(ComboDay);
  step->addWidget(label(10641));
  step->addWidget(ComboHour);
  step->addWidget(label(10642));
  step->addWidget(ComboMin);
  step->addWidget(label(10643));
  step->addStretch();
  lay->addLayout(step);
  auto* pages = new QHBoxLayout;
  pages->addWidget(label(10644));
  pages->addWidget(ComboPage);
  pages->addWidget(label(10645));
  pages->addStretch();
  lay->addLayout(pages);
  lay->addWidget(label(10726));
  lay->addWidget(Option2);
  lay->addWidget(Option3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  lay->addLayout(buttons);
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
  Form_Load();
}

void dlgPrnSet::Form_Load() {
  setWindowTitle(core::UiText(10630));
  OptScreen->setText(core::UiText(10637));
  OptAll->setText(core::UiText(10638));
  Option1->setText(core::UiText(10639));
  Option2->setText(core::UiText(10724));
  Option3->setText(core::UiText(10725));
  CancelButton->setText(core::UiText(11000));
  // A stored index outside a list leaves it with no selection, and OK then stores the fallback.
  Select(DataLine, core::PrnDataLine);
  Select(WakuLine, core::PrnWakuLine);
  Select(MasuLine, core::PrnMasuLine);
  Select(ScaleLine, core::PrnScaleLine);
  Select(ComboDay, core::PrnDay);
  Select(ComboHour, core::PrnHour);
  Select(ComboMin, core::PrnMin);
  Select(ComboPage, core::PrnPage);
  (core::PrnPall == 0 ? OptScreen : core::PrnPall == 1 ? OptAll : Option1)->setChecked(true);
  (core::PrnCursorMode == 0 ? Option2 : Option3)->setChecked(true);
}

void dlgPrnSet::OKButton_Click() {
  // A list with nothing selected yields its fallback instead of -1: index 1 (0.5pt) for the
  // widths, and 0 for the step and page lists.
  auto at = [](QComboBox* c, std::int16_t fallback) {
    return c->currentIndex() >= 0 ? static_cast<std::int16_t>(c->currentIndex()) : fallback;
  };
  core::PrnDataLine = at(DataLine, 1);
  core::PrnWakuLine = at(WakuLine, 1);
  core::PrnMasuLine = at(MasuLine, 1);
  core::PrnScaleLine = at(ScaleLine, 1);
  // OptAll and Option1 both give the range "All", and only PrnPall (1 or 2) tells them apart. The
  // job's continuous step uses the day, hour and minute lists only when PrnPall is 2.
  PrintRangeStr = OptScreen->isChecked() ? "Screen" : "All";
  const std::int16_t kind = OptScreen->isChecked() ? 0 : (OptAll->isChecked() ? 1 : 2);
  core::PrnCursorMode = Option2->isChecked() ? 0 : 1;
  core::DisplayRec& d = core::CurDisplay();
  // The window and page number are reset, and every setting is stored, before the hook runs. The
  // preview therefore rebuilds its first page from the saved window with the new values.
  d.ViewStart = SavedWinStart;
  d.ViewEnd = SavedWinEnd;
  PrvPageNo = 0;
  core::PrnPall = kind;
  core::PrnDay = at(ComboDay, 0);
  core::PrnHour = at(ComboHour, 0);
  core::PrnMin = at(ComboMin, 0);
  core::PrnPage = at(ComboPage, 0);
  if (PrnSetAppliedHook) PrnSetAppliedHook();
  // The settings reach the ini file only after the preview has been rebuilt.
  PrintSettingsWrite();
  accept();
}

void dlgPrnSet::CancelButton_Click() { reject(); }

}  // namespace print
