#pragma once
// The report windows: the selection dialog frmChohyoSelect (daily, monthly or
// annual report of the current slot) and the report window frmChohyoList,
// which shows the sheet and saves it as CSV.
#include <QDialog>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "tables/reportsheet.h"

class QLabel;
class QPushButton;
namespace platform { class FlexGrid; }

namespace tables {

class frmChohyoSelect : public QDialog {
 public:
  explicit frmChohyoSelect(QWidget* parent = nullptr);
  QLabel* Label1;
  QPushButton *cmdDay, *cmdMonth, *cmdYear;
  void Form_Load();
  void cmdDay_Click() { subMakeReportData(kDailyKind); }
  void cmdMonth_Click() { subMakeReportData(kMonthlyKind); }
  void cmdYear_Click() { subMakeReportData(kAnnualKind); }

 private:
  static constexpr int kDailyKind = 1, kMonthlyKind = 2, kAnnualKind = 3;
  void subMakeReportData(int kind);
};

class frmChohyoList : public QWidget {
 public:
  explicit frmChohyoList(QWidget* parent = nullptr);
  ~frmChohyoList() override;

  int ChohyoKind = 1;
  std::int16_t ChohyoFileNo = 0;
  platform::FlexGrid* MSFlexGrid1;
  QPushButton* cmdSave;

  // Builds the sheet of ChohyoKind for the current slot; a failure says so
  // and closes the window.
  void subMakeChohyo();
  // Sizes the window once it is a child of the main window.
  void Form_Load();
  void cmdSave_Click();
  void Form_Resize();
  // The size it opens with, for the main window's cascade.
  QSize sizeHint() const override;
  // What the sheet was built from (Save writes the same).
  const ReportContext& Context() const { return ctx_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  static constexpr double kLoadWidth = 10185, kLoadHeight = 7245;
  ReportContext ctx_;
};

// The report window while it is open (ChohyoListOpen), else null.
frmChohyoList* ChohyoList();
// Puts a new report window into the main window's MDI area before it loads.
inline std::function<void(QWidget*)> AddReportWindowHook;
// Closes the report window when it shows the slot given.
void CloseReportOfSlot(std::int16_t slot);

}  // namespace tables
