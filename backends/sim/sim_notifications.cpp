// SimNotifications: the file is the centre's whole state. It is read once at start; every
// change rewrites it as <file>.tmp, flushed to the disk, then renamed over the old one.
#include "backends/sim/sim_notifications.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <stdexcept>

#include "backends/sim/data_file.h"
#include "platform/log.h"

namespace paw {

namespace {

// Far more than any schedule the game makes; a longer file is not one of ours.
constexpr std::size_t kLongestSchedule = 4u << 20;

// Indexed by the enum's numeric value, so the order must match the enum. The words are also the
// file format: Load rejects a file holding a word that is not listed here.
constexpr std::array<const char*, 4> kImportance{"none", "low", "default", "high"};
constexpr std::array<const char*, 3> kVisibility{"secret", "private", "public"};

// The reverse of indexing the table: "default" in kImportance gives 2. The match is
// case-sensitive, and an unknown word throws, which Load treats as damage.
template <std::size_t N>
int IndexOf(const std::array<const char*, N>& names, const std::string& name) {
  for (std::size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<int>(i);
  throw std::invalid_argument("unknown value \"" + name + "\"");
}

// The enum values index the tables unchecked, so they must lie in 0 to 3 for importance and 0 to 2
// for visibility. The keys must match those ChannelFrom reads.
nlohmann::ordered_json ChannelJson(const NotificationChannel& c) {
  return {
      {"id", c.id},
      {"name", c.name},
      {"description", c.description},
      {"importance", kImportance[static_cast<std::size_t>(c.importance)]},
      {"can_bypass_dnd", c.canBypassDnd},
      {"can_show_badge", c.canShowBadge},
      {"enable_lights", c.enableLights},
      {"enable_vibration", c.enableVibration},
      {"vibration_pattern", c.vibrationPattern},
      {"lock_screen_visibility", kVisibility[static_cast<std::size_t>(c.lockScreenVisibility)]}};
}

// A missing key or a wrong type throws, so one bad channel makes Load reject the whole file.
NotificationChannel ChannelFrom(const nlohmann::json& j) {
  NotificationChannel c;
  c.id = j.at("id").get<std::string>();
  c.name = j.at("name").get<std::string>();
  c.description = j.at("description").get<std::string>();
  c.importance = static_cast<NotificationImportance>(
      IndexOf(kImportance, j.at("importance").get<std::string>()));
  c.canBypassDnd = j.at("can_bypass_dnd").get<bool>();
  c.canShowBadge = j.at("can_show_badge").get<bool>();
  c.enableLights = j.at("enable_lights").get<bool>();
  c.enableVibration = j.at("enable_vibration").get<bool>();
  c.vibrationPattern = j.at("vibration_pattern").get<std::vector<std::int64_t>>();
  c.lockScreenVisibility = static_cast<LockScreenVisibility>(
      IndexOf(kVisibility, j.at("lock_screen_visibility").get<std::string>()));
  return c;
}

// The time is written twice: fire_time for a human reader, and fire_time_seconds, the one
// ScheduledFrom reads back. Editing fire_time alone in the file therefore changes nothing.
nlohmann::ordered_json ScheduledJson(const SimNotifications::Scheduled& n) {
  return {{"id", n.id},
          {"channel", n.channel},
          {"title", n.title},
          {"text", n.text},
          {"fire_time", SimNotifications::LocalTimeText(n.fireTime)},
          {"fire_time_seconds", n.fireTime}};
}

SimNotifications::Scheduled ScheduledFrom(const nlohmann::json& j) {
  SimNotifications::Scheduled n;
  n.id = j.at("id").get<int>();
  n.channel = j.at("channel").get<std::string>();
  n.title = j.at("title").get<std::string>();
  n.text = j.at("text").get<std::string>();
  n.fireTime = j.at("fire_time_seconds").get<std::int64_t>();
  return n;
}

// Gives sixteen characters without colons or spaces, fit for use in a file name.
std::string UtcNowText() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

}  // namespace

// A value of 3661 reads as 01:01:01 on the epoch's first day, whatever the machine's time zone. A
// year too large for gmtime_r falls back to the plain number of seconds.
std::string SimNotifications::LocalTimeText(std::int64_t localSeconds) {
  // The reading is already local: format it as a UTC reading, without a zone.
  const std::time_t t = static_cast<std::time_t>(localSeconds);
  std::tm reading{};
  if (!gmtime_r(&t, &reading)) return std::to_string(localSeconds);
  char text[48];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &reading);
  return text;
}

SimNotifications::SimNotifications(Options options) : options_(std::move(options)) {
  Load();
}

void SimNotifications::Load() {
  std::error_code error;
  std::string reason;
  try {
    // A link, a pipe or a device in its place is damage too: it could point anywhere,
    // hang the read or never end.
    const std::optional<std::string> text =
        data_file::Read(options_.file, kLongestSchedule, reason);
    if (!text && reason.empty()) return;
    if (!text) throw std::runtime_error(reason);
    const nlohmann::json file = nlohmann::json::parse(*text);
    std::vector<NotificationChannel> channels;
    for (const auto& c : file.at("channels"))
      channels.push_back(ChannelFrom(c));
    std::vector<Scheduled> scheduled;
    int nextId = file.at("next_id").get<int>();
    for (const auto& n : file.at("scheduled")) {
      scheduled.push_back(ScheduledFrom(n));
      if (scheduled.back().id >= nextId) throw std::invalid_argument("an id at or past next_id");
    }
    channels_ = std::move(channels);
    scheduled_ = std::move(scheduled);
    nextId_ = nextId;
    onDisk_ = *text;
    return;
  } catch (const std::exception& e) {
    reason = e.what();
  }
  // Kept beside the new one, under a name that says when it was found.
  damaged_ = options_.file;
  damaged_ += ".damaged-" + UtcNowText();
  std::filesystem::rename(options_.file, damaged_, error);
  const std::string kept = error ? "could not be moved aside (" + error.message() + ")"
                                 : "was kept as " + damaged_.string();
  if (error) damaged_.clear();
  if (options_.reportDamage) {
    std::string line = "the notification schedule " + options_.file.string() + " was damaged (" +
                       reason + "); it " + kept + " and an empty schedule took its place";
    for (char& c : line)
      if (c == '\n' || c == '\r') c = ' ';
    options_.reportDamage(line);
  }
  Write();
}

// Registering a known id replaces that channel in place, keeping its position; a new id goes to
// the end. Notifications already scheduled refer to the channel by id and stay as they are.
void SimNotifications::RegisterChannel(const NotificationChannel& channel) {
  bool replaced = false;
  for (NotificationChannel& known : channels_)
    if (known.id == channel.id) {
      known = channel;
      replaced = true;
    }
  if (!replaced) channels_.push_back(channel);
  Write();
  Notify({{"action", "channel"}, {"id", channel.id}, {"name", channel.name}});
}

// Returns the new entry's id, or -1 when the channel was not registered beforehand; a refusal uses
// up no id and changes neither the file nor the observer's trace.
int SimNotifications::SendNotification(const LocalNotificationRequest& notification,
                                       std::string_view channelId) {
  bool known = false;
  for (const NotificationChannel& c : channels_)
    known |= c.id == channelId;
  if (!known) {
    // As the device's centre does: a notification on no registered channel is not shown.
    Log::Error("Notifications: no channel \"" + std::string(channelId) + "\"; \"" +
               notification.title + "\" not scheduled");
    return -1;
  }
  // Ids only grow, and the next one is saved with the file, so an id is not reused after a cancel
  // or a restart.
  Scheduled entry{nextId_++, std::string(channelId), notification.title, notification.text,
                  notification.fireTime};
  scheduled_.push_back(entry);
  Write();
  // The trace gets the record without its raw seconds. Merging it into an object that already
  // holds the action keeps "action" as the first key.
  nlohmann::ordered_json event = ScheduledJson(entry);
  event.erase("fire_time_seconds");
  nlohmann::ordered_json traced{{"action", "schedule"}};
  traced.update(event);
  Notify(std::move(traced));
  return entry.id;
}

// Channels and the next id survive. The count is taken before clearing: three entries report 3,
// and an empty schedule reports 0 but is still written and traced.
void SimNotifications::CancelAllNotifications() {
  const std::size_t cancelled = scheduled_.size();
  scheduled_.clear();
  Write();
  Notify({{"action", "cancel_all"}, {"cancelled", cancelled}});
}

void SimNotifications::BeginChanges() {
  ++batchDepth_;
}

void SimNotifications::EndChanges() {
  if (batchDepth_ > 0) --batchDepth_;
  if (batchDepth_ == 0 && unwritten_) WriteNow();
}

void SimNotifications::Write() {
  if (batchDepth_ > 0) {
    unwritten_ = true;
    return;
  }
  WriteNow();
}

void SimNotifications::WriteNow() {
  unwritten_ = false;
  nlohmann::ordered_json file{{"channels", nlohmann::ordered_json::array()},
                              {"scheduled", nlohmann::ordered_json::array()},
                              {"next_id", nextId_}};
  for (const NotificationChannel& c : channels_)
    file["channels"].push_back(ChannelJson(c));
  for (const Scheduled& n : scheduled_)
    file["scheduled"].push_back(ScheduledJson(n));
  std::string text = file.dump(2) + "\n";
  // A change that leaves the schedule as the file holds it (the game registers its channel
  // and cancels what is due at every start) costs no write and no wait for the disk.
  if (onDisk_ == text) return;
  onDisk_.reset();
  std::filesystem::path temporary = options_.file;
  temporary += ".tmp";
  const bool written =
      data_file::WriteNew(temporary, text, data_file::ModeIn(options_.file.parent_path())) &&
      std::rename(temporary.c_str(), options_.file.c_str()) == 0;
  if (written) {
    writeFailed_ = false;
    onDisk_ = std::move(text);
    return;
  }
  const int error = errno;
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
  // Said once per run of failures; the schedule in memory stays right meanwhile.
  if (!writeFailed_)
    Log::Error("Notifications: cannot write " + options_.file.string() + ": " +
               std::strerror(error));
  writeFailed_ = true;
}

// Runs within the call that made the change and after its Write, whether or not the write
// succeeded.
void SimNotifications::Notify(nlohmann::ordered_json event) {
  if (observer_) observer_(event);
}

}  // namespace paw
