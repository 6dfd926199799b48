// Building the decimated work files from the records of a measurement file.
//
// The records are read in large chunks and condensed in one pass: level 1
// gets one point per record, and every higher level folds the points of the
// level below in groups of ten as they stream past. Groups are fixed by the
// point index alone, so the chunk size does not change the result, and memory
// stays a few megabytes whatever the length of the file.
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <memory>
#include <vector>

#include <sys/mman.h>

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
// Every page a buffer touches costs a fault, so the buffers stay small and
// are reused, never cleared before they are filled.
constexpr std::size_t kReadChunkBytes = 1 << 20;    // measurement bytes per chunk at most
constexpr std::size_t kSliceBytes = 16 << 10;        // level-1 bytes condensed at once, kept in cache
constexpr std::size_t kItemBytes = 64 << 10;         // measurement bytes read at once at most (with a crew)
constexpr std::size_t kPointChunkBytes = 512 << 10;  // level-1 bytes per chunk (one write)
constexpr std::size_t kWriterBuffer = 32 << 10;      // levels 3 and up, a few points per chunk
constexpr std::size_t kSlack = 64;                   // readable bytes after the records of a read
// Sets of output buffers: one being filled while the others wait to be
// written or are being written.
constexpr int kSets = 4;

// One block of memory for a build's large buffers, in 2 MB pages where the
// system gives them (4 KB pages would cost a fault each, hundreds per build,
// and as many entries of the address cache).
class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena() {
    if (base_ != nullptr) ::munmap(base_, size_);
  }
  void Reserve(std::size_t bytes) {
    constexpr std::size_t kPage = 2 << 20;
    const std::size_t size = (bytes + kPage - 1) / kPage * kPage;
    void* m = ::mmap(nullptr, size + kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) return;
    char* c = static_cast<char*>(m);
    char* a = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(c) + kPage - 1) / kPage * kPage);
    if (a > c) ::munmap(c, static_cast<std::size_t>(a - c));
    if (c + size + kPage > a + size) ::munmap(a + size, static_cast<std::size_t>(c + size + kPage - (a + size)));
    ::madvise(a, size, MADV_HUGEPAGE);
    base_ = a;
    size_ = size;
  }
  // Null when the arena has no room (or none was made).
  void* Take(std::size_t bytes) {
    bytes = (bytes + 63) / 64 * 64;
    if (base_ == nullptr || size_ - used_ < bytes) return nullptr;
    void* p = base_ + used_;
    used_ += bytes;
    return p;
  }
  bool Owns(const void* p) const {
    const char* c = static_cast<const char*>(p);
    return base_ != nullptr && c >= base_ && c < base_ + size_;
  }

 private:
  char* base_ = nullptr;
  std::size_t size_ = 0, used_ = 0;
};

// A vector whose new elements are left as they are (each is written before
// it is read), from an arena when it has one and room.
template <class T>
struct BufAlloc {
  using value_type = T;
  using propagate_on_container_move_assignment = std::true_type;
  Arena* arena = nullptr;
  BufAlloc() = default;
  explicit BufAlloc(Arena* a) : arena(a) {}
  template <class U>
  BufAlloc(const BufAlloc<U>& o) : arena(o.arena) {}
  T* allocate(std::size_t n) {
    if (arena != nullptr) {
      if (void* p = arena->Take(n * sizeof(T))) return static_cast<T*>(p);
    }
    return std::allocator<T>{}.allocate(n);
  }
  void deallocate(T* p, std::size_t n) {
    if (arena == nullptr || !arena->Owns(p)) std::allocator<T>{}.deallocate(p, n);
  }
  template <class U>
  void construct(U* p) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  friend bool operator==(const BufAlloc& a, const BufAlloc& b) { return a.arena == b.arena; }
};
template <class T>
using Buf = std::vector<T, BufAlloc<T>>;

std::optional<bool> g_simdForTest;

std::optional<bool> g_wideForTest;

#ifdef ZV_BUILD_AVX2
inline bool UseAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 && g_simdForTest.value_or(true);
}

inline bool UseAvx512() {
  static const bool wide = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
  return wide && UseAvx2() && g_wideForTest.value_or(true);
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
  // text, where the processor has 64-byte vectors: runs of eight fields,
  // the byte each byte comes from (of 64) and the bytes from nowhere.
  struct Oct {
    int first;
    std::array<signed char, 64> from;
    std::uint64_t pad;
  };
  std::vector<Oct> octs;
  std::vector<int> octLoose;  // text: fields in no run of eight
  // The level-1 point eight words (four channels) at a time, straight from
  // the record's words (binary: the analog channels) or the fields' values
  // (text: every channel): where the first source word of a block lies (in
  // bytes) and which bytes go where. Channels past the blocks are done one
  // by one (tail).
  struct Block {
    int from;
    std::array<signed char, 16> shuffle;
  };
  std::vector<Block> blocks;
  // The same sixteen channels at a time from 64 bytes, where the processor
  // has 64-byte vectors; blocks then go on after the channels these cover.
  struct WideBlock {
    int from;
    std::array<signed char, 64> shuffle;
  };
  std::vector<WideBlock> wideBlocks;
  // With 64-byte vectors the channels past the last block as one more, of
  // which only the first tailWords words are stored (0: none).
  Block tailBlock{};
  int tailWords = 0;
  std::vector<Src> tailPairs, tailSingles;
  std::vector<Di> tailDis;                 // text
  std::vector<std::int16_t> diMasks;       // binary: per word of the digital inputs' part of the point
};

// Channels in point order with their first source word and whether it is a
// pair (two words) or a single value (shown as both); from `base` bytes on.
void MakeBlocks(Plan& p, const std::vector<std::pair<int, bool>>& chans, int base) {
  // Channels first .. first + n/2 - 1 as n words picked from 2n bytes: the
  // sources only grow, so each lies within 2n bytes of the first one's.
  auto make = [&](int first, int n, signed char* shuffle) {
    for (int j = 0; j < n; ++j) {
      const auto [src, pair] = chans[first + j / 2];
      const int word = src + (pair ? j % 2 : 0) - chans[first].first;
      shuffle[2 * j] = static_cast<signed char>(2 * word);
      shuffle[2 * j + 1] = static_cast<signed char>(2 * word + 1);
    }
    return base + 2 * chans[first].first;
  };
  const int count = static_cast<int>(chans.size());
  for (int c = 0; c + 4 <= count; c += 4) {
    Plan::Block blk{};
    blk.from = make(c, 8, blk.shuffle.data());
    p.blocks.push_back(blk);
  }
  if (count % 4 != 0) {
    p.tailWords = 2 * (count % 4);
    p.tailBlock.from = make(count / 4 * 4, p.tailWords, p.tailBlock.shuffle.data());
  }
  for (int c = 0; c + 16 <= count; c += 16) {
    Plan::WideBlock blk{};
    blk.from = make(c, 32, blk.shuffle.data());
    p.wideBlocks.push_back(blk);
  }
}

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
  if (!binary && idx >= 8) {
    for (int first = 0; first < idx; first += 8) {
      Plan::Oct o{std::min(first, idx - 8), {}, 0};
      bool plain = true;
      for (int k = 0; k < 8; ++k) {
        const int drop = p.fieldDrop[o.first + k];
        plain = plain && drop != -2;
        int at = 7;
        for (int i = 6; i >= 0; --i) {
          if (i != drop) o.from[8 * k + at--] = static_cast<signed char>(8 * k + i);
        }
        for (; at >= 0; --at) o.pad |= std::uint64_t{1} << (8 * k + at);
      }
      if (plain) p.octs.push_back(o);
    }
  }
  if (!binary) {
    std::vector<bool> covered(idx, false), inOcts(idx, false);
    for (const Plan::Quad& q : p.quads) std::fill_n(covered.begin() + q.first, 4, true);
    for (const Plan::Oct& o : p.octs) std::fill_n(inOcts.begin() + o.first, 8, true);
    for (int fi = 0; fi < idx; ++fi) {
      if (!covered[fi]) p.loose.push_back(fi);
      if (!inOcts[fi]) p.octLoose.push_back(fi);
    }
  }
  // Sources in channel order: analog channels first, then (text) the
  // digital inputs.
  std::vector<std::pair<int, bool>> chans(static_cast<std::size_t>(binary ? ac : ac + dc));
  for (const Plan::Src& s : p.pairs) chans[s.out] = {s.src, true};
  for (const Plan::Src& s : p.singles) chans[s.out] = {s.src, false};
  if (!binary) {
    for (const Plan::Di& d : p.dis) chans[d.out] = {d.a, d.b != d.a};
  }
  MakeBlocks(p, chans, binary ? 4 : 0);
  const int covered = 4 * static_cast<int>(p.blocks.size());
  for (const Plan::Src& s : p.pairs) {
    if (s.out >= covered) p.tailPairs.push_back(s);
  }
  for (const Plan::Src& s : p.singles) {
    if (s.out >= covered) p.tailSingles.push_back(s);
  }
  for (const Plan::Di& d : p.dis) {
    if (binary) {
      p.diMasks.push_back(static_cast<std::int16_t>(d.a));
      p.diMasks.push_back(static_cast<std::int16_t>(d.b));
    } else if (d.out >= covered) {
      p.tailDis.push_back(d);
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

#define ZV_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx2")))
// GCC 12's own 512-bit intrinsics trip this warning.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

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
#endif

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

#ifdef ZV_BUILD_AVX2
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

inline std::int16_t WordAt(const unsigned char* p) {
  std::int16_t w;
  std::memcpy(&w, p, 2);
  return w;
}

// Level-1 points of n binary records (each rs bytes) at rec. The records'
// buffer must have 64 readable bytes after the last record.
template <bool Wide>
__attribute__((always_inline)) inline void Level1BinRecords(const Plan& p, const unsigned char* rec, std::size_t rs,
                                                            std::size_t n, int channels, int analog, std::int16_t* v) {
  const std::size_t vs = 2 * static_cast<std::size_t>(channels);
  const int diWords = static_cast<int>(p.diMasks.size());
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
  for (std::size_t r = 0; r < n; ++r, rec += rs, v += vs) {
    if constexpr (Wide) {
      ShuffleWideBlocks(p, rec, v);
    } else {
      ShuffleBlocks(p, rec, v);
    }
    const unsigned char* w = rec + 4;
    if constexpr (Wide) {
      if (diWords != 0) DiWordsWide(p, static_cast<std::uint16_t>(WordAt(w + 2 * p.diWord)), v + 2 * analog);
      continue;
    }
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

__attribute__((target("avx2"))) void Level1BinAvx2(const Plan& p, const unsigned char* rec, std::size_t rs,
                                                   std::size_t n, int channels, int analog, std::int16_t* v) {
  Level1BinRecords<false>(p, rec, rs, n, channels, analog, v);
}

ZV_AVX512 void Level1BinAvx512(const Plan& p, const unsigned char* rec, std::size_t rs, std::size_t n, int channels,
                               int analog, std::int16_t* v) {
  Level1BinRecords<true>(p, rec, rs, n, channels, analog, v);
}

// Level-1 points of n text records; false when a field is no 16-bit number.
template <bool Wide>
__attribute__((always_inline)) inline bool Level1TextRecords(const Plan& p, const unsigned char* rec, std::size_t rs,
                                                             std::size_t n, int channels, std::int16_t* v) {
  const std::size_t vs = 2 * static_cast<std::size_t>(channels);
  // The fields' values, with room for the last block's reach.
  alignas(16) std::array<std::int16_t, 2 * kMaxChannels + 2 + 32> w{};
  const auto* wb = reinterpret_cast<const unsigned char*>(w.data());
  for (std::size_t r = 0; r < n; ++r, rec += rs, v += vs) {
    const char* text = reinterpret_cast<const char*>(rec);
    if constexpr (Wide) {
      if (!TextValuesAvx512(p, text, w.data())) return false;
      ShuffleWideBlocks(p, wb, v);
      continue;
    } else {
      if (!TextValuesAvx2(p, text, w.data())) return false;
      ShuffleBlocks(p, wb, v);
    }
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

__attribute__((target("avx2"))) bool Level1TextAvx2(const Plan& p, const unsigned char* rec, std::size_t rs,
                                                    std::size_t n, int channels, std::int16_t* v) {
  return Level1TextRecords<false>(p, rec, rs, n, channels, v);
}

ZV_AVX512 bool Level1TextAvx512(const Plan& p, const unsigned char* rec, std::size_t rs, std::size_t n, int channels,
                                std::int16_t* v) {
  return Level1TextRecords<true>(p, rec, rs, n, channels, v);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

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

// COM elements as the files hold them; false when a sum does not fit.
bool ComToDiskFrom(std::size_t i, const OplComEl* c, std::size_t n, OplComDisk* d) {
  for (; i < n; ++i) {
    if (c[i].Sum >= kOplComSumLimit || c[i].Sum < -kOplComSumLimit) return false;
    d[i] = ToDisk(c[i]);
  }
  return true;
}

#ifdef ZV_BUILD_AVX2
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
#endif

bool ComToDisk(const OplComEl* c, std::size_t n, OplComDisk* d) {
#ifdef ZV_BUILD_AVX2
  if (UseAvx2()) return ComToDiskAvx2(c, n, d);
#endif
  return ComToDiskFrom(0, c, n, d);
}

// Waits until pred holds (checked under the lock), looking again for some
// tens of microseconds before going to sleep: between the chunks of a build
// most waits are that short, and waking a sleeping thread costs more.
template <class Pred>
void Await(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, Pred pred) {
  for (int i = 0; i < 64 && !pred(); ++i) {
    lock.unlock();
    for (int k = 0; k < 32; ++k) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#else
      std::this_thread::yield();
#endif
    }
    lock.lock();
  }
  cv.wait(lock, pred);
}

// Threads that share out the items of one job (job(i) for i below n):
// its own threads take part, and so do the caller (Finish) and anyone who
// calls Help, such as the writer once its write is done. An item is taken by
// whoever is free first, so no thread waits for a slow one while items are left.
class Crew {
 public:
  explicit Crew(int threads) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Loop(); });
  }
  ~Crew() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    cv_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  void Start(const std::function<void(std::size_t)>& job, std::size_t n) {
    {
      std::lock_guard lock(m_);
      job_ = &job;
      n_ = n;
      next_ = 0;
      finished_ = 0;
      ++generation_;
    }
    if (!threads_.empty()) cv_.notify_all();
  }
  // Takes items of the job in hand, if any, until none are left.
  void Help() {
    const std::function<void(std::size_t)>* job;
    {
      std::lock_guard lock(m_);
      if (job_ == nullptr) return;
      job = job_;
      ++active_;
    }
    Work(*job);
  }
  // Helps, then waits until every item is done and nobody is inside the job.
  void Finish() {
    Help();
    std::unique_lock lock(m_);
    Await(lock, done_, [this] { return job_ == nullptr || (finished_ == n_ && active_ == 0); });
    job_ = nullptr;
  }

 private:
  void Work(const std::function<void(std::size_t)>& job) {
    std::size_t did = 0;
    for (;;) {
      const std::size_t i = next_.fetch_add(1);
      if (i >= n_) break;
      job(i);
      ++did;
    }
    std::lock_guard lock(m_);
    finished_ += did;
    if (--active_ == 0 && finished_ == n_) done_.notify_all();
  }
  void Loop() {
    std::uint64_t seen = 0;
    for (;;) {
      const std::function<void(std::size_t)>* job;
      {
        std::unique_lock lock(m_);
        Await(lock, cv_, [&] { return stop_ || (job_ != nullptr && generation_ != seen); });
        if (stop_) return;
        seen = generation_;
        job = job_;
        ++active_;
      }
      Work(*job);
    }
  }
  std::vector<std::thread> threads_;
  std::mutex m_;
  std::condition_variable cv_, done_;
  const std::function<void(std::size_t)>* job_ = nullptr;
  std::size_t n_ = 0;  // set under m_ while nobody works on a job
  std::atomic<std::size_t> next_{0};
  std::size_t finished_ = 0;
  int active_ = 0;
  std::uint64_t generation_ = 0;
  bool stop_ = false;
};

// Writes the chunks' output in the order it was handed over, on a thread of
// its own while the next chunks are being computed. Writes queue up, so the
// writer never waits for the computing side between two of them; when the
// queue is empty the thread helps the crew.
class Flusher {
 public:
  Flusher(bool threaded, Crew& crew) : crew_(crew) {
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
      ++done_;
      return;
    }
    {
      std::lock_guard lock(m_);
      queue_.push_back(std::move(work));
    }
    cv_.notify_all();
  }
  // Waits until the first `count` writes handed over are done.
  void WaitDone(std::uint64_t count) {
    if (!thread_.joinable()) return;
    std::unique_lock lock(m_);
    Await(lock, cv_, [&] { return done_ >= count; });
  }
  // Waits until nothing is pending; false when any write failed.
  bool Wait() {
    if (thread_.joinable()) {
      std::unique_lock lock(m_);
      cv_.wait(lock, [this] { return queue_.empty(); });
    }
    return !failed_;
  }

 private:
  void Loop() {
    std::unique_lock lock(m_);
    for (;;) {
      Await(lock, cv_, [this] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;
      // The write stays queued while it runs, so Wait sees it.
      std::function<bool()>& work = queue_.front();
      lock.unlock();
      const bool ok = work();
      lock.lock();
      if (!ok) failed_ = true;
      queue_.pop_front();
      ++done_;
      cv_.notify_all();
      if (queue_.empty()) {
        lock.unlock();
        crew_.Help();
        lock.lock();
      }
    }
  }
  Crew& crew_;
  std::thread thread_;
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::function<bool()>> queue_;
  std::uint64_t done_ = 0;
  bool stop_ = false;
  bool failed_ = false;
};

std::optional<int> g_threadsForTest;

// One level of the pyramid: its two files, the group being folded (levels
// above 2, which stream across chunks) and the points of the recent chunks,
// one per set, so that one is filled while the others are written.
struct Level {
  opl::Writer value, com;
  std::vector<std::int16_t> accV;
  std::vector<OplComEl> accC;
  int members = 0;
  Buf<std::int16_t> outV[kSets];
  Buf<OplComEl> outC[kSets];
  std::size_t outN[kSets] = {};
  Buf<OplComDisk> disk;  // the COM points as written
};

class Builder {
 public:
  Builder(platform::BinFile& meas, bool binary) : meas_(meas), binary_(binary), f_(CurFile()) {}
  bool Run();
  void DeleteCreated();

 private:
  // Level-1 points of records from .. to of the chunk, read at recs.
  bool Level1(const unsigned char* recs, std::size_t from, std::size_t to, int set);
  void Level2(std::size_t from, std::size_t to, int set);
  void Feed(Level& lv, int set, const std::int16_t* v, const OplComEl* c, std::size_t n);
  void Emit(Level& lv, int set);
  // Writes a set's level 1 (lanes 1), its levels 2 and up (lanes 2) or both (3).
  bool WriteSet(int set, int lanes);

  platform::BinFile& meas_;
  bool binary_;
  FileRec& f_;
  Plan plan_;
  int tc_ = 0;
  Arena arena_;                                 // outlives the buffers in it
  std::vector<std::unique_ptr<Level>> levels_;  // index 0 = level 1
};

// This thread's buffer for the records it reads at once: every thread reads
// the records it condenses itself, so the reading is shared out like the rest
// and the bytes are still in the core's cache when they are condensed.
struct RecordBuf {
  std::unique_ptr<std::int16_t[]> words;  // int16 for the alignment of binary records
  std::size_t bytes = 0;
};
thread_local RecordBuf t_records;

unsigned char* RecordBuffer(std::size_t bytes) {
  if (t_records.bytes < bytes) {
    t_records.words = std::make_unique_for_overwrite<std::int16_t[]>(bytes / 2 + 1);
    t_records.bytes = bytes;
  }
  return reinterpret_cast<unsigned char*>(t_records.words.get());
}

bool Builder::Level1(const unsigned char* recs, std::size_t from, std::size_t to, int set) {
  const std::size_t rs = static_cast<std::size_t>(f_.RecSize);
  std::int16_t* out = levels_[0]->outV[set].data() + from * 2 * tc_;
#ifdef ZV_BUILD_AVX2
  if (UseAvx2()) {
    if (binary_) {
      if (UseAvx512()) {
        Level1BinAvx512(plan_, recs, rs, to - from, tc_, f_.AnalogCount, out);
      } else {
        Level1BinAvx2(plan_, recs, rs, to - from, tc_, f_.AnalogCount, out);
      }
      return true;
    }
    if (UseAvx512() && !plan_.octs.empty()) return Level1TextAvx512(plan_, recs, rs, to - from, tc_, out);
    return Level1TextAvx2(plan_, recs, rs, to - from, tc_, out);
  }
#endif
  // One record's values, on this thread's own stack (a shared cache line
  // between threads would cost more than the work).
  std::array<std::int16_t, 2 * kMaxChannels + 2> scratch;
  for (std::size_t r = from; r < to; ++r) {
    const unsigned char* rec = recs + (r - from) * rs;
    std::int16_t* v = out + (r - from) * 2 * tc_;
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
      if (!TextValuesPlain(plan_, reinterpret_cast<const char*>(rec), scratch.data())) return false;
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

bool Builder::WriteSet(int set, int lanes) {
  for (std::size_t k = (lanes & 1) ? 0 : 1; k < ((lanes & 2) ? levels_.size() : 1); ++k) {
    Level& lv = *levels_[k];
    const std::size_t n = lv.outN[set];
    if (n == 0) continue;
    if (!lv.value.Append(lv.outV[set].data(), n * 2 * tc_ * sizeof(std::int16_t))) return false;
    // Level 1's sums and counts follow from its values: its COM file stays empty.
    if (k == 0) continue;
    lv.disk.resize(n * tc_);
    if (!ComToDisk(lv.outC[set].data(), n * tc_, lv.disk.data())) return false;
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
    // Levels 1 and 2 are written straight from the chunk's points.
    const std::size_t buf = k <= 2 ? 0 : kWriterBuffer;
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

  // Large files are condensed slice by slice by whichever thread is free:
  // the caller once it has read the next chunk, the writer (a thread of its
  // own from two cores on) once it has written the chunk before, and from
  // four cores on a crew of up to four more. Who condenses which slice does
  // not change the result.
  const int cores = platform::UsableCores();
  int threads = total >= 20000 ? cores - 2 : 1;
  bool ownWriter = total >= 20000 && cores >= 2;
  if (g_threadsForTest) {
    threads = *g_threadsForTest;
    ownWriter = threads > 1;
  }
  threads = std::clamp(threads, 1, 4);
  Crew crew(threads > 1 ? threads : 0);
  // Level 1 is most of the bytes: with a crew of three or more it gets a
  // writer of its own, as writes to two files run side by side.
  const bool twoWriters = ownWriter && threads >= 3 && L >= 1;
  Flusher flusher(ownWriter, crew), flusher2(twoWriters, crew);

  // A chunk is condensed a slice at a time by whichever thread is free;
  // slices start on multiples of ten, so the groups are those of the file.
  const std::size_t pointBytes = static_cast<std::size_t>(tc_) * 4;
  const std::size_t rs = static_cast<std::size_t>(f_.RecSize);
  std::size_t slice = std::min(kSliceBytes / pointBytes, kReadChunkBytes / rs);
  slice = std::max<std::size_t>(10, slice / 10 * 10);
  // A thread reads the records of a few slices at once, as a read costs a
  // system call; with a crew, small enough that a chunk has items for all.
  const std::size_t itemBytes = threads > 1 ? kItemBytes : 4 * kItemBytes;
  const std::size_t item = slice * std::max<std::size_t>(1, itemBytes / (slice * rs));
  std::size_t chunk = std::min(kPointChunkBytes / pointBytes, kReadChunkBytes / rs);
  chunk = std::max(item, chunk / item * item);
  // The buffers of the chunks: per set level-1 and level-2 points, and
  // level 2's COM points as written.
  const std::size_t l2 = (chunk / 10 + 1) * static_cast<std::size_t>(tc_);
  arena_.Reserve(kSets * chunk * pointBytes +
                 (L >= 1 ? kSets * l2 * (4 + sizeof(OplComEl)) + l2 * sizeof(OplComDisk) : 0) + 32 * 64);
  const BufAlloc<char> inArena(&arena_);
  for (int set = 0; set < kSets; ++set) {
    levels_[0]->outV[set] = Buf<std::int16_t>(inArena);
    levels_[0]->outV[set].resize(chunk * 2 * tc_);
    if (L >= 1) {
      levels_[1]->outV[set] = Buf<std::int16_t>(inArena);
      levels_[1]->outV[set].resize(2 * l2);
      levels_[1]->outC[set] = Buf<OplComEl>(inArena);
      levels_[1]->outC[set].resize(l2);
    }
  }
  if (L >= 1) {
    levels_[1]->disk = Buf<OplComDisk>(inArena);
    levels_[1]->disk.resize(l2);
  }

  std::atomic<bool> fieldsOk{true}, readOk{true};
  // The calling thread (the user interface's) keeps no buffer after the build.
  struct ReleaseRecords {
    ~ReleaseRecords() { t_records = RecordBuf{}; }
  } releaseRecords;
  std::int64_t done = 0, blocksDone = 0;
  std::uint64_t chunks = 0;  // chunks handed to the writers
  while (done < total) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(chunk, total - done));
    const std::int64_t chunkPos = pos;
    pos += static_cast<std::int64_t>(n * rs);
    done += static_cast<std::int64_t>(n);
    const bool last = done == total;
    // The set this chunk fills was handed over kSets chunks ago.
    const int set = static_cast<int>(chunks % kSets);
    if (chunks >= kSets) {
      flusher.WaitDone(chunks - kSets + 1);
      flusher2.WaitDone(chunks - kSets + 1);
    }

    // Levels 1 and 2.
    const std::function<void(std::size_t)> job = [&, n, set, chunkPos](std::size_t i) {
      const std::size_t from = i * item, to = std::min(n, from + item);
      unsigned char* recs = RecordBuffer((to - from) * rs + kSlack);
      if (!meas_.ReadShared(chunkPos + static_cast<std::int64_t>(from * rs), recs, (to - from) * rs)) {
        readOk = false;
        return;
      }
      for (std::size_t a = from; a < to; a += slice) {
        const std::size_t b = std::min(to, a + slice);
        if (!Level1(recs + (a - from) * rs, a, b, set)) {
          fieldsOk = false;
          return;
        }
        if (L >= 1) Level2(a, b, set);
      }
    };
    crew.Start(job, (n + item - 1) / item);
    crew.Finish();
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

    if (twoWriters) {
      flusher.Submit([this, set] { return WriteSet(set, 1); });
      flusher2.Submit([this, set] { return WriteSet(set, 2); });
    } else {
      flusher.Submit([this, set] { return WriteSet(set, 3); });
    }
    ++chunks;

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
  if (!flusher.Wait() || !flusher2.Wait()) return false;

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

void SetOplBuildWideSimdForTest(std::optional<bool> on) { g_wideForTest = on; }

OplKernel OplBuildKernel() {
#ifdef ZV_BUILD_AVX2
  if (UseAvx512()) return OplKernel::Avx512;
  if (UseAvx2()) return OplKernel::Avx2;
#endif
  return OplKernel::Plain;
}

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

// A number with a fraction is refused, not rounded: it means the separator
// was not where the channel's decimals put it, and its raw value would be wrong.
std::optional<std::int16_t> WholeInt16(std::string_view t) {
  const auto v = platform::ParseNumber(t);
  if (!v || *v != std::floor(*v) || *v < -32768.0 || *v > 32767.0) return std::nullopt;
  return static_cast<std::int16_t>(*v);
}

std::optional<std::int16_t> TextInt16Dropping(std::string_view t, int drop) {
  int v;
  if (t.size() <= 24 && PlainField<0>(t.data(), static_cast<int>(t.size()), drop, v)) {
    return static_cast<std::int16_t>(v);
  }
  if (drop < 0) return WholeInt16(t);
  std::string rest(t);
  rest.erase(static_cast<std::size_t>(drop), 1);
  return WholeInt16(rest);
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
