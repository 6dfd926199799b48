#pragma once
// CSV export of the current measurement slot (with its event file) and of
// the current totalizer slot. A run that fails leaves no file behind: every
// file it created is deleted before it reports the failure.
#include <cstdint>
#include <string>
#include <vector>

namespace exports {

// 0 when everything was written, 1 when the export failed (nothing left).
// eventCsvName is empty when the slot has no event file.
std::int16_t FuncMeasToCsv(const std::string& csvName, const std::string& eventCsvName);
std::int16_t FuncTotalToCsv(const std::string& csvName);

// Kind 1: the current measurement slot; any other kind: the current
// totalizer slot. 1 when a file the export would write exists (its name in
// any case), else 0.
std::int16_t FuncCsvExists(std::int16_t kind);
// Deletes what the last run of that kind created and left (a failed run
// leaves nothing; files that were there before are never touched).
void subKillCsv(std::int16_t kind);

// The names an export of the slot writes (parts, then the event CSV).
std::vector<std::string> MeasCsvNames(std::int16_t slot);
std::vector<std::string> TotalCsvNames(std::int16_t totalSlot);

}  // namespace exports
