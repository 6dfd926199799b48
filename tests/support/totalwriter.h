#pragma once
// Writer of totalizer files (binary and text variants) from a short
// description, written from the file layout. Used by the tests, the sample
// command, the fuzz seeds and the benchmarks.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zvtest {

struct TotalChannelDesc {
  int no = 1;
  std::string tag = "TOTAL";  // 8 bytes
  int aux = 0;
  int opType = 0;           // 0 total, 1 counter, 2 operating time
  std::string unit = "m3";  // 7 bytes
  int value = 0;            // binary: 16-bit raw; text: written with the decimals
  int decimals = 1;
};

struct TotalGroupDesc {
  std::string name = "TGROUP";
  std::array<int, 10> members{};  // channel numbers, 0 none
};

struct TotalRecordDesc {
  std::int64_t start = 0;  // seconds after 1970
  std::int64_t end = 0;
  std::vector<std::int64_t> values;  // raw, one per channel
};

struct TotalDesc {
  std::string fileName = "T0001.FDT";
  std::string model = "MODEL";
  std::string serial = "SERIAL";
  std::string version = "V1.00";
  int groupCount = 4;          // binary: byte 108 as given; text: the count field
  std::string groupCountText;  // text: the 2-character field as written ("" = the number)
  std::vector<TotalChannelDesc> channels;
  std::vector<TotalGroupDesc> groups;  // written for 4 groups, or 8 when groupCount is 8
  std::vector<TotalRecordDesc> records;
};

int TotalRecordBytes(const TotalDesc& d, bool binary);
int TotalDataStart(const TotalDesc& d, bool binary);
// A raw value as the 11-character field of a text record: right-justified,
// the point at character 11 - decimals.
std::string TotalValueField(std::int64_t raw, int decimals);

std::string TotalHeaderBytes(const TotalDesc& d, bool binary);  // everything before record 1
std::string TotalRecordBytes(const TotalDesc& d, bool binary, const TotalRecordDesc& r);
std::string TotalFileBytes(const TotalDesc& d, bool binary);
bool WriteTotalFile(const std::string& path, const TotalDesc& d, bool binary);
// `count` records of `period` seconds from start, with values that grow
// record by record, written without keeping them (large files).
bool WriteLargeTotalFile(const std::string& path, const TotalDesc& d, bool binary, std::int64_t count,
                         std::int64_t start, std::int64_t period);

// A small complete description: `channels` channels numbered 1.., decimals
// 0, 1, 2, 3 in turn, one group of the first (up to 10), `records` hourly
// records from start.
TotalDesc SimpleTotalDesc(int channels, int records, std::int64_t start);

}  // namespace zvtest
