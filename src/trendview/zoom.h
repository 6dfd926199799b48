#pragma once
// The display buffer of the current slot rebuilt for a time magnification.
#include <cstdint>

namespace trendview {

// Records the work-file level the display is to use (kept inside the file's
// levels).
void subOplDisplayReload(std::int16_t& level);
// Sizes the shown window to the magnification or compression of the slot's
// display state and reads the buffer for it.
void subOplDisplayLoad();

}  // namespace trendview
