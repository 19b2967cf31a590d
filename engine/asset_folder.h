// Where the game's data files (animation clips) are: the assets folder of an installed game,
// or of the source tree in a development build and in tests.
#pragma once

#include <filesystem>
#include <string_view>

namespace paw {

/// The first of these that is a folder: $PAWSTRIKE_ASSETS; "assets" beside the executable;
/// "../share/pawstrike/assets" from the executable's folder (an installed game); the source
/// tree's assets folder this build was made from. Empty when there is none.
const std::filesystem::path& AssetFolder();

/// `path` itself when absolute, else `path` under AssetFolder().
std::filesystem::path AssetPath(std::string_view path);

}  // namespace paw
