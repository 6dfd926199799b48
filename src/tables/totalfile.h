#pragma once
// Totalizer files: the loader of both variants into the slots of
// TotalSlotRecArr, the page reader the window pages with, and the text of a
// totalizer value. Every operation works on the slot CurTotalSlot and
// reports through ReadOk and ReadErrKind.
#include <QString>
#include <cstdint>
#include <string>

#include "core/state.h"

namespace platform { class BinFile; }

namespace tables {

// Load error kinds (ReadErrKind); the message is 11120 + kind.
enum TotalErr : std::int16_t {
  kTotalWrongFile = 0,
  kTotalNoChannels = 1,
  kTotalBadMember = 2,
  kTotalBadData = 3,
  kTotalNoData = 4,
};

constexpr int kTotalPageRows = 1202;

// Layout of the variants.
constexpr std::int64_t kTotalHdrBin = 108;  // channel records start here
constexpr std::int64_t kTotalHdrText = 136;
constexpr int kTotalChRecBin = 22;
constexpr int kTotalGroupRecBin = 26;
constexpr int kTotalChLineText = 40;
constexpr int kTotalGroupLineText = 51;
constexpr int kTotalValueWidth = 11;

inline core::TotalSlotRec& CurTotal() { return core::TotalSlotRecArr[core::CurTotalSlot]; }

// The first free slot becomes CurTotalSlot (True); False when all 16 are in
// use, CurTotalSlot unchanged. The slot that was current is remembered, so
// that a failed load can make it current again.
bool FindFreeTotalSlot();

// Load the file of slot CurTotalSlot (FilePath, FileLength, Kind and
// HdrBinary set by the open command) and open its window. A failure shows
// its message, leaves the slot free and makes the previous slot current.
void subReadTotalFileBin();
void subReadTotalFileText();

// The steps of the load, on the open file.
void subReadTotalHeader(platform::BinFile& f, std::int16_t hdrBinary);
void subReadTotalChannelsBin(platform::BinFile& f);
void subReadTotalChannelsText(platform::BinFile& f);
void subReadTotalGroupsBin(platform::BinFile& f);
void subReadTotalGroupsText(platform::BinFile& f);
void subCheckTotalDataBin(platform::BinFile& f);
void subCheckTotalDataText();
// Reads page PageNo into Page and PageRowCount. A failure (ReadOk False)
// leaves the page that was there.
void subReadTotalPageBin(platform::BinFile& f);
void subReadTotalPageText(platform::BinFile& f);

// True when a channel of the slot's table has this number.
bool IsTotalChannel(std::int16_t chNo);

// The text of a raw value of channel index `channel` (1..ChCount) of slot
// CurTotalSlot: scaled by the channel's decimals (1..4 shown, any other
// count as a whole number), the user's decimal separator, no padding.
QString FormatTotalValue(std::int32_t value, std::int16_t channel);
// The same text as bytes of the file code page (the separator converted).
std::string FormatTotalValueBytes(std::int32_t value, std::int16_t decimals);

// "yyyy/mm/dd hh:mm:ss" of seconds after 1970.
std::string TotalTimeText(std::int64_t seconds);

// Installed by the main window: creates and shows the window of the slot
// CurTotalSlot after a successful load. Without it no window opens.
inline void (*TotalWindowHook)() = nullptr;

}  // namespace tables
