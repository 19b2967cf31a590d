// The game's reminders: what the device says while the game is away, and when.
#pragma once

namespace paw {

/// Declares LocalNotification.useRandomTime, .randomTimeInterval and .randomTimeMax.
void DeclareReminderSettings();

/// Builds the scheduler with its reminders, each on a child object.
void BuildReminders();

}  // namespace paw
