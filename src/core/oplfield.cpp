// The general rule for the value fields of text records.
#include <cmath>
#include <string>

#include "core/oplfield.h"
#include "core/state.h"
#include "platform/vbnum.h"

namespace core {
namespace {

// A number with a fraction is refused, not rounded: it means the separator
// was not where the channel's decimals put it, and its raw value would be wrong.
std::optional<std::int16_t> WholeInt16(std::string_view t) {
  const auto v = platform::ParseNumber(t);
  if (!v || *v != std::floor(*v) || *v < -32768.0 || *v > 32767.0) return std::nullopt;
  return static_cast<std::int16_t>(*v);
}

std::optional<std::int16_t> TextInt16Dropping(std::string_view t, int drop) {
  int v;
  if (t.size() <= 24 && opl::PlainField<0>(t.data(), static_cast<int>(t.size()), drop, v)) {
    return static_cast<std::int16_t>(v);
  }
  if (drop < 0) return WholeInt16(t);
  std::string rest(t);
  rest.erase(static_cast<std::size_t>(drop), 1);
  return WholeInt16(rest);
}

}  // namespace

std::optional<std::int16_t> RawFromTextDecimals(std::string_view text, int decimals) {
  if (decimals < 0) return std::nullopt;
  if (decimals == 0) return TextInt16Dropping(text, -1);
  const std::ptrdiff_t drop = static_cast<std::ptrdiff_t>(text.size()) - decimals - 1;  // 0-based
  if (drop < 0) return std::nullopt;
  return TextInt16Dropping(text, static_cast<int>(drop));
}

std::optional<std::int16_t> GetRawFromText(std::string_view text, std::int16_t channel) {
  const FileRec& f = CurFile();
  if (channel < 1 || channel >= static_cast<int>(f.Channels.size())) return std::nullopt;
  return RawFromTextDecimals(text, f.Channels[channel].Decimals);
}

}  // namespace core

