// The plain kernel: every step in ordinary code.
#include <algorithm>
#include <array>
#include <cstring>

#include "core/oplfield.h"
#include "core/oplkernel.h"

namespace core::opl {
namespace {

bool TextValuesPlain(const Plan& p, const char* text, std::int16_t* w) {
  for (int fi = 0; fi < p.values; ++fi) {
    if (!FieldValue(p, text, fi, w[fi])) return false;
  }
  return true;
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

// One record's values go to a buffer on this thread's own stack (a shared
// cache line between threads would cost more than the work).
void Level1BinPlain(const Plan& p, const unsigned char* rec, std::size_t rs, std::size_t n, int channels, int analog,
                    std::int16_t* v) {
  const std::size_t vs = 2 * static_cast<std::size_t>(channels);
  std::array<std::int16_t, 2 * kMaxChannels + 2> scratch;
  for (std::size_t r = 0; r < n; ++r, rec += rs, v += vs) {
    const std::int16_t* w;
    if (rs % 2 == 0) {
      w = reinterpret_cast<const std::int16_t*>(rec + 4);
    } else {
      std::memcpy(scratch.data(), rec + 4, 2 * static_cast<std::size_t>(p.values));
      w = scratch.data();
    }
    Level1Point<true>(p, w, v);
  }
}

bool Level1TextPlain(const Plan& p, const unsigned char* rec, std::size_t rs, std::size_t n, int channels,
                     std::int16_t* v) {
  const std::size_t vs = 2 * static_cast<std::size_t>(channels);
  std::array<std::int16_t, 2 * kMaxChannels + 2> scratch;
  for (std::size_t r = 0; r < n; ++r, rec += rs, v += vs) {
    if (!TextValuesPlain(p, reinterpret_cast<const char*>(rec), scratch.data())) return false;
    Level1Point<false>(p, scratch.data(), v);
  }
  return true;
}

void FoldLevel1Plain(int channels, int analog, int members, const std::int16_t* v, std::int16_t* ov, OplComEl* oc) {
  FoldLevel1From(0, channels, analog, members, v, ov, oc);
}

void FoldGroupPlain(int channels, int members, const std::int16_t* v, const OplComEl* c, std::int16_t* ov,
                    OplComEl* oc) {
  FoldGroupFrom(0, channels, members, v, c, ov, oc);
}

bool ComToDiskPlain(const OplComEl* c, std::size_t n, OplComDisk* d) { return ComToDiskFrom(0, c, n, d); }

}  // namespace

// Up to ten level-1 points into one level-2 point, a channel at a time from
// channel first on; the members' COM elements are derived from their values
// (channels from `analog` on are digital inputs, never summed).
void FoldLevel1From(int first, int channels, int analog, int members, const std::int16_t* v,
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
void FoldPoint(int channels, std::int16_t* av, OplComEl* ac, const std::int16_t* mv,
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
void FoldGroupFrom(int first, int channels, int members, const std::int16_t* v, const OplComEl* c,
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

// COM elements as the files hold them; false when a sum does not fit.
bool ComToDiskFrom(std::size_t first, const OplComEl* c, std::size_t n, OplComDisk* d) {
  for (std::size_t i = first; i < n; ++i) {
    if (c[i].Sum >= kOplComSumLimit || c[i].Sum < -kOplComSumLimit) return false;
    d[i] = ToDisk(c[i]);
  }
  return true;
}

const Kernel& PlainKernel() {
  static constexpr Kernel k{OplKernel::Plain, Level1BinPlain, Level1TextPlain, FoldLevel1Plain, FoldGroupPlain,
                            ComToDiskPlain};
  return k;
}

}  // namespace core::opl
