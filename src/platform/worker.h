#pragma once
// Runs a blocking call (an FTP transfer) on a worker thread while the UI
// thread goes on serving its events in a local loop, so that a slow peer
// never freezes the windows. The caller's window should refuse new commands
// meanwhile (its buttons are disabled while the call runs).
#include <functional>

namespace platform {

void RunOffUiThread(const std::function<void()>& work);

}  // namespace platform
