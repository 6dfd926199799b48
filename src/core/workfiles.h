#pragma once
// The decimated work files of a slot: built by the load, read for drawing and
// for statistics, deleted when the slot closes.
//
// Per slot and level k = 1 .. DecimLevels + 1, in the program folder:
//   Operation_<slot>_<k>.OPL      per point and channel: minimum, maximum
//                                 (int16 each, 4 bytes)
//   Operation_<slot>_COM_<k>.OPL  per point and channel an OplComDisk
//                                 (12 bytes); empty for level 1
// Level 1 holds one point per record, each higher level one point per ten
// points of the level below. Little-endian, no header.
//
// The sum, count and smallest valid value of a level-1 point follow from its
// minimum and maximum, so level 1 writes none of them: OplReadCom derives
// them, and every reader of sums and counts goes through it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform { class BinFile; }

namespace core {

// One channel of a COM point, as readers see it. The sum is 64-bit so that
// the coarse levels of a file of tens of millions of records cannot
// overflow. ValidMin is the smallest valid raw value (none of -32768, 32767,
// -32767) the point covers, -32768 when it covers none; the statistics take
// their minimum from it so that the result does not depend on where the
// range meets the levels.
#pragma pack(push, 1)
struct OplComEl {
  std::int64_t Sum;
  std::int32_t Count;
  std::int16_t ValidMin;
  std::int16_t Reserved;  // 0
};
// The same as the COM files hold it: the sum in 48 bits, which holds any sum
// of a file (at most 2^31 records of two values below 2^15 each).
struct OplComDisk {
  std::uint32_t SumLow;
  std::int16_t SumHigh;
  std::int16_t ValidMin;
  std::int32_t Count;
};
#pragma pack(pop)
static_assert(sizeof(OplComEl) == 16);
static_assert(sizeof(OplComDisk) == 12);

constexpr int kOplValueBytesPerChannel = 4;
constexpr int kOplComBytesPerChannel = sizeof(OplComDisk);  // levels 2 and up
constexpr std::int64_t kOplComSumLimit = std::int64_t{1} << 47;

inline OplComEl FromDisk(const OplComDisk& d) {
  return OplComEl{static_cast<std::int64_t>((std::uint64_t(std::int64_t{d.SumHigh}) << 32) | d.SumLow), d.Count,
                  d.ValidMin, 0};
}
inline OplComDisk ToDisk(const OplComEl& e) {
  return OplComDisk{static_cast<std::uint32_t>(e.Sum), static_cast<std::int16_t>(e.Sum >> 32), e.ValidMin,
                    e.Count};
}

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
// Tests keep the vector conversion to 32-byte vectors (false) where the
// processor has 64-byte ones.
void SetOplBuildWideSimdForTest(std::optional<bool> on);
// The conversion of text fields the build picks now, on this processor and
// under the switches above.
enum class OplKernel { Plain, Avx2, Avx512 };
OplKernel OplBuildKernel();

// Sets the progress bar's maximum for that many blocks and returns the
// number of blocks per bar increment.
std::int16_t GetProgressStep(std::int32_t blocks);

// A value field of a text record as its raw integer: the decimal separator in
// front of the last Decimals characters is dropped, whatever it is. nullopt
// when the rest is no whole number or leaves the 16-bit range. channel indexes the
// current slot's channel table (1..AnalogCount).
std::optional<std::int16_t> GetRawFromText(std::string_view text, std::int16_t channel);
// The same with the number of decimals given.
std::optional<std::int16_t> RawFromTextDecimals(std::string_view text, int decimals);

// The COM elements of points from .. from + count - 1 (0-based) of level
// (1-based) of slot CurFileNo, channel by channel as in the files; level 1's
// are derived from its value points. False when the files cannot be read.
bool OplReadCom(std::int32_t level, std::int64_t from, std::int64_t count, std::vector<OplComEl>& out);
// The COM element of one level-1 channel from its minimum and maximum: the
// same single-value and pair rules as the build; a digital input (di true)
// is never summed.
inline OplComEl Level1Com(std::int16_t mn, std::int16_t mx, bool di) {
  const bool va = IsValidRaw(mn), vb = IsValidRaw(mx);
  OplComEl e{0, 0, va && vb ? (mn < mx ? mn : mx) : va ? mn : vb ? mx : std::int16_t{-32768}, 0};
  if (!di) {
    e.Sum = (va ? mn : 0) + (vb ? mx : 0);
    e.Count = int{va} + int{vb};
  }
  return e;
}

// The value points (minimum and maximum per channel, channel by channel)
// from .. from + count - 1 (0-based) of level (1-based) of slot CurFileNo.
// False when the file cannot be read.
bool OplReadPoints(std::int32_t level, std::int64_t from, std::int64_t count, std::vector<std::int16_t>& out);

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
