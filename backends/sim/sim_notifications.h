// SimNotifications: the desktop's local notification centre. Channels and scheduled
// notifications are kept in one JSON file (<data>/notifications.json) that is rewritten
// whole after every change that alters it, through a temporary file and a rename, so a
// crash leaves either the old schedule or the new one, never half of one. A file that cannot be
// read as a schedule is moved aside (kept, never deleted) and replaced by an empty one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/notifications.h"

namespace paw {

class SimNotifications final : public INotifications {
 public:
  struct Scheduled {
    int id = 0;
    std::string channel;
    std::string title;
    std::string text;
    std::int64_t fireTime = 0;  ///< local wall-clock seconds
  };
  struct Options {
    std::filesystem::path file;  ///< usually <data>/notifications.json
    /// Told, in one line, that the file was damaged and where it was kept.
    std::function<void(const std::string& message)> reportDamage;
  };
  /// Sees every change: {"action":"schedule",...}, {"action":"cancel_all",...} and
  /// {"action":"channel",...}.
  using Observer = std::function<void(const nlohmann::ordered_json& event)>;

  /// Reads the file when there is one; writes nothing until the first change, except an
  /// empty schedule in place of a damaged file.
  explicit SimNotifications(Options options);

  void RegisterChannel(const NotificationChannel& channel) override;
  int SendNotification(const LocalNotificationRequest& notification,
                       std::string_view channelId) override;
  void CancelAllNotifications() override;
  /// Changes until EndChanges are written to the file once, at EndChanges.
  void BeginChanges() override;
  void EndChanges() override;

  void SetObserver(Observer observer) { observer_ = std::move(observer); }

  const std::vector<NotificationChannel>& channels() const { return channels_; }
  const std::vector<Scheduled>& scheduled() const { return scheduled_; }
  /// Where a damaged file was moved, when one was found at start.
  const std::filesystem::path& damagedFile() const { return damaged_; }

  /// A local wall-clock reading as the file writes it, "2025-01-15T13:00:00".
  static std::string LocalTimeText(std::int64_t localSeconds);

 private:
  void Load();
  /// Writes the file, or marks it to be written at the end of the open batch.
  void Write();
  void WriteNow();
  void Notify(nlohmann::ordered_json event);

  Options options_;
  Observer observer_;
  std::vector<NotificationChannel> channels_;
  std::vector<Scheduled> scheduled_;
  int nextId_ = 1;
  std::filesystem::path damaged_;
  /// What the file holds, as read or last written; unknown after a failed write.
  std::optional<std::string> onDisk_;
  bool writeFailed_ = false;
  int batchDepth_ = 0;
  bool unwritten_ = false;
};

}  // namespace paw
