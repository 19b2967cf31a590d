// File helpers of the save store: the save's side files, moving and syncing files, and every
// look at the folder without following links or throwing.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace paw::save_files {

/// What SQLite may keep beside a database file.
inline constexpr const char* kSideSuffixes[] = {"-wal", "-journal", "-shm"};

/// A message from the database or another tool may hold line breaks; an error stays one line.
std::string OneLine(std::string_view text);

std::filesystem::path Side(const std::filesystem::path& file, const char* suffix);
std::filesystem::path FolderOf(const std::filesystem::path& file);

/// What is at a path, looked at without following a link there and without throwing.
enum class Kind { Missing, Regular, Other, Unreadable };
Kind KindOf(const std::filesystem::path& path);
/// The first side file of `file` that is there but not a regular file, or empty.
std::filesystem::path IrregularSide(const std::filesystem::path& file);

std::uintmax_t SizeOrZero(const std::filesystem::path& file);
void RemoveWithSides(const std::filesystem::path& file);
/// Pushes a file's data (or a folder's entries) to the disk.
bool SyncToDisk(const std::filesystem::path& path);
/// Copies a regular file (never through a link) to a new file that gets `mode`; false with
/// `error` set when it cannot.
bool CopyFile(const std::filesystem::path& from, const std::filesystem::path& to, mode_t mode,
              std::string& error);
/// The permission bits files created beside the save get: the save's own, 0600 with no save.
mode_t ModeFor(const std::filesystem::path& save);
/// Gives `file` (and its side files that exist) the permission bits `mode`.
void SetMode(const std::filesystem::path& file, mode_t mode);

/// A name beside `save` for a damaged save that no file (nor side file) has yet.
std::filesystem::path AsideName(const std::filesystem::path& save);

}  // namespace paw::save_files
