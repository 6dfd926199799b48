#pragma once
// The program folder: where the settings file, the operation log, the file
// registry, the register map, the templates and the work files live.
// $XDG_DATA_HOME/mirukano (default ~/.local/share/mirukano).
#include <string>

namespace platform {

// The folder, without a trailing separator. Created on first use.
std::string AppPath();

// Tests point the program at a folder of their own.
void SetAppPathForTest(const std::string& folder);

// A path in the program folder: AppPath() + "/" + name.
std::string AppFile(const std::string& name);

}  // namespace platform
