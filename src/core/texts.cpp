#include "core/texts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/startup.h"
#include "core/state.h"
#include "core/uitext.h"
#include "platform/clock.h"

namespace core {
namespace {

// Month names of formats 3 and 5; English whatever the locale, as the View
// menu's sample captions show them.
constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

QString Two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// A value outside 1..5 (an edited settings file) shows as format 1 rather
// than leaving every date blank.
int EffectiveDateFormat() { return DateFormat >= 1 && DateFormat <= 5 ? DateFormat : 1; }

// Text of x with a fixed number of decimals: the value is first taken to 15
// significant digits (as the system shows a double, so 1.005 stays 1.005),
// then rounded with halves away from zero. No "-" on a value that rounds to 0.
QString FixedText(double x, int decimals) {
  if (!std::isfinite(x)) return QString();
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.15g", x * std::pow(10.0, decimals));
  double r = std::round(std::strtod(buf, nullptr));
  std::snprintf(buf, sizeof buf, "%.0f", std::fabs(r));
  QString digits = QString::fromLatin1(buf);
  if (digits.size() < decimals + 1) digits = QString(decimals + 1 - digits.size(), u'0') + digits;
  if (decimals > 0) digits.insert(digits.size() - decimals, DecimalSep);
  return r < 0 ? QStringLiteral("-") + digits : digits;
}

// The word for a special raw value given as text, or a null text.
QString SpecialText(const QString& bare, std::int16_t inputType) {
  if (bare == QLatin1String("-32768")) return UiText(inputType >= 30 && inputType <= 34 ? 19309 : 19310);
  if (bare == QLatin1String("32767")) return UiText(19311);
  if (bare == QLatin1String("-32767")) return UiText(19312);
  return QString();
}

bool IsSpecialRaw(const QString& bare) {
  return bare == QLatin1String("-32768") || bare == QLatin1String("32767") || bare == QLatin1String("-32767");
}

}  // namespace

QString DateTextOfSeconds(std::int64_t seconds) {
  platform::DateParts p = platform::PartsFromSeconds(seconds);
  const QString yyyy = QStringLiteral("%1").arg(p.year, 4, 10, QLatin1Char('0'));
  const QString yy = Two(((p.year % 100) + 100) % 100);
  const QString mm = Two(p.month), dd = Two(p.day);
  const QString mmm = QString::fromLatin1(kMonths[p.month - 1]);
  const QString time = Two(p.hour) + u':' + Two(p.minute) + u':' + Two(p.second);
  switch (EffectiveDateFormat()) {
    case 2: return dd + u'/' + mm + u'/' + yyyy + u' ' + time;
    case 3: return dd + u'-' + mmm + u'-' + yy + u' ' + time;
    case 4: return mm + u'/' + dd + u'/' + yyyy + u' ' + time;
    case 5: return mmm + u'-' + dd + u'-' + yy + u' ' + time;
    default: return yyyy + u'/' + mm + u'/' + dd + u' ' + time;
  }
}

std::string GeneralDateText(std::int64_t seconds) {
  const platform::DateParts p = platform::PartsFromSeconds(seconds);
  char buf[48];
  if (p.hour == 0 && p.minute == 0 && p.second == 0)
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", p.year, p.month, p.day);
  else
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
  return buf;
}

QString GetDateTextFromSeconds(std::int32_t seconds, const QString& baseDate) {
  auto base = platform::ParseDateTime(baseDate.toStdString());
  if (!base) return QString();
  return DateTextOfSeconds(*base + seconds);
}

QString GetDateText(const QString& dateTime) {
  auto t = platform::ParseDateTime(dateTime.toStdString());
  return t ? DateTextOfSeconds(*t) : dateTime;
}

QString FormatValue(std::int16_t raw, std::int16_t decimals, std::int16_t inputType) {
  const QString text = QString::number(raw);
  if (IsSpecialRaw(text)) return SpecialText(text, inputType);
  if (decimals < 1 || decimals > 4) return text;
  return FixedText(raw / std::pow(10.0, decimals), decimals);
}

QString FormatTextValue(const QString& valueText, std::int16_t decimals, std::int16_t inputType) {
  const qsizetype len = valueText.size();
  // Too short to hold the decimal point: nothing to replace.
  const bool split = decimals > 0 && len >= decimals + 1;
  const qsizetype point = len - decimals - 1;  // index of the decimal point
  const QString bare = split ? valueText.left(point) + valueText.right(decimals) : valueText;
  if (IsSpecialRaw(bare.trimmed())) return SpecialText(bare.trimmed(), inputType);
  if (!split) return valueText;
  return valueText.left(point) + DecimalSep + valueText.right(decimals);
}

QString FormatFixed(double value, int decimals) { return FixedText(value, decimals); }

QString GetFormatText(double value, std::int16_t channelNo) {
  int decimals = 0;
  if (CurFileNo >= 1 && CurFileNo <= kSlotCount) {
    const auto& channels = FileRecArr[CurFileNo].Channels;
    if (channelNo >= 1 && static_cast<std::size_t>(channelNo) < channels.size())
      decimals = channels[channelNo].Decimals;
  }
  return FixedText(value, decimals >= 1 && decimals <= 4 ? decimals : 0);
}

bool FuncIsDigits(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

QString GetOnOffText(std::int16_t flag) { return UiText(flag == -1 ? 19028 : 19027); }

std::int16_t GetEventKindNo(const QString& kindName) {
  if (kindName == QLatin1String("Alarm")) return 1;
  if (kindName == QLatin1String("Message")) return 2;
  if (kindName == QLatin1String("Flag")) return 3;
  return 0;
}

}  // namespace core
