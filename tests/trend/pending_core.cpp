// Stand-ins for core functions that are declared but not yet built, so the
// renderer's tests link; the real definitions take precedence once they exist.
#include <QString>
#include <cmath>

#include "core/logscale.h"
#include "core/texts.h"
#include "platform/clock.h"
#include "platform/vbnum.h"

namespace core {

__attribute__((weak)) std::int16_t GetLogPosition(double logParam1, double logParam2, std::int16_t exp1,
                                                  std::int16_t exp2, std::int16_t decimals, std::int16_t exponent) {
  double m = std::pow(10.0, decimals);
  std::int32_t lo = static_cast<std::int32_t>(platform::RoundToInt(logParam1 * m));
  std::int32_t hi = static_cast<std::int32_t>(platform::RoundToInt(logParam2 * m));
  if (exp2 == exp1) return static_cast<std::int16_t>(lo);
  std::int32_t a = (exponent - exp1) * (hi - lo);
  std::int32_t b = exp2 - exp1;
  double r = lo + std::floor((a + b / 2.0) / b);
  if (r > 32767) r = 32767;
  if (r < -32767) r = -32767;
  return static_cast<std::int16_t>(r);
}

__attribute__((weak)) QString DateTextOfSeconds(std::int64_t seconds) {
  platform::DateParts p = platform::PartsFromSeconds(seconds);
  return QString::asprintf("%04d/%02d/%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
}

}  // namespace core
