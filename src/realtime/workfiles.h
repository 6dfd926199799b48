#pragma once
// The work files "RealSetFile" (identity and settings of the kept samples)
// and "RealTimeFile" (one record per ring slot), which keep the ring from run
// to run and from one program start to the next.
#include <cstdint>
#include <string>

namespace realtime {

std::string RealSetFilePath();
std::string RealTimeFilePath();

// Phase 7: the sample block into the ring, the alarm states and the file.
void subRealFileSave30();
void subRealFileSave72();
// Phase 6: true when the kept samples stay valid under the settings just read.
bool FuncRealSetSame();
// Phase 6: the kept samples back from the file, the expired ones emptied.
void subRealFileLoad30();
void subRealFileLoad72();
// Phase 6: rewrites "RealSetFile"; false when it could not be written.
bool FuncRealSetFileSave();
// Phase 6: keeps (and reloads) or discards the samples.
void subRealKeepOrDiscard();

// The trend window's restore: settings from "RealSetFile" (false when it is
// missing, short or names neither family; what was read stays), and the ring
// from "RealTimeFile" (a missing file is an empty one). Restored samples
// whose time does not belong to their slot at the current cycle are dropped.
bool FuncRealSetFileRead();
void subRealTimeFileRestore();

// Reports a work-file failure: the state text shows the error until a store
// succeeds.
void subRealFileError();

}  // namespace realtime
