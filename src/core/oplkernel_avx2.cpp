// The kernel in 32-byte vectors (AVX2): text fields eight at a time, the
// level-1 points picked from the records by byte shuffles, the folds eight
// channels at a time.
#include "core/oplkernel.h"

#ifdef ZV_BUILD_AVX2
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "core/oplfield.h"

namespace core::opl {
namespace {

// Four fields (one run of the plan) moved to the ends of their eight bytes:
// the digits' values in two halves of four digits (32 bits each), which of
// them carry a minus (all ones in 64 bits) and the byte classes.
struct QuadParts {
  __m256i halves, minus;
  std::uint32_t digit, sign, blank;
};

__attribute__((target("avx2"))) inline QuadParts SplitQuad(const Plan::Quad& q, const char* text) {
  const __m256i zero = _mm256_set1_epi8('0'), nine = _mm256_set1_epi8(9);
  const __m256i blank = _mm256_set1_epi8(' '), minus = _mm256_set1_epi8('-'), plus = _mm256_set1_epi8('+');
  const __m256i tens = _mm256_set1_epi16(0x010A), hundreds = _mm256_set1_epi32(0x00010064);
  const __m256i from = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q.from.data()));
  __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + 20 + 8 * q.first));
  // Bytes taken from nowhere (index -1) come out zero and become blanks.
  x = _mm256_blendv_epi8(_mm256_shuffle_epi8(x, from), blank, from);
  const __m256i d = _mm256_sub_epi8(x, zero);
  const __m256i isDigit = _mm256_cmpeq_epi8(_mm256_min_epu8(d, nine), d);
  const __m256i isMinus = _mm256_cmpeq_epi8(x, minus);
  const __m256i isSign = _mm256_or_si256(isMinus, _mm256_cmpeq_epi8(x, plus));
  QuadParts r;
  r.halves = _mm256_madd_epi16(_mm256_maddubs_epi16(_mm256_and_si256(d, isDigit), tens), hundreds);
  r.minus = _mm256_xor_si256(_mm256_cmpeq_epi64(isMinus, _mm256_setzero_si256()), _mm256_set1_epi8(-1));
  r.digit = static_cast<std::uint32_t>(_mm256_movemask_epi8(isDigit));
  r.sign = static_cast<std::uint32_t>(_mm256_movemask_epi8(isSign));
  r.blank = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, blank)));
  return r;
}

// Eight fields at a time, two runs of the plan. Fields in the plain form
// are converted here; when any of the eight has another form or does not
// fit in 16 bits, all eight go to FieldValue and so to the general rule.
__attribute__((target("avx2"))) inline bool TextValuesAvx2(const Plan& p, const char* text, std::int16_t* w) {
  const __m256i tenThousands = _mm256_set1_epi32(0x0001'2710);
  const __m256i high = _mm256_set1_epi32(32767), low = _mm256_set1_epi32(-32768);
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const std::size_t quads = p.quads.size();
  for (std::size_t i = 0; i < quads; i += 2) {
    const Plan::Quad& qa = p.quads[i];
    const Plan::Quad& qb = p.quads[std::min(i + 1, quads - 1)];
    const QuadParts a = SplitQuad(qa, text), b = SplitQuad(qb, text);
    // Two halves per field, packed to 16 bits, then joined: the fields'
    // magnitudes in 32 bits, in the order a0 a1 b0 b1 | a2 a3 b2 b3.
    const __m256i mag = _mm256_madd_epi16(_mm256_packs_epi32(a.halves, b.halves), tenThousands);
    const __m256i negative = _mm256_packs_epi32(a.minus, b.minus);  // all ones where a minus is
    const __m256i v = _mm256_blendv_epi8(mag, _mm256_sub_epi32(_mm256_setzero_si256(), mag), negative);
    const __m256i outside = _mm256_or_si256(_mm256_cmpgt_epi32(v, high), _mm256_cmpgt_epi32(low, v));
    const bool plain = PlainForms(a.digit | std::uint64_t{b.digit} << 32, a.sign | std::uint64_t{b.sign} << 32,
                                  a.blank | std::uint64_t{b.blank} << 32) &&
                       _mm256_testz_si256(outside, outside);
    if (plain) {
      // a0 a1 a2 a3 b0 b1 b2 b3 in the low 128 bits.
      const __m128i vals = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_packs_epi32(v, v), order));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(w + qa.first), vals);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(w + qb.first), _mm_unpackhi_epi64(vals, vals));
      continue;
    }
    for (const Plan::Quad* q : {&qa, &qb}) {
      for (int k = 0; k < 4; ++k) {
        if (!FieldValue(p, text, q->first + k, w[q->first + k])) return false;
      }
    }
  }
  for (int fi : p.loose) {
    if (!FieldValue(p, text, fi, w[fi])) return false;
  }
  return true;
}

// The blocks of a level-1 point: eight words picked from 16 bytes of the
// source. Reads up to 16 bytes past the last block's first source word.
__attribute__((target("avx2"))) inline void ShuffleBlocks(const Plan& p, const unsigned char* src, std::int16_t* v) {
  for (const Plan::Block& b : p.blocks) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + b.from));
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.shuffle.data()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v), _mm_shuffle_epi8(x, m));
    v += 8;
  }
}

// Level-1 points of n binary records (each rs bytes) at rec. The records'
// buffer must have 64 readable bytes after the last record.
__attribute__((target("avx2"))) void Level1BinAvx2(const Plan& p, const unsigned char* rec, std::size_t rs,
                                                   std::size_t n, int channels, int analog, std::int16_t* v) {
  const std::size_t vs = 2 * static_cast<std::size_t>(channels);
  const int diWords = static_cast<int>(p.diMasks.size());
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
  for (std::size_t r = 0; r < n; ++r, rec += rs, v += vs) {
    ShuffleBlocks(p, rec, v);
    const unsigned char* w = rec + 4;
    for (const Plan::Src& s : p.tailPairs) {
      v[2 * s.out] = WordAt(w + 2 * s.src);
      v[2 * s.out + 1] = WordAt(w + 2 * s.src + 2);
    }
    for (const Plan::Src& s : p.tailSingles) v[2 * s.out] = v[2 * s.out + 1] = WordAt(w + 2 * s.src);
    if (diWords == 0) continue;
    // Each digital input's bits of the status word as 0 or 1.
    const std::uint16_t status = static_cast<std::uint16_t>(WordAt(w + 2 * p.diWord));
    const __m128i all = _mm_set1_epi16(static_cast<short>(status));
    std::int16_t* d = v + 2 * analog;
    int j = 0;
    for (; j + 8 <= diWords; j += 8) {
      const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.diMasks.data() + j));
      const __m128i off = _mm_cmpeq_epi16(_mm_and_si128(all, m), zero);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + j), _mm_andnot_si128(off, one));
    }
    for (; j < diWords; ++j) d[j] = (status & static_cast<std::uint16_t>(p.diMasks[j])) ? 1 : 0;
  }
}

// Level-1 points of n text records; false when a field is no 16-bit number.
__attribute__((target("avx2"))) bool Level1TextAvx2(const Plan& p, const unsigned char* rec, std::size_t rs,
                                                    std::size_t n, int channels, std::int16_t* v) {
  const std::size_t vs = 2 * static_cast<std::size_t>(channels);
  // The fields' values, with room for the last block's reach.
  alignas(16) std::array<std::int16_t, 2 * kMaxChannels + 2 + 32> w{};
  const auto* wb = reinterpret_cast<const unsigned char*>(w.data());
  for (std::size_t r = 0; r < n; ++r, rec += rs, v += vs) {
    const char* text = reinterpret_cast<const char*>(rec);
    if (!TextValuesAvx2(p, text, w.data())) return false;
    ShuffleBlocks(p, wb, v);
    for (const Plan::Src& s : p.tailPairs) {
      v[2 * s.out] = w[s.src];
      v[2 * s.out + 1] = w[s.src + 1];
    }
    for (const Plan::Src& s : p.tailSingles) v[2 * s.out] = v[2 * s.out + 1] = w[s.src];
    for (const Plan::Di& d : p.tailDis) {
      v[2 * d.out] = w[d.a];
      v[2 * d.out + 1] = w[d.b];
    }
  }
  return true;
}

static_assert(sizeof(OplComEl) == 16 && offsetof(OplComEl, Count) == 8 && offsetof(OplComEl, ValidMin) == 12);

__attribute__((target("avx2"))) inline __m256i load(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// FoldGroupFrom eight channels at a time. Values are compared as v + 7FFF
// (hex) without sign, which puts the fault mark above every other value: the
// maximum then is the fault whenever one took part, the minimum leaves faults
// out unless all were.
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
  const __m256i lowHalves = _mm256_set1_epi32(0xFFFF);
  const __m256i analogs = _mm256_set1_epi16(static_cast<short>(analog));
  const __m256i laneChannel = _mm256_setr_epi16(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
  int ch = 0;
  for (; ch + 8 <= channels; ch += 8) {
    // Lanes of analog channels take part in sums and counts.
    const __m256i summed = _mm256_cmpgt_epi16(analogs, _mm256_add_epi16(_mm256_set1_epi16(static_cast<short>(ch)), laneChannel));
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
    // The smaller of each channel's two lanes, in the low half of its 32
    // bits; biased FFFF when none was valid, which unbiased is the fault mark.
    least = _mm256_min_epu16(least, _mm256_srli_epi32(least, 16));
    const __m256i vmin = _mm256_and_si256(_mm256_sub_epi16(least, bias), lowHalves);
    // Eight COM elements: the sum widened to 64 bits, then count, valid
    // minimum and the reserved zero. Unpacking works within 128-bit halves,
    // so elements 0 and 4, 1 and 5 ... come out together.
    const __m256i sign = _mm256_srai_epi32(sum, 31);
    const __m256i sA = _mm256_unpacklo_epi32(sum, sign), sB = _mm256_unpackhi_epi32(sum, sign);
    const __m256i cA = _mm256_unpacklo_epi32(count, vmin), cB = _mm256_unpackhi_epi32(count, vmin);
    const __m256i e04 = _mm256_unpacklo_epi64(sA, cA), e15 = _mm256_unpackhi_epi64(sA, cA);
    const __m256i e26 = _mm256_unpacklo_epi64(sB, cB), e37 = _mm256_unpackhi_epi64(sB, cB);
    auto* o = reinterpret_cast<__m256i*>(oc + ch);
    _mm256_storeu_si256(o, _mm256_permute2x128_si256(e04, e15, 0x20));
    _mm256_storeu_si256(o + 1, _mm256_permute2x128_si256(e26, e37, 0x20));
    _mm256_storeu_si256(o + 2, _mm256_permute2x128_si256(e04, e15, 0x31));
    _mm256_storeu_si256(o + 3, _mm256_permute2x128_si256(e26, e37, 0x31));
  }
  FoldLevel1From(ch, channels, analog, members, v, ov, oc);
}

static_assert(offsetof(OplComDisk, SumHigh) == 4 && offsetof(OplComDisk, ValidMin) == 6 && offsetof(OplComDisk, Count) == 8);

// Two elements at a time: the sum's six low bytes, the valid minimum and the
// count picked out of each; a sum fits when it plus 2^47 is below 2^48.
__attribute__((target("avx2"))) bool ComToDiskAvx2(const OplComEl* c, std::size_t n, OplComDisk* d) {
  const __m256i pick = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 12, 13, 8, 9, 10, 11, -1, -1, -1, -1,  //
                                        0, 1, 2, 3, 4, 5, 12, 13, 8, 9, 10, 11, -1, -1, -1, -1);
  const __m256i half = _mm256_set_epi64x(0, std::int64_t{1} << 47, 0, std::int64_t{1} << 47);
  const __m256i sums = _mm256_set_epi64x(0, -1, 0, -1);
  __m256i over = _mm256_setzero_si256();
  std::size_t i = 0;
  // Each store writes four bytes past its element, which the next one
  // overwrites; the last element is left to the plain loop.
  for (; i + 3 <= n; i += 2) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + i));
    over = _mm256_or_si256(over, _mm256_and_si256(_mm256_srli_epi64(_mm256_add_epi64(x, half), 48), sums));
    const __m256i y = _mm256_shuffle_epi8(x, pick);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm256_castsi256_si128(y));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i + 1), _mm256_extracti128_si256(y, 1));
  }
  if (!_mm256_testz_si256(over, over)) return false;
  return ComToDiskFrom(i, c, n, d);
}

}  // namespace

const Kernel& Avx2Kernel() {
  static constexpr Kernel k{OplKernel::Avx2, Level1BinAvx2, Level1TextAvx2, FoldLevel1Avx2, FoldGroupAvx2,
                            ComToDiskAvx2};
  return k;
}

}  // namespace core::opl
#endif
