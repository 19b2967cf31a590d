// The device's local notification centre: reminders that it shows at a set local time while
// the game is away. The game registers a channel, sends notifications on it and cancels every
// scheduled one; it reads no result back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services.h"

namespace paw {

enum class NotificationImportance { None, Low, Default, High };
/// What the lock screen shows of a notification of the channel.
enum class LockScreenVisibility { Secret, Private, Public };

/// A channel groups notifications under settings the player can change on the device.
struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;
  bool canBypassDnd = false;
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
  std::vector<std::int64_t> vibrationPattern;
  LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;
};

/// One reminder; every property the game does not set stays empty.
struct LocalNotificationRequest {
  std::string title;
  std::string text;
  /// The device's local wall-clock time it fires at, counted like Clock::NowLocalSeconds.
  std::int64_t fireTime = 0;
};

class INotifications {
 public:
  virtual ~INotifications() = default;
  /// Registers (or updates) the channel with this id.
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  /// Schedules the notification on the channel; returns the id the centre gave it.
  virtual int SendNotification(const LocalNotificationRequest& notification,
                               std::string_view channelId) = 0;
  /// Cancels every scheduled notification of the game.
  virtual void CancelAllNotifications() = 0;
  /// The changes between BeginChanges and EndChanges belong together (one focus change): a
  /// centre that keeps its schedule in a file may write it once, at EndChanges.
  virtual void BeginChanges() {}
  virtual void EndChanges() {}
};

/// What the game calls. Without a notification centre (a build for a device without one)
/// nothing is scheduled.
class Notifications {
 public:
  static void RegisterChannel(const NotificationChannel& channel) {
    if (auto* centre = Services::Find<INotifications>()) centre->RegisterChannel(channel);
  }
  static int SendNotification(const LocalNotificationRequest& notification,
                              std::string_view channelId) {
    auto* centre = Services::Find<INotifications>();
    return centre ? centre->SendNotification(notification, channelId) : -1;
  }
  static void CancelAllNotifications() {
    if (auto* centre = Services::Find<INotifications>()) centre->CancelAllNotifications();
  }
  /// Holds the changes made while it lives together, as one.
  class ChangeBatch {
   public:
    ChangeBatch() {
      if (auto* centre = Services::Find<INotifications>()) centre->BeginChanges();
    }
    ~ChangeBatch() {
      if (auto* centre = Services::Find<INotifications>()) centre->EndChanges();
    }
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;
  };
};

}  // namespace paw
