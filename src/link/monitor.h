#pragma once
// The on-line monitor: its session start, the 100 ms poll that keeps one
// sample per recorder second in a ring of 1800, appends it to the session's
// measurement and event files and refreshes the live windows, and the live
// trend drawn from the ring.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace reclink {

constexpr int kRing = 1800;
constexpr int kMonCols = 36;       // sample columns 1..36
constexpr int kMonPositions = 35;  // alarm positions 1..35
constexpr int kMaxAlarmChanges = 35;

// One sample: column 1 the time in seconds since 1970 (64-bit), 2..31 the
// channels' values, 32..36 the inputs 0/1.
struct MonSample {
  std::int64_t time = 0;
  std::array<double, kMonCols + 1> col{};
};
struct MonDataRec {
  std::vector<MonSample> Sample;  // ring index 0..1800
};
inline MonDataRec MonData;  // the link slot's ring
// AlarmHistory(i, c, L): ring index 0..1800, position 0..35, level 0..4.
inline std::vector<std::int16_t> AlarmHistoryData;
inline std::int16_t& AlarmHistory(int i, int c, int level) {
  return AlarmHistoryData[(static_cast<std::size_t>(i) * (kMonPositions + 1) + c) * 5 + level];
}
inline std::array<bool, kRing + 1> MonAlarmMark{};
struct AlarmChangeRec {
  // Change(i, 1..4): channel, level, alarm type, new state; row 0 unused.
  std::vector<std::array<std::int16_t, 5>> Change;
};
inline std::array<AlarmChangeRec, kRing + 1> AlarmChangeList{};
inline std::int32_t MonTick = 0;
inline bool MonWrapped = false;
inline bool MonFirstPoll = true;
inline std::int16_t MonGridOffset = 0;
inline std::array<std::int32_t, 8> MonPollPar{};  // 1..7

void Timer2_Timer();
bool FuncComPollDataSet();
void subComPollDataWrite(std::int32_t index);
std::int16_t GetScaledInt(double value, std::int16_t channel);
void subAlarmBitSet(std::int32_t word, std::int16_t firstChannel);
std::int16_t GetBitOn(std::int32_t word, std::int16_t n);
void subDiBitSet(std::int32_t word);
bool FuncComAlarmChange();
// The ring index j samples before i.
inline std::int32_t RingBack(std::int32_t i, std::int32_t j) {
  std::int32_t r = i - j;
  while (r < 1) r += kRing;
  return r;
}

// The live trend of the monitor's trend window.
void subComTrendDraw();
void subComTrendWave(std::int16_t position, double penSpan, double penBase, const std::string& colour,
                     std::int32_t first, std::int32_t last);
void subComTimeGridDraw(std::int32_t first, std::int32_t last);
void subComTimeLineDraw(double x, std::int32_t index);
void subComAlarmMarkAll(std::int32_t first, std::int32_t last);
void subComAlarmMarkDraw(double x);

// The refresh of the open live windows after a recorded sample.
void subComWindowsRefresh();

}  // namespace reclink
