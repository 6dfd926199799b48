/*
 * Looks up channels, groups and units of the current file and display. Positions run
 * 1..AnalogCount for analog channels and continue with the digital inputs after them; each lookup
 * checks both the stated counts and the vector sizes, and returns null or zero, or leaves its
 * result as it was, when nothing matches.
 */
#include <QString>
#include <cmath>

#include "core/startup.h"
#include "core/state.h"
#include "core/texts.h"
#include "platform/codepage.h"
#include "trend/detail.h"
#include "trend/render.h"

namespace trend {

namespace detail {

const core::ChannelRec* AnalogAt(std::int32_t pos) {
  const core::FileRec& f = core::CurFile();
  if (pos < 1 || pos > f.AnalogCount || pos >= static_cast<std::int32_t>(f.Channels.size())) return nullptr;
  return &f.Channels[pos];
}

const core::DiChannelRec* DigitalAt(std::int32_t pos) {
  const core::FileRec& f = core::CurFile();
  // Digital inputs are numbered after the analog channels: with 12 analog channels, position 14 is
  // digital input 2.
  std::int32_t d = pos - f.AnalogCount;
  if (d < 1 || d > f.DiCount || d >= static_cast<std::int32_t>(f.DiChannels.size())) return nullptr;
  return &f.DiChannels[d];
}

bool ScaleOf(std::int32_t pos, RawScale& out) {
  if (const core::ChannelRec* ch = AnalogAt(pos)) {
    out.lo = ch->ScaleLowRaw;
    out.hi = ch->ScaleHighRaw;
    out.log = ch->ScaleKind == 1;
    // Decimals 2 gives a multiplier of 100; a power too large for int16 falls back to 1.
    double m = std::pow(10.0, ch->Decimals);
    out.mult = platform::FitsInt16(m) ? Round16(m) : 1;
    out.digital = false;
    return true;
  }
  if (const core::DiChannelRec* di = DigitalAt(pos)) {
    out.lo = di->DiLow;
    out.hi = di->DiHigh;
    // Equal ends are widened by one, downward unless that would leave the int16 range, so the span
    // is never zero.
    if (out.lo == out.hi) {
      if (out.lo == -32768)
        out.hi = out.lo + 1;
      else
        out.lo = out.lo - 1;
    }
    out.log = false;
    out.mult = 1;
    out.digital = true;
    return true;
  }
  return false;
}

QString NumberText(double v) {
  QString t = QString::fromStdString(platform::DoubleText(v));
  if (core::DecimalSep != QLatin1Char('.')) t.replace(QLatin1Char('.'), core::DecimalSep);
  return t;
}

QString DateLabel(std::int32_t seconds) { return core::DateTextOfSeconds(seconds); }

}  // namespace detail

void subChPosGet(std::int16_t channel) {
  const core::FileRec& f = core::CurFile();
  // Numbers above 128 name digital inputs and are matched against DiNo; when nothing matches,
  // ChPosResult keeps its previous value.
  if (channel > 128) {
    for (std::int32_t i = 1; i <= f.DiCount && i < static_cast<std::int32_t>(f.DiChannels.size()); ++i)
      if (f.DiChannels[i].DiNo == channel) {
        ChPosResult = static_cast<std::int16_t>(f.AnalogCount + i);
        return;
      }
    return;
  }
  for (std::int32_t i = 1; i <= f.AnalogCount && i < static_cast<std::int32_t>(f.Channels.size()); ++i)
    if (f.Channels[i].ChNo == channel) {
      ChPosResult = static_cast<std::int16_t>(i);
      return;
    }
}

// Counts groups 1..group whose GrpCount is non-zero, so group 5 with groups 2 and 4 empty is tab
// 3.
std::int16_t GetGroupTabIndex(std::int16_t group) {
  if (group < 1 || group > 9) return 0;
  const core::DisplayRec& d = core::CurDisplay();
  std::int16_t n = 0;
  for (int g = 1; g <= group; ++g)
    if (d.DispGroups[g].GrpCount != 0) ++n;
  return n;
}

std::int16_t GetGroupSlot(std::int16_t n) {
  const core::DisplayRec& d = core::CurDisplay();
  // Group 9 holds every channel in order, so its nth pen is place n; groups 1..8 return the place
  // of their nth non-zero member, or 0.
  if (d.GroupNo == 9) return n;
  if (d.GroupNo < 1 || d.GroupNo > 8) return 0;
  const core::FileGroupRec& g = core::CurFile().Groups[d.GroupNo];
  std::int16_t count = 0;
  for (std::int16_t place = 1; place <= 10; ++place) {
    if (g.Members[place] != 0) ++count;
    if (count == n) return place;
  }
  return 0;
}

std::int16_t GetUnitLen(const std::string& unitBytes) {
  std::string s = platform::CutBytes(unitBytes, 7);
  if (s.find(' ') == std::string::npos) return 7;
  std::size_t end = s.find_last_not_of(' ');
  return static_cast<std::int16_t>(end == std::string::npos ? 0 : end + 1);
}

std::int16_t GetUnitLen(const QString& unit) {
  QString s = unit.left(7);
  if (!s.contains(QLatin1Char(' '))) return 7;
  int end = static_cast<int>(s.size());
  while (end > 0 && s[end - 1] == QLatin1Char(' ')) --end;
  return static_cast<std::int16_t>(end);
}

void subChLabelSet(std::int16_t channel) {
  // Digital numbers drop the 128 offset: 130 becomes "02", 7 becomes "07".
  int n = channel > 128 ? channel - 128 : channel;
  ChLabelStr = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')).toStdString();
}

}  // namespace trend
