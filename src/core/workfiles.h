#pragma once
// The decimated work files of a slot: built by the load, read for drawing and
// for statistics, deleted when the slot closes.
//
// Per slot and level k = 1 .. DecimLevels + 1, in the program folder:
//   Operation_<slot>_<k>.OPL      per point and channel: minimum, maximum
//                                 (int16 each, 4 bytes)
//   Operation_<slot>_COM_<k>.OPL  per point and channel an OplComEl (16 bytes)
// Level 1 holds one point per record, each higher level one point per ten
// points of the level below. Little-endian, no header.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform { class BinFile; }

namespace core {

// One channel of a COM point. The sum is 64-bit so that the coarse levels of
// a file of tens of millions of records cannot overflow. ValidMin is the
// smallest valid raw value (none of -32768, 32767, -32767) the point covers,
// -32768 when it covers none; the statistics take their minimum from it so
// that the result does not depend on where the range meets the levels.
#pragma pack(push, 1)
struct OplComEl {
  std::int64_t Sum;
  std::int32_t Count;
  std::int16_t ValidMin;
  std::int16_t Reserved;  // 0
};
#pragma pack(pop)
static_assert(sizeof(OplComEl) == 16);

constexpr int kOplValueBytesPerChannel = 4;
constexpr int kOplComBytesPerChannel = sizeof(OplComEl);

// Full path of the value file (com false) or COM file of a slot's level.
std::string OplFileName(int slot, int level, bool com);

// A raw value that enters sums, counts and minima.
constexpr bool IsValidRaw(std::int16_t v) { return v != -32768 && v != 32767 && v != -32767; }

// Builds the work files of slot CurFileNo from the loader's open measurement
// file; on failure ReadOk is false (ReadErrKind 5 when the disk is too full).
void subOplBuildBin(platform::BinFile& meas);
void subOplBuildText(platform::BinFile& meas);

// True when the folder of the work files has more space available than the
// work files of that many channels, records and levels take (plus a margin).
bool FuncDiskSpaceOk(std::int16_t channels, std::int32_t records, std::int16_t levels);
// Bytes FuncDiskSpaceOk asks for.
std::int64_t OplSpaceNeeded(std::int16_t channels, std::int32_t records, std::int16_t levels);
// Tests fix the free space of the work-file folder; -1 makes the query fail,
// nullopt asks the file system again.
void SetDiskFreeForTest(std::optional<std::int64_t> bytes);
// Tests fix the number of threads of the build (1: all on the caller's).
void SetOplBuildThreadsForTest(std::optional<int> threads);
// Tests switch the vector conversion of text fields off (false) or back to
// what the processor offers (nullopt).
void SetOplBuildSimdForTest(std::optional<bool> on);

// Sets the progress bar's maximum for that many blocks and returns the
// number of blocks per bar increment.
std::int16_t GetProgressStep(std::int32_t blocks);

// A value field of a text record as its raw integer: the decimal separator in
// front of the last Decimals characters is dropped, whatever it is. nullopt
// when the rest is no number or leaves the 16-bit range. channel indexes the
// current slot's channel table (1..AnalogCount).
std::optional<std::int16_t> GetRawFromText(std::string_view text, std::int16_t channel);
// The same with the number of decimals given.
std::optional<std::int16_t> RawFromTextDecimals(std::string_view text, int decimals);

// Deletes all work files of slot CurFileNo.
void subOplDelete();

// Fills PlotData of slot CurFileNo for a plot length in twips.
void subOplRangeRead(std::int32_t plotLength);

// Minimum, maximum and mean per channel between two times into StatResult.
void subStatRead(std::int32_t fromTime, std::int32_t toTime);
// Folds points from..to (0-based, both included) of value file level + 1 into
// StatMinMax, StatCount and StatSum; false when the files cannot be read.
bool subStatReadPart(std::int32_t from, std::int32_t to, std::int32_t channels, std::int32_t level);

}  // namespace core
