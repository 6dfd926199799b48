// The kernel in 64-byte vectors (AVX-512 with byte permutes): text fields
// and level-1 points sixteen channels at a time; the folds are the 32-byte
// kernel's.
#include "core/oplkernel.h"

#ifdef ZV_BUILD_AVX2
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "core/oplfield.h"

#define ZV_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx2")))
// GCC 12's own 512-bit intrinsics trip this warning.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace core::opl {
namespace {

// Eight fields at a time in 64-byte vectors, by the same rules as
// TextValuesAvx2.
ZV_AVX512 inline bool TextValuesAvx512(const Plan& p, const char* text, std::int16_t* w) {
  const __m512i zero = _mm512_set1_epi8('0'), nine = _mm512_set1_epi8(9);
  const __m512i blank = _mm512_set1_epi8(' '), minus = _mm512_set1_epi8('-'), plus = _mm512_set1_epi8('+');
  const __m512i tens = _mm512_set1_epi16(0x010A), hundreds = _mm512_set1_epi32(0x00010064);
  const __m512i tenThousand = _mm512_set1_epi64(10000), none = _mm512_setzero_si512();
  const __m512i high = _mm512_set1_epi64(32767), low = _mm512_set1_epi64(-32768);
  for (const Plan::Oct& o : p.octs) {
    const __m512i from = _mm512_loadu_si512(o.from.data());
    const __m512i raw = _mm512_loadu_si512(text + 20 + 8 * o.first);
    // Each field's kept bytes at the end of its eight, zero in front.
    const __m512i x = _mm512_maskz_permutexvar_epi8(~o.pad, from, raw);
    const __m512i d = _mm512_sub_epi8(x, zero);
    const __mmask64 digit = _mm512_cmple_epu8_mask(d, nine);
    const __mmask64 minusAt = _mm512_cmpeq_epi8_mask(x, minus);
    const __mmask64 sign = minusAt | _mm512_cmpeq_epi8_mask(x, plus);
    const __mmask64 blanks = _mm512_cmpeq_epi8_mask(x, blank) | o.pad;
    if (PlainForms(digit, sign, blanks)) {
      // Four digits per 32 bits, then eight per field.
      const __m512i halves = _mm512_madd_epi16(_mm512_maddubs_epi16(_mm512_maskz_mov_epi8(digit, d), tens), hundreds);
      const __m512i mag = _mm512_add_epi64(_mm512_mul_epu32(halves, tenThousand), _mm512_srli_epi64(halves, 32));
      const __m512i minusBytes = _mm512_movm_epi8(minusAt);
      const __m512i v = _mm512_mask_sub_epi64(mag, _mm512_test_epi64_mask(minusBytes, minusBytes), none, mag);
      if ((_mm512_cmpgt_epi64_mask(v, high) | _mm512_cmpgt_epi64_mask(low, v)) == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w + o.first), _mm512_cvtepi64_epi16(v));
        continue;
      }
    }
    for (int k = 0; k < 8; ++k) {
      if (!FieldValue(p, text, o.first + k, w[o.first + k])) return false;
    }
  }
  for (int fi : p.octLoose) {
    if (!FieldValue(p, text, fi, w[fi])) return false;
  }
  return true;
}

ZV_AVX512 inline void ShuffleWideBlocks(const Plan& p, const unsigned char* src, std::int16_t* v) {
  for (const Plan::WideBlock& b : p.wideBlocks) {
    const __m512i x = _mm512_loadu_si512(src + b.from);
    const __m512i m = _mm512_loadu_si512(b.shuffle.data());
    _mm512_storeu_si512(v, _mm512_permutexvar_epi8(m, x));
    v += 32;
  }
  for (std::size_t i = 4 * p.wideBlocks.size(); i < p.blocks.size(); ++i) {
    const Plan::Block& b = p.blocks[i];
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + b.from));
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.shuffle.data()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v), _mm_shuffle_epi8(x, m));
    v += 8;
  }
  if (p.tailWords != 0) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + p.tailBlock.from));
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.tailBlock.shuffle.data()));
    _mm_mask_storeu_epi16(v, static_cast<__mmask8>((1u << p.tailWords) - 1), _mm_shuffle_epi8(x, m));
  }
}

// The digital inputs' words of a binary point from the status word, 32 at a time.
ZV_AVX512 inline void DiWordsWide(const Plan& p, std::uint16_t status, std::int16_t* d) {
  const __m512i all = _mm512_set1_epi16(static_cast<short>(status)), one = _mm512_set1_epi16(1);
  const int words = static_cast<int>(p.diMasks.size());
  for (int j = 0; j < words; j += 32) {
    const int k = std::min(32, words - j);
    const __mmask32 m = k == 32 ? ~__mmask32{0} : (__mmask32{1} << k) - 1;
    const __m512i masks = _mm512_maskz_loadu_epi16(m, p.diMasks.data() + j);
    _mm512_mask_storeu_epi16(d + j, m, _mm512_maskz_mov_epi16(_mm512_test_epi16_mask(all, masks), one));
  }
}

// Level-1 points of n binary records (each rs bytes) at rec. The records'
// buffer must have 64 readable bytes after the last record.
ZV_AVX512 void Level1BinAvx512(const Plan& p, const unsigned char* rec, std::size_t rs, std::size_t n, int channels,
                               int analog, std::int16_t* v) {
  const std::size_t vs = 2 * static_cast<std::size_t>(channels);
  const int diWords = static_cast<int>(p.diMasks.size());
  for (std::size_t r = 0; r < n; ++r, rec += rs, v += vs) {
    ShuffleWideBlocks(p, rec, v);
    const unsigned char* w = rec + 4;
    if (diWords != 0) DiWordsWide(p, static_cast<std::uint16_t>(WordAt(w + 2 * p.diWord)), v + 2 * analog);
  }
}

// Level-1 points of n text records; false when a field is no 16-bit number.
// Without a run of eight fields, the 32-byte kernel's.
ZV_AVX512 bool Level1TextAvx512(const Plan& p, const unsigned char* rec, std::size_t rs, std::size_t n, int channels,
                                std::int16_t* v) {
  if (p.octs.empty()) return Avx2Kernel().level1Text(p, rec, rs, n, channels, v);
  const std::size_t vs = 2 * static_cast<std::size_t>(channels);
  // The fields' values, with room for the last block's reach.
  alignas(16) std::array<std::int16_t, 2 * kMaxChannels + 2 + 32> w{};
  const auto* wb = reinterpret_cast<const unsigned char*>(w.data());
  for (std::size_t r = 0; r < n; ++r, rec += rs, v += vs) {
    if (!TextValuesAvx512(p, reinterpret_cast<const char*>(rec), w.data())) return false;
    ShuffleWideBlocks(p, wb, v);
  }
  return true;
}

}  // namespace

const Kernel& Avx512Kernel() {
  static const Kernel k = [] {
    Kernel w = Avx2Kernel();
    w.kind = OplKernel::Avx512;
    w.level1Bin = Level1BinAvx512;
    w.level1Text = Level1TextAvx512;
    return w;
  }();
  return k;
}

}  // namespace core::opl

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif
