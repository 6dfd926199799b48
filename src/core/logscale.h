#pragma once
// Logarithmic scales: value texts and raw positions of decade exponents.
#include <QString>
#include <cstdint>

namespace core {

QString GetLogValueText(double logParam1, double logParam2, std::int16_t exp1, std::int16_t exp2,
                        std::int16_t decimals, std::int16_t value);
std::int16_t GetLogPosition(double logParam1, double logParam2, std::int16_t exp1, std::int16_t exp2,
                            std::int16_t decimals, std::int16_t exponent);

}  // namespace core
