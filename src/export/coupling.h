#pragma once
// Joining measurement files (and their event files) of one recorder into one
// pair: what is gathered of each chosen file, the checks that they are
// alike, and the join in time order with cuts and filler records.
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace exports {

struct CouplingRec {
  std::string FilePath;
  std::string FileName;
  std::int32_t FileKind = 0;  // 0 binary, 1 text
  std::int32_t SampleCode = 0;
  std::int32_t AnalogCount = 0;
  std::int32_t DiCount = 0;
  std::vector<std::int32_t> ChNo;  // analog channels, then digital inputs
  std::int32_t GroupCount = 0;
  std::vector<std::int32_t> RecKind;
  std::vector<std::int32_t> Decimals;
  std::int64_t FirstTime = 0;
  std::int64_t LastTime = 0;
  std::int64_t RecCount = 0;
  std::int64_t FileLength = 0;
  std::int64_t HeaderSize = 0;
  std::int64_t RecSize = 0;
  std::string EventPath;
  bool HasEvent = false;
  std::int32_t EventKind = 0;  // 0 binary, 1 text, 3 shorter than 103 bytes
  std::int64_t EventFirstTime = 0;
  std::int64_t EventCount = 0;
  std::int64_t EventLength = 0;
};

inline std::vector<CouplingRec> CouplingList;
inline bool CouplingEventFlag = false;
// One binary filler record, made anew by subMakeGapRecord for each filler.
inline std::vector<unsigned char> GapRecord;

// Fills CouplingList from the chosen files. False when a file is gone or
// cannot be read; `problem` then names it (the join must not go on).
bool subGetCouplingFileInfo(const std::vector<std::string>& paths, const std::vector<std::string>& names,
                            QString& problem);
// "" when the files may be joined, else the text to show.
QString FuncCheckCouplingFiles();
// Joins CouplingList into "SC" and "AC" files in the first file's folder.
// False on a failure: the output being written is removed, an older output
// of the same name stays as it was.
bool subJoinFiles();

std::int64_t GetFdtHeaderSize(std::int32_t analog, std::int32_t di, std::int32_t kind, std::int32_t groups);
std::int64_t GetFdtRecordSize(std::int32_t kind, const std::vector<std::int32_t>& recKinds, std::int32_t diCount);
std::int32_t GetSamplingSeconds(std::int32_t code);
std::string GetSpaces(int n);
// The binary filler record of a time into GapRecord: the time (4 bytes,
// least significant first), then zero values of the record's size.
void subMakeGapRecord(const std::vector<std::int32_t>& recKinds, std::int64_t time, std::int32_t diCount);
// The text filler line (without its line end); "" for a binary file.
std::string GetGapLineText(std::int32_t kind, const std::vector<std::int32_t>& recKinds,
                           const std::vector<std::int32_t>& decimals, const std::string& timeText);
// The output paths of a first file (folder + "SC"/"AC" + core + ".FDT").
std::string CouplingOutputPath(const CouplingRec& first, const char* prefix);
// A line that begins with a record's date and time.
bool IsDataLine(std::string_view line);

}  // namespace exports
