/*
 * Builds the non-modal progress box: a label over a bar running 0 to 100, registered as the
 * progress sink on construction and unregistered on destruction. Show, ShowLabelled and SetValue
 * repaint at once because the loaders do not return to the event loop while they work; SetMax,
 * Max, Value and Hide pass straight through to the bar or the dialog.
 */
#include "core/dlgread.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "core/uitext.h"

namespace core {

dlgRead::dlgRead(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgRead"));
  setModal(false);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(ProgressBar1);
  setWindowTitle(UiText(10611));
  Label1->setText(UiText(10611));
  // Registered last, after Label1 and ProgressBar1 exist, since every sink call uses them.
  SetProgressSink(this);
}

dlgRead::~dlgRead() { SetProgressSink(nullptr); }

void dlgRead::Show(const QString& caption) {
  setWindowTitle(caption);
  Label1->setText(caption);
  // The range is reset on each Show because SetMax may have changed it during the previous read.
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  show();
  // The loaders do not yield, so the box is painted now or not at all.
  repaint();
}

void dlgRead::ShowLabelled(const QString& caption, const QString& label) {
  Show(caption);
  Label1->setText(label);
  // The label changed after Show's repaint, so it is painted again.
  Label1->repaint();
}

void dlgRead::SetMax(int max) { ProgressBar1->setMaximum(max); }

void dlgRead::SetValue(int value) {
  ProgressBar1->setValue(value);
  ProgressBar1->repaint();
}

int dlgRead::Max() const { return ProgressBar1->maximum(); }
int dlgRead::Value() const { return ProgressBar1->value(); }
void dlgRead::Hide() { hide(); }

}  // namespace core
