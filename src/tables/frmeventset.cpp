/*
 * Builds the settings dialog for one alarm, message or flag, and copies edits between its controls
 * and the current slot's event and display records. gsub_EventSet sets the kind and entry. It must
 * run before Form_Load, which sets the captions, shows only that kind's rows and fills them
 * through ShowEntry. Every button first calls Apply. Apply checks a flag's byte length, writes the
 * shown entry back, redraws the trend and the list, and marks the display unsaved. Back and Next
 * then step EventIndex within 1..Count. checking_ stops the focus-out check from running again
 * while its own message box is open.
 */
#include "tables/frmeventset.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/state.h"
#include "core/uitext.h"
#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "tables/frmeventlist.h"
#include "trend/render.h"
#include "trend/trendwindow.h"

namespace tables {
namespace {

// What a flag's text may hold in bytes: the flag file's field.
constexpr int kFlagTextBytes = 32;

}  // namespace

// Five title/value label pairs go in grid rows 0..4, with element 0 of each array left null. The
// flag text, the display switch and the row choice follow in rows 5..7, and the buttons sit below,
// pushed right by a stretch.
frmEventSet::frmEventSet(QWidget* parent) : QDialog(parent) {
  auto* v = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  v->addLayout(grid);
  for (int i = 1; i <= 5; ++i) {
    lblIvent[i] = new QLabel(this);
    lblIventN[i] = new QLabel(this);
    lblIventN[i]->setMinimumWidth(220);
    grid->addWidget(lblIvent[i], i - 1, 0);
    grid->addWidget(lblIventN[i], i - 1, 1);
  }
  lblMessage = new QLabel(this);
  txtMessage = new QLineEdit(this);
  // This caps characters, not bytes; the byte limit of the flag file is checked in
  // txtMessage_LostFocus.
  txtMessage->setMaxLength(kFlagTextBytes);
  // The filter sees the edit's focus-out so the byte check can run when the user leaves the field.
  txtMessage->installEventFilter(this);
  grid->addWidget(lblMessage, 5, 0);
  grid->addWidget(txtMessage, 5, 1);
  lblDisplay = new QLabel(this);
  cboDisplay = new QComboBox(this);
  grid->addWidget(lblDisplay, 6, 0);
  grid->addWidget(cboDisplay, 6, 1);
  lblDisplayH = new QLabel(this);
  cboDisplayH = new QComboBox(this);
  grid->addWidget(lblDisplayH, 7, 0);
  grid->addWidget(cboDisplayH, 7, 1);

  auto* buttons = new QHBoxLayout;
  v->addLayout(buttons);
  cmdBack = new QPushButton(this);
  cmdNext = new QPushButton(this);
  cmdExit = new QPushButton(this);
  buttons->addStretch();
  for (QPushButton* b : {cmdBack, cmdNext, cmdExit}) {
    // With auto-default off, no button becomes the default one just by taking the focus.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  connect(cmdBack, &QPushButton::clicked, this, [this] { cmdBack_Click(); });
  connect(cmdNext, &QPushButton::clicked, this, [this] { cmdNext_Click(); });
  connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
}

// A caption matching none of the three texts leaves EventKind as it was (0 when constructed).
void frmEventSet::gsub_EventSet(const QString& kindText, std::int32_t index) {
  if (kindText == core::UiText(19034)) EventKind = 0;
  else if (kindText == core::UiText(19035)) EventKind = 1;
  else if (kindText == core::UiText(19036)) EventKind = 2;
  EventIndex = index;
}

void frmEventSet::Form_Load() {
  lblDisplay->setText(core::UiText(19620));
  lblDisplayH->setText(core::UiText(19621));
  lblMessage->setText(core::UiText(19611));
  cmdBack->setText(core::UiText(19615));
  cmdNext->setText(core::UiText(19616));
  cmdExit->setText(core::UiText(19619));
  cboDisplay->clear();
  cboDisplay->addItems({QStringLiteral("OFF"), QStringLiteral("ON")});
  cboDisplayH->clear();
  // Items 0..9 stand for rows 1..10, so the item index is the row minus 1.
  for (int i = 1; i <= 10; ++i) cboDisplayH->addItem(QString::number(i));
  cboDisplay->setCurrentIndex(0);
  cboDisplayH->setCurrentIndex(0);

  // Every title and value is hidden, then those of the kind shown.
  for (int i = 1; i <= 5; ++i) {
    lblIvent[i]->setVisible(false);
    lblIventN[i]->setVisible(false);
  }
  lblMessage->setVisible(false);
  txtMessage->setVisible(false);
  auto show = [this](std::initializer_list<int> which) {
    for (int i : which) {
      lblIvent[i]->setVisible(true);
      lblIventN[i]->setVisible(true);
    }
  };
  switch (EventKind) {
    case 0:
      setWindowTitle(core::UiText(19600));
      // The alarm titles are texts 19603..19607, one for each value row.
      for (int i = 1; i <= 5; ++i) lblIvent[i]->setText(core::UiText(19602 + i));
      show({1, 2, 3, 4, 5});
      break;
    case 1:
      setWindowTitle(core::UiText(19601));
      lblIvent[2]->setText(core::UiText(19610));
      lblIvent[3]->setText(core::UiText(19608));
      show({2, 3});
      break;
    case 2:
      setWindowTitle(core::UiText(19602));
      lblIvent[2]->setText(core::UiText(19622));
      show({2});
      lblMessage->setVisible(true);
      txtMessage->setVisible(true);
      break;
    default: break;
  }
  // For an index outside the kind's entries, ShowEntry returns at once: the values stay as they
  // were and both combos stay at item 0, set above.
  ShowEntry(EventIndex);
}

// This is the highest 1-based index Next may reach. An unknown kind gives 0, so Next never moves.
std::int32_t frmEventSet::Count() const {
  switch (EventKind) {
    case 0: return core::CurEvents().AlarmCount;
    case 1: return core::CurEvents().MessageCount;
    case 2: return core::CurDisplay().FlagCount;
    default: return 0;
  }
}

void frmEventSet::ShowEntry(std::int32_t i) {
  const core::EventListRec& ev = core::CurEvents();
  const core::DisplayRec& d = core::CurDisplay();
  bool shown = false;
  std::int16_t row = 0;
  switch (EventKind) {
    case 0:
      // Entries are read from index 1; element 0 of each vector is skipped.
      if (i < 1 || i >= static_cast<std::int32_t>(ev.Alarms.size())) return;
      {
        const core::AlarmRec& a = ev.Alarms[i];
        lblIventN[1]->setText(EventTimeText(a.EvTime));
        lblIventN[2]->setText(QString::number(a.ChNo));
        lblIventN[3]->setText(QString::number(a.AlarmNo));
        lblIventN[4]->setText(ActionText(a.Action));
        lblIventN[5]->setText(OccurrenceText(a.Occurred));
        shown = a.Shown;
        row = a.Row;
      }
      break;
    case 1:
      if (i < 1 || i >= static_cast<std::int32_t>(ev.Messages.size())) return;
      lblIventN[2]->setText(EventTimeText(ev.Messages[i].EvTime));
      // Message text is held as CP932 bytes and decoded only for display.
      lblIventN[3]->setText(platform::FromCp932(ev.Messages[i].MsgText));
      shown = ev.Messages[i].Shown;
      row = ev.Messages[i].Row;
      break;
    case 2:
      if (i < 1 || i >= static_cast<std::int32_t>(d.FlagTime.size())) return;
      lblIventN[2]->setText(EventTimeText(d.FlagTime[i]));
      txtMessage->setText(platform::FromCp932(d.FlagText[i]));
      shown = d.FlagShown[i];
      row = d.FlagRow[i];
      break;
    default: return;
  }
  cboDisplay->setCurrentIndex(shown ? 1 : 0);
  // A row outside 1..10 (only a damaged flag file gives one) leaves the list
  // without a selection.
  cboDisplayH->setCurrentIndex(row >= 1 && row <= 10 ? row - 1 : -1);
}

// Measures the text as CP932 bytes against maxLength (32). For example, 20 two-byte characters
// make 40 bytes and are refused, even though the edit accepted 20 characters.
bool frmEventSet::txtMessage_LostFocus() {
  const int limit = txtMessage->maxLength();
  if (static_cast<int>(platform::ToCp932(txtMessage->text()).size()) <= limit) return true;
  // While the box is up, the focus-out it causes must not report a second time.
  checking_ = true;
  platform::MsgBox(core::ReplacePlaceholder(core::UiText(20117), QStringLiteral("@LEN@"), QString::number(limit)),
                   platform::vbOKOnly);
  // The focus goes back to the edit so the text can be shortened.
  txtMessage->setFocus();
  checking_ = false;
  return false;
}

bool frmEventSet::eventFilter(QObject* o, QEvent* e) {
  // A button that takes the focus checks the text itself before it stores:
  // the message comes once.
  if (o == txtMessage && e->type() == QEvent::FocusOut && !checking_ && txtMessage->isVisible()) {
    QWidget* next = QApplication::focusWidget();
    // A button is skipped because its click reaches Apply, which runs the same check.
    if (next != cmdBack && next != cmdNext && next != cmdExit) txtMessage_LostFocus();
  }
  // The event is never consumed, so the edit still handles its own focus-out.
  return QDialog::eventFilter(o, e);
}

bool frmEventSet::Apply() {
  // A flag text longer than its field would be cut in the flag file: it is
  // refused before anything is stored.
  if (EventKind == 2 && !txtMessage_LostFocus()) return false;
  core::EventListRec& ev = core::CurEvents();
  core::DisplayRec& d = core::CurDisplay();
  const bool shown = cboDisplay->currentIndex() == 1;
  // This is -1 when no item is selected, for example after ShowEntry met a row outside 1..10.
  const int item = cboDisplayH->currentIndex();
  const std::int32_t i = EventIndex;
  // No row chosen keeps the stored one (0 stays 0).
  auto row = [item](std::int16_t before) { return item >= 0 ? static_cast<std::int16_t>(item + 1) : before; };
  switch (EventKind) {
    case 0:
      if (i >= 1 && i < static_cast<std::int32_t>(ev.Alarms.size())) {
        ev.Alarms[i].Shown = shown;
        ev.Alarms[i].Row = row(ev.Alarms[i].Row);
      }
      break;
    case 1:
      if (i >= 1 && i < static_cast<std::int32_t>(ev.Messages.size())) {
        ev.Messages[i].Shown = shown;
        ev.Messages[i].Row = row(ev.Messages[i].Row);
      }
      break;
    case 2:
      if (i >= 1 && i < static_cast<std::int32_t>(d.FlagTime.size())) {
        // Stored back as CP932 bytes; the check at the top keeps it within the 32-byte field.
        d.FlagText[i] = platform::ToCp932(txtMessage->text());
        d.FlagShown[i] = shown;
        d.FlagRow[i] = row(d.FlagRow[i]);
      }
      break;
    default: break;
  }
  // Runs only when the slot has a trend window; its plot is cleared and drawn again so the changed
  // labels appear.
  if (trend::TrendWindow* w = d.TrendForm) {
    w->Picture1->Cls();
    trend::TrendDraw(0, 3);
  }
  // EventKind 0..2 maps to the list's kinds 1..3 (alarms, messages, flags).
  FillCells2(static_cast<std::int16_t>(EventKind + 1));
  // This runs even when the index was out of range and nothing was written.
  d.Saved = false;
  return true;
}

void frmEventSet::cmdBack_Click() {
  // A refused flag text stops the move. At entry 1, Back stores the entry and stays.
  if (!Apply()) return;
  if (EventIndex > 1) ShowEntry(--EventIndex);
}

void frmEventSet::cmdNext_Click() {
  if (!Apply()) return;
  // Next stops at Count(); the shown entry is stored either way.
  if (EventIndex < Count()) ShowEntry(++EventIndex);
}

void frmEventSet::cmdExit_Click() {
  if (!Apply()) return;
  accept();
}

}  // namespace tables
