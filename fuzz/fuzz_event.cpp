// The event-file reader on arbitrary bytes; the first byte picks the encoding.
#include "common.h"
#include "core/eventfile.h"
#include "platform/binfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // Only the lowest bit of the first byte picks binary or text; the rest of the input becomes the
  // file, so a one-byte input gives an empty file.
  const bool binary = data[0] & 1;
  const std::string path = fuzz::Folder() + "/A0001.FDT";
  fuzz::WriteFile(path, data + 1, size - 1);
  core::ResetState();
  core::EventListRec& ev = core::CurEvents();
  ev.AFilePath = path;
  // The readers derive their record count from this length, not from the file on disk.
  ev.AFileLength = static_cast<std::int32_t>(size - 1);
  platform::BinFile f(path, platform::BinFile::Read);
  core::ReadOk = true;
  core::subAlarmHeaderRead(f, binary ? 1 : 0);
  // The body is read only when the header was accepted.
  if (core::ReadOk) binary ? core::subAlarmReadBin(f) : core::subAlarmReadText(f);
  fuzz::Check(ev.AlarmCount >= 0 && ev.AlarmCount <= 32767 && ev.MessageCount >= 0 && ev.MessageCount <= 32767,
              "counts");
  if (core::ReadOk) {
    fuzz::Check(static_cast<std::int32_t>(ev.Alarms.size()) == ev.AlarmCount + 1, "alarm array");
    fuzz::Check(static_cast<std::int32_t>(ev.Messages.size()) == ev.MessageCount + 1, "message array");
    // Slot 0 of each array is unused, so sizes are count + 1; both readers limit message text to
    // 32 characters.
    for (std::int32_t i = 1; i <= ev.MessageCount; ++i) fuzz::Check(ev.Messages[i].MsgText.size() <= 32, "text");
  } else {
    fuzz::Check(ev.AlarmCount == 0 && ev.MessageCount == 0, "counts after failure");
  }
  return 0;
}
