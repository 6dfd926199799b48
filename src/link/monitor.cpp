#include "link/monitor.h"

namespace reclink {

void Timer2_Timer() {}

}  // namespace reclink
