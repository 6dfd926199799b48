// Placeholder until the work files are built; the load chain links against it.
#include "core/workfiles.h"

#include "core/state.h"

namespace core {
void subOplBuildBin(platform::BinFile&) {}
void subOplBuildText(platform::BinFile&) {}
void subOplDelete() {}
void subOplRangeRead(std::int32_t) {}
void subStatRead(std::int32_t, std::int32_t) {}
}  // namespace core
