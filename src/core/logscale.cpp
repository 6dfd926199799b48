#include "core/logscale.h"

#include <algorithm>
#include <cmath>

#include "core/startup.h"
#include "platform/vbnum.h"

namespace core {
namespace {

// A log parameter in raw units, rounded half to even. Parameters beyond the
// 16-bit range are kept at its ends rather than wrapped. Differences of lo,
// hi and the exponents are then taken in 32 bits, so they never overflow.
std::int32_t RawEnd(double param, std::int16_t decimals) {
  double r = platform::RoundHalfEven(param * std::pow(10.0, decimals));
  if (!std::isfinite(r)) return r > 0 ? 32767 : -32768;
  return static_cast<std::int32_t>(std::clamp(r, -32768.0, 32767.0));
}

}  // namespace

QString GetLogValueText(double logParam1, double logParam2, std::int16_t exp1, std::int16_t exp2,
                        std::int16_t decimals, std::int16_t value) {
  const std::int32_t lo = RawEnd(logParam1, decimals), hi = RawEnd(logParam2, decimals);
  double L = exp1;
  if (hi != lo)
    L = (static_cast<double>(value) - lo) * static_cast<std::int32_t>(exp2 - exp1) / static_cast<double>(hi - lo) + exp1;
  L = std::clamp(L, -9.0, 9.0);

  std::int64_t e, m;
  bool negative;
  if (L >= 0) {
    e = platform::IntPart(L);
    m = platform::IntPart(std::pow(10.0, L - e) * 100 + 0.5);
    if (m == 1000) ++e, m = 100;
    negative = false;
  } else {
    e = -platform::IntPart(L);
    m = platform::IntPart(std::pow(10.0, e + L) * 100 + 0.5);
    if (m == 1000) --e, m = 100;
    negative = e != 0;  // 10^-0.0001 rounds to 1.00: shown as E+0, never E-0
  }
  return QString::number(m / 100) + DecimalSep + QStringLiteral("%1").arg(m % 100, 2, 10, QLatin1Char('0')) +
         (negative ? QStringLiteral("E-") : QStringLiteral("E+")) + QString::number(e);
}

std::int16_t GetLogPosition(double logParam1, double logParam2, std::int16_t exp1, std::int16_t exp2,
                            std::int16_t decimals, std::int16_t exponent) {
  const std::int32_t lo = RawEnd(logParam1, decimals), hi = RawEnd(logParam2, decimals);
  std::int64_t pos = lo;
  if (exp2 != exp1) {
    const double a = static_cast<double>(static_cast<std::int64_t>(exponent - exp1) * (hi - lo));
    const double b = static_cast<std::int32_t>(exp2 - exp1);
    pos = lo + platform::IntPart((a + b / 2) / b);
  }
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(pos, -32767, 32767));
}

}  // namespace core
