/*
 * Keeps the on-line monitor's ring of per-second samples. Timer2_Timer reads the poll block into
 * slot MonTick through FuncComPollDataSet, fills skipped seconds with copies of the last sample
 * and collects alarm bit changes against the previous slot. It then appends each sample to the
 * measurement and event files and refreshes the open live windows. The drawing functions read the
 * same ring backwards from MonTick through RingBack, and Reset, registered through
 * core::RegisterReset, empties all of it.
 */
#include "link/monitor.h"

#include <cmath>
#include <filesystem>

#include "core/measfile.h"
#include "core/state.h"
#include "core/uitext.h"
#include "link/comm.h"
#include "link/host.h"
#include "link/livewindows.h"
#include "link/session.h"
#include "link/settingsread.h"
#include "link/state.h"
#include "platform/appdir.h"
#include "platform/msgbox.h"
#include "platform/vbnum.h"
#include "trend/render.h"
#include "trend/trendwindow.h"
#include "trendview/trendform.h"

namespace reclink {
namespace {

bool g_polling = false;  // a poll is in progress: a tick that comes meanwhile does nothing

void Reset() {
  MonData.Sample.clear();
  AlarmHistoryData.clear();
  MonAlarmMark.fill(false);
  AlarmChangeList = {};
  MonTick = 0;
  MonWrapped = false;
  MonFirstPoll = true;
  MonGridOffset = 0;
  MonPollPar.fill(0);
  g_polling = false;
}
const bool kRegistered = (core::RegisterReset(&Reset), true);

// The slots in use run 1..kRing, so the one before 1 is 1800.
std::int32_t Prev(std::int32_t i) { return i == 1 ? kRing : i - 1; }

void EndWithMessage(int id) {
  platform::MsgBox(core::UiText(id), platform::vbOKOnly);
  subComSessionEnd();
}

// Little-endian: 300 in 2 bytes gives 0x2C, then 0x01.
void PutLe(std::string& out, std::int64_t v, int bytes) {
  for (int b = 0; b < bytes; ++b) out += static_cast<char>((v >> (8 * b)) & 0xFF);
}

}  // namespace

// n counts from 1: word 4 with n = 3 gives 1.
std::int16_t GetBitOn(std::int32_t word, std::int16_t n) { return (word >> (n - 1)) & 1 ? 1 : 0; }

void subDiBitSet(std::int32_t word) {
  for (int n = 1; n <= kMonDis; ++n) MonData.Sample[MonTick].col[31 + n] = GetBitOn(word, static_cast<std::int16_t>(n));
}

void subAlarmBitSet(std::int32_t word, std::int16_t firstChannel) {
  const core::FileRec& f = core::FileRecArr[core::kLinkSlot];
  for (int c = 0; c < 4; ++c) {
    const int pos = firstChannel + c;
    // The recorder reports 32 channels' bits; those past the analog channels
    // belong to no channel.
    if (pos > f.AnalogCount || pos > kMonPositions) continue;
    // Each word packs four positions of four levels at bit 4c + level: with firstChannel 5, bit 7
    // is position 6, level 3.
    for (int level = 1; level <= 4; ++level)
      AlarmHistory(MonTick, pos, level) = GetBitOn(word, static_cast<std::int16_t>(4 * c + level));
  }
}

bool FuncComPollDataSet() {
  MonSample& s = MonData.Sample[MonTick];
  // MonPollPar[4..7] are the RecvReg offsets of the time pair, the input word, the eight alarm
  // words and the first process value.
  const std::int32_t gtim = MonPollPar[4], dib = MonPollPar[5], almb = MonPollPar[6], pv = MonPollPar[7];
  s.time = GetRegLong(RecvReg[gtim], RecvReg[gtim + 1]);
  subDiBitSet(RecvReg[dib]);
  for (int k = 1; k <= kMonChannels; ++k)
    s.col[k + 1] = static_cast<std::int16_t>(RecvReg[pv + k - 1]) * std::pow(10.0, -MonChannel[k].Decimals);
  for (int r = 1; r <= 8; ++r) subAlarmBitSet(RecvReg[almb + r - 1], static_cast<std::int16_t>(4 * (r - 1) + 1));
  return true;
}

std::int16_t GetScaledInt(double value, std::int16_t channel) {
  // This is the inverse of the poll's scaling, rounded half to even and clamped to int16: 3276.8
  // with 1 decimal gives 32768, which is written as 32767.
  const double v = platform::RoundHalfEven(value * std::pow(10.0, MonChannel[channel].Decimals));
  return static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
}

bool FuncComAlarmChange() {
  const std::int32_t prev = Prev(MonTick);
  std::vector<std::array<std::int16_t, 5>> changes;
  const int total = std::min<int>(core::FileRecArr[core::kLinkSlot].TotalChannels, kMonPositions);
  for (int c = 1; c <= total; ++c)
    for (int level = 1; level <= 4; ++level) {
      const std::int16_t now = AlarmHistory(MonTick, c, level);
      if (now == AlarmHistory(prev, c, level)) continue;
      // The first 35 changes of a sample are kept.
      if (static_cast<int>(changes.size()) == kMaxAlarmChanges) continue;
      const std::int16_t type = c <= kMonChannels ? MonChannel[c].AlarmTY[level] : 0;
      // Each row is {0, position, level, alarm type, new state}; positions past kMonChannels get
      // type 0.
      changes.push_back({0, static_cast<std::int16_t>(c), static_cast<std::int16_t>(level), type, now});
    }
  if (changes.empty()) return false;
  // A blank row 0 leads the list. With no change, the slot's old list stays, but the caller then
  // stores a false mark and nothing reads it.
  AlarmChangeList[MonTick].Change.assign(1, {});
  AlarmChangeList[MonTick].Change.insert(AlarmChangeList[MonTick].Change.end(), changes.begin(), changes.end());
  return true;
}

void subComPollDataWrite(std::int32_t index) {
  const MonSample& s = MonData.Sample[index];
  std::string rec;
  // Timer2_Timer stops before any time above INT32_MAX is recorded, so four bytes hold it.
  PutLe(rec, s.time, 4);
  for (int k = 1; k <= kMonChannels; ++k) PutLe(rec, GetScaledInt(s.col[k + 1], static_cast<std::int16_t>(k)), 2);
  std::int32_t word = 0;
  for (int n = 1; n <= kMonDis; ++n)
    if (s.col[31 + n] != 0) word |= 1 << (2 * (n - 1));
  PutLe(rec, word, 2);
  std::string events;
  if (MonAlarmMark[index])
    for (std::size_t i = 1; i < AlarmChangeList[index].Change.size(); ++i) {
      const auto& c = AlarmChangeList[index].Change[i];
      PutLe(events, s.time, 4);
      events += 'A';
      for (int k = 1; k <= 4; ++k) events += static_cast<char>(c[k]);
      // Each event is 38 bytes: the time, 'A', the low bytes of the four change fields and 29
      // zeros.
      events.append(29, '\0');
    }
  // Every earlier sample was flushed whole: the files' lengths on disk are
  // where this sample begins.
  const std::int64_t sBefore = MonSFile ? MonSFile->Size() : -1;
  const std::int64_t aBefore = MonAFile ? MonAFile->Size() : -1;
  bool ok = MonSFile && MonSFile->Write(rec.data(), rec.size());
  if (ok && !events.empty()) ok = MonAFile && MonAFile->Write(events.data(), events.size());
  if (ok) ok = std::fflush(MonSFile->handle()) == 0 && (!MonAFile || std::fflush(MonAFile->handle()) == 0);
  if (ok) return;
  // A short write (a full disk) leaves part of a record or of an event: both
  // files go back to their last whole sample, so that the recording up to
  // there still opens. Closed first, so that nothing buffered lands later.
  subComFilesClose();
  std::error_code ec;
  // Truncation errors land in ec and are not reported.
  if (sBefore >= 0) std::filesystem::resize_file(platform::AppFile(ComSName), static_cast<std::uintmax_t>(sBefore), ec);
  if (aBefore >= 0) std::filesystem::resize_file(platform::AppFile(ComAName), static_cast<std::uintmax_t>(aBefore), ec);
  if (ComSessionOpen) EndWithMessage(11182);
}

void Timer2_Timer() {
  // Done clears g_polling on every return below.
  if (g_polling || !ComSessionOpen || MonData.Sample.empty()) return;
  g_polling = true;
  struct Done {
    ~Done() { g_polling = false; }
  } done;

  // The slot is taken before the read; each path that keeps no sample steps MonTick back, so the
  // slot is reused next tick.
  if (++MonTick > kRing) {
    MonWrapped = true;
    MonTick = 1;
  }
  const std::int16_t status = FuncComTransact(2, MonPollPar[1], MonPollPar[2], 1, MonPollPar[3]);
  if (status != kComOk) {
    auto stepBack = [] { MonTick = MonTick == 1 ? kRing : MonTick - 1; };
    if (!Line().IsOpen() || !ComSessionOpen) return stepBack();
    // Yes ends the session; any other answer leaves the next tick to poll again.
    if (FuncComErrMsg(status) == platform::vbYes) {
      stepBack();
      subComSessionEnd();
      return;
    }
    return stepBack();
  }
  FuncComPollDataSet();
  const std::int64_t t = MonData.Sample[MonTick].time;
  if (t > INT32_MAX) {
    MonTick = MonTick == 1 ? kRing : MonTick - 1;
    return EndWithMessage(18916);
  }
  // The first sample only seeds the ring and the grid phase; it is neither written nor checked for
  // alarms. At 45 s past the minute the offset is 15, so if that sample sits in slot 1, slot 16
  // (at 60 s) gets a grid line. Because kRing is a multiple of 60, the phase holds across wraps.
  if (MonFirstPoll) {
    MonFirstPoll = false;
    MonGridOffset = static_cast<std::int16_t>(60 - platform::Mod(t, 60));
    return;
  }
  const std::int32_t prev = Prev(MonTick);
  const std::int64_t d = t - MonData.Sample[prev].time;
  // A repeat of the same recorder second is dropped.
  if (d == 0) {
    MonTick = MonTick == 1 ? kRing : MonTick - 1;
    return;
  }
  if (d > kRing - 1) {
    // The ring cannot hold the gap: the files keep what was recorded.
    MonTick = MonTick == 1 ? kRing : MonTick - 1;
    return EndWithMessage(18915);
  }
  // Say prev slot 10 holds 100 s and a new sample in slot 11 holds 103 s, so d = 3. The sample
  // moves to slot 13, and slots 11 and 12 become copies of slot 10 at 101 and 102 s, without
  // marks. The move comes first because the filling overwrites slot MonTick.
  if (d > 1) {
    std::int32_t dest = MonTick + static_cast<std::int32_t>(d) - 1;
    if (dest > kRing) dest -= kRing;
    MonData.Sample[dest] = MonData.Sample[MonTick];
    for (int c = 1; c <= kMonPositions; ++c)
      for (int level = 1; level <= 4; ++level) AlarmHistory(dest, c, level) = AlarmHistory(MonTick, c, level);
    for (std::int32_t j = MonTick, i = 1; j <= MonTick + d - 2; ++j, ++i) {
      const std::int32_t p = j > kRing ? j - kRing : j;
      MonData.Sample[p] = MonData.Sample[prev];
      MonData.Sample[p].time = MonData.Sample[prev].time + i;
      MonAlarmMark[p] = false;
      for (int c = 1; c <= kMonPositions; ++c)
        for (int level = 1; level <= 4; ++level) AlarmHistory(p, c, level) = AlarmHistory(prev, c, level);
    }
    for (std::int32_t j = MonTick; j <= MonTick + d - 2; ++j) {
      subComPollDataWrite(j > kRing ? j - kRing : j);
      // Stops once a write failure has ended the session.
      if (!ComSessionOpen) return;
    }
    if (MonTick + d - 1 > kRing) MonWrapped = true;
    MonTick = dest;
  }
  // After filling, the previous slot is the last copy of the old sample, so a change is marked at
  // the new sample only.
  MonAlarmMark[MonTick] = FuncComAlarmChange();
  subComPollDataWrite(MonTick);
  if (!ComSessionOpen) return;
  subComWindowsRefresh();
}

void subComWindowsRefresh() {
  if (core::ComBarShown) subComBarUpdate();
  if (core::ComInstShown) subComInstantUpdate();
  if (core::ComWholeShown) subComWholeUpdate();
  if (core::ComTrendShown) {
    trend::TrendWindow* w = core::DisplayRecArr[core::kLinkSlot].TrendForm;
    if (!w) return;
    const std::int16_t saved = core::CurFileNo;
    // Drawing runs with CurFileNo on the link slot, which is put back afterwards; the pictures
    // stay hidden from clearing until redrawn.
    core::CurFileNo = core::kLinkSlot;
    w->Picture1->SetVisible(false);
    w->Picture2->SetVisible(false);
    w->Picture1->Cls();
    w->Picture2->Cls();
    trend::WidthLineDraw();
    subComTrendDraw();
    trend::ScaleNoDraw();
    w->Picture1->SetVisible(true);
    w->Picture2->SetVisible(true);
    core::CurFileNo = saved;
  }
}

// ---- The live trend --------------------------------------------------------

namespace {
trend::TrendWindow* TrendWin() { return core::DisplayRecArr[core::kLinkSlot].TrendForm; }
// Column 1 ends at the right edge, and each further column sits ColWidth to the left: width 9000,
// ColWidth 15 and c = 3 give 8970.
double XRight(std::int32_t c) {
  const double w = TrendWin()->Picture1->ScaleWidth();
  return w - core::DisplayRecArr[core::kLinkSlot].ColWidth * (c - 1);
}
}  // namespace

void subComTrendDraw() {
  trend::TrendWindow* w = TrendWin();
  if (!w || MonData.Sample.empty()) return;
  core::DisplayRec& d = core::DisplayRecArr[core::kLinkSlot];
  const std::int16_t saved = core::CurFileNo;
  core::CurFileNo = core::kLinkSlot;
  const std::int16_t g = d.GroupNo >= 1 && d.GroupNo <= 9 ? d.GroupNo : 1;
  // A plot wider than the ring shows the ring's 1799 columns.
  const std::int32_t cols = std::min<std::int32_t>(core::ComCols, kRing);
  const std::int32_t first = 1;
  // Column c joins the samples c and c - 1 slots back from MonTick, so the columns need one sample
  // more than their count: before a wrap with MonTick 5, columns 1..4 span slots 1..5.
  const std::int32_t last = MonWrapped ? cols - 1 : std::min(MonTick, cols) - 1;
  const core::DispGroupRec& grp = d.DispGroups[g];
  for (int n = 1; n <= grp.GrpCount; ++n) {
    const std::int16_t k = trend::GetGroupSlot(static_cast<std::int16_t>(n));
    if (k < 1 || k > core::kMaxPens || !grp.PenShown[k]) continue;
    trend::ChPosResult = 0;
    trend::subChPosGet(grp.GrpCh[k]);
    if (trend::ChPosResult < 1) continue;  // a member the recorder has not: no curve
    subComTrendWave(trend::ChPosResult, grp.PenSpan[k], grp.PenBase[k], grp.PenColor[k], first, last);
  }
  subComTimeGridDraw(first, last);
  subComAlarmMarkAll(first, last);
  core::CurFileNo = saved;
}

void subComTrendWave(std::int16_t position, double penSpan, double penBase, const std::string& colour,
                     std::int32_t first, std::int32_t last) {
  trend::TrendWindow* w = TrendWin();
  const core::FileRec& f = core::FileRecArr[core::kLinkSlot];
  double low = 0, high = 0;
  if (position <= f.AnalogCount) {
    low = MonChannel[position].ScaleLow;
    high = MonChannel[position].ScaleHigh;
  } else {
    const int di = position - f.AnalogCount;
    if (di < 1 || di > kMonDis) return;
    low = MonDi[di].DiLow;
    high = MonDi[di].DiHigh;
  }
  // A zero range gives factor 0, a flat line at mid. With range 0..100 and span 1000 the factor is
  // 10, and 75 plots 250 above yc.
  const double factor = high - low == 0 ? 0 : penSpan / (high - low);
  const double mid = (low + high) / 2;
  const platform::Picture& p1 = *w->Picture1;
  const double yc = penBase + penSpan / 2 - p1.Top() - (p1.Height() - p1.ScaleHeight()) / 2 + 20;
  const double yMax = p1.ScaleHeight() - 30;
  const double width = p1.ScaleWidth();
  const double cw = core::DisplayRecArr[core::kLinkSlot].ColWidth;
  const platform::Color col = platform::ColorFromText(colour);
  auto y = [&](std::int32_t i) { return yc - (MonData.Sample[i].col[position + 1] - mid) * factor; };
  std::vector<QLineF> lines;
  for (std::int32_t c = first; c <= last; ++c) {
    const double xa = width - cw * c, xb = width - cw * (c - 1);
    const double ya = y(RingBack(MonTick, c)), yb = y(RingBack(MonTick, c - 1));
    auto cross = [&](double y0) { return xa + (xb - xa) * (y0 - ya) / (yb - ya); };
    // Each end is classed as above the plot (-1), inside (0) or below (1). With one end inside,
    // the segment is cut where it leaves; with ends on opposite sides, only the crossing part is
    // drawn; with both on the same side, nothing is. cross runs only when the classes differ, so
    // yb - ya is never zero.
    const int za = ya < 0 ? -1 : ya > yMax ? 1 : 0, zb = yb < 0 ? -1 : yb > yMax ? 1 : 0;
    if (za == 0 && zb == 0) {
      lines.emplace_back(xa, ya, xb, yb);
    } else if (za == 0 || zb == 0) {
      const double y0 = (za ? za : zb) < 0 ? 0 : yMax;
      if (za == 0) lines.emplace_back(xa, ya, cross(y0), y0);
      else lines.emplace_back(cross(y0), y0, xb, yb);
    } else if (za != zb) {
      const double x0 = cross(0), x1 = cross(yMax);
      lines.emplace_back(x0, 0, x1, yMax);
    }
  }
  w->Picture1->g().Lines(lines, col);
}

void subComTimeGridDraw(std::int32_t first, std::int32_t last) {
  for (std::int32_t c = first; c <= last; ++c) {
    // Column c's right end is the sample c - 1 slots back, matching XRight(c).
    const std::int32_t i = RingBack(MonTick, c - 1);
    if (platform::Mod(i - 1 - MonGridOffset, 60) == 0) subComTimeLineDraw(XRight(c), i);
  }
}

void subComTimeLineDraw(double x, std::int32_t index) {
  trend::TrendWindow* w = TrendWin();
  const platform::Picture& p1 = *w->Picture1;
  w->Picture1->Line(x, 0, x, p1.ScaleHeight(), platform::ColorFromText(core::DisplayRecArr[core::kLinkSlot].GridColor));
  platform::Surface& s = w->Picture2->g();
  const platform::Color saved = s.ForeColor;
  s.ForeColor = 0;
  // The label goes below the plot in Picture2, 290 left of the line, and ForeColor is put back
  // afterwards.
  s.CurrentX = p1.Left() + x - 290;
  s.CurrentY = p1.Top() + p1.Height() + 10;
  // The label is the time of day, whatever the date.
  const std::string text = core::RecordTimeText(MonData.Sample[index].time);
  s.Print(QString::fromStdString(text.substr(11, 8)));
  s.ForeColor = saved;
}

void subComAlarmMarkAll(std::int32_t first, std::int32_t last) {
  for (std::int32_t c = first; c <= last; ++c)
    if (MonAlarmMark[RingBack(MonTick, c - 1)]) subComAlarmMarkDraw(XRight(c));
}

void subComAlarmMarkDraw(double x) {
  trend::TrendWindow* w = TrendWin();
  const platform::Picture& p1 = *w->Picture1;
  w->Picture1->Line(x, 0, x, p1.ScaleHeight(), 255);
  // The 300 × 300 alarm image sits above the plot in Picture2, 120 left of the line.
  w->Picture2->PaintPicture(w->picAlmMark, p1.Left() + x - 120, p1.Top() - 300, 300, 300);
}

}  // namespace reclink
