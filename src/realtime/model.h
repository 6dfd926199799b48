#pragma once
// The data model's operations: array sizing, the register map, the unit and
// division tables, the channel table and the group sizes.
#include <cstdint>
#include <string>

namespace realtime {

void subRealBufferAlloc();
void subRealRegisterMap();
void subIdentBlockSet();
void subRealUnitTableLoad();
std::int32_t GetCycleIndex(std::int16_t seconds);

// Channel table from the channel settings (tags cut to 8 bytes, common
// decimals, an equal span widened by one).
void subRealChTableBuild();
// RealGroupSize from RealGroups (entries beyond the family 0).
void subRealGroupSizeSet();
// UnitTable entries 156..167 from RealUnitTexts.
void subRealUnitTextsToTable();
// The first group with members, or 8 when none has any.
std::int16_t GetFirstGroup();
// The maximum of the scale-channel selector for RealSelGroup.
std::int16_t GetScaleChMax();
// Slot 1..86400 of a sample of time t at a cycle of c seconds.
std::int32_t GetRealSlot(std::int64_t t, std::int32_t c);
// The version number: characters 2 and 3 of the version text; 0 when they
// do not form a number.
int GetVersionNumber(const std::string& version);
// The family of a model text: 30, 72, or 0 for neither.
int GetFamilyOfModel(const std::string& model);

// A fixed text field: cut to width bytes (never splitting a double-byte
// character) and filled with blanks.
std::string FixText(const std::string& bytes, std::size_t width);

}  // namespace realtime
