/*
 * Gives the fuzz targets one temporary folder per process, set as the application path and paired
 * with a message-box handler that always answers OK, so no loader can block on a dialog. WriteFile
 * puts each input on disk where a loader will look for it, and Check prints the broken invariant
 * and traps so the fuzzer keeps that input as a crash. CheckSlotAfterOpen checks slot 1 after a
 * load: either it is fully loaded and consistent, or it is empty and the earlier current slot is
 * restored.
 */
#pragma once
// Shared set-up of the fuzz targets: a private folder, no message boxes, and
// checks that stop the run when a load leaves the slot in a bad state.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/state.h"
#include "platform/appdir.h"
#include "platform/msgbox.h"

namespace fuzz {

// The lambda runs only on the first call, so every input of a run shares one folder; mkdtemp fills
// in the XXXXXX in place, and without a folder no target can work, so failure aborts.
inline const std::string& Folder() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/zvfuzz-XXXXXX";
    const char* d = ::mkdtemp(tmpl);
    if (!d) std::abort();
    platform::SetAppPathForTest(d);
    platform::SetMsgBoxHandler([](const QString&, int, const QString&) { return platform::vbOK; });
    return std::string(d);
  }();
  return dir;
}

// An empty input still creates or truncates the file, so a loader then sees a zero-length file.
inline void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

inline void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    // A trap instead of a return makes the fuzzer stop and keep this input.
    __builtin_trap();
  }
}

// What every load leaves behind, loaded or not.
inline void CheckSlotAfterOpen(std::int16_t savedSlot) {
  using namespace core;
  const FileRec& f = FileRecArr[1];
  if (f.InUse) {
    Check(ReadOk, "in use without ReadOk");
    Check(CurFileNo == 1, "slot not current");
    Check(f.RecCount >= 1, "no records");
    // For example DataStart 512, RecCount 100 and RecSize 40 require FileLength 4512; widening
    // RecCount to 64 bits keeps the product from overflowing.
    Check(f.FileLength == f.DataStart + std::int64_t{f.RecCount} * f.RecSize, "geometry");
    Check(f.TotalChannels >= 1 && f.TotalChannels <= kMaxChannels, "channel count");
    Check(f.AnalogCount == 0 || static_cast<int>(f.Channels.size()) == f.AnalogCount + 1, "channel table");
    Check(f.DiCount == 0 || static_cast<int>(f.DiChannels.size()) == f.DiCount + 1, "DI table");
    Check(SamplePeriod[1] > 0, "sample period");
    // Decimation must bring the plot under 600 points: with 1,000,000 records DecimRatio must be
    // at least 1667.
    Check(f.DecimRatio >= 1 && f.RecCount / static_cast<double>(f.DecimRatio) < 600.0, "decimation");
    const EventListRec& ev = EventListRecArr[1];
    Check(ev.AlarmCount >= 0 && ev.AlarmCount <= 32767 && ev.MessageCount >= 0 && ev.MessageCount <= 32767,
          "event counts");
  } else {
    // A failed load must put back the slot that was current before it, passed in as savedSlot.
    Check(CurFileNo == savedSlot, "slot not restored");
    Check(f.FilePath.empty() && f.AnalogCount == 0 && f.Channels.empty(), "half-filled slot");
    Check(EventListRecArr[1].AlarmCount == 0 && EventListRecArr[1].MessageCount == 0, "events left");
  }
}

}  // namespace fuzz
