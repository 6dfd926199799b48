#pragma once
// State of the recorder link shared by its parts: the recorder's channel and
// input settings as the link slot keeps them, the session flags and the two
// record files an on-line monitor session keeps open.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/state.h"
#include "platform/binfile.h"

namespace reclink {

struct MonChannelRec {
  std::int16_t ChNo = 0;
  std::string Tag;  // 8 characters
  std::int16_t ColorNo = 0;
  std::int16_t InputType = 0;
  std::string Unit;  // 7 characters
  double ScaleLow = 0, ScaleHigh = 0;
  std::int16_t DispMode = 0;  // the file read keeps a channel's record kind here
  std::int16_t ScaleKind = 0;
  double LogParam1 = 0, LogParam2 = 0;
  std::int32_t Exp1 = 0, Exp2 = 0;
  std::int16_t Decimals = 0;
  std::array<std::int16_t, 5> AlarmTY{};  // 1..4
  std::array<std::int16_t, 5> AlarmHC{};
  std::array<double, 5> AlarmValue{};
};

constexpr int kMonChannels = 30;
constexpr int kMonDis = 5;
constexpr int kMonGroups = 4;
constexpr int kMonUnits = 12;

// The link slot's tables: channels 1..30, inputs 1..5.
inline std::array<MonChannelRec, kMonChannels + 1> MonChannel{};
inline std::array<core::DiChannelRec, kMonDis + 1> MonDi{};

// True while the settings read may go on.
inline bool ComContinue = false;
// True while a mailbox operation of the file list or the file read may go on.
inline bool ComFileContinue = false;
// True from a session's start to its end: an end in the middle of a start
// stops the start quietly.
inline bool ComSessionOpen = false;
inline std::string ComSName, ComAName;

// Files 1 and 2 of a monitor session: the measurement and the event file.
inline std::unique_ptr<platform::BinFile> MonSFile, MonAFile;

}  // namespace reclink
