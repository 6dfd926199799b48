#pragma once
// The table of UI texts: every caption, label, menu, tool tip, grid header,
// message and print label, looked up by its numeric id.
#include <QString>
#include <array>

namespace core {

// The text of id; an empty text for an id the table does not hold.
QString UiText(int id);

// True when the table holds id.
bool HasUiText(int id);

// text with every occurrence of placeholder replaced (exact, case-sensitive).
QString ReplacePlaceholder(QString text, const QString& placeholder, const QString& value);

// A numeric UI text (layout measures and the like) as a whole number; 0 when
// the text is not a number.
int UiNumber(int id);

// Unit texts by the unit number a recorder reports: 0..155 from UI texts
// 25000..25155, 156..167 the recorder's own.
inline std::array<QString, 168> UnitTable{};

// Fills entries 0..155 from the UI texts; 156..167 are left as they are.
void subUnitTableInit();

}  // namespace core
