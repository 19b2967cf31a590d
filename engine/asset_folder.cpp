// The assets folder, looked up afresh on each call: loading happens during scene builds, not
// per frame, and a fresh look lets a designer's override take effect without a restart.
#include "engine/asset_folder.h"

#include <cstdlib>
#include <system_error>

namespace paw {

namespace {
bool IsFolder(const std::filesystem::path& path) {
  std::error_code ignored;
  return !path.empty() && std::filesystem::is_directory(path, ignored);
}
}  // namespace

std::filesystem::path AssetFolder() {
  if (const char* overridden = std::getenv("PAWSTRIKE_ASSETS"); overridden && *overridden)
    if (IsFolder(overridden)) return overridden;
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

std::filesystem::path AssetPath(std::string_view path) {
  const std::filesystem::path given(path);
  if (given.is_absolute()) return given;
  return AssetFolder() / given;
}

}  // namespace paw
