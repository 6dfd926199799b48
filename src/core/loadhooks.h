#pragma once
// What the load of a measurement file needs from the main window. The main
// window installs these at start; without them (tools, tests, fuzzing) the
// load still runs: the default slot choice below is used and no window opens.
#include <cstdint>

#include "core/state.h"

namespace platform { class BinFile; }

namespace core {

// The first slot of 1..16 that is not in use; 17 when all are.
inline std::int16_t DefaultFileSelect() {
  for (std::int16_t s = 1; s <= kUserSlots; ++s)
    if (!FileRecArr[s].InUse) return s;
  return kLinkSlot;
}

// The free-slot choice (frmMain.FileSelect): returns the slot for a new file,
// 17 when none is free. nullptr: DefaultFileSelect.
inline std::int16_t (*FileSelectHook)() = nullptr;

// Closes the on-line monitor windows whose Com*Shown flag is set. Called on a
// successful load when any of them is shown.
inline void (*CloseMonitorWindowsHook)() = nullptr;

// Creates and shows the trend window of a freshly loaded slot (InUse is
// already True); its caption is TrendWindowCaption(slot).
inline void (*TrendWindowHook)(std::int16_t slot) = nullptr;

// Replaces the work-file build of the load (tests only: a failure such as a
// full disk). nullptr: subOplBuildBin / subOplBuildText.
inline void (*WorkFileBuildHook)(platform::BinFile& meas, std::int16_t mode) = nullptr;

}  // namespace core
