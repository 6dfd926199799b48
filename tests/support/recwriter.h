#pragma once
// Writers of record files from a short description, written from the file
// layouts (not from the loader): binary and text measurement files (both text
// header variants), event files and flag files. Used by the tests, the sample
// command and the benchmarks.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zvtest {

struct ChannelDesc {
  int no = 1;
  std::string tag = "CH";
  int color = 1;
  int inputType = 1;  // the file's value (15..18 load as 30..33)
  std::string unit = "degC";
  int scaleLow = 0;  // raw (an exponent on a logarithmic channel)
  int scaleHigh = 1000;
  int recKind = 0;  // 0 min/max pair per record, 1 one value
  int scaleKind = 0;
  int logParam1 = 0, logParam2 = 0;  // raw
  int exp1 = 0, exp2 = 0;            // the file's value (250 = -6 on a log channel)
  int decimals = 1;
  std::array<int, 4> alarmOn{}, alarmType{}, alarmValue{};  // value raw
};

struct DiDesc {
  int no = 1;  // input number n (stored as n + 128 in binary files)
  std::string tag = "DI";
  int color = 2;
  int low = 0, high = 1;
  int recKind = 0;  // 0 two states per record, 1 one
};

struct GroupDesc {
  std::string name = "GROUP";
  std::array<int, 10> members{};  // channel numbers; digital input n as n + 128; 0 none
};

// One record: its time and its value fields in file order: per analog
// channel min and max (pair) or one value, then per digital input its states
// (two or one), 0/1.
struct RecordDesc {
  std::int64_t time = 0;
  std::vector<int> values;
};

enum class Encoding { Binary, Text, TextDi };

struct MeasDesc {
  std::string fileName = "S0001.FDT";
  std::string model = "MODEL";
  std::string serial = "SERIAL";
  std::string version = "V1.00";
  int sampleCode = 0;
  int groupCount = 0;          // binary byte 108 / text count; 8 writes 8 groups, any other 4
  std::string groupCountText;  // text: the 10-character field as written ("" = the number)
  std::vector<ChannelDesc> channels;
  std::vector<DiDesc> dis;  // not written by Encoding::Text
  std::vector<GroupDesc> groups;
  std::vector<RecordDesc> records;
};

// Seconds between records of a sampling code 0..20.
std::int64_t PeriodOfCode(int code);
// Value fields of one record (analog then digital inputs, as in RecordDesc).
int ValueFieldCount(const MeasDesc& s, Encoding enc);
int AnalogFieldCount(const MeasDesc& s);
int RecordBytes(const MeasDesc& s, Encoding enc);
int DataStartBytes(const MeasDesc& s, Encoding enc);

// A raw value as the 7-character value text of a text file.
std::string ValueText(int raw, int decimals);
// "yyyy/mm/dd hh:mm:ss"
std::string TimeText(std::int64_t seconds);

// Everything before the first record.
std::string MeasHeaderBytes(const MeasDesc& s, Encoding enc);
std::string MeasRecordBytes(const MeasDesc& s, Encoding enc, const RecordDesc& r);
std::string MeasFileBytes(const MeasDesc& s, Encoding enc);
bool WriteMeasFile(const std::string& path, const MeasDesc& s, Encoding enc);

// Fills the value fields of record `index` (ValueFieldCount of them).
using RecordFn = std::function<void(std::int64_t index, int* fields)>;
// The default values: smooth ramps per channel, now and then the reserved raw
// values, digital inputs toggling.
void DefaultRecordValues(const MeasDesc& s, Encoding enc, std::int64_t index, int* fields);
// Writes a file of `count` records from startTime at the sampling period of
// the description, fast (a large buffer, no per-record allocation). The records of
// the description are ignored.
bool WriteLargeMeasFile(const std::string& path, const MeasDesc& s, Encoding enc, std::int64_t count,
                        std::int64_t startTime, const RecordFn& fn = {});

struct EventDesc {
  std::int64_t time = 0;
  char kind = 'A';  // 'A' alarm, 'M' message (anything else is written as is)
  int channel = 1, alarmNo = 1, action = 1, occurred = 1;
  std::string text;  // message, up to 32 bytes
};

struct EventHeader {
  std::string text1 = "A0001.FDT", text2 = "MODEL", text3 = "SERIAL", text4 = "V1.00";
};

std::string EventFileBytes(const std::vector<EventDesc>& events, bool binary, const EventHeader& h = {});
bool WriteEventFile(const std::string& path, const std::vector<EventDesc>& events, bool binary,
                    const EventHeader& h = {});

struct FlagDesc {
  std::int64_t time = 0;
  char kind = 'F';
  bool shown = false;
  int row = 1;
  std::string text;  // flags only
};

std::string FlagFileBytes(const std::vector<FlagDesc>& lines, const EventHeader& h = {});
bool WriteFlagFile(const std::string& path, const std::vector<FlagDesc>& lines, const EventHeader& h = {});

// A small complete description: `analog` channels (the first `pairs` of them
// min/max pairs, each with alarms), `dis` digital inputs, one group of all.
MeasDesc SimpleDesc(int analog, int pairs, int dis, int records, std::int64_t startTime, int sampleCode = 0);

}  // namespace zvtest
