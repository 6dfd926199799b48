/*
 * Builds the main window's status bar from three sunken labels. A stretching text panel sits on
 * the left, with permanent date and time panels on the right. A one-second timer rewrites the date
 * and time panels.
 */
#include "platform/statusbar.h"

#include <QLabel>
#include <QTimer>

#include "platform/clock.h"

namespace platform {

DateTimeStatusBar::DateTimeStatusBar(const QString& text, QWidget* parent)
    : QStatusBar(parent), text_(new QLabel(text, this)), date_(new QLabel(this)), time_(new QLabel(this)),
      timer_(new QTimer(this)) {
  setSizeGripEnabled(true);
  for (QLabel* l : {text_, date_, time_}) {
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setContentsMargins(4, 0, 4, 0);
  }
  addWidget(text_, 1);
  addPermanentWidget(date_);
  addPermanentWidget(time_);
  connect(timer_, &QTimer::timeout, this, [this] { Refresh(); });
  timer_->start(1000);
  // Filled at once so the date and time panels are not blank until the first tick.
  Refresh();
}

QString DateTimeStatusBar::PanelText(int panel) const {
  switch (panel) {
    case 1: return text_->text();
    case 2: return date_->text();
    case 3: return time_->text();
    default: return QString();
  }
}

void DateTimeStatusBar::Refresh() {
  DateParts p = PartsFromSeconds(NowSeconds());
  date_->setText(QString::asprintf("%04d/%02d/%02d", p.year, p.month, p.day));
  // The hour is not padded and minutes take two digits, for example 9:05.
  time_->setText(QString::asprintf("%d:%02d", p.hour, p.minute));
}

}  // namespace platform
