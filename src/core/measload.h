#pragma once
// Opening a measurement file into a free slot: the name check, the companion
// files, and the load chain of both encodings.
#include <QString>
#include <cstdint>
#include <string>

namespace platform { class BinFile; }

namespace core {

// Opens the measurement file at path into the first free slot. 1 when the
// file was refused (name, no free slot) or an unexpected failure reached
// here; 0 when a loader ran, whether or not the load succeeded (a failed load
// has shown its message and put the previous slot back).
std::int16_t FuncMeasFileOpen(const std::string& path);

// The two loaders: run the chain on the current slot (CurFileNo); savedSlot
// is the slot that was current before the free-slot choice.
void subMeasLoadBin(std::int16_t savedSlot);
void subMeasLoadText(std::int16_t savedSlot);

// The steps of the chain, on the current slot, reading the open measurement
// file; outcome in ReadOk and ReadErrKind. mode 1 binary, 0 text.
void subMeasHeaderRead(platform::BinFile& f, std::int16_t mode);
void subMeasChannelsBin(platform::BinFile& f);
void subMeasChannelsText(platform::BinFile& f);
void subMeasDiBin(platform::BinFile& f);
void subMeasDiText(platform::BinFile& f);
void subMeasGroupsBin(platform::BinFile& f);
void subMeasGroupsText(platform::BinFile& f);
void subMeasGeometry(platform::BinFile& f, std::int16_t mode);

// UI text id of the message for a load error kind.
int LoadErrorTextId(std::int16_t kind);

// The caption of a slot's trend window: UI text 19500 with the slot number
// ("00") and the file's path in brackets.
QString TrendWindowCaption(std::int16_t slot);

}  // namespace core
