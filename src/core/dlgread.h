#pragma once
// The progress box shown while a file is read or written. One instance,
// created by the main window; it installs itself as the progress sink of the
// loaders and removes itself when destroyed.
#include <QDialog>

#include "core/progress.h"

class QLabel;
class QProgressBar;

namespace core {

class dlgRead : public QDialog, public ProgressSink {
  Q_OBJECT
 public:
  explicit dlgRead(QWidget* parent = nullptr);
  ~dlgRead() override;

  QLabel* Label1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;

  void Show(const QString& caption) override;
  void SetMax(int max) override;
  void SetValue(int value) override;
  int Max() const override;
  int Value() const override;
  void Hide() override;
  void ShowLabelled(const QString& caption, const QString& label) override;
};

}  // namespace core
