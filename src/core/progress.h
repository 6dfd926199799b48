#pragma once
// The progress box dlgRead as the loaders see it. The window installs itself
// here; without a window (tools, tests) the calls do nothing.
#include <QString>

namespace core {

struct ProgressSink {
  virtual ~ProgressSink() = default;
  virtual void Show(const QString& caption) = 0;
  virtual void SetMax(int max) = 0;
  virtual void SetValue(int value) = 0;
  virtual int Max() const = 0;
  virtual int Value() const = 0;
  virtual void Hide() = 0;
  // The box with its own label and a Cancel button, application-modal, so
  // that while it is up no other window takes a command.
  virtual void ShowCancellable(const QString& caption, const QString& label) {
    (void)label;
    Show(caption);
  }
  // Handles the input waiting for the box, and nothing that could start
  // other work (no timer, no socket); true once Cancel was asked for.
  virtual bool PollCancel() { return false; }
};

void SetProgressSink(ProgressSink* sink);
void ProgressShow(const QString& caption);
void ProgressShowCancellable(const QString& caption, const QString& label);
void ProgressSetMax(int max);
void ProgressSetValue(int value);
int ProgressMax();
int ProgressValue();
void ProgressHide();

// Work that shows a cancellable box calls this between its steps, as often
// as it likes: the box takes its input at most every ProgressPollMs. True
// from the moment Cancel was asked for until the box is shown again.
bool ProgressCancelRequested();
// The answer of the last ProgressCancelRequested, without asking the box.
bool ProgressCancelled();
// Milliseconds between two looks at the box's input (tests set 0).
inline int ProgressPollMs = 64;

}  // namespace core
