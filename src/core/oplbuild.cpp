// Building the decimated work files from the records of a measurement file.
//
// The records are read in large chunks and condensed in one pass: level 1
// gets one point per record, and every higher level folds the points of the
// level below in groups of ten as they stream past. Groups are fixed by the
// point index alone, so the chunk size does not change the result, and memory
// stays a few megabytes whatever the length of the file.
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <memory>
#include <vector>

#include "core/oplfile.h"
#include "core/progress.h"
#include "core/state.h"
#include "core/workfiles.h"
#include "platform/appdir.h"
#include "platform/binfile.h"
#include "platform/cores.h"
#include "platform/vbnum.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZV_BUILD_AVX2 1
#endif

static_assert(std::endian::native == std::endian::little, "the work files are little-endian");

namespace core {
namespace {

std::optional<std::int64_t> g_diskFreeForTest;

constexpr std::int16_t kFault = -32768;
constexpr std::size_t kReadChunkBytes = 1 << 20;    // measurement bytes per read
constexpr std::size_t kPointChunkBytes = 256 << 10;  // level-1 bytes per chunk, kept in cache
constexpr std::size_t kWriterBuffer = 256 << 10;

std::optional<bool> g_simdForTest;

#ifdef ZV_BUILD_AVX2
inline bool UseAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 && g_simdForTest.value_or(true);
}
#endif

inline bool Valid(int v) { return static_cast<std::uint32_t>(v + 32766) <= 65532u; }

inline std::int16_t ValidMin2(int a, int b) {
  const bool va = Valid(a), vb = Valid(b);
  if (va && vb) return static_cast<std::int16_t>(a < b ? a : b);
  if (va) return static_cast<std::int16_t>(a);
  if (vb) return static_cast<std::int16_t>(b);
  return kFault;
}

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

// Where each channel's values sit in a record. For binary records the
// sources are word indexes after the time (digital inputs: bit masks of the
// status word); for text records they are field indexes.
struct Plan {
  struct Src {
    int out;  // channel position, 0-based
    int src;
  };
  struct Di {
    int out;
    int a, b;  // binary: bit masks (0 = no such bit); text: field indexes
  };
  int channels = 0;
  std::vector<Src> pairs, singles;
  std::vector<Di> dis;
  std::vector<std::int16_t> fieldDecimals;  // text: per field (0 for a DI field)
  std::vector<int> fieldDrop;               // text: per field, index of the separator or -1
  int diWord = -1;                          // binary: word index of the status word
  int values = 0;                           // words (binary) or fields (text) per record
  // text: runs of four fields converted side by side: first field, and per
  // byte of the four fields where it comes from (-1: a blank in front).
  struct Quad {
    int first;
    std::array<signed char, 32> from;
  };
  std::vector<Quad> quads;
  std::vector<int> loose;  // text: fields in no run
};

bool MakePlan(const FileRec& f, bool binary, Plan& p) {
  const int ac = f.AnalogCount, dc = f.DiCount;
  if (ac < 0 || dc < 0 || ac + dc < 1 || ac + dc > kMaxChannels) return false;
  if (static_cast<int>(f.Channels.size()) < ac + 1) return false;
  if (dc > 0 && static_cast<int>(f.DiChannels.size()) < dc + 1) return false;
  p.channels = ac + dc;
  int idx = 0;
  for (int c = 1; c <= ac; ++c) {
    const ChannelRec& ch = f.Channels[c];
    const int n = ch.RecKind == 0 ? 2 : 1;
    (n == 2 ? p.pairs : p.singles).push_back({c - 1, idx});
    if (!binary) {
      for (int k = 0; k < n; ++k) p.fieldDecimals.push_back(ch.Decimals);
      if (ch.Decimals < 0) return false;
    }
    idx += n;
  }
  if (binary) {
    if (dc > 0) p.diWord = idx++;
    for (int d = 1; d <= dc; ++d) {
      const DiChannelRec& di = f.DiChannels[d];
      const int n = di.DiNo - 128;
      auto mask = [](int bit) { return bit >= 0 && bit <= 15 ? 1 << bit : 0; };
      const int first = mask(2 * n - 2);
      const int second = di.RecKind == 0 ? mask(2 * n - 1) : first;
      p.dis.push_back({ac + d - 1, first, second});
    }
  } else {
    for (int d = 1; d <= dc; ++d) {
      const DiChannelRec& di = f.DiChannels[d];
      if (di.RecKind == 0) {
        p.dis.push_back({ac + d - 1, idx, idx + 1});
        idx += 2;
        p.fieldDecimals.push_back(0);
        p.fieldDecimals.push_back(0);
      } else {
        p.dis.push_back({ac + d - 1, idx, idx});
        idx += 1;
        p.fieldDecimals.push_back(0);
      }
    }
  }
  p.values = idx;
  if (idx > 2 * kMaxChannels + 1) return false;
  for (std::int16_t d : p.fieldDecimals) p.fieldDrop.push_back(d > 0 ? (d < 7 ? 7 - d - 1 : -2) : -1);
  if (!binary && idx >= 4) {
    // Each field's kept characters moved to the end of its eight bytes, the
    // separator left out; the last run overlaps the one before it.
    for (int first = 0; first < idx; first += 4) {
      Plan::Quad q{std::min(first, idx - 4), {}};
      bool plain = true;
      for (int k = 0; k < 4; ++k) {
        const int drop = p.fieldDrop[q.first + k];
        plain = plain && drop != -2;
        signed char* out = q.from.data() + 8 * k;
        int at = 7;
        for (int i = 6; i >= 0; --i) {
          if (i != drop) out[at--] = static_cast<signed char>(8 * (k % 2) + i);
        }
        for (; at >= 0; --at) out[at] = -1;
      }
      if (plain) p.quads.push_back(q);
    }
  }
  if (!binary) {
    std::vector<bool> covered(idx, false);
    for (const Plan::Quad& q : p.quads) std::fill_n(covered.begin() + q.first, 4, true);
    for (int fi = 0; fi < idx; ++fi) {
      if (!covered[fi]) p.loose.push_back(fi);
    }
  }
  const std::int64_t need = binary ? 4 + 2 * std::int64_t{idx} : 21 + 8 * std::int64_t{idx};
  return f.RecSize >= need;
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

bool TextValuesPlain(const Plan& p, const char* text, std::int16_t* w) {
  for (int fi = 0; fi < p.values; ++fi) {
    if (!FieldValue(p, text, fi, w[fi])) return false;
  }
  return true;
}

#ifdef ZV_BUILD_AVX2
// Four fields at a time. A field in the common shape (blanks, an optional
// sign, digits up to its end) is converted here; any other goes to
// FieldValue and so to the general rule.
__attribute__((target("avx2"))) bool TextValuesAvx2(const Plan& p, const char* text, std::int16_t* w) {
  const __m256i zero = _mm256_set1_epi8('0'), nine = _mm256_set1_epi8(9);
  const __m256i blank = _mm256_set1_epi8(' '), minus = _mm256_set1_epi8('-'), plus = _mm256_set1_epi8('+');
  const __m256i tens = _mm256_set1_epi16(0x010A), hundreds = _mm256_set1_epi32(0x00010064);
  const __m256i tenThousand = _mm256_set1_epi64x(10000);
  const __m256i atEnd = _mm256_set1_epi64x(static_cast<long long>(0xFF00000000000000ULL));
  const __m256i none = _mm256_setzero_si256(), ones = _mm256_set1_epi8(-1);
  const __m256i low = _mm256_set1_epi64x(-32768), high = _mm256_set1_epi64x(32767);
  for (const Plan::Quad& q : p.quads) {
    const __m256i from = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q.from.data()));
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + 20 + 8 * q.first));
    // Bytes taken from nowhere (index -1) come out zero and become blanks.
    x = _mm256_shuffle_epi8(x, from);
    x = _mm256_blendv_epi8(x, blank, from);
    const __m256i d = _mm256_sub_epi8(x, zero);
    const __m256i isDigit = _mm256_cmpeq_epi8(_mm256_min_epu8(d, nine), d);
    const __m256i isBlank = _mm256_cmpeq_epi8(x, blank), isMinus = _mm256_cmpeq_epi8(x, minus);
    const __m256i isSign = _mm256_or_si256(isMinus, _mm256_cmpeq_epi8(x, plus));
    // Byte by byte, what may follow: a digit another digit or the field's
    // end, a sign a digit, a blank anything but the end. That is the form
    // blanks, an optional sign, digits up to the end.
    const __m256i nextDigit = _mm256_srli_epi64(isDigit, 8);
    const __m256i nextAny = _mm256_srli_epi64(_mm256_or_si256(_mm256_or_si256(isBlank, isSign), isDigit), 8);
    __m256i good = _mm256_or_si256(_mm256_and_si256(isDigit, _mm256_or_si256(nextDigit, atEnd)),
                                   _mm256_or_si256(_mm256_and_si256(isSign, nextDigit), _mm256_and_si256(isBlank, nextAny)));
    // Digits most significant first: pairs, fours, then eight per field.
    const __m256i t = _mm256_madd_epi16(_mm256_maddubs_epi16(_mm256_and_si256(d, isDigit), tens), hundreds);
    const __m256i u = _mm256_add_epi64(_mm256_mul_epu32(t, tenThousand), _mm256_srli_epi64(t, 32));
    const __m256i neg = _mm256_xor_si256(_mm256_cmpeq_epi64(isMinus, none), ones);
    const __m256i v = _mm256_sub_epi64(_mm256_xor_si256(u, neg), neg);
    good = _mm256_andnot_si256(_mm256_or_si256(_mm256_cmpgt_epi64(v, high), _mm256_cmpgt_epi64(low, v)), good);
    const unsigned g = static_cast<unsigned>(_mm256_movemask_epi8(good));
    alignas(32) std::int64_t vals[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(vals), v);
    std::int16_t* out = w + q.first;
    if (g == 0xFFFFFFFFu) {
      for (int k = 0; k < 4; ++k) out[k] = static_cast<std::int16_t>(vals[k]);
      continue;
    }
    for (int k = 0; k < 4; ++k) {
      if (((g >> 8 * k) & 0xFF) == 0xFF) {
        out[k] = static_cast<std::int16_t>(vals[k]);
      } else if (!FieldValue(p, text, q.first + k, out[k])) {
        return false;
      }
    }
  }
  for (int fi : p.loose) {
    if (!FieldValue(p, text, fi, w[fi])) return false;
  }
  return true;
}
#endif

// The values of a text record's fields, in field order.
inline bool TextValues(const Plan& p, const char* text, std::int16_t* w) {
#ifdef ZV_BUILD_AVX2
  if (UseAvx2()) return TextValuesAvx2(p, text, w);
#endif
  return TextValuesPlain(p, text, w);
}

// One level-1 point from the values of a record: the minimum and maximum
// of every channel. Its sum, count and smallest valid value are not kept:
// they follow from these two (Level1Com).
template <bool Binary>
inline void Level1Point(const Plan& p, const std::int16_t* w, std::int16_t* v) {
  for (const Plan::Src& s : p.pairs) {
    v[2 * s.out] = w[s.src];
    v[2 * s.out + 1] = w[s.src + 1];
  }
  for (const Plan::Src& s : p.singles) v[2 * s.out] = v[2 * s.out + 1] = w[s.src];
  if (!p.dis.empty()) {
    const int word = Binary ? static_cast<std::uint16_t>(w[p.diWord]) : 0;
    for (const Plan::Di& d : p.dis) {
      if constexpr (Binary) {
        v[2 * d.out] = (word & d.a) ? 1 : 0;
        v[2 * d.out + 1] = (word & d.b) ? 1 : 0;
      } else {
        v[2 * d.out] = w[d.a];
        v[2 * d.out + 1] = w[d.b];
      }
    }
  }
}

// Up to ten level-1 points into one level-2 point, a channel at a time from
// channel first on; the members' COM elements are derived from their values
// (channels from `analog` on are digital inputs, never summed).
inline void FoldLevel1From(int first, int channels, int analog, int members, const std::int16_t* v,
                           std::int16_t* ov, OplComEl* oc) {
  const std::size_t vs = 2 * static_cast<std::size_t>(channels);
  for (int ch = first; ch < channels; ++ch) {
    const bool di = ch >= analog;
    int mn = v[2 * ch], mx = v[2 * ch + 1];
    OplComEl acc = Level1Com(static_cast<std::int16_t>(mn), static_cast<std::int16_t>(mx), di);
    bool fault = mx == kFault;
    for (int p = 1; p < members; ++p) {
      const int pmn = v[p * vs + 2 * ch], pmx = v[p * vs + 2 * ch + 1];
      mn = std::min(mn, pmn == kFault ? 32767 : pmn);
      fault |= pmx == kFault;
      mx = std::max(mx, pmx);
      const OplComEl e = Level1Com(static_cast<std::int16_t>(pmn), static_cast<std::int16_t>(pmx), di);
      acc.Sum += e.Sum;
      acc.Count += e.Count;
      if (e.ValidMin != kFault && (acc.ValidMin == kFault || e.ValidMin < acc.ValidMin)) acc.ValidMin = e.ValidMin;
    }
    ov[2 * ch] = static_cast<std::int16_t>(mn);
    ov[2 * ch + 1] = fault ? kFault : static_cast<std::int16_t>(mx);
    oc[ch] = acc;
  }
}

// Folds one finer point into a coarser one.
inline void FoldPoint(int channels, std::int16_t* av, OplComEl* ac, const std::int16_t* mv,
                      const OplComEl* mc) {
  for (int ch = 0; ch < channels; ++ch) {
    const std::int16_t mn = mv[2 * ch], mx = mv[2 * ch + 1];
    if (mn != kFault && mn < av[2 * ch]) av[2 * ch] = mn;
    if (av[2 * ch + 1] == kFault || mx == kFault) {
      av[2 * ch + 1] = kFault;
    } else if (mx > av[2 * ch + 1]) {
      av[2 * ch + 1] = mx;
    }
    OplComEl& a = ac[ch];
    const OplComEl& m = mc[ch];
    a.Sum += m.Sum;
    a.Count += m.Count;
    if (m.ValidMin != kFault && (a.ValidMin == kFault || m.ValidMin < a.ValidMin)) a.ValidMin = m.ValidMin;
  }
}

// Up to ten points into one, by the same rules as FoldPoint, a channel at a
// time from channel first on.
inline void FoldGroupFrom(int first, int channels, int members, const std::int16_t* v, const OplComEl* c,
                          std::int16_t* ov, OplComEl* oc) {
  constexpr int kNone = 40000;  // no valid minimum yet; above every raw value
  const std::size_t vs = 2 * static_cast<std::size_t>(channels), cs = static_cast<std::size_t>(channels);
  for (int ch = first; ch < channels; ++ch) {
    int mn = v[2 * ch], mx = v[2 * ch + 1];
    bool fault = mx == kFault;
    std::int64_t sum = c[ch].Sum;
    std::int32_t count = c[ch].Count;
    int vm = c[ch].ValidMin == kFault ? kNone : c[ch].ValidMin;
    for (int p = 1; p < members; ++p) {
      const int pmn = v[p * vs + 2 * ch], pmx = v[p * vs + 2 * ch + 1];
      mn = std::min(mn, pmn == kFault ? 32767 : pmn);
      fault |= pmx == kFault;
      mx = std::max(mx, pmx);
      const OplComEl& e = c[p * cs + ch];
      sum += e.Sum;
      count += e.Count;
      vm = std::min(vm, e.ValidMin == kFault ? kNone : int{e.ValidMin});
    }
    ov[2 * ch] = static_cast<std::int16_t>(mn);
    ov[2 * ch + 1] = fault ? kFault : static_cast<std::int16_t>(mx);
    oc[ch] = OplComEl{sum, count, vm == kNone ? kFault : static_cast<std::int16_t>(vm), 0};
  }
}

#ifdef ZV_BUILD_AVX2
static_assert(sizeof(OplComEl) == 16 && offsetof(OplComEl, Count) == 8 && offsetof(OplComEl, ValidMin) == 12);

// FoldGroupFrom eight channels at a time. Values are compared as v + 7FFF
// (hex) without sign, which puts the fault mark above every other value: the
// maximum then is the fault whenever one took part, the minimum leaves faults
// out unless all were.
__attribute__((target("avx2"))) inline __m256i load(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) void FoldGroupAvx2(int channels, int members, const std::int16_t* v,
                                                   const OplComEl* c, std::int16_t* ov, OplComEl* oc) {
  const std::size_t vs = 2 * static_cast<std::size_t>(channels), cs = static_cast<std::size_t>(channels);
  const __m256i bias = _mm256_set1_epi16(0x7FFF), fault = _mm256_set1_epi16(kFault);
  const __m256i maxLanes = _mm256_set1_epi32(static_cast<int>(0xFFFF0000u));
  const __m256i minField = _mm256_set_epi64x(0x0000FFFF00000000LL, 0, 0x0000FFFF00000000LL, 0);
  const __m256i sumFields = _mm256_set_epi64x(0x00000000FFFFFFFFLL, -1, 0x00000000FFFFFFFFLL, -1);
  int ch = 0;
  for (; ch + 8 <= channels; ch += 8) {
    const __m256i head = load(v + 2 * ch);
    __m256i lo = _mm256_add_epi16(head, bias), hi = lo;
    __m256i sum[4], least[4];
    for (int j = 0; j < 4; ++j) {
      sum[j] = load(c + ch + 2 * j);
      least[j] = _mm256_add_epi16(sum[j], bias);
    }
    for (int p = 1; p < members; ++p) {
      const __m256i k = _mm256_add_epi16(load(v + p * vs + 2 * ch), bias);
      lo = _mm256_min_epu16(lo, k);
      hi = _mm256_max_epu16(hi, k);
      for (int j = 0; j < 4; ++j) {
        const __m256i e = load(c + p * cs + ch + 2 * j);
        sum[j] = _mm256_add_epi64(sum[j], e);
        least[j] = _mm256_min_epu16(least[j], _mm256_add_epi16(e, bias));
      }
    }
    // A fault as the first member's minimum stays.
    const __m256i mn = _mm256_blendv_epi8(_mm256_sub_epi16(lo, bias), fault, _mm256_cmpeq_epi16(head, fault));
    const __m256i mx = _mm256_sub_epi16(hi, bias);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(ov + 2 * ch), _mm256_blendv_epi8(mn, mx, maxLanes));
    // Sum and count added (the count in the low half of its word), the
    // valid minimum in its own field, the reserved field zero.
    for (int j = 0; j < 4; ++j) {
      const __m256i r = _mm256_or_si256(_mm256_and_si256(sum[j], sumFields),
                                        _mm256_and_si256(_mm256_sub_epi16(least[j], bias), minField));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(oc + ch + 2 * j), r);
    }
  }
  FoldGroupFrom(ch, channels, members, v, c, ov, oc);
}
#endif

#ifdef ZV_BUILD_AVX2
// FoldLevel1From eight channels (sixteen values) at a time. Validity,
// sums and counts come from the values themselves: a value is valid when
// v + 7FFE (hex, wrapping) is at most FFFC without sign.
__attribute__((target("avx2"))) void FoldLevel1Avx2(int channels, int analog, int members, const std::int16_t* v,
                                                    std::int16_t* ov, OplComEl* oc) {
  const std::size_t vs = 2 * static_cast<std::size_t>(channels);
  const __m256i bias = _mm256_set1_epi16(0x7FFF), fault = _mm256_set1_epi16(kFault);
  const __m256i validBias = _mm256_set1_epi16(0x7FFE), validTop = _mm256_set1_epi16(static_cast<short>(0xFFFC));
  const __m256i none = _mm256_set1_epi16(-1), ones = _mm256_set1_epi16(1);
  const __m256i maxLanes = _mm256_set1_epi32(static_cast<int>(0xFFFF0000u));
  int ch = 0;
  for (; ch + 8 <= channels; ch += 8) {
    // Lanes of analog channels take part in sums and counts.
    alignas(32) std::int16_t am[16];
    for (int k = 0; k < 16; ++k) am[k] = ch + k / 2 < analog ? -1 : 0;
    const __m256i summed = _mm256_load_si256(reinterpret_cast<const __m256i*>(am));
    const __m256i head = load(v + 2 * ch);
    __m256i lo = _mm256_add_epi16(head, bias), hi = lo;
    __m256i sum = _mm256_setzero_si256(), count = _mm256_setzero_si256(), least = none;
    for (int p = 0; p < members; ++p) {
      const __m256i x = p == 0 ? head : load(v + p * vs + 2 * ch);
      const __m256i k = _mm256_add_epi16(x, bias);
      lo = _mm256_min_epu16(lo, k);
      hi = _mm256_max_epu16(hi, k);
      const __m256i t = _mm256_add_epi16(x, validBias);
      const __m256i valid = _mm256_cmpeq_epi16(_mm256_min_epu16(t, validTop), t);
      const __m256i use = _mm256_and_si256(valid, summed);
      sum = _mm256_add_epi32(sum, _mm256_madd_epi16(_mm256_and_si256(x, use), ones));
      count = _mm256_sub_epi32(count, _mm256_madd_epi16(use, ones));
      least = _mm256_min_epu16(least, _mm256_or_si256(k, _mm256_andnot_si256(valid, none)));
    }
    const __m256i mn = _mm256_blendv_epi8(_mm256_sub_epi16(lo, bias), fault, _mm256_cmpeq_epi16(head, fault));
    const __m256i mx = _mm256_sub_epi16(hi, bias);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(ov + 2 * ch), _mm256_blendv_epi8(mn, mx, maxLanes));
    // The smaller of each channel's two lanes; FFFF (biased) when none was valid.
    least = _mm256_min_epu16(least, _mm256_srli_epi32(least, 16));
    alignas(32) std::int32_t sums[8], counts[8];
    alignas(32) std::uint16_t leasts[16];
    _mm256_store_si256(reinterpret_cast<__m256i*>(sums), sum);
    _mm256_store_si256(reinterpret_cast<__m256i*>(counts), count);
    _mm256_store_si256(reinterpret_cast<__m256i*>(leasts), least);
    for (int k = 0; k < 8; ++k) {
      const int l = leasts[2 * k];
      oc[ch + k] = OplComEl{sums[k], counts[k], l == 0xFFFF ? kFault : static_cast<std::int16_t>(l - 0x7FFF), 0};
    }
  }
  FoldLevel1From(ch, channels, analog, members, v, ov, oc);
}
#endif

inline void FoldLevel1(int channels, int analog, int members, const std::int16_t* v, std::int16_t* ov, OplComEl* oc) {
#ifdef ZV_BUILD_AVX2
  if (UseAvx2()) return FoldLevel1Avx2(channels, analog, members, v, ov, oc);
#endif
  FoldLevel1From(0, channels, analog, members, v, ov, oc);
}

inline void FoldGroup(int channels, int members, const std::int16_t* v, const OplComEl* c, std::int16_t* ov,
                      OplComEl* oc) {
#ifdef ZV_BUILD_AVX2
  if (UseAvx2()) return FoldGroupAvx2(channels, members, v, c, ov, oc);
#endif
  FoldGroupFrom(0, channels, members, v, c, ov, oc);
}

// Threads that run one job side by side (job(i) on thread i) while the
// caller goes on with something else; without threads the job runs at once.
class Crew {
 public:
  explicit Crew(int threads) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this, i] { Loop(i); });
  }
  ~Crew() {
    Wait();
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    cv_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  // Slices a job is cut into.
  int size() const { return threads_.empty() ? 1 : static_cast<int>(threads_.size()); }
  void Start(const std::function<void(int)>& job) {
    if (threads_.empty()) return job(0);
    {
      std::lock_guard lock(m_);
      job_ = &job;
      pending_ = static_cast<int>(threads_.size());
      ++generation_;
    }
    cv_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(m_);
    done_.wait(lock, [this] { return pending_ == 0; });
  }

 private:
  void Loop(int index) {
    std::uint64_t seen = 0;
    for (;;) {
      const std::function<void(int)>* job;
      {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        job = job_;
      }
      (*job)(index);
      {
        std::lock_guard lock(m_);
        if (--pending_ == 0) done_.notify_all();
      }
    }
  }
  std::vector<std::thread> threads_;
  std::mutex m_;
  std::condition_variable cv_, done_;
  const std::function<void(int)>* job_ = nullptr;
  std::uint64_t generation_ = 0;
  int pending_ = 0;
  bool stop_ = false;
};

// Writes one chunk's output while the next chunk is being computed. At most
// one job is pending: Submit waits for the one before.
class Flusher {
 public:
  explicit Flusher(bool threaded) {
    if (threaded) thread_ = std::thread([this] { Loop(); });
  }
  ~Flusher() {
    Wait();
    if (thread_.joinable()) {
      {
        std::lock_guard lock(m_);
        stop_ = true;
      }
      cv_.notify_all();
      thread_.join();
    }
  }
  void Submit(std::function<bool()> work) {
    if (!thread_.joinable()) {
      if (!work()) failed_ = true;
      return;
    }
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return !work_; });
    work_ = std::move(work);
    cv_.notify_all();
  }
  // Waits until nothing is pending; false when any job failed.
  bool Wait() {
    if (thread_.joinable()) {
      std::unique_lock lock(m_);
      cv_.wait(lock, [this] { return !work_; });
    }
    return !failed_;
  }

 private:
  void Loop() {
    std::unique_lock lock(m_);
    for (;;) {
      cv_.wait(lock, [this] { return stop_ || work_; });
      if (!work_) return;
      lock.unlock();
      const bool ok = work_();
      lock.lock();
      if (!ok) failed_ = true;
      work_ = nullptr;
      cv_.notify_all();
    }
  }
  std::thread thread_;
  std::mutex m_;
  std::condition_variable cv_;
  std::function<bool()> work_;
  bool stop_ = false;
  bool failed_ = false;
};

std::optional<int> g_threadsForTest;

// One level of the pyramid: its two files, the group being folded (levels
// above 2, which stream across chunks) and the points of the current chunk,
// in two sets so that one is written while the other is filled.
struct Level {
  opl::Writer value, com;
  std::vector<std::int16_t> accV;
  std::vector<OplComEl> accC;
  int members = 0;
  std::vector<std::int16_t> outV[2];
  std::vector<OplComEl> outC[2];
  std::size_t outN[2] = {0, 0};
  std::vector<OplComDisk> disk;  // the COM points as written
};

class Builder {
 public:
  Builder(platform::BinFile& meas, bool binary) : meas_(meas), binary_(binary), f_(CurFile()) {}
  bool Run();
  void DeleteCreated();

 private:
  bool Level1(std::size_t from, std::size_t to, int set);
  void Level2(std::size_t from, std::size_t to, int set);
  void Feed(Level& lv, int set, const std::int16_t* v, const OplComEl* c, std::size_t n);
  void Emit(Level& lv, int set);
  bool WriteSet(int set);

  platform::BinFile& meas_;
  bool binary_;
  FileRec& f_;
  Plan plan_;
  int tc_ = 0;
  std::vector<std::unique_ptr<Level>> levels_;  // index 0 = level 1
  std::vector<std::int16_t> raw_[2];            // record bytes of two chunks (aligned)
  const std::int16_t* raw_in_ = nullptr;        // the chunk being condensed
};

bool Builder::Level1(std::size_t from, std::size_t to, int set) {
  // One record's values, on this thread's own stack (a shared cache line
  // between threads would cost more than the work).
  std::array<std::int16_t, 2 * kMaxChannels + 2> scratch;
  const auto* bytes = reinterpret_cast<const unsigned char*>(raw_in_);
  const std::size_t rs = static_cast<std::size_t>(f_.RecSize);
  Level& l1 = *levels_[0];
  for (std::size_t r = from; r < to; ++r) {
    const unsigned char* rec = bytes + r * rs;
    std::int16_t* v = l1.outV[set].data() + r * 2 * tc_;
    if (binary_) {
      const std::int16_t* w;
      if (rs % 2 == 0) {
        w = reinterpret_cast<const std::int16_t*>(rec + 4);
      } else {
        std::memcpy(scratch.data(), rec + 4, 2 * static_cast<std::size_t>(plan_.values));
        w = scratch.data();
      }
      Level1Point<true>(plan_, w, v);
    } else {
      if (!TextValues(plan_, reinterpret_cast<const char*>(rec), scratch.data())) return false;
      Level1Point<false>(plan_, scratch.data(), v);
    }
  }
  return true;
}

// Level-2 points of level-1 points from .. to of the chunk; from is a
// multiple of ten, so the groups are those of the whole file.
void Builder::Level2(std::size_t from, std::size_t to, int set) {
  const std::size_t vs = 2 * static_cast<std::size_t>(tc_), cs = static_cast<std::size_t>(tc_);
  const Level& l1 = *levels_[0];
  Level& l2 = *levels_[1];
  for (std::size_t i = from; i < to; i += 10) {
    FoldLevel1(tc_, f_.AnalogCount, static_cast<int>(std::min<std::size_t>(10, to - i)), l1.outV[set].data() + i * vs,
               l2.outV[set].data() + i / 10 * vs, l2.outC[set].data() + i / 10 * cs);
  }
}

void Builder::Emit(Level& lv, int set) {
  const std::size_t n = lv.outN[set];
  if (lv.outV[set].size() < (n + 1) * 2 * tc_) {
    lv.outV[set].resize((n + 1) * 2 * tc_);
    lv.outC[set].resize((n + 1) * tc_);
  }
  std::memcpy(lv.outV[set].data() + n * 2 * tc_, lv.accV.data(), 2 * tc_ * sizeof(std::int16_t));
  std::memcpy(lv.outC[set].data() + n * tc_, lv.accC.data(), tc_ * sizeof(OplComEl));
  ++lv.outN[set];
  lv.members = 0;
}

void Builder::Feed(Level& lv, int set, const std::int16_t* v, const OplComEl* c, std::size_t n) {
  const std::size_t vs = 2 * static_cast<std::size_t>(tc_), cs = static_cast<std::size_t>(tc_);
  const std::size_t room = (n / 10 + 2);
  if (lv.outV[set].size() < room * vs) {
    lv.outV[set].resize(room * vs);
    lv.outC[set].resize(room * cs);
  }
  lv.outN[set] = 0;
  std::size_t i = 0;
  // A group begun in the previous chunk.
  for (; i < n && lv.members != 0; ++i) {
    FoldPoint(tc_, lv.accV.data(), lv.accC.data(), v + i * vs, c + i * cs);
    if (++lv.members == 10) Emit(lv, set);
  }
  // Whole groups straight into the output.
  for (; n - i >= 10; i += 10) {
    const std::size_t k = lv.outN[set]++;
    FoldGroup(tc_, 10, v + i * vs, c + i * cs, lv.outV[set].data() + k * vs, lv.outC[set].data() + k * cs);
  }
  // A group the next chunk finishes.
  for (; i < n; ++i) {
    if (lv.members == 0) {
      std::memcpy(lv.accV.data(), v + i * vs, vs * sizeof(std::int16_t));
      std::memcpy(lv.accC.data(), c + i * cs, cs * sizeof(OplComEl));
    } else {
      FoldPoint(tc_, lv.accV.data(), lv.accC.data(), v + i * vs, c + i * cs);
    }
    ++lv.members;
  }
}

bool Builder::WriteSet(int set) {
  for (std::size_t k = 0; k < levels_.size(); ++k) {
    Level& lv = *levels_[k];
    const std::size_t n = lv.outN[set];
    if (n == 0) continue;
    if (!lv.value.Append(lv.outV[set].data(), n * 2 * tc_ * sizeof(std::int16_t))) return false;
    // Level 1's sums and counts follow from its values: its COM file stays empty.
    if (k == 0) continue;
    const OplComEl* c = lv.outC[set].data();
    lv.disk.resize(n * tc_);
    for (std::size_t i = 0; i < n * tc_; ++i) {
      if (c[i].Sum >= kOplComSumLimit || c[i].Sum < -kOplComSumLimit) return false;
      lv.disk[i] = ToDisk(c[i]);
    }
    if (!lv.com.Append(lv.disk.data(), n * tc_ * sizeof(OplComDisk))) return false;
  }
  return true;
}

void Builder::DeleteCreated() {
  for (auto& lv : levels_) {
    for (opl::Writer* w : {&lv->value, &lv->com}) {
      w->Abandon();
      if (w->created()) std::remove(w->path().c_str());
    }
  }
}

bool Builder::Run() {
  const int L = f_.DecimLevels;
  tc_ = f_.TotalChannels;
  if (L < 0 || L > 9 || f_.RecSize < 1 || f_.RecCount < 1 || tc_ != f_.AnalogCount + f_.DiCount) return false;
  if (!MakePlan(f_, binary_, plan_)) return false;

  const int slot = CurFileNo;
  levels_.reserve(L + 1);
  for (int k = 1; k <= L + 1; ++k) {
    auto lv = std::make_unique<Level>();
    const std::size_t buf = k <= 2 ? kWriterBuffer : kWriterBuffer / 8;
    const bool made = lv->value.Create(OplFileName(slot, k, false), buf) &&
                      lv->com.Create(OplFileName(slot, k, true), buf);
    levels_.push_back(std::move(lv));
    if (!made) return false;
    levels_.back()->accV.assign(2 * tc_, 0);
    levels_.back()->accC.assign(tc_, OplComEl{});
  }

  std::int64_t block = 1;
  for (int k = 0; k < L; ++k) block *= 10;
  const std::int16_t step = GetProgressStep(static_cast<std::int32_t>(f_.RecCount / block + 1));
  int counter = 1;

  const std::int64_t firstRec = f_.FirstRecNo > 1 ? f_.FirstRecNo : 1;
  const std::int64_t total = f_.RecCount - (firstRec - 1);
  if (total < 1) return false;
  std::int64_t pos = f_.DataStart + (firstRec - 1) * std::int64_t{f_.RecSize};

  // Large files are condensed by a few threads, each on its own slice of a
  // chunk, while the caller reads the next chunk and a writer writes the one
  // before; the result is the same as on one thread.
  // Two cores are left to the reader and the writer: on fewer cores the
  // condensing threads would only wait for them.
  int threads = total >= 20000 ? platform::UsableCores() - 2 : 1;
  if (g_threadsForTest) threads = *g_threadsForTest;
  threads = std::clamp(threads, 1, 4);
  Crew crew(threads > 1 ? threads : 0);
  Flusher flusher(threads > 1);

  const std::size_t pointBytes = static_cast<std::size_t>(tc_) * 4;
  std::size_t slice = std::min(kPointChunkBytes / pointBytes, kReadChunkBytes / f_.RecSize);
  slice = std::max<std::size_t>(10, slice / 10 * 10);
  const std::size_t chunk = slice * static_cast<std::size_t>(crew.size());
  const std::size_t rs = static_cast<std::size_t>(f_.RecSize);
  for (auto& r : raw_) r.resize((chunk * rs + 1) / 2 + 1);
  for (int set = 0; set < 2; ++set) {
    levels_[0]->outV[set].resize(chunk * 2 * tc_);
    if (L >= 1) {
      levels_[1]->outV[set].resize((chunk / 10 + 1) * 2 * tc_);
      levels_[1]->outC[set].resize((chunk / 10 + 1) * tc_);
    }
  }

  std::atomic<bool> fieldsOk{true};
  std::int64_t done = 0, blocksDone = 0;
  int set = 0;
  std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(chunk, total));
  if (!meas_.ReadAt(pos, raw_[0].data(), n * rs)) return false;
  pos += static_cast<std::int64_t>(n * rs);
  while (n > 0) {
    done += static_cast<std::int64_t>(n);
    const bool last = done == total;
    raw_in_ = raw_[set].data();

    // Levels 1 and 2, slice by slice; slices start on multiples of ten.
    const std::function<void(int)> job = [&, n, set](int w) {
      const std::size_t a = std::min(n, static_cast<std::size_t>(w) * slice);
      const std::size_t b = std::min(n, a + slice);
      if (a >= b) return;
      if (!Level1(a, b, set)) {
        fieldsOk = false;
        return;
      }
      if (L >= 1) Level2(a, b, set);
    };
    crew.Start(job);
    const std::size_t next = static_cast<std::size_t>(std::min<std::int64_t>(chunk, total - done));
    const bool readOk = next == 0 || meas_.ReadAt(pos, raw_[set ^ 1].data(), next * rs);
    pos += static_cast<std::int64_t>(next * rs);
    crew.Wait();
    if (!fieldsOk || !readOk) return false;
    levels_[0]->outN[set] = n;
    if (L >= 1) levels_[1]->outN[set] = (n + 9) / 10;

    // The coarser levels stream across chunks.
    for (int k = 2; k <= L; ++k) {
      Level& below = *levels_[k - 1];
      Level& lv = *levels_[k];
      Feed(lv, set, below.outV[set].data(), below.outC[set].data(), below.outN[set]);
      if (last && lv.members > 0) Emit(lv, set);
    }

    const int written = set;
    flusher.Submit([this, written] { return WriteSet(written); });
    set ^= 1;
    n = next;

    // The bar moves per block of 10^L records, as many times as blocks ended.
    const std::int64_t blocksNow = done / block + (last && done % block != 0 ? 1 : 0);
    for (; blocksDone < blocksNow; ++blocksDone) {
      if (counter == step) {
        ProgressSetValue(ProgressValue() + 1);
        counter = 1;
      } else {
        ++counter;
      }
    }
  }
  if (!flusher.Wait()) return false;

  bool ok = true;
  for (auto& lv : levels_) {
    ok = lv->value.Close() && ok;
    ok = lv->com.Close() && ok;
  }
  if (!ok) return false;

  f_.LevelPoints.assign(L + 2, 0);
  const std::int64_t pointSize = std::int64_t{kOplValueBytesPerChannel} * tc_;
  for (int k = 1; k <= L + 1; ++k) {
    const std::int64_t len = platform::FileLength(OplFileName(slot, k, false));
    if (len < 0) return false;
    f_.LevelPoints[k] = static_cast<std::int32_t>(len / pointSize);
  }
  return true;
}

void OplBuild(platform::BinFile& meas, bool binary) {
  const FileRec& f = CurFile();
  if (!FuncDiskSpaceOk(f.TotalChannels, f.RecCount, static_cast<std::int16_t>(f.DecimLevels + 1))) {
    ReadErrKind = kErrDiskFull;
    ReadOk = false;
    return;
  }
  Builder b(meas, binary);
  if (!b.Run()) {
    b.DeleteCreated();
    ReadOk = false;
  }
}

}  // namespace

void subOplBuildBin(platform::BinFile& meas) { OplBuild(meas, true); }
void subOplBuildText(platform::BinFile& meas) { OplBuild(meas, false); }

std::int64_t OplSpaceNeeded(std::int16_t channels, std::int32_t records, std::int16_t levels) {
  // What the files really take: per channel and point 4 value bytes, and from
  // level 2 on a COM element; the margin leaves room for everything else.
  std::int64_t need = 1'000'000;
  std::int64_t per = 1;
  for (int k = 1; k <= levels; ++k) {
    const std::int64_t bytes = kOplValueBytesPerChannel + (k > 1 ? kOplComBytesPerChannel : 0);
    need += std::int64_t{channels} * bytes * ((records + per - 1) / per);
    per *= 10;
  }
  return need;
}

bool FuncDiskSpaceOk(std::int16_t channels, std::int32_t records, std::int16_t levels) {
  const std::int64_t need = OplSpaceNeeded(channels, records, levels);
  std::int64_t avail;
  if (g_diskFreeForTest) {
    avail = *g_diskFreeForTest;
    if (avail < 0) return false;
  } else {
    std::error_code ec;
    const auto info = std::filesystem::space(platform::AppPath(), ec);
    if (ec) return false;
    avail = static_cast<std::int64_t>(info.available);
  }
  return need < avail;
}

void SetDiskFreeForTest(std::optional<std::int64_t> bytes) { g_diskFreeForTest = bytes; }

void SetOplBuildThreadsForTest(std::optional<int> threads) { g_threadsForTest = threads; }

void SetOplBuildSimdForTest(std::optional<bool> on) { g_simdForTest = on; }

std::int16_t GetProgressStep(std::int32_t blocks) {
  if (blocks <= 100) {
    ProgressSetMax(blocks + 3);
    return 1;
  }
  // The smallest s >= 2 with blocks \ s <= 100.
  std::int32_t s = blocks / 101 + 1;
  if (s < 2) s = 2;
  ProgressSetMax(blocks / s + 3);
  return static_cast<std::int16_t>(s);
}

namespace {

std::optional<std::int16_t> TextInt16Dropping(std::string_view t, int drop) {
  int v;
  if (t.size() <= 24 && PlainField<0>(t.data(), static_cast<int>(t.size()), drop, v)) {
    return static_cast<std::int16_t>(v);
  }
  if (drop < 0) return platform::TextToInt16(t);
  std::string rest(t);
  rest.erase(static_cast<std::size_t>(drop), 1);
  return platform::TextToInt16(rest);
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
