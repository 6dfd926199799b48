/*
 * Builds a sorted id-to-text table once, on the first lookup, from two compiled-in texts made of
 * "id<TAB>text" lines, resolving escapes in quoted texts. Every lookup goes through Find, a binary
 * search of that table. UiText, HasUiText and UiNumber are thin wrappers over Find, and
 * subUnitTableInit copies ids 25000..25155 into UnitTable. A reset registered at start-up empties
 * UnitTable again for tests.
 */
#include "core/uitext.h"

#include "core/state.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace core::detail {
// The bytes of uitext.txt and unittext.txt, compiled in by the build.
extern const unsigned char kUiTextData[];
extern const std::size_t kUiTextDataSize;
extern const unsigned char kUnitTextData[];
extern const std::size_t kUnitTextDataSize;
}  // namespace core::detail

namespace core {
namespace {

using Entry = std::pair<int, QString>;

// A quoted text: the quotes dropped and \" \\ \t \n \r resolved.
QString Unquote(QStringView quoted) {
  QString out;
  out.reserve(quoted.size());
  // The loop runs from index 1 to size - 2, so the opening and closing quotes are never copied.
  for (qsizetype i = 1; i + 1 < quoted.size(); ++i) {
    QChar c = quoted[i];
    // An escape is resolved only when a character follows the backslash before the closing quote;
    // a backslash just before that quote is kept as it is. An unknown escape such as \x gives the
    // bare character x.
    if (c == u'\\' && i + 2 < quoted.size()) {
      QChar e = quoted[++i];
      if (e == u't') c = u'\t';
      else if (e == u'n') c = u'\n';
      else if (e == u'r') c = u'\r';
      else c = e;
    }
    out.append(c);
  }
  return out;
}

void ParseLines(const unsigned char* data, std::size_t size, std::vector<Entry>& table) {
  const QString all = QString::fromUtf8(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
  for (QStringView line : QStringView(all).split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const qsizetype tab = line.indexOf(u'\t');
    // Lines with no tab, or with a tab in first place (an empty id), are skipped.
    if (tab <= 0) continue;
    bool ok = false;
    const int id = line.left(tab).toInt(&ok);
    // An id that is not a whole number drops the line.
    if (!ok) continue;
    QStringView text = line.mid(tab + 1);
    // Only a text that both starts and ends with a quote is unquoted; any other text, tabs
    // included, is taken verbatim.
    const bool quoted = text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"');
    table.emplace_back(id, quoted ? Unquote(text) : text.toString());
  }
}

std::vector<Entry> ParseTable() {
  std::vector<Entry> table;
  table.reserve(1024);
  // UI texts are parsed before unit texts, so the stable sort keeps a UI text ahead of a unit text
  // with the same id, and unique then keeps the UI one.
  ParseLines(detail::kUiTextData, detail::kUiTextDataSize, table);
  ParseLines(detail::kUnitTextData, detail::kUnitTextDataSize, table);
  // The first line of an id wins; later duplicates are ignored.
  std::stable_sort(table.begin(), table.end(),
                   [](const Entry& a, const Entry& b) { return a.first < b.first; });
  table.erase(std::unique(table.begin(), table.end(),
                          [](const Entry& a, const Entry& b) { return a.first == b.first; }),
              table.end());
  return table;
}

const std::vector<Entry>& Table() {
  // The table is built on the first call only; C++ guarantees this runs once even when first calls
  // race.
  static const std::vector<Entry> table = ParseTable();
  return table;
}

const QString* Find(int id) {
  const auto& table = Table();
  auto it = std::lower_bound(table.begin(), table.end(), id,
                             [](const Entry& e, int key) { return e.first < key; });
  return it != table.end() && it->first == id ? &it->second : nullptr;
}

// Tests start from a run in which no recorder has been read yet.
[[maybe_unused]] const bool kUnitTableReset =
    (RegisterReset([] { UnitTable.fill(QString()); }), true);

}  // namespace

QString UiText(int id) {
  const QString* text = Find(id);
  return text ? *text : QString();
}

bool HasUiText(int id) { return Find(id) != nullptr; }

QString ReplacePlaceholder(QString text, const QString& placeholder, const QString& value) {
  if (placeholder.isEmpty()) return text;
  return text.replace(placeholder, value, Qt::CaseSensitive);
}

int UiNumber(int id) { return UiText(id).trimmed().toInt(); }

void subUnitTableInit() {
  // 156 unit numbers, 0..155; ids the table lacks leave an empty text.
  for (int n = 0; n <= 155; ++n) UnitTable[n] = UiText(25000 + n);
}

}  // namespace core
