#pragma once
// The value fields of text records: the plain forms, converted without the
// general rule (RawFromTextDecimals), which decides every other form.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/oplplan.h"
#include "core/workfiles.h"

namespace core::opl {

// Byte classes of a value field.
constexpr unsigned char kDigit = 1, kSpace = 2, kMinus = 4, kPlus = 8;
constexpr std::array<unsigned char, 256> kByteClass = [] {
  std::array<unsigned char, 256> t{};
  for (int c = '0'; c <= '9'; ++c) t[c] = kDigit;
  t[' '] = kSpace;
  t['-'] = kMinus;
  t['+'] = kPlus;
  return t;
}();

// The plain form of a value field, without the byte at index drop (-1 for
// none): blanks, an optional sign, digits, blanks. False for anything else,
// which the general rule then decides.
template <int N>
inline bool PlainField(const char* p, int n, int drop, int& out) {
  unsigned dig = 0, other = 0, minus = 0, plus = 0;
  std::uint64_t v = 0;  // wraps harmlessly on long texts, refused below
  int k = 0;
  const int len = N > 0 ? N : n;
  for (int i = 0; i < len; ++i) {
    if (i == drop) continue;
    const unsigned char b = static_cast<unsigned char>(p[i]);
    const unsigned c = kByteClass[b];
    const unsigned bit = 1u << k;
    dig |= (c & kDigit) ? bit : 0;
    other |= c ? 0 : bit;
    minus |= (c & kMinus) ? bit : 0;
    plus |= (c & kPlus) ? bit : 0;
    v = (c & kDigit) ? v * 10 + static_cast<unsigned>(b - '0') : v;
    ++k;
  }
  if (dig == 0 || other != 0) return false;
  const int lo = std::countr_zero(dig);
  const int hi = 31 - std::countl_zero(dig);
  if (hi - lo > 8 || dig != (2u << hi) - (1u << lo)) return false;  // one run of digits
  const unsigned sign = minus | plus;
  if (sign != 0 && (lo == 0 || sign != 1u << (lo - 1))) return false;  // right before it
  if (v > 32768) return false;
  const int value = minus ? -static_cast<int>(v) : static_cast<int>(v);
  if (value > 32767) return false;
  out = value;
  return true;
}

// A 7-byte value field of a record in the plain form (blanks, an optional
// sign, up to seven digits, blanks; the byte at index drop left out), eight
// bytes at a time. p must have one readable byte after the field. False for
// any other form, which the general rule then decides.
inline bool PlainField7(const char* p, int drop, int& out) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  auto zeroBytes = [](std::uint64_t t) { return ~(((t & kLow7) + kLow7) | t | kLow7); };  // 0x80 where 0
  std::uint64_t x;
  std::memcpy(&x, p, 8);
  int m = 7;
  if (drop >= 0) {
    const std::uint64_t low = (std::uint64_t{1} << (8 * drop)) - 1;
    x = (x & low) | ((x >> 8) & ~low);
    m = 6;
  }
  const std::uint64_t keep = (std::uint64_t{1} << (8 * m)) - 1;
  const std::uint64_t y = (x & keep) | (0x20 * kOnes & ~keep);
  const std::uint64_t digit =
      zeroBytes((y & 0xF0 * kOnes) ^ 0x30 * kOnes) & ~(((y & 0x0F * kOnes) + 0x06 * kOnes) << 3) & kHigh;
  const std::uint64_t space = zeroBytes(y ^ 0x20 * kOnes);
  const std::uint64_t minus = zeroBytes(y ^ 0x2D * kOnes);
  const std::uint64_t plus = zeroBytes(y ^ 0x2B * kOnes);
  if (digit == 0 || (digit | space | minus | plus) != kHigh) return false;
  const int lo = std::countr_zero(digit), hi = 63 - std::countl_zero(digit);
  if (digit != ((~std::uint64_t{0} << lo) & (~std::uint64_t{0} >> (63 - hi)) & kHigh)) return false;
  const std::uint64_t sign = minus | plus;
  if (sign != 0 && (lo < 15 || sign != std::uint64_t{1} << (lo - 8))) return false;
  // The digits' values, the last one moved to the top byte, then combined
  // pairwise (eight digits, most significant first).
  std::uint64_t z = y & 0x0F * kOnes & ((digit >> 7) * 0xFF);
  z <<= 8 * (7 - (hi - 7) / 8);
  z = z * 10 + (z >> 8);
  z = (((z & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
       (((z >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >> 32;
  const std::int64_t v = minus ? -static_cast<std::int64_t>(z & 0xFFFFFFFF) : static_cast<std::int64_t>(z & 0xFFFFFFFF);
  if (v < -32768 || v > 32767) return false;
  out = static_cast<int>(v);
  return true;
}

// Whether each field of a run of eight-byte fields (one bit per byte in
// the masks: digits, signs, blanks) has the plain form: blanks, an optional
// sign, digits up to its end.
inline bool PlainForms(std::uint64_t digit, std::uint64_t sign, std::uint64_t blank) {
  constexpr std::uint64_t kTop = 0x8080808080808080ULL, kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  const std::uint64_t before = ~digit & kLow7;   // per field the bytes before its digits ...
  const std::uint64_t step = before + kOnes;     // ... a run from its first byte: no carries
  const std::uint64_t signAt = (step >> 1) & kLow7;  // the byte right before the digits
  return (digit | sign | blank) == ~std::uint64_t{0} && (digit & kTop) == kTop && (before & step) == 0 &&
         (sign & ~signAt) == 0;
}

// One value field of a text record; false when it is no 16-bit number.
inline bool FieldValue(const Plan& p, const char* text, int fi, std::int16_t& out) {
  const char* field = text + 20 + 8 * fi;
  const int drop = p.fieldDrop[fi];
  int value;
  if (drop != -2 && PlainField7(field, drop, value)) {
    out = static_cast<std::int16_t>(value);
    return true;
  }
  const auto raw = RawFromTextDecimals(std::string_view(field, 7), p.fieldDecimals[fi]);
  if (!raw) return false;
  out = *raw;
  return true;
}

}  // namespace core::opl
