/*
 * Resolves the program folder once from XDG_DATA_HOME, else HOME/.local/share (the current folder
 * when HOME is unset or empty), keeps it in g_path and makes sure it exists on every request. The
 * test hook replaces the stored path.
 */
#include "platform/appdir.h"

#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {
std::string g_path;

std::string DefaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  // An empty XDG_DATA_HOME is treated as unset.
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
  }
  return (base / "mirukano").string();
}
}  // namespace

std::string AppPath() {
  if (g_path.empty()) g_path = DefaultPath();
  std::error_code ec;
  // Errors are dropped through ec, so the path is still returned and a failure only shows when a
  // file in it is opened.
  std::filesystem::create_directories(g_path, ec);
  return g_path;
}

void SetAppPathForTest(const std::string& folder) {
  // Trailing slashes are stripped so AppFile never doubles the separator; a lone "/" is kept.
  g_path = folder;
  while (g_path.size() > 1 && g_path.back() == '/') g_path.pop_back();
}

std::string AppFile(const std::string& name) { return AppPath() + "/" + name; }

}  // namespace platform
