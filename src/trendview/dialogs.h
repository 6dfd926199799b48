#pragma once
// The modal dialogs of the trend tools, each working on the current slot
// (CurFileNo): the scale range of a panel's channel, the cursor time jump,
// the time magnification and the group details.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <cstdint>

#include "platform/controls_widget.h"
#include "platform/grid.h"

namespace trendview {

// dlglenge: the record range of the channel of scale panel CurScaleNo.
class dlglenge : public QDialog {
 public:
  dlglenge();
  QLabel *lblMax, *lblMin;
  QLineEdit *txtMax, *txtMin;
  QPushButton *OKButton, *CancelButton;
  std::int16_t ChannelNo = 0;
  void Form_Load();
  void OKButton_Click();
  void CancelButton_Click();
};

// frmJump: cursor CursorJumpNo to a date and minute chosen from lists.
class frmJump : public QDialog {
 public:
  frmJump();
  QLabel *lblRecord, *lblStartTime, *lblHaifun, *lblEndTime, *lblTwenty, *lblYear, *lblMonth, *lblDay, *lblHour,
      *lblMin;
  QComboBox *cboYear, *cboMonth, *cboDay, *cboHour, *cboMin;
  QPushButton *cmdJump, *cmdCancel;
  bool Loading = false;
  void Form_Load();
  void cboYear_Click();
  void cboMonth_Click();
  void FillDayList(int year, int month, int day);
  void cmdJump_Click();
  void cmdCancel_Click();
  // The chosen year (the list holds the file's years).
  int SelectedYear() const;

 private:
  void ChoicesChanged();
};

// frmZoomsetting: magnify (each record wider) or compress (records per
// column) the time axis.
class frmZoomsetting : public QDialog {
 public:
  frmZoomsetting();
  QLineEdit* Text1;
  std::array<QRadioButton*, 2> Option{};
  QLabel *Label1, *Label2;
  QPushButton *Command1, *Command2;
  std::int16_t ZoomOutMode = 0;
  void Form_Load();
  void Option_Click(int index);
  void Command1_Click();
  void Command2_Click();
};

// dlgSyousai: the display groups of the file, read only.
class dlgSyousai : public QDialog {
 public:
  dlgSyousai();
  ~dlgSyousai() override;
  platform::TabStripBox* TabStrip1;
  QLabel* Label1;
  QLineEdit* Text1;
  platform::FlexGrid* MSFlexGrid1;
  std::int16_t Group = 1;
  void SetCaption(const QString& caption);  // the first time loads the dialog
  void Form_Load();
  void TabStrip1_Click();
  void Form_Unload();

 private:
  void InitGridSize();
  void InitGridAlign();
  void InitGridWidth();
  void SetGridTitle();
  void SetGridData();
  bool loaded_ = false;
};

// What a magnification dialog asked of the main window: 0 nothing, 1 a new
// factor on the same level, 2 a new level or mode, 3 a new magnification.
inline std::int16_t ZoomChangeKind = 0;
inline std::int32_t PrevZoomFactor = 0;
// Applies ZoomChangeKind to the current slot's trend window and clears it.
void subZoomApply();

// Shown modally through platform::ShowModal.
void ShowScaleRangeDialog();
void ShowJumpDialog();
void ShowZoomSetting();  // applies its change as it closes
void ShowDetailDialog(const QString& caption);

}  // namespace trendview
