#include "core/dlgread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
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
  cmdCancel = new QPushButton(UiText(11000), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->hide();
  connect(cmdCancel, &QPushButton::clicked, this, &dlgRead::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(ProgressBar1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdCancel);
  buttons->addStretch();
  layout->addLayout(buttons);
  setWindowTitle(UiText(10611));
  Label1->setText(UiText(10611));
  SetProgressSink(this);
}

dlgRead::~dlgRead() { SetProgressSink(nullptr); }

void dlgRead::Show(const QString& caption) {
  setWindowTitle(caption);
  Label1->setText(caption);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  show();
  // The loaders do not yield, so the box is painted now or not at all.
  repaint();
}

void dlgRead::ShowCancellable(const QString& caption, const QString& label) {
  // The modality of a window takes effect when it is shown.
  if (isVisible()) hide();
  setWindowModality(Qt::ApplicationModal);
  cancellable_ = true;
  cancelled_ = false;
  cmdCancel->show();
  Show(caption);
  Label1->setText(label);
  Label1->repaint();
  cmdCancel->setFocus();
}

bool dlgRead::PollCancel() {
  if (!cancellable_) return false;
  // Only the box takes input (it is modal); the timers stay out, so no tick
  // of another window runs in the middle of the work.
  QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers | QEventLoop::ExcludeSocketNotifiers);
  return cancelled_;
}

void dlgRead::reject() {
  if (cancellable_) {
    // The work sees it at its next look and takes the box down itself.
    cancelled_ = true;
    cmdCancel->setEnabled(false);
    return;
  }
  QDialog::reject();
}

void dlgRead::SetMax(int max) { ProgressBar1->setMaximum(max); }

void dlgRead::SetValue(int value) {
  ProgressBar1->setValue(value);
  ProgressBar1->repaint();
}

int dlgRead::Max() const { return ProgressBar1->maximum(); }
int dlgRead::Value() const { return ProgressBar1->value(); }
void dlgRead::Hide() {
  hide();
  if (cancellable_) {
    cancellable_ = false;
    cmdCancel->hide();
    cmdCancel->setEnabled(true);
    setWindowModality(Qt::NonModal);
  }
}

}  // namespace core
