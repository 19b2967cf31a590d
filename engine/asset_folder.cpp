// The assets folder, looked up on each call: a designer's override takes effect without a
// restart. What was found is kept, and the next call only checks that it still holds (the
// same override, still a folder), so a stage load that loads many files works its paths out
// without allocating.
#include "engine/asset_folder.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace paw {

namespace {
bool IsFolder(const std::filesystem::path& path) {
  std::error_code ignored;
  return !path.empty() && std::filesystem::is_directory(path, ignored);
}

std::filesystem::path FindAssetFolder(const char* overridden) {
  if (overridden && *overridden && IsFolder(overridden)) return overridden;
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path folder = exe.parent_path();
    if (IsFolder(folder / "assets")) return folder / "assets";
    if (IsFolder(folder / ".." / "share" / "pawstrike" / "assets"))
      return (folder / ".." / "share" / "pawstrike" / "assets").lexically_normal();
  }
#ifdef PAW_SOURCE_ASSETS_DIR
  if (IsFolder(PAW_SOURCE_ASSETS_DIR)) return PAW_SOURCE_ASSETS_DIR;
#endif
  return {};
}
}  // namespace

const std::filesystem::path& AssetFolder() {
  // Main thread only, as every file is loaded.
  static std::string overrideSeen;
  static bool overridden = false;
  static std::filesystem::path found;
  static bool looked = false;
  const char* now = std::getenv("PAWSTRIKE_ASSETS");
  const bool overriddenNow = now && *now;
  const bool sameOverride = overriddenNow == overridden && (!overriddenNow || overrideSeen == now);
  // An override that is no folder (yet) is looked at again each time.
  const bool overrideTaken = !overriddenNow || found.native() == overrideSeen;
  if (!looked || !sameOverride || !overrideTaken || !IsFolder(found)) {
    found = FindAssetFolder(now);
    overridden = overriddenNow;
    overrideSeen = overriddenNow ? now : "";
    looked = true;
  }
  return found;
}

std::filesystem::path AssetPath(std::string_view path) {
  const std::filesystem::path given(path);
  if (given.is_absolute()) return given;
  return AssetFolder() / given;
}

}  // namespace paw
