#pragma once
// The work of the build per record and per point, once in plain code and
// once in each instruction set that does it faster, all behind one table.
// PickKernel is the one place that chooses among them; every kernel gives
// the same points, and the plain one is the rule the others are held to.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/oplplan.h"
#include "core/workfiles.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZV_BUILD_AVX2 1
#endif

namespace core::opl {

constexpr std::int16_t kFault = -32768;

struct Kernel {
  OplKernel kind;
  // Level-1 points (2 x channels values each) of n records of rs bytes at
  // rec; the records' buffer has 64 readable bytes after the last record.
  void (*level1Bin)(const Plan& p, const unsigned char* rec, std::size_t rs, std::size_t n, int channels, int analog,
                    std::int16_t* v);
  // The same from text records; false when a field is no 16-bit number.
  bool (*level1Text)(const Plan& p, const unsigned char* rec, std::size_t rs, std::size_t n, int channels,
                     std::int16_t* v);
  // Up to ten level-1 points into one level-2 point and its COM elements,
  // which are derived from the members' values (channels from `analog` on
  // are digital inputs, never summed).
  void (*foldLevel1)(int channels, int analog, int members, const std::int16_t* v, std::int16_t* ov, OplComEl* oc);
  // Up to ten points of level 2 or up into one, by the rules of FoldPoint.
  void (*foldGroup)(int channels, int members, const std::int16_t* v, const OplComEl* c, std::int16_t* ov,
                    OplComEl* oc);
  // COM elements as the files hold them; false when a sum does not fit.
  bool (*comToDisk)(const OplComEl* c, std::size_t n, OplComDisk* d);
};

// The kernel of this processor, as the test switches allow.
const Kernel& PickKernel();

const Kernel& PlainKernel();
#ifdef ZV_BUILD_AVX2
const Kernel& Avx2Kernel();
const Kernel& Avx512Kernel();
#endif

// Folds one finer point into a coarser one (a group that spans two chunks).
void FoldPoint(int channels, std::int16_t* av, OplComEl* ac, const std::int16_t* mv, const OplComEl* mc);

// The plain folds from channel (element) `first` on: the vector kernels
// leave the channels past their last whole vector to them.
void FoldLevel1From(int first, int channels, int analog, int members, const std::int16_t* v, std::int16_t* ov,
                    OplComEl* oc);
void FoldGroupFrom(int first, int channels, int members, const std::int16_t* v, const OplComEl* c, std::int16_t* ov,
                   OplComEl* oc);
bool ComToDiskFrom(std::size_t first, const OplComEl* c, std::size_t n, OplComDisk* d);

inline std::int16_t WordAt(const unsigned char* p) {
  std::int16_t w;
  std::memcpy(&w, p, 2);
  return w;
}

}  // namespace core::opl
