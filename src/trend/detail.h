#pragma once
// Helpers shared by the layers of the renderer.
#include <QString>
#include <cstdint>

#include "core/state.h"
#include "platform/vbnum.h"
#include "trend/trendwindow.h"

namespace trend::detail {

inline TrendWindow& Win() { return *core::CurDisplay().TrendForm; }
inline core::DispGroupRec& CurGroup() {
  core::DisplayRec& d = core::CurDisplay();
  return d.DispGroups[d.GroupNo >= 1 && d.GroupNo <= 9 ? d.GroupNo : 1];
}

// Division rounding down and up (b > 0).
inline std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if (a % b != 0 && (a < 0) != (b < 0)) --q;
  return q;
}
inline std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

inline std::int32_t Round32(double v) { return static_cast<std::int32_t>(platform::RoundToInt(v)); }
inline std::int16_t Round16(double v) { return static_cast<std::int16_t>(platform::RoundToInt(v)); }

// The analog channel at a position, or null.
const core::ChannelRec* AnalogAt(std::int32_t pos);
// The digital input at a position (after the analog channels), or null.
const core::DiChannelRec* DigitalAt(std::int32_t pos);

// A channel's raw scale as the panels, the grid and the curves take it.
struct RawScale {
  std::int32_t lo = 0, hi = 1;
  bool log = false;
  std::int16_t mult = 1;
  bool digital = false;
};
// False when the position names no channel. A digital input whose two scale
// numbers are equal gets a span of one, as the loader widens analog channels.
bool ScaleOf(std::int32_t pos, RawScale& out);

// A number as the system writes a double, with the user's decimal separator.
QString NumberText(double v);
// The date text of a time in the user's date format.
QString DateLabel(std::int32_t seconds);

}  // namespace trend::detail
