#pragma once
// The number rules the record files and the drawing arithmetic were designed
// with, in one place so every module rounds and divides the same way.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// Integer division that drops the fraction (towards zero).
constexpr std::int64_t IntDiv(std::int64_t a, std::int64_t b) { return a / b; }

// Remainder with the sign of the dividend.
constexpr std::int64_t Mod(std::int64_t a, std::int64_t b) { return a % b; }

// A double rounded to the nearest whole number, halves to the even neighbour.
inline double RoundHalfEven(double v) { return std::nearbyint(v); }  // FE_TONEAREST
inline std::int64_t RoundToInt(double v) {
  // Below 2^52 adding 2^52 leaves no fraction bits, so the sum is rounded as
  // nearbyint rounds, without a library call (the drawing rounds millions of
  // coordinates a frame).
  constexpr double k = 4503599627370496.0;  // 2^52
  if (v >= 0 && v < k) return static_cast<std::int64_t>((v + k) - k);
  if (v < 0 && v > -k) return static_cast<std::int64_t>((v - k) + k);
  return static_cast<std::int64_t>(std::nearbyint(v));
}

// The integer part towards minus infinity.
inline std::int64_t IntPart(double v) { return static_cast<std::int64_t>(std::floor(v)); }
// The integer part towards zero.
inline std::int64_t FixPart(double v) { return static_cast<std::int64_t>(std::trunc(v)); }

constexpr bool FitsInt16(std::int64_t v) { return v >= -32768 && v <= 32767; }
constexpr bool FitsInt32(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }
inline bool FitsInt16(double v) { return std::isfinite(v) && RoundHalfEven(v) >= -32768.0 && RoundHalfEven(v) <= 32767.0; }

// A double to a 16-bit integer with rounding to even; nullopt when out of range.
std::optional<std::int16_t> ToInt16(double v);
std::optional<std::int32_t> ToInt32(double v);

// Strict numeric test of a text: optional blanks, an optional sign, digits
// with at most one decimal point (at least one digit), an optional exponent,
// optional blanks. Nothing else (no hex, no thousands separators).
bool IsNumericText(std::string_view text);

// The value of a text that passes IsNumericText.
std::optional<double> ParseNumber(std::string_view text);

// A text to a 16-bit or 32-bit integer: numeric, rounded half to even, in
// range; nullopt otherwise.
std::optional<std::int16_t> TextToInt16(std::string_view text);
std::optional<std::int32_t> TextToInt32(std::string_view text);

// A double as the system writes it: no leading blank, "." as separator, up to
// 15 significant digits, no trailing zeros, no exponent for usual magnitudes.
std::string DoubleText(double v);

}  // namespace platform
