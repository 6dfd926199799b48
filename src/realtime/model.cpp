/*
 * Sizes the real-time arrays for the channel and group counts, fills the register block map for
 * the 30- and 72-channel families, and loads the unit, division and zoom tables. It also derives
 * the channel table and the group sizes from the settings. subRealBufferAlloc must run after
 * RealChCount and RealGroupCount are known, and subRealChTableBuild and subRealGroupSizeSet after
 * RealChSet and RealGroups are filled; the Get functions then read the derived tables. Small
 * helpers turn cycle seconds, sample times, version texts and model texts into numbers.
 */
#include "realtime/model.h"

#include <algorithm>

#include "core/startup.h"
#include "core/uitext.h"
#include "platform/codepage.h"
#include "realtime/state.h"

namespace realtime {

// Cutting first keeps a double-byte character whole; resize then pads with blanks, so the result
// is exactly width bytes.
std::string FixText(const std::string& bytes, std::size_t width) {
  std::string s = platform::CutBytes(bytes, width);
  s.resize(width, ' ');
  return s;
}

void subRealBufferAlloc() {
  // A negative count is taken as zero, so the assigns below never receive a huge size_t.
  const std::size_t n = RealChCount > 0 ? static_cast<std::size_t>(RealChCount) : 0;
  RealChTable.assign(n, RealChRec{});
  RealChSet.assign(n, RealChSetRec{});
  RealChSetStored.assign(n, RealChSetRec{});
  RealAlarmState.assign(n, RealAlarmRec{});
  // The ring always keeps kRingSlots entries whatever the channel count; only each entry's Values
  // is resized, to one zeroed value per channel.
  if (RealRing.size() != kRingSlots) RealRing.resize(kRingSlots);
  for (RealSampleRec& e : RealRing) e.Values.assign(n, 0);
  RealGroups.assign(RealGroupCount > 0 ? static_cast<std::size_t>(RealGroupCount) : 0, RealGroupRec{});
}

void subRealRegisterMap() {
  // Only the 30- and 72-channel families have a map; any other count leaves the block tables
  // untouched. Block 2 is repeated once per channel.
  const bool big = RealChCount == 72;
  if (RealChCount != 30 && !big) return;
  RealBlockStart[2] = 40001;
  RealBlockCount[2] = 64;
  RealBlockRepeat[2] = RealChCount;
  RealBlockStart[3] = big ? 45825 : 42425;
  RealBlockCount[3] = 18;
  RealBlockRepeat[3] = big ? 8 : 4;
  RealBlockStart[4] = big ? 47482 : 43032;
  RealBlockCount[4] = 33;
  RealBlockRepeat[4] = 1;
  RealBlockStart[5] = big ? 47751 : 43301;
  RealBlockCount[5] = 7;
  RealBlockRepeat[5] = 12;
  for (int p : {6, 7}) {
    RealBlockStart[p] = big ? 30077 : 30087;
    RealBlockCount[p] = big ? 96 : 44;
    RealBlockRepeat[p] = 1;
  }
  RealChTextOffsets = {0, 4, 8, 8};
  RealChWordOffsets = {8, 9, 11, 17, 25, 27, 28, 35, 19, 13, 14, 15, 16};
  RealGroupTextOffsets = {0, 16};
  for (int j = 0; j < 10; ++j) RealGroupMemberOffsets[j] = static_cast<std::int16_t>(8 + j);
  RealCommonDecOffset = 16;
  RealUnitTextOffsets = {0, 7};
  RealSampleOffsets = {0, static_cast<std::int16_t>(big ? 24 : 14), 6};
  // One file record is four words per channel plus six, e.g. 30 channels give 126 and 72 give 294.
  RealFileRecLen = static_cast<std::int16_t>(4 * RealBlockRepeat[2] + 6);
}

// The identity blocks do not depend on RealChCount, unlike the blocks set by subRealRegisterMap.
void subIdentBlockSet() {
  RealBlockStart[0] = 44001;
  RealBlockStart[1] = 47901;
  RealBlockCount[0] = RealBlockCount[1] = 30;
  RealBlockRepeat[0] = RealBlockRepeat[1] = 1;
  RealIdentOffsets = {0, 16, 24, 16, 8, 8};
}

void subRealUnitTableLoad() {
  core::subUnitTableInit();
  core::DivTable = core::kDivSteps;
  RealZoomTable = {0.1, 0.5, 1, 2, 10, 60};
}

// Returns the position of seconds in the fixed cycle list, e.g. 5 gives 3; a value not in the list
// gives 0, the 1-second cycle.
std::int32_t GetCycleIndex(std::int16_t seconds) {
  static constexpr std::int16_t kCycles[8] = {1, 2, 3, 5, 10, 20, 30, 60};
  for (int i = 0; i < 8; ++i)
    if (kCycles[i] == seconds) return i;
  return 0;
}

void subRealChTableBuild() {
  RealChTable.assign(RealChSet.size(), RealChRec{});
  for (std::size_t k = 0; k < RealChSet.size(); ++k) {
    const RealChSetRec& s = RealChSet[k];
    RealChRec& c = RealChTable[k];
    c.Tag1 = platform::CutBytes(s.Tag1, 8);
    c.Tag2 = platform::CutBytes(s.Tag2, 8);
    c.ColorNo = static_cast<std::int16_t>(s.ColorNo);
    c.InputType = static_cast<std::int16_t>(s.InputType);
    c.UnitNo = static_cast<std::int16_t>(s.UnitNo);
    c.Decimals = static_cast<std::int16_t>(s.CommonDecFlag != 0 ? RealCommonDecimals : s.Decimals);
    c.ScaleLow = static_cast<std::int16_t>(s.ScaleLow);
    c.ScaleHigh = static_cast<std::int16_t>(s.ScaleHigh);
    c.LogParam1 = static_cast<std::int16_t>(s.LogParam1);
    c.LogParam2 = static_cast<std::int16_t>(s.LogParam2);
    c.LogExp1 = static_cast<std::int16_t>(s.LogExp1);
    c.LogExp2 = static_cast<std::int16_t>(s.LogExp2);
    // An equal low and high would give a zero span, so one end moves by one, e.g. 100/100 becomes
    // 99/100. With ScaleKind 0 only -32768 raises high instead, since lowering it would overflow
    // int16; otherwise a low below -8 raises high.
    if (c.ScaleLow == c.ScaleHigh) {
      if (s.ScaleKind != 0) {
        if (c.ScaleLow < -8) ++c.ScaleHigh;
        else --c.ScaleLow;
      } else {
        if (c.ScaleLow == -32768) ++c.ScaleHigh;
        else --c.ScaleLow;
      }
    }
  }
}

void subRealGroupSizeSet() {
  RealGroupSize.fill(0);
  // Only the first 8 groups are counted, and a member byte of 0 marks an empty entry.
  for (std::size_t g = 0; g < RealGroups.size() && g < 8; ++g)
    RealGroupSize[g] = static_cast<std::int16_t>(
        std::count_if(RealGroups[g].Members.begin(), RealGroups[g].Members.end(), [](std::uint8_t m) { return m != 0; }));
}

void subRealUnitTextsToTable() {
  for (int k = 0; k < 12; ++k)
    core::UnitTable[156 + k] = platform::FromCp932(platform::CutBytes(RealUnitTexts[k], 7));
}

std::int16_t GetFirstGroup() {
  for (int g = 0; g < 8; ++g)
    if (RealGroupSize[g] != 0) return static_cast<std::int16_t>(g);
  // 8 is the all-channels choice, the value GetRealScaleChannel treats as every channel.
  return 8;
}

std::int16_t GetScaleChMax() {
  // For a group 0..7 the selector goes up to its member count; for 8 or any other value it goes up
  // to RealChCount.
  if (RealSelGroup >= 0 && RealSelGroup < 8) return RealGroupSize[RealSelGroup];
  return RealChCount;
}

// Slots repeat every kRingSlots cycles and are 1-based; a negative remainder is folded up. E.g. c
// 10 and t 25 (below the period) give m 25 and slot 3. A non-positive cycle gives 0.
std::int32_t GetRealSlot(std::int64_t t, std::int32_t c) {
  if (c <= 0) return 0;
  const std::int64_t period = static_cast<std::int64_t>(kRingSlots) * c;
  std::int64_t m = t % period;
  if (m < 0) m += period;
  return static_cast<std::int32_t>(m / c + 1);
}

// Reads the characters at index 1 and 2, e.g. "V12" gives 12, "V3x" gives 3 and "Vx1" gives 0.
int GetVersionNumber(const std::string& version) {
  if (version.size() < 3) return 0;
  const char a = version[1], b = version[2];
  if (a < '0' || a > '9') return 0;
  if (b < '0' || b > '9') return a - '0';
  return (a - '0') * 10 + (b - '0');
}

int GetFamilyOfModel(const std::string& model) {
  // A text shorter than three characters cannot match either prefix.
  const std::string head = model.substr(0, 3);
  if (head == "KZT") return 30;
  if (head == "LBQ") return 72;
  return 0;
}

}  // namespace realtime
