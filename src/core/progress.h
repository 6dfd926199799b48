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
  // The box with a label of its own below the caption.
  virtual void ShowLabelled(const QString& caption, const QString& label) {
    (void)label;
    Show(caption);
  }
};

void SetProgressSink(ProgressSink* sink);
void ProgressShow(const QString& caption);
void ProgressShowLabelled(const QString& caption, const QString& label);
void ProgressSetMax(int max);
void ProgressSetValue(int value);
int ProgressMax();
int ProgressValue();
void ProgressHide();

}  // namespace core
