// The reminders, from a few hours to a week away: a rematch while the last fight is fresh,
// the gold for coming back by the next day, the prize a few days on, and a last call.
#include "scenes/game_reminders.h"

#include <iterator>

#include "platform/engine.h"
#include "services/local_notice.h"
#include "services/local_notification.h"

namespace paw {

namespace {
// Turns a fixed table of reminders into one scheduler object with a child notice per row.
// DeclareReminderSettings publishes the scheduler's own defaults as settings, and BuildReminders
// reads them back, so declaring comes first. The notices are built in the random mode too, since
// that mode takes its words from them.
struct Reminder {
  const char* name;
  int hours, minutes;
  const char* title;
  const char* text;
};
// Hours are totals, not hours of a day: 72 is three days and 168 is a week. The loop and the
// reserve below follow the table's size, so a new reminder needs just a row.
constexpr Reminder kReminders[] = {
    {"RematchReminder", 4, 0, "Rematch time!",
     "Your rival has been practising. Show them who's boss!"},
    {"GoldReminder", 24, 0, "Gold for coming back",
     "Your cat found gold while you were away. Come and collect it!"},
    {"PrizeReminder", 72, 0, "A new coat awaits", "Clear five levels and a new coat is yours."},
    {"LastCallReminder", 168, 0, "We miss you!",
     "Your cat is waiting by the door. One quick fight?"},
};
constexpr char kUseRandomTime[] = "LocalNotification.useRandomTime";
constexpr char kInterval[] = "LocalNotification.randomTimeInterval";
constexpr char kMax[] = "LocalNotification.randomTimeMax";
// Counts a leap year, 8784 hours, and caps both the interval and the span.
constexpr double kHoursInAYear = 24 * 366;
}  // namespace

void DeclareReminderSettings() {
  const LocalNotification defaults;
  Settings::Declare(kUseRandomTime, defaults.useRandomTime,
                    "Reminders every LocalNotification.randomTimeInterval hours up to "
                    "LocalNotification.randomTimeMax, saying what a reminder drawn at random says");
  // The lower bound is 1 because steps of zero hours would never get past the first reminder. The
  // span below may be 0.
  Settings::Declare(kInterval, defaults.randomTimeInterval,
                    "Hours between the reminders of the random mode (more than 0)",
                    {1, kHoursInAYear});
  Settings::Declare(kMax, defaults.randomTimeMax,
                    "Hours the reminders of the random mode span (at most " +
                        std::to_string(LocalNotification::kMostRandomReminders) +
                        " reminders are drawn)",
                    {0, kHoursInAYear});
}

void BuildReminders() {
  auto& scheduler = GameObject::Create("LocalNotification").AddComponent<LocalNotification>();
  scheduler.useRandomTime = Settings::GetBool(kUseRandomTime);
  scheduler.randomTimeInterval = Settings::GetInt(kInterval);
  scheduler.randomTimeMax = Settings::GetInt(kMax);
  scheduler.notifications.reserve(std::size(kReminders));
  for (const Reminder& r : kReminders) {
    // The row's name becomes the name of the child object, and the list keeps the order of the
    // table.
    auto& notice = GameObject::Create(r.name, &scheduler.transform()).AddComponent<LocalNotice>();
    notice.hours = r.hours;
    notice.minutes = r.minutes;
    notice.title = r.title;
    notice.text = r.text;
    scheduler.notifications.emplace_back(notice);
  }
}

}  // namespace paw
