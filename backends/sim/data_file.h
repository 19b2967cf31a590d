// Files of the data folder as the simulated services keep them: never reached through a
// link, refused unless regular (a pipe or a device would hang or never end), read with a size
// limit, created with the save's mode.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace paw::data_file {

/// The whole of the regular file at `path`, or nothing with `error` set: missing (error
/// empty), a link, a pipe, a device or a folder, or longer than `limit` bytes.
std::optional<std::string> Read(const std::filesystem::path& path, std::size_t limit,
                                std::string& error);

/// Opens `path` for appending, creating it with `mode`; -1 with `error` set when it is not a
/// regular file or cannot be opened.
int OpenToAppend(const std::filesystem::path& path, mode_t mode, std::string& error);

/// Writes `text` to a new file `path` (an old one at that name is removed first; a link is
/// never followed) with `mode`, synced to the disk. False with errno set when it cannot.
bool WriteNew(const std::filesystem::path& path, const std::string& text, mode_t mode);

/// The mode files made in `folder` get: that of its save, 0600 when it has none yet.
mode_t ModeIn(const std::filesystem::path& folder);

/// The size of a regular file at `path`, 0 when there is none.
std::size_t SizeOf(const std::filesystem::path& path);

}  // namespace paw::data_file
