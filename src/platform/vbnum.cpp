/*
 * Converts between doubles, integers and texts. Conversions to integers round half to even, then
 * refuse values outside the target range rather than wrapping them. Texts pass the strict
 * IsNumericText test before strtod reads them.
 */
#include "platform/vbnum.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {

std::optional<std::int16_t> ToInt16(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  // The range is tested after rounding. For example, -32768.5 rounds to -32768 and fits, while
  // 32767.5 rounds to 32768 and gives nullopt.
  double r = RoundHalfEven(v);
  if (r < -32768.0 || r > 32767.0) return std::nullopt;
  return static_cast<std::int16_t>(r);
}

std::optional<std::int32_t> ToInt32(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  double r = RoundHalfEven(v);
  if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
  return static_cast<std::int32_t>(r);
}

bool IsNumericText(std::string_view t) {
  std::size_t i = 0, n = t.size();
  while (i < n && (t[i] == ' ' || t[i] == '\t')) ++i;
  if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  if (i < n && t[i] == '.') {
    ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t ed = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++ed;
    // An exponent mark needs at least one digit, so "1e" and "1e+" fail.
    if (ed == 0) return false;
  }
  while (i < n && (t[i] == ' ' || t[i] == '\t')) ++i;
  return i == n;
}

std::optional<double> ParseNumber(std::string_view t) {
  if (!IsNumericText(t)) return std::nullopt;
  std::string s(t);
  // strtod needs a NUL-terminated text, which a string_view does not guarantee, hence the copy.
  return std::strtod(s.c_str(), nullptr);
}

std::optional<std::int16_t> TextToInt16(std::string_view text) {
  auto v = ParseNumber(text);
  if (!v) return std::nullopt;
  return ToInt16(*v);
}

std::optional<std::int32_t> TextToInt32(std::string_view text) {
  auto v = ParseNumber(text);
  if (!v) return std::nullopt;
  return ToInt32(*v);
}

std::string DoubleText(double v) {
  if (v == 0) return "0";
  char buf[64];
  // %G writes fixed notation while the exponent is below the precision, so 100000 stays "100000".
  // For 1e-5 it writes "1.00000000000000E-05", which the steps below turn into "1E-5".
  std::snprintf(buf, sizeof buf, "%.15G", v);
  std::string s = buf;
  std::size_t e = s.find('E');
  std::string mant = e == std::string::npos ? s : s.substr(0, e);
  std::string exp = e == std::string::npos ? "" : s.substr(e);
  if (mant.find('.') != std::string::npos) {
    while (!mant.empty() && mant.back() == '0') mant.pop_back();
    // Zeros are stripped only when a point is present, so "100000" keeps its zeros and
    // "0.500000000000000" becomes "0.5".
    if (!mant.empty() && mant.back() == '.') mant.pop_back();
  }
  if (!exp.empty()) {
    // "E+05" -> "E+5", as the system writes exponents.
    char sign = exp[1];
    std::size_t k = 2;
    while (k + 1 < exp.size() && exp[k] == '0') ++k;
    exp = std::string("E") + sign + exp.substr(k);
  }
  return mant + exp;
}

}  // namespace platform
