/*
 * Reads and writes text settings in an INI file of the user scope. Every call opens its own
 * QSettings, so a read sees what an earlier SaveSetting synced.
 */
#include "platform/userstore.h"

#include <QSettings>

namespace platform {
namespace {
// Organisation and application of the store: ~/.config/mirukano/mirukano.conf.
constexpr const char* kOrg = "mirukano";
constexpr const char* kApp = "mirukano";
}  // namespace

std::optional<QString> GetSetting(const QString& section, const QString& key) {
  QSettings s(QSettings::IniFormat, QSettings::UserScope, kOrg, kApp);
  s.beginGroup(section);
  // A missing key gives nullopt, while a key stored with an empty text gives an empty QString.
  if (!s.contains(key)) return std::nullopt;
  return s.value(key).toString();
}

bool SaveSetting(const QString& section, const QString& key, const QString& value) {
  QSettings s(QSettings::IniFormat, QSettings::UserScope, kOrg, kApp);
  s.beginGroup(section);
  s.setValue(key, value);
  s.endGroup();
  // Syncing now makes the status report a failed write before returning.
  s.sync();
  return s.status() == QSettings::NoError;
}

void SetUserStoreFolderForTest(const QString& folder) {
  // The path applies to QSettings objects made afterwards, so it takes effect for every later
  // GetSetting and SaveSetting.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

}  // namespace platform
