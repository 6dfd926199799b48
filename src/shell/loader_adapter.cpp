// Connects the open command to the measurement-file loader.
#include "shell/targets.h"

namespace shell::targets {

// The loader is not on this branch yet: File > Open stays disabled
// (Target::Loader not ready), so this is never reached.
std::int16_t MeasFileOpen(const QString&) { return 0; }

}  // namespace shell::targets
