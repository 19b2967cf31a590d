// The backup generations kept beside a save: "<save>.backup-N", regular files of the save's
// own folder, numbered upward without limit.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;

namespace paw::save_backups {

/// The backups of the save at `save`, newest first. Links and other non-regular files that
/// carry a backup's name are not backups.
std::vector<std::filesystem::path> List(const std::filesystem::path& save);

/// The name of the generation after the newest of `existing` (newest first), or the first.
std::filesystem::path Next(const std::filesystem::path& save,
                           const std::vector<std::filesystem::path>& existing);

/// Copies the database `from` into a new file `to` with SQLite's online backup, synced and
/// given `mode`. Returns why it failed, empty on success; a failed backup leaves no file.
std::string Write(sqlite3* from, const std::filesystem::path& to, const std::string& vfs,
                  mode_t mode);

}  // namespace paw::save_backups
