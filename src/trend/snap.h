#pragma once
// Putting times on records and moving a cursor to a time from outside the
// plot (lists, instant values, searches, the jump dialog).
#include <cstdint>

namespace trend {

// The nearest record time of the current slot, inside the file; a remainder
// of exactly half a period goes to the earlier record. Also written back.
std::int32_t GetSnapTime(std::int32_t& t);

// Snaps t, makes it the time of cursor 1 (cursorNo 1) or 2 (any other), brings
// it into view and redraws; sync 1 also moves the instant-value window.
void subCursorJump(std::int32_t& t, std::int16_t cursorNo, std::int16_t syncFlag);

// Shows record rec (0-based) in the current slot's instant-value window,
// loading the page that holds it.
void subInstantSync(std::int32_t rec);

// What the cursor jump drives in the windows that follow the cursor; their
// windows install these. Unset: nothing to drive.
// Reads the page starting at row number firstRow and fills the grid with it;
// False when the file could not be read (the page on show stays).
inline bool (*InstantPageLoadHook)(std::int32_t firstRow) = nullptr;
// Selects grid row `row` of the instant-value window whole and scrolls it to the top.
inline void (*InstantRowSelectHook)(std::int32_t row) = nullptr;
// Recomputes the current slot's statistics window (CurCompute).
inline void (*CurComputeHook)() = nullptr;

}  // namespace trend
