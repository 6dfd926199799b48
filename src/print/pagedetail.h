#pragma once
// Helpers shared by the page parts.
#include <QString>
#include <cstdint>
#include <string>

#include "core/state.h"
#include "platform/vbnum.h"
#include "print/page.h"

namespace print::detail {

inline std::int32_t R32(double v) { return static_cast<std::int32_t>(platform::RoundToInt(v)); }

// Text with its top left corner at (x, y) in the current font and colour.
inline void TextAt(Page& p, double x, double y, const QString& text) {
  p.s.CurrentX = x;
  p.s.CurrentY = y;
  p.s.Print(text);
}

inline core::DispGroupRec& CurGroup() {
  core::DisplayRec& d = core::CurDisplay();
  if (d.GroupNo < 1 || d.GroupNo > 9) throw PageFault("display group out of range");
  return d.DispGroups[d.GroupNo];
}

// The two halves of a tag as the page shows them: up to 8 bytes, then the
// rest up to 16, both cut between characters.
void TagHalves(std::string tag, bool trimTrailing, QString& first, QString& second);

// The text of a raw value of an analog channel: the value text, or the
// logarithmic text when the channel's scale is logarithmic and the value is
// a number.
QString ValueText(const core::ChannelRec& ch, std::int16_t raw);

// A channel's unit without its padding.
QString UnitText(const core::ChannelRec& ch);

// The time as "yyyy/mm/dd hh:mm:ss" in the user's date format, or always in
// that pattern (plain).
QString DateText(std::int32_t seconds);
QString PlainDateText(std::int32_t seconds);

// Fraction of the page window at t, or false when t lies outside it; 0 for a
// window whose start equals its end.
bool WindowFraction(std::int32_t t, double& f);

}  // namespace print::detail
