#include "core/progress.h"

#include <chrono>

namespace core {
namespace {
ProgressSink* g_sink = nullptr;
int g_max = 0, g_value = 0;
bool g_cancelled = false;
std::chrono::steady_clock::time_point g_lastPoll;
}  // namespace

void SetProgressSink(ProgressSink* sink) { g_sink = sink; }
void ProgressShow(const QString& caption) {
  g_max = g_value = 0;
  g_cancelled = false;
  if (g_sink) g_sink->Show(caption);
}
void ProgressShowCancellable(const QString& caption, const QString& label) {
  g_max = g_value = 0;
  g_cancelled = false;
  g_lastPoll = std::chrono::steady_clock::now();
  if (g_sink) g_sink->ShowCancellable(caption, label);
}
void ProgressSetMax(int max) {
  g_max = max;
  if (g_sink) g_sink->SetMax(max);
}
void ProgressSetValue(int value) {
  g_value = value;
  if (g_sink) g_sink->SetValue(value);
}
int ProgressMax() { return g_max; }
int ProgressValue() { return g_value; }
void ProgressHide() {
  if (g_sink) g_sink->Hide();
}

bool ProgressCancelRequested() {
  if (g_cancelled || !g_sink) return g_cancelled;
  const auto now = std::chrono::steady_clock::now();
  if (now - g_lastPoll < std::chrono::milliseconds(ProgressPollMs)) return false;
  g_cancelled = g_sink->PollCancel();
  // From the end of the look: the input's own handling does not count.
  g_lastPoll = std::chrono::steady_clock::now();
  return g_cancelled;
}

bool ProgressCancelled() { return g_cancelled; }

}  // namespace core
