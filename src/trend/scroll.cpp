// Placeholder until the scroll bar is built; the full redraw calls the set-up.
#include "trend/scroll.h"

namespace trend {
void subScrollSet() {}
void subScrollSet_Ver() {}
void subScrollMove() {}
void subScrollMove_Ver() {}
}  // namespace trend
