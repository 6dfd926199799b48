#pragma once
// The per-user settings store (the registry's place): values kept under the
// program's title and a section, as texts.
#include <QString>
#include <optional>

namespace platform {

// The stored text, or nothing when the key is missing.
std::optional<QString> GetSetting(const QString& section, const QString& key);

// Stores a text; false when the store cannot be written.
bool SaveSetting(const QString& section, const QString& key, const QString& value);

// Tests keep the store in a folder of their own.
void SetUserStoreFolderForTest(const QString& folder);

}  // namespace platform
