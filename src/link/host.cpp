/*
 * Supplies the host the link talks to: the main window's host once SetHost has installed one, else
 * a lazily built standalone host that keeps its own Timer2, WaitTimer, serial port and menu and
 * button flags.
 */
#include "link/host.h"

#include <QWidget>

#include "link/comm.h"
#include "link/monitor.h"
#include "platform/commport.h"
#include "platform/vbtimer.h"

namespace reclink {

// Both timers are built disabled; the constructor binds their callbacks to the link's Timer2_Timer
// and WaitTimer_Timer.
struct StandaloneHost::Timers {
  platform::VbTimer Timer2{100, false};
  platform::VbTimer WaitTimer{0, false};
  platform::CommPort port;
};

StandaloneHost::StandaloneHost() : timers_(new Timers) {
  timers_->Timer2.OnTimer = [] { Timer2_Timer(); };
  timers_->WaitTimer.OnTimer = [] { WaitTimer_Timer(); };
}
StandaloneHost::~StandaloneHost() { delete timers_; }

void StandaloneHost::SetTimer2(bool on) { timers_->Timer2.SetEnabled(on); }
bool StandaloneHost::Timer2On() const { return timers_->Timer2.Enabled(); }
// The interval is set to 100 on every call, before the timer is enabled.
void StandaloneHost::StartWaitTimer() {
  timers_->WaitTimer.SetInterval(100);
  timers_->WaitTimer.SetEnabled(true);
}
// A menu or button never set reads as disabled, since a missing map entry yields false.
bool StandaloneHost::MenuEnabled(Menu m) const {
  auto it = menus_.find(m);
  return it != menus_.end() && it->second;
}
bool StandaloneHost::ButtonEnabled(int index) const {
  auto it = buttons_.find(index);
  return it != buttons_.end() && it->second;
}
void StandaloneHost::AddChild(QWidget* w) { w->show(); }
platform::CommPort& StandaloneHost::Port() { return timers_->port; }

namespace {
Host* g_host = nullptr;
}

Host& host() {
  if (g_host) return *g_host;
  // Never destroyed: its timers must not outlive the application object.
  static StandaloneHost* standalone = new StandaloneHost;
  return *standalone;
}

void SetHost(Host* h) { g_host = h; }

}  // namespace reclink
