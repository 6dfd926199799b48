#include "core/uitext.h"

namespace core {

// Filled by the UI text table; until then every id is empty.
QString UiText(int id) { return QString(); }
bool HasUiText(int id) { return false; }

QString ReplacePlaceholder(QString text, const QString& placeholder, const QString& value) {
  return text.replace(placeholder, value, Qt::CaseSensitive);
}

int UiNumber(int id) { return UiText(id).trimmed().toInt(); }

void subUnitTableInit() {
  for (int n = 0; n <= 155; ++n) UnitTable[n] = UiText(25000 + n);
}

}  // namespace core
