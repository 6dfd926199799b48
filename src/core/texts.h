#pragma once
// Date and value texts shared by every view.
#include <QString>
#include <cstdint>
#include <string>

namespace core {

// base date text + seconds, in the current date format; empty when the base
// is not a date and time.
QString GetDateTextFromSeconds(std::int32_t seconds, const QString& baseDate);
// A date and time text in the current date format; a text that is not a date
// and time comes back unchanged.
QString GetDateText(const QString& dateTime);
// Seconds since 1970 in the current date format (the common case of the two
// above, without going through a text).
QString DateTextOfSeconds(std::int64_t seconds);
// Seconds since 1970 in the system's general date and time format, whatever
// the user's date format: "yyyy/mm/dd hh:mm:ss", the date alone at exactly
// midnight. The operation log's time and the retrieval's next run.
std::string GeneralDateText(std::int64_t seconds);

// A raw binary-record value scaled by its decimals (1..4), or one of the words
// for the special raw values.
QString FormatValue(std::int16_t raw, std::int16_t decimals, std::int16_t inputType);
// The value text of a text-format record with the user's decimal separator.
QString FormatTextValue(const QString& valueText, std::int16_t decimals, std::int16_t inputType);
// A number with that many decimals and the user's decimal separator, halves
// away from zero ("#0.00").
QString FormatFixed(double value, int decimals);
// value with the decimals of channel channelNo of the current slot.
QString GetFormatText(double value, std::int16_t channelNo);
bool FuncIsDigits(const QString& text);
QString GetOnOffText(std::int16_t flag);
std::int16_t GetEventKindNo(const QString& kindName);

}  // namespace core
