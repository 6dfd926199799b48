/*
 * Holds the Shift-key reader that tests may install, and registers with core, during static
 * initialisation, a reset that restores the shared resize flag, scale and cursor numbers, the key
 * state and the real keyboard reading.
 */
#include "trendview/state.h"


#include "core/state.h"
#include "platform/keys.h"

namespace trendview {
namespace {

std::function<std::int16_t()>& Reader() {
  static std::function<std::int16_t()> r;
  return r;
}

void Reset() {
  TrendResizeEnabled = false;
  CurScaleNo = 0;
  CursorJumpNo = 1;
  Reader() = {};
  platform::ResetKeyState();
}

const bool registered = [] {
  core::RegisterReset(&Reset);
  return true;
}();

}  // namespace

std::int16_t ShiftKeyState() {
  if (Reader()) return Reader()();
  return platform::GetKeyState(platform::kVkShift);
}

void SetShiftKeyStateForTest(std::function<std::int16_t()> reader) { Reader() = std::move(reader); }

}  // namespace trendview
