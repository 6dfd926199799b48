// The totalizer loader on arbitrary bytes, chosen by the file's byte 103 as
// the open command chooses it.
#include "common.h"
#include "tables/totalfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::Folder() + "/T0001.FDT";
  fuzz::WriteFile(path, data, size);
  core::ResetState();
  // Slot 5 is made current first so the check can see FindFreeTotalSlot move it to 1, and so a
  // failed load can be seen to leave it at 5.
  core::CurTotalSlot = 5;
  fuzz::Check(tables::FindFreeTotalSlot() && core::CurTotalSlot == 1, "free slot");
  core::TotalSlotRec& s = core::TotalSlotRecArr[1];
  s.FilePath = path;
  s.FileLength = static_cast<std::int64_t>(size);
  s.Kind = 1;
  // Byte 103 is data[102] counting from zero; a zero there, in a file of more than 102 bytes,
  // picks the binary reader, anything else the text one.
  s.HdrBinary = size > 102 && data[102] == 0 ? 1 : 0;
  s.HdrBinary ? tables::subReadTotalFileBin() : tables::subReadTotalFileText();
  if (s.InUse) {
    fuzz::Check(core::ReadOk && core::CurTotalSlot == 1 && core::TotalOpenCount == 1, "loaded state");
    fuzz::Check(s.ChCount >= 1 && static_cast<int>(s.Channels.size()) == s.ChCount + 1, "channel table");
    fuzz::Check(s.GroupCount >= 0 && (s.GroupCount <= 4 || s.GroupCount == 8), "group count");
    fuzz::Check(s.RecCount >= 1 && s.FileLength == s.DataStart + std::int64_t{s.RecCount} * s.RecSize, "geometry");
    // Rows are paged 1202 at a time with the count rounded up: 1202 records give 1 page, 1203 give
    // 2.
    fuzz::Check(s.PageNo == 1 && s.PageCount == (s.RecCount + 1201) / 1202, "pages");
    fuzz::Check(s.PageRowCount >= 1 && s.PageRowCount <= 1202 && static_cast<int>(s.Page.size()) == s.PageRowCount + 1,
                "page rows");
    for (int g = 1; g <= s.GroupCount; ++g)
      for (int k = 1; k <= 10; ++k)
        if (const std::int16_t m = s.Groups[g].Members[k]; m != 0) fuzz::Check(tables::IsTotalChannel(m), "member");
    for (int r = 1; r <= s.PageRowCount; ++r) {
      fuzz::Check(s.Page[r].StartTime.size() >= 19 && static_cast<int>(s.Page[r].Values.size()) == s.ChCount + 1,
                  "row");
      // The formatted value is discarded; the call only runs the formatter on each channel with
      // varied values, so only a crash would show.
      for (int k = 1; k <= s.ChCount; ++k) (void)tables::FormatTotalValue(static_cast<std::int32_t>(r * 7919 - k), k);
    }
  } else {
    fuzz::Check(!core::ReadOk && core::CurTotalSlot == 5 && core::TotalOpenCount == 0, "failed load");
  }
  return 0;
}
