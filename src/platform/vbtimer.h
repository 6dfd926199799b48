#pragma once
// A timer with the two properties the program drives: Interval (ms) and
// Enabled. Switching on a running timer does not restart it; a new interval
// restarts the count; an interval of 0 never ticks.
#include <QObject>
#include <QTimer>
#include <functional>

namespace platform {

class VbTimer : public QObject {
  Q_OBJECT
 public:
  explicit VbTimer(int interval = 0, bool enabled = false, QObject* parent = nullptr);

  int Interval() const { return interval_; }
  void SetInterval(int ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // A precise timer never ticks before its interval is over; the default
  // may tick up to 5 % early.
  bool Precise() const { return timer_.timerType() == Qt::PreciseTimer; }
  void SetPrecise(bool on) { timer_.setTimerType(on ? Qt::PreciseTimer : Qt::CoarseTimer); }

  // The tick handler (the control's Timer event).
  std::function<void()> OnTimer;

  // Runs the tick handler now, as if the timer had fired (tests).
  void FireForTest();
  // Whether the underlying timer is counting.
  bool IsCounting() const { return timer_.isActive(); }
  // Milliseconds to the next tick, -1 when not counting.
  int RemainingTime() const { return timer_.remainingTime(); }

 private:
  void Apply(bool restart);
  QTimer timer_;
  int interval_ = 0;
  bool enabled_ = false;
};

}  // namespace platform
