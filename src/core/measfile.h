#pragma once
// The measurement file: layout constants, the small operations that interpret
// it, and the names of its companion files.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// Layout of both encodings (byte counts).
constexpr int kHdrCommon = 102;      // four texts with their line ends
constexpr int kHdrBin = 108;         // binary header
constexpr int kHdrText = 136;        // text header, ending with a line feed
constexpr int kChRecBin = 56;        // binary channel record
constexpr int kDiRecBin = 24;        // binary digital-input record
constexpr int kGroupRecBin = 26;     // binary group record
constexpr int kEndMarkBin = 2;       // FF FF after the groups
constexpr int kChLineText = 135;     // text channel line
constexpr int kDiLineText = 44;      // text digital-input line
constexpr int kGroupLineText = 51;   // text group line
constexpr int kMaxGroups = 8;

// Record size of the current slot's file: mode 1 binary, any other text.
std::int32_t GetRecordSize(std::int16_t mode);

// raw x 10^-Decimals of analog channel 1..AnalogCount of the current slot.
double GetScaledValue(std::int16_t raw, std::int16_t channel);

// True when number is the ChNo of an analog channel or the DiNo of a digital
// input of the current slot's file.
bool FuncChExists(std::int16_t number);

// Seconds between records for a sampling code 0..20; other codes leave
// SamplePeriod of the current slot unchanged.
void subSamplePeriodSet(std::int32_t code);
// Seconds of a sampling code; 0 for a code outside 0..20.
std::int32_t SamplePeriodOfCode(std::int32_t code);

// Decodes a digital-input status word into DiMaskTable for every input of the
// current slot's file.
void subDiMaskInit(std::int16_t word);
void subDiMaskCalc(std::int16_t n, std::int16_t kind, std::int16_t word, std::int16_t d);

// Decoding rules shared by both encodings.
std::int16_t DecodeInputType(std::int16_t fileValue);
std::int16_t DecodeExponent(std::int16_t fileValue, std::int16_t scaleKind);
// Moves one end of an empty scale span by one.
void FixEqualScaleEnds(std::int16_t scaleKind, std::int16_t& low, std::int16_t& high);


// "yyyy/mm/dd hh:mm:ss" as seconds since 1970; nullopt when it is no date or
// outside the 32-bit range.
std::optional<std::int32_t> SecondsFromRecordTime(std::string_view text);
// Seconds since 1970 as "yyyy/mm/dd hh:mm:ss".
std::string RecordTimeText(std::int64_t seconds);

// ---- File names -----------------------------------------------------------

// The file-name component of a path (after the last "/" or "\").
std::string FileNamePart(const std::string& path);
// The folder of a path including its trailing separator ("" when none).
std::string FolderPart(const std::string& path);

// True when the name component is "S" or "s", 1..7 further characters and
// ".FDT", ".Fdt" or ".fdt".
bool IsMeasFileName(const std::string& path);

// The companion of a measurement file whose first letter is `letter` ("A"
// event file, "F" flag file) in the same folder. The folder is searched
// without regard to case; the exact name wins when several match. "" when
// there is none.
std::string FindCompanion(const std::string& measPath, char letter);
// The companion path to write: the existing one when there is one, else the
// exact name.
std::string CompanionPathForWrite(const std::string& measPath, char letter);

}  // namespace core
