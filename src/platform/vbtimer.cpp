/*
 * Drives a QTimer from two properties, Interval and Enabled. Every change goes through Apply,
 * which stops the timer when it is disabled or the interval is not positive, and otherwise
 * restarts the count.
 */
#include "platform/vbtimer.h"

namespace platform {

VbTimer::VbTimer(int interval, bool enabled, QObject* parent)
    : QObject(parent), interval_(interval), enabled_(enabled) {
  connect(&timer_, &QTimer::timeout, this, [this] {
    // The enabled_ check also drops a timeout that was already queued when the timer was switched
    // off.
    if (enabled_ && OnTimer) OnTimer();
  });
  Apply(true);
}

void VbTimer::SetInterval(int ms) {
  if (ms < 0) ms = 0;
  interval_ = ms;
  Apply(true);
}

void VbTimer::SetEnabled(bool on) {
  // Setting the current value again leaves a running count untouched.
  if (on == enabled_) return;
  enabled_ = on;
  Apply(true);
}

void VbTimer::Apply(bool restart) {
  // A negative interval is stored as 0 by SetInterval, and 0 stops the timer here.
  if (!enabled_ || interval_ <= 0) {
    timer_.stop();
    return;
  }
  if (restart || !timer_.isActive()) timer_.start(interval_);
}

void VbTimer::FireForTest() {
  if (OnTimer) OnTimer();
}

}  // namespace platform
