// Writes sample record files into a folder: a binary and a text measurement
// file of a day each, with alarms, messages and flags, and a totalizer file of
// each variant.
//   mkSamples [--small] FOLDER
// --small writes a few records per file (seeds for the fuzz targets).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/recwriter.h"
#include "support/totalwriter.h"

namespace {

constexpr std::int64_t kDayStart = 1704067200;  // 2024/01/01 00:00:00

zvtest::MeasDesc SampleDesc(const std::string& name, int sampleCode) {
  zvtest::MeasDesc s = zvtest::SimpleDesc(4, 3, 2, 0, kDayStart, sampleCode);
  s.fileName = name;
  s.model = "SAMPLE RECORDER";
  s.serial = "SN000001";
  s.version = "V1.00";
  const char* tags[] = {"TEMP-IN", "TEMP-OUT", "PRESSURE", "FLOW"};
  const char* units[] = {"degC", "degC", "kPa", "m3/h"};
  for (int c = 0; c < 4; ++c) {
    s.channels[c].tag = tags[c];
    s.channels[c].unit = units[c];
  }
  s.dis[0].tag = "PUMP";
  s.dis[1].tag = "VALVE";
  s.groupCount = 8;
  s.groups = {{"ALL", {1, 2, 3, 4, 129, 130}}, {"TEMPERATURES", {1, 2}}, {"PROCESS", {3, 4, 129, 130}}};
  return s;
}

std::vector<zvtest::EventDesc> SampleEvents(std::int64_t span) {
  std::vector<zvtest::EventDesc> ev;
  const char* texts[] = {"SHIFT START", "INSPECTION", "FILTER CHANGED", "SHIFT END"};
  if (span < 7200) {  // a short file still gets one of each
    return {{kDayStart + span / 4, 'A', 1, 1, 1, 1, ""},
            {kDayStart + span / 2, 'A', 1, 1, 1, 0, ""},
            {kDayStart + 3 * span / 4, 'M', 0, 0, 0, 0, texts[0]}};
  }
  for (std::int64_t t = 1800, i = 0; t < span; t += 5400, ++i) {
    const int ch = static_cast<int>(i % 4) + 1;
    ev.push_back({kDayStart + t, 'A', ch, 1, 1, 1, ""});
    if (t + 600 < span) ev.push_back({kDayStart + t + 600, 'A', ch, 1, 1, 0, ""});
  }
  for (std::int64_t t = 3600, i = 0; t < span; t += 6 * 3600, ++i)
    ev.push_back({kDayStart + t, 'M', 0, 0, 0, 0, texts[i % 4]});
  std::stable_sort(ev.begin(), ev.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  return ev;
}

std::vector<zvtest::FlagDesc> SampleFlags(const std::vector<zvtest::EventDesc>& ev, std::int64_t span) {
  std::vector<zvtest::FlagDesc> fl;
  // Labels spread over a few rows, so a day's alarms stay readable side by side.
  int n = 0;
  for (const auto& e : ev) {
    if (e.kind != 'A') continue;
    fl.push_back({e.time, 'A', n % 3 == 0, 2 + (n / 3 % 3) * 3, ""});
    ++n;
  }
  for (const auto& e : ev)
    if (e.kind == 'M') fl.push_back({e.time, 'M', true, 6, ""});
  fl.push_back({kDayStart + span / 3, 'F', true, 3, "START-UP"});
  fl.push_back({kDayStart + 2 * span / 3, 'F', true, 4, "CHECK, SEE LOG"});
  return fl;
}

bool WriteSet(const std::string& folder, const std::string& digits, zvtest::Encoding enc, int sampleCode,
              std::int64_t records) {
  const std::string meas = "S" + digits + ".FDT";
  zvtest::MeasDesc s = SampleDesc(meas, sampleCode);
  if (enc == zvtest::Encoding::Text) {  // this header variant has no digital inputs
    s.dis.clear();
    for (auto& g : s.groups) std::replace_if(g.members.begin(), g.members.end(), [](int m) { return m > 128; }, 0);
  }
  const std::int64_t span = records * zvtest::PeriodOfCode(sampleCode);
  if (!zvtest::WriteLargeMeasFile(folder + "/" + meas, s, enc, records, kDayStart)) return false;
  const bool binary = enc == zvtest::Encoding::Binary;
  auto ev = SampleEvents(span);
  zvtest::EventHeader h{"A" + digits + ".FDT", s.model, s.serial, s.version};
  if (!zvtest::WriteEventFile(folder + "/A" + digits + ".FDT", ev, binary, h)) return false;
  return zvtest::WriteFlagFile(folder + "/F" + digits + ".FDT", SampleFlags(ev, span), h);
}

// A totalizer file: hourly totals of a few plant meters, with groups.
bool WriteTotalSample(const std::string& folder, const std::string& name, bool binary, int groups,
                      std::int64_t records) {
  zvtest::TotalDesc d;
  d.fileName = name;
  d.model = "SAMPLE RECORDER";
  d.serial = "SN000001";
  d.version = "V1.18";  // shows each channel's own operation type
  d.groupCount = groups;
  const char* tags[] = {"FLOW-A", "FLOW-B", "STEAM", "POWER", "PUMP-1", "PUMP-2", "RUNTIME", "BATCH"};
  const char* units[] = {"m3", "m3", "t", "kWh", "", "", "h", ""};
  const int ops[] = {0, 0, 0, 0, 1, 1, 2, 1};
  const int decimals[] = {1, 1, 2, 0, 0, 0, 2, 0};
  for (int c = 0; c < 8; ++c)
    d.channels.push_back({c + 1, tags[c], 0, ops[c], units[c], 0, decimals[c]});
  d.groups = {{"FLOW", {1, 2, 3}}, {"ENERGY", {3, 4}}, {"PUMPS", {5, 6, 7}}, {"PRODUCTION", {8, 1, 4}}};
  if (groups == 8) d.groups.push_back({"ALL METERS", {1, 2, 3, 4, 5, 6, 7, 8}});
  return zvtest::WriteLargeTotalFile(folder + "/" + name, d, binary, records, kDayStart, 3600);
}

}  // namespace

int main(int argc, char** argv) {
  bool small = false;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--small") == 0) small = true;
    else folder = argv[i];
  }
  if (folder.empty()) {
    std::fprintf(stderr, "usage: mkSamples [--small] FOLDER\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A day at 1 s (binary) and at 10 s (text); --small: 20 records each.
  bool ok = WriteSet(folder, "0001", zvtest::Encoding::Binary, 0, small ? 20 : 86400) &&
            WriteSet(folder, "0002", zvtest::Encoding::TextDi, 4, small ? 20 : 8640) &&
            WriteSet(folder, "0003", zvtest::Encoding::Text, 7, small ? 20 : 1440) &&
            // Hourly totals: binary with 8 groups over three pages, text with 4.
            WriteTotalSample(folder, "T0001.FDT", true, 8, small ? 20 : 3000) &&
            WriteTotalSample(folder, "D0002.FDT", false, 4, small ? 20 : 720);
  if (!ok) {
    std::fprintf(stderr, "mkSamples: cannot write into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
