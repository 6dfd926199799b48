// Minimum, maximum and mean per channel between two times, walked over the
// work files: ragged ends at the fine levels, whole groups at coarse ones.
#include <algorithm>
#include <memory>
#include <vector>

#include "core/oplfile.h"
#include "core/state.h"
#include "core/workfiles.h"
#include "platform/vbnum.h"

namespace core {
namespace {

// The raw value that marks "no result": it stands for "no valid value yet" in the running minimum
// and for a fault in StatResult.
constexpr std::int16_t kFault = -32768;

// The two files of one level, opened when first needed; level 1 has no COM
// file to read.
struct LevelFiles {
  std::unique_ptr<opl::Reader> value, com;
  // Readers are made on the first call only; later calls just report the state of those readers.
  // Level is 1-based here, and at level 1 com stays null, so the level test must come before
  // com->ok().
  bool Open(int slot, int level) {
    if (!value) {
      value = std::make_unique<opl::Reader>(OplFileName(slot, level, false));
      if (level > 1) com = std::make_unique<opl::Reader>(OplFileName(slot, level, true));
    }
    return value->ok() && (level == 1 || com->ok());
  }
};

// True for -32766..32766 only: adding 32766 maps that span onto 0..65532, while -32768 and -32767
// wrap to huge unsigned values and 32767 gives 65533.
inline bool Valid(int v) { return static_cast<std::uint32_t>(v + 32766) <= 65532u; }

// Read buffers shared by ReadRun, FoldRun and OplReadCom; each read resizes and overwrites them,
// so they hold the latest run only.
std::vector<std::int16_t> g_values;
std::vector<OplComDisk> g_com;

// Reads points from .. to of a level (0-based, value file level + 1).
bool ReadRun(LevelFiles& files, int slot, std::int64_t from, std::int64_t to, int channels, int level) {
  // m points of one min/max pair per channel (4 bytes) start at byte from * 4 * channels of the
  // value file. The COM file is read only above level 0, at 12 bytes per point and channel.
  const std::int64_t m = to - from + 1;
  if (m < 1 || from < 0) return false;
  if (!files.Open(slot, level + 1)) return false;
  const std::size_t tc = static_cast<std::size_t>(channels);
  g_values.resize(static_cast<std::size_t>(m) * 2 * tc);
  if (!files.value->ReadAt(from * kOplValueBytesPerChannel * channels, g_values.data(),
                           g_values.size() * sizeof(std::int16_t))) {
    return false;
  }
  if (level == 0) return true;
  g_com.resize(static_cast<std::size_t>(m) * tc);
  return files.com->ReadAt(from * kOplComBytesPerChannel * channels, g_com.data(),
                           g_com.size() * sizeof(OplComDisk));
}

// Adds one run to the running StatMinMax, StatCount and StatSum, so runs from several levels
// combine into one range. Level 0 derives minimum, sum and count from each pair; higher levels
// take them from the COM element.
bool FoldRun(LevelFiles& files, int slot, std::int64_t from, std::int64_t to, int channels, int level) {
  if (!ReadRun(files, slot, from, to, channels, level)) return false;
  const std::int64_t m = to - from + 1;
  const std::size_t tc = static_cast<std::size_t>(channels);
  // Channels from AnalogCount on are digital; at level 0 they add nothing to the sum or the count.
  const std::size_t analog = static_cast<std::size_t>(std::clamp<int>(CurFile().AnalogCount, 0, channels));
  for (std::size_t c = 0; c < tc; ++c) {
    std::int16_t mn = StatMinMax[2 * c + 1];
    std::int16_t mx = StatMinMax[2 * c + 2];
    // The count continues from StatCount and the total is written back, while the sum is gathered
    // per run and added to StatSum.
    std::int64_t count = StatCount[c + 1];
    std::int64_t sum = 0;
    const bool di = c >= analog;
    for (std::int64_t p = 0; p < m; ++p) {
      const std::int16_t pmn = g_values[(p * tc + c) * 2], pmx = g_values[(p * tc + c) * 2 + 1];
      std::int16_t vmin;
      if (level == 0) {
        // Level 1 carries no COM element: the point's two values say it all.
        const bool va = Valid(pmn), vb = Valid(pmx);
        vmin = va && vb ? std::min(pmn, pmx) : va ? pmn : vb ? pmx : kFault;
        if (!di) {
          sum += (va ? pmn : 0) + (vb ? pmx : 0);
          count += int{va} + int{vb};
        }
      } else {
        const OplComEl e = FromDisk(g_com[p * tc + c]);
        vmin = e.ValidMin;
        sum += e.Sum;
        count += e.Count;
      }
      if (vmin != kFault && (mn == kFault || vmin < mn)) mn = vmin;
      // A -32768 maximum in any point, or in the start value, leaves the channel's maximum at
      // -32768 for the rest of the range.
      if (mx != kFault && pmx != kFault) {
        if (pmx > mx) mx = pmx;
      } else {
        mx = kFault;
      }
    }
    StatMinMax[2 * c + 1] = mn;
    StatMinMax[2 * c + 2] = mx;
    StatCount[c + 1] = static_cast<std::int32_t>(count);
    StatSum[c + 1] += static_cast<double>(sum);  // exact: far below 2^53
  }
  return true;
}

void NoResult(int n) {
  StatResult.Redim(n, 3);
  for (int c = 1; c <= n; ++c) {
    StatResult(c, 1) = StatResult(c, 2) = StatResult(c, 3) = kFault;
    StatMinMax[2 * c - 1] = StatMinMax[2 * c] = kFault;
  }
}

}  // namespace

bool OplReadCom(std::int32_t level, std::int64_t from, std::int64_t count, std::vector<OplComEl>& out) {
  const FileRec& f = CurFile();
  const int tc = f.TotalChannels;
  out.clear();
  if (tc < 1 || level < 1 || count < 1) return false;
  LevelFiles files;
  if (!ReadRun(files, CurFileNo, from, from + count - 1, tc, level - 1)) return false;
  out.resize(static_cast<std::size_t>(count) * tc);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = level == 1 ? Level1Com(g_values[2 * i], g_values[2 * i + 1], static_cast<int>(i % tc) >= f.AnalogCount)
                        : FromDisk(g_com[i]);
  }
  return true;
}

bool subStatReadPart(std::int32_t from, std::int32_t to, std::int32_t channels, std::int32_t level) {
  // The arrays are indexed from 1, so StatMinMax needs 2 * channels + 1 entries and the others
  // channels + 1.
  if (channels < 1 || static_cast<std::int64_t>(StatMinMax.size()) < 2 * std::int64_t{channels} + 1 ||
      static_cast<std::int64_t>(StatCount.size()) < channels + 1 ||
      static_cast<std::int64_t>(StatSum.size()) < channels + 1) {
    return false;
  }
  LevelFiles files;
  return FoldRun(files, CurFileNo, from, to, channels, level);
}

void subStatRead(std::int32_t fromTime, std::int32_t toTime) {
  const FileRec& f = CurFile();
  const int slot = CurFileNo;
  const int n = f.TotalChannels > 0 ? f.TotalChannels : 0;
  const std::int64_t P = SamplePeriod[slot];
  StatMinMax.assign(2 * n + 1, 0);
  StatCount.assign(n + 1, 0);
  StatSum.assign(n + 1, 0.0);
  if (n < 1) {
    StatResult.Redim(0, 3);
    return;
  }
  if (P <= 0) return NoResult(n);

  // Record indexes of the two times, from the file's first time and the sample period.
  std::int64_t r1 = platform::IntDiv(std::int64_t{fromTime} - f.FirstTime, P);
  std::int64_t r2 = platform::IntDiv(std::int64_t{toTime} - f.FirstTime, P);
  // The callers pass an ordered range inside the file; keep to the records
  // that exist rather than read outside the files.
  if (r1 < 0) r1 = 0;
  if (r2 > std::int64_t{f.RecCount} - 1) r2 = std::int64_t{f.RecCount} - 1;
  if (r1 > r2) return NoResult(n);

  // The maximum starts from the range's first record; the minimum from
  // "no valid value yet".
  LevelFiles level1;
  {
    // The first record of the range gives each channel's starting maximum.
    std::vector<std::int16_t> first(2 * static_cast<std::size_t>(n));
    if (!level1.Open(slot, 1) ||
        !level1.value->ReadAt(r1 * kOplValueBytesPerChannel * n, first.data(), first.size() * 2)) {
      return NoResult(n);
    }
    for (int c = 1; c <= n; ++c) {
      StatMinMax[2 * c - 1] = kFault;
      StatMinMax[2 * c] = first[2 * c - 1];
    }
  }

  bool ok = true;
  int L = 0;
  LevelFiles upper;
  LevelFiles* files = &level1;
  for (;;) {
    // Ragged ends are folded at the current level until each bound sits on a group of ten. For
    // example, r1 = 3 and r2 = 1234 fold records 3..9 and 1230..1234, then level-2 points 1..122
    // cover records 10..1229.
    if (L == f.DecimLevels || r2 - r1 < 100) {
      // FoldRun comes first in each && so every run is still read after a failure; any failure
      // ends in NoResult.
      ok = FoldRun(*files, slot, r1, r2, n, L) && ok;
      break;
    }
    if (r1 % 10 != 0) {
      const std::int64_t e = r1 + 10 - (r1 % 10) - 1;
      ok = FoldRun(*files, slot, r1, e, n, L) && ok;
      r1 = e + 1;
    }
    if ((r2 - 9) % 10 != 0) {
      const std::int64_t s = r2 - ((r2 - 9) % 10) + 1;
      ok = FoldRun(*files, slot, s, r2, n, L) && ok;
      r2 = s - 1;
    }
    r1 /= 10;
    r2 = (r2 - 9) / 10;
    ++L;
    // Replacing upper closes the readers of the level just left before the next level's files are
    // opened.
    upper = LevelFiles{};
    files = &upper;
  }
  if (!ok) return NoResult(n);

  StatResult.Redim(n, 3);
  for (int c = 1; c <= n; ++c) {
    StatResult(c, 1) = StatMinMax[2 * c - 1];
    StatResult(c, 2) = StatMinMax[2 * c];
    // The mean is the rounded sum over count, or -32768 when no value counted.
    StatResult(c, 3) = StatCount[c] == 0
                           ? kFault
                           : static_cast<std::int16_t>(platform::RoundToInt(StatSum[c] / StatCount[c]));
  }
}

}  // namespace core
