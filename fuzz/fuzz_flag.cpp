// The flag-file reader on arbitrary bytes, against a slot with a few events;
// what it accepts must survive a write and a second read unchanged.
#include "common.h"
#include "core/flagfile.h"

namespace {
void SetUpEvents() {
  using namespace core;
  ResetState();
  FileRec& f = CurFile();
  f.FilePath = fuzz::Folder() + "/S0001.FDT";
  EventListRec& ev = CurEvents();
  const std::int32_t t0 = 1072915200;  // 2004/01/01
  ev.Alarms.resize(3);
  ev.Alarms[1].EvTime = t0;
  ev.Alarms[2].EvTime = t0 + 60;
  ev.AlarmCount = 2;
  ev.Messages.resize(2);
  ev.Messages[1].EvTime = t0 + 30;
  ev.MessageCount = 1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace core;
  const std::string path = fuzz::Folder() + "/F0001.FDT";
  fuzz::WriteFile(path, data, size);
  SetUpEvents();
  FlagFilePath[CurFileNo] = path;
  subFFileRead();
  const DisplayRec& d = CurDisplay();
  fuzz::Check(d.FlagCount >= 0 && static_cast<std::int32_t>(d.FlagTime.size()) == d.FlagCount + 1, "flag arrays");
  for (std::int32_t i = 1; i <= d.FlagCount; ++i) fuzz::Check(d.FlagRow[i] >= 1 && d.FlagRow[i] <= 10, "row");
  for (int i = 1; i <= 2; ++i) fuzz::Check(CurEvents().Alarms[i].Row >= 1 && CurEvents().Alarms[i].Row <= 10, "alarm row");
  // Round trip: write what was read, read it again.
  const std::int32_t count = d.FlagCount;
  const std::vector<std::int32_t> times = d.FlagTime;
  const std::int16_t row1 = CurEvents().Alarms[1].Row, mrow = CurEvents().Messages[1].Row;
  fuzz::Check(subFFileWrite(), "write");
  DisplayRecArr[CurFileNo].FlagCount = 0;
  DisplayRecArr[CurFileNo].ResizeFlags(0);
  subFFileRead();
  fuzz::Check(CurDisplay().FlagCount == count, "round trip count");
  for (std::int32_t i = 1; i <= count; ++i) fuzz::Check(CurDisplay().FlagTime[i] == times[i], "round trip time");
  fuzz::Check(CurEvents().Alarms[1].Row == row1 && CurEvents().Messages[1].Row == mrow, "round trip rows");
  return 0;
}
