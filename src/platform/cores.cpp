/*
 * Counts the cores in the affinity mask once and keeps the count; failing that, uses the
 * hardware's count, else 1.
 */
#include "platform/cores.h"

#include <sched.h>

#include <thread>

namespace platform {

int UsableCores() {
  static const int n = [] {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    const int hw = static_cast<int>(std::thread::hardware_concurrency());
    return hw > 0 ? hw : 1;
  }();
  return n;
}

}  // namespace platform
