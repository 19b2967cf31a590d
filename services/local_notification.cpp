// LocalNotification: the channel is registered at every start (each scene load), and every
// start and every focus change cancel what was scheduled before.
#include "services/local_notification.h"

#include <algorithm>
#include <cstdint>

#include "platform/clock.h"
#include "platform/notifications.h"
#include "platform/saturating.h"
#include "services/local_notice.h"

namespace paw {

namespace {
NotificationChannel GameChannel() {
  NotificationChannel channel;
  // AndroidNotify sends on this same id. Android 8 and later show no notification whose channel is
  // not registered, so the two must stay equal.
  channel.id = std::string(LocalNotification::kChannelId);
  channel.name = "Lorvatek";
  channel.description = "Generic notifications";
  channel.importance = NotificationImportance::Default;
  channel.lockScreenVisibility = LockScreenVisibility::Private;
  return channel;
}
}  // namespace

void LocalNotification::Start() {
  if (useRandomTime) DrawRandomLadder();
  Notifications::RegisterChannel(GameChannel());
  RemoveNotify();
}

void LocalNotification::DrawRandomLadder() {
  // With no notice to draw from, or no step to climb by, there is no ladder.
  const std::vector<Ref<LocalNotice>> templates = notifications;
  // Bounded: every reminder is rewritten into the device's schedule at each loss of focus.
  const int count = randomTimeInterval > 0 && !templates.empty()
                        ? std::min(randomTimeMax / randomTimeInterval, kMostRandomReminders)
                        : 0;
  std::vector<Ref<LocalNotice>> ladder;
  for (int k = 1; k <= count; ++k) {
    const int drawn = Random::Range(0, static_cast<int>(templates.size()));
    const LocalNotice* source = templates[static_cast<size_t>(drawn)].get();
    if (!source) continue;
    LocalNotice& rung = Instantiate(*source, &transform());
    rung.hours = SaturatingMultiply(k, randomTimeInterval);
    ladder.emplace_back(rung);
  }
  notifications = std::move(ladder);
}

void LocalNotification::OnApplicationFocus(bool hasFocus) {
  // One change of the device's schedule however many reminders it holds.
  const Notifications::ChangeBatch batch;
  RemoveNotify();
  if (hasFocus) return;
  for (auto it = notifications.rbegin(); it != notifications.rend(); ++it) {
    const LocalNotice* notice = it->get();
    if (!notice) continue;
    AndroidNotify(notice->hours, notice->minutes, notice->seconds, notice->title, notice->text);
    iOSNotify(notice->hours, notice->minutes, notice->seconds, notice->title, notice->text);
  }
}

void LocalNotification::AndroidNotify(int hours, int minutes, int seconds, std::string_view title,
                                      std::string_view message) {
  LocalNotificationRequest notification;
  notification.title = std::string(title);
  notification.text = std::string(message);
  // Widened to 64 bits before multiplying, so large hours cannot overflow int. A delay of 1 h 30
  // min 15 s adds 3600 + 1800 + 15 = 5415 seconds.
  notification.fireTime =
      Clock::NowLocalSeconds() + std::int64_t{hours} * 3600 + std::int64_t{minutes} * 60 + seconds;
  Notifications::SendNotification(notification, kChannelId);
}

void LocalNotification::iOSNotify(int, int, int, std::string_view, std::string_view) {}

// No handle to a sent reminder is kept, so cancelling is all or nothing.
void LocalNotification::RemoveNotify() {
  Notifications::CancelAllNotifications();
}

}  // namespace paw
