#pragma once
// Logarithmic scales: value texts and raw positions of decade exponents. A raw
// value v of a channel stands for 10^L with L linear in v between lo (at
// 10^exp1) and hi (at 10^exp2), lo and hi being the log parameters in raw units.
#include <QString>
#include <cstdint>

namespace core {

// The quantity of a raw value as "m.mmE+e" / "m.mmE-e" (three significant
// digits, the user's decimal separator), L clamped to -9..9.
QString GetLogValueText(double logParam1, double logParam2, std::int16_t exp1, std::int16_t exp2,
                        std::int16_t decimals, std::int16_t value);
// The raw value at which 10^exponent lies, rounded half up, kept in
// -32767..32767 (clear of the special raw value -32768).
std::int16_t GetLogPosition(double logParam1, double logParam2, std::int16_t exp1, std::int16_t exp2,
                            std::int16_t decimals, std::int16_t exponent);

}  // namespace core
