// LocalNotification: reminders while the game is away. When it loses focus, every notice is
// scheduled on the device, its delay after that moment; any change of focus first cancels
// them all, so they exist only while the game is in the background. In random mode the
// notices are replaced, when the scheduler starts, by a ladder of reminders every
// randomTimeInterval hours up to randomTimeMax, each saying what a notice drawn at random says.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace paw {

class LocalNotice;

class LocalNotification : public Behaviour<LocalNotification> {
 public:
  /// The channel every reminder is sent on.
  static constexpr std::string_view kChannelId = "Lorvatek";
  /// The most reminders random mode draws, however long its span and short its step.
  static constexpr int kMostRandomReminders = 60;

  /// The reminders; in random mode replaced at start by clones of them.
  std::vector<Ref<LocalNotice>> notifications;
  bool useRandomTime = false;
  /// Hours between the reminders of random mode.
  int randomTimeInterval = 12;
  /// Hours the reminders of random mode span.
  int randomTimeMax = 120;

  void Start() override;
  void OnApplicationFocus(bool hasFocus) override;

  /// Schedules one reminder, the given time from now.
  void AndroidNotify(int hours, int minutes, int seconds, std::string_view title,
                     std::string_view message);
  /// The other platform's reminders: the game sends none there.
  void iOSNotify(int hours, int minutes, int seconds, std::string_view title,
                 std::string_view message);
  /// Cancels every scheduled reminder.
  void RemoveNotify();
  void IsDone() {}

 private:
  void DrawRandomLadder();
};

}  // namespace paw
