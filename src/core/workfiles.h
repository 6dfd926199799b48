#pragma once
// The decimated work files of a slot: built by the load, read for drawing and
// for statistics, deleted when the slot closes.
#include <cstdint>
#include <string>

namespace platform { class BinFile; }

namespace core {

// Builds the work files of slot CurFileNo from the loader's open measurement
// file; on failure ReadOk is false (ReadErrKind 5 when the disk is too full).
void subOplBuildBin(platform::BinFile& meas);
void subOplBuildText(platform::BinFile& meas);

// Deletes all work files of slot CurFileNo.
void subOplDelete();

// Fills PlotData of slot CurFileNo for a plot length in twips.
void subOplRangeRead(std::int32_t plotLength);

// Minimum, maximum and mean per channel between two times into StatResult.
void subStatRead(std::int32_t fromTime, std::int32_t toTime);

}  // namespace core
