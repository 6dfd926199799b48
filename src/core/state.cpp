/*
 * Puts the core's globals back to their start-up values and keeps the list of reset functions that
 * other modules register. ResetState sets each slot array and each shared global to its default.
 * Only then does it call every registered reset, in the order registered. ResizeFlags keeps the
 * eight per-flag arrays the same length.
 */
#include "core/state.h"

#include <mutex>

namespace core {
namespace {
// The vector is a function-local static, so it is built on first use. Registrations made during
// other files' static initialization then always find it constructed.
std::vector<ResetFn>& Resets() {
  static std::vector<ResetFn> r;
  return r;
}
}  // namespace

void DisplayRec::ResizeFlags(std::int32_t n) {
  // One extra element, so flags use indexes 1..n. A negative n leaves only element 0, and resize
  // keeps the existing first elements.
  std::size_t size = static_cast<std::size_t>(n < 0 ? 0 : n) + 1;
  FlagTime.resize(size);
  FlagText.resize(size);
  FlagShown.resize(size);
  FlagRow.resize(size);
  FlagLabelLeft.resize(size);
  FlagLabelTop.resize(size);
  FlagLabelRight.resize(size);
  FlagLabelBottom.resize(size);
}

// Duplicates are not checked; a function registered twice runs twice.
void RegisterReset(ResetFn fn) { Resets().push_back(fn); }

void ResetState() {
  CurFileNo = 1;
  for (auto& r : FileRecArr) r = FileRec{};
  for (auto& r : DisplayRecArr) r = DisplayRec{};
  for (auto& r : EventListRecArr) r = EventListRec{};
  InstantOpen.fill(false);
  InstantForm.fill(nullptr);
  EventListOpen.fill(false);
  EventListForm.fill(nullptr);
  CurDataOpen.fill(false);
  CurDataForm.fill(nullptr);
  EventTab.fill(0);
  PenColorStr.fill(std::string());
  SamplePeriod.fill(0);
  InstPageFirst.fill(0);
  InstPageLast.fill(0);
  InstRowBase.fill(0);
  FlagFilePath.fill(std::string());
  MainForm = nullptr;
  ReadOk = false;
  ReadErrKind = 0;
  MeasOpenCount = 0;
  DisplayMode = 1;
  TrendHorizontal = true;
  TrendSwitching = false;
  ScalesSetting = 1;
  ShowAlarm = ShowMessage = ShowFlag = true;
  DecimBase = 10;
  DecimLimit = 6000;
  DiMaskTable.Erase();
  StatMinMax.clear();
  StatCount.clear();
  StatSum.clear();
  StatResult.Erase();
  ActiveInstant = ActiveTrend = ActiveCurData = false;
  ComBarShown = ComInstShown = ComWholeShown = ComTrendShown = false;
  TabClickByCode = false;
  ComCols = 0;
  for (auto& r : TotalSlotRecArr) r = TotalSlotRec{};
  CurTotalSlot = 1;
  TotalOpenCount = 0;
  RealTrendOpen = RealInstantOpen = ChohyoListOpen = false;
  DetailOpen = false;
  TrendRedrawPending = false;
  PaperOrient = 1;
  AutoFtpBusy = AutoFtpFirstTick = false;
  ComBaud.fill(0);
  ComDataBits.fill(0);
  ComParity.fill(std::string());
  ComStopBits.fill(0);
  ComPortNo = 1;
  // The modules' resets run after the core's own globals are reset.
  for (ResetFn fn : Resets()) fn();
}

}  // namespace core
