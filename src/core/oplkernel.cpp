// Which kernel the build runs: the one place that asks the processor.
#include "core/oplkernel.h"

#include <optional>

namespace core {
namespace opl {
namespace {

// Unset means allowed, so only the processor's support decides.
std::optional<bool> g_simdForTest;
std::optional<bool> g_wideForTest;

}  // namespace

const Kernel& PickKernel() {
#ifdef ZV_BUILD_AVX2
  // Asked once per process; later calls reuse the answers.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  static const bool wide = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
  if (avx2 && g_simdForTest.value_or(true)) {
    // With every feature present and no switch set this returns Avx512Kernel; a false wide switch
    // gives Avx2Kernel.
    if (wide && g_wideForTest.value_or(true)) return Avx512Kernel();
    return Avx2Kernel();
  }
#endif
  return PlainKernel();
}

}  // namespace opl

void SetOplBuildSimdForTest(std::optional<bool> on) { opl::g_simdForTest = on; }

void SetOplBuildWideSimdForTest(std::optional<bool> on) { opl::g_wideForTest = on; }

OplKernel OplBuildKernel() { return opl::PickKernel().kind; }

}  // namespace core
