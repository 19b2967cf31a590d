// SimAnalytics: events wait for the initialisation, then go to the file in the order the game
// sent them; a failed initialisation drops them, as an SDK without a session would.
#include "backends/sim/sim_analytics.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <utility>

#include "backends/sim/data_file.h"
#include "backends/sim/frame_delay.h"
#include "backends/sim/random_id.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace paw {

namespace {

// The length is checked first, so a key of the wrong size fails before any character is read.
// Upper and lower case digits both pass.
bool IsHexKey(const std::string& key, std::size_t digits) {
  if (key.size() != digits) return false;
  // The cast matters: isxdigit is undefined for a negative char, which a non-ASCII byte can be.
  for (char c : key)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Prefers the registered clock service, so log times follow it, and falls back to the system clock
// when none is registered.
std::int64_t NowUtcSeconds() {
  if (const auto* clock = Services::Find<IClock>()) return clock->NowUtcSeconds();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string IsoTime(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace

SimAnalytics::SimAnalytics(Options options)
    : options_(std::move(options)), sessionId_(RandomHexId(16)) {}

SimAnalytics::~SimAnalytics() {
  // Still Initializing means the delayed callback has not run, so the held events are flushed
  // here. Once state_ is gone, that callback finds its weak pointer expired and does nothing.
  if (state_->phase == Phase::Initializing && !options_.fail && KeyProblem().empty())
    CompleteInitialization();
  CloseLog();
}

void SimAnalytics::Initialize() {
  // Only the first call has an effect; a failed initialisation is not retried by calling again.
  if (state_->phase != Phase::NotInitialized) return;
  state_->phase = Phase::Initializing;
  // The callback captures a raw this, which may dangle by the time it runs. Only this object owns
  // state_, so a successful lock shows that it still exists.
  std::weak_ptr<State> alive = state_;
  FrameDelay::After(options_.delayFrames, [this, alive] {
    if (alive.lock()) CompleteInitialization();
  });
}

void SimAnalytics::CompleteInitialization() {
  const std::string problem = options_.fail ? "no connection" : KeyProblem();
  if (!problem.empty()) {
    state_->phase = Phase::Failed;
    Log::Error("Analytics: initialisation failed (" + problem + "); " +
               std::to_string(state_->held.size()) + " held event(s) dropped");
    state_->held.clear();
    return;
  }
  state_->phase = Phase::Ready;
  // Held events go straight to Write, not through Send, because the observer already saw them when
  // they were sent.
  std::vector<nlohmann::ordered_json> held = std::move(state_->held);
  state_->held.clear();
  for (const auto& event : held)
    Write(event);
}

std::string SimAnalytics::KeyProblem() const {
  // An empty key counts as unset and passes; only a key that is present must have the right shape.
  if (!options_.gameKey.empty() && !IsHexKey(options_.gameKey, 32))
    return "analytics.gameKey is not 32 hex digits";
  if (!options_.secretKey.empty() && !IsHexKey(options_.secretKey, 40))
    return "analytics.secretKey is not 40 hex digits";
  return {};
}

void SimAnalytics::NewProgressionEvent(ProgressionStatus status, std::string_view progression,
                                       int score) {
  nlohmann::ordered_json event;
  event["category"] = "progression";
  event["status"] = ToString(status);
  event["progression"] = std::string(progression);
  event["score"] = score;
  Send(std::move(event));
}

void SimAnalytics::NewAdEvent(AdAction action, AdType type, std::string_view sdkName,
                              std::string_view placement) {
  nlohmann::ordered_json event;
  event["category"] = "ad";
  event["action"] = ToString(action);
  event["adType"] = ToString(type);
  event["sdk"] = std::string(sdkName);
  event["placement"] = std::string(placement);
  Send(std::move(event));
}

void SimAnalytics::Send(nlohmann::ordered_json event) {
  // Runs before the phase is looked at, so the observer also sees events that are then dropped,
  // and before the event is moved into the queue.
  if (observer_) observer_(event);
  switch (state_->phase) {
    case Phase::NotInitialized:
      Log::Error("Analytics: " + event.value("category", std::string()) +
                 " event sent before initialisation, dropped");
      return;
    case Phase::Initializing:
      // Time and sequence number are added in Write, so a held event carries the time of the
      // flush.
      state_->held.push_back(std::move(event));
      return;
    case Phase::Ready:
      Write(event);
      return;
    case Phase::Failed:
      return;
  }
}

void SimAnalytics::CloseLog() {
  if (out_ >= 0) ::close(out_);
  out_ = -1;
}

bool SimAnalytics::OpenLog() {
  const mode_t mode = data_file::ModeIn(options_.file.parent_path());
  std::string error;
  out_ = data_file::OpenToAppend(options_.file, mode, error);
  // Only something whose size reads as 0 is moved aside; otherwise a file that cannot be opened
  // stays where it is.
  if (out_ < 0 && data_file::SizeOf(options_.file) == 0) {
    // Something that is not a log stands in its place: keep it aside, as a damaged file.
    std::error_code moved;
    const std::filesystem::path aside =
        options_.file.string() + ".damaged-" + IsoTime(NowUtcSeconds());
    std::filesystem::rename(options_.file, aside, moved);
    if (!moved) {
      Log::Error("Analytics: " + options_.file.string() + " was " + error + "; kept as " +
                 aside.string() + " and a new log begun");
      out_ = data_file::OpenToAppend(options_.file, mode, error);
    }
  }
  if (out_ < 0) {
    Log::Error("Analytics: cannot write " + options_.file.string() + " (" + error +
               "); events are not kept");
    return false;
  }
  // Counting starts from the existing size, so the rotation limit spans runs.
  written_ = data_file::SizeOf(options_.file);
  return true;
}

void SimAnalytics::Rotate() {
  // Closed before the renames, since an open descriptor would follow the file to its new name.
  CloseLog();
  const auto generation = [this](int n) {
    return std::filesystem::path(options_.file.string() + "." + std::to_string(n));
  };
  std::error_code ignored;
  std::filesystem::remove(generation(options_.keptGenerations), ignored);
  // Goes from oldest to newest so that no rename overwrites a log still to be shifted. With 3
  // kept, .3 is removed, .2 becomes .3, .1 becomes .2, then the current log becomes .1.
  for (int n = options_.keptGenerations - 1; n >= 1; --n)
    std::filesystem::rename(generation(n), generation(n + 1), ignored);
  if (options_.keptGenerations >= 1)
    std::filesystem::rename(options_.file, generation(1), ignored);
  else
    std::filesystem::remove(options_.file, ignored);
}

void SimAnalytics::Write(const nlohmann::ordered_json& event) {
  // One failure stops logging for the rest of this object's life.
  if (writeFailed_) return;
  if (out_ < 0 && !OpenLog()) {
    writeFailed_ = true;
    return;
  }
  // Checked before writing, so a log may pass the limit by part of one line: at 99 of 100 bytes, a
  // 50-byte line still goes in, and the next event rotates.
  if (written_ >= options_.rotateBytes) {
    Rotate();
    if (!OpenLog()) {
      writeFailed_ = true;
      return;
    }
  }
  nlohmann::ordered_json line;
  line["time"] = IsoTime(NowUtcSeconds());
  line["session"] = sessionId_;
  line["seq"] = ++sequence_;
  // Added after time, session and seq, which therefore lead each line, as ordered_json keeps
  // insertion order.
  for (const auto& [key, value] : event.items())
    line[key] = value;
  // One whole line per write: a crash loses at most the event being written.
  const std::string text =
      line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::size_t done = 0;
  // A write may take only part of the line, so the loop resumes at the first unwritten byte. An
  // interrupted call is retried; a result of 0 counts as failure, so the loop cannot spin forever.
  while (done < text.size()) {
    const ssize_t n = ::write(out_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      writeFailed_ = true;
      Log::Error("Analytics: cannot write " + options_.file.string() + "; events are not kept");
      CloseLog();
      return;
    }
    done += static_cast<std::size_t>(n);
  }
  written_ += text.size();
}

}  // namespace paw
