/*
 * Forwards the loaders' progress calls to the installed sink, if there is one. It also keeps the
 * last maximum and value, so ProgressMax and ProgressValue answer even without a sink. Both
 * showing calls reset the two to zero.
 */
#include "core/progress.h"

namespace core {
namespace {
ProgressSink* g_sink = nullptr;
int g_max = 0, g_value = 0;
}  // namespace

void SetProgressSink(ProgressSink* sink) { g_sink = sink; }
void ProgressShow(const QString& caption) {
  g_max = g_value = 0;
  if (g_sink) g_sink->Show(caption);
}
void ProgressShowLabelled(const QString& caption, const QString& label) {
  g_max = g_value = 0;
  if (g_sink) g_sink->ShowLabelled(caption, label);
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

}  // namespace core
