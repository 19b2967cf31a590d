// InputScript: strict reading of the script (every line checked before the run starts), then
// per-frame replay into the runtime's next input.
#include "app/input_script.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/message_text.h"
#include "app/usage_error.h"

namespace paw {

namespace {

using Json = nlohmann::json;

// The farthest a tap may land from the window's corner, in pixels, either way.
constexpr double kMaxTapPixels = 100000;
// The longest jump of the clock a line may ask for: a hundred years.
constexpr double kMaxClockAdvanceSeconds = 100.0 * 365.25 * 24 * 3600;

std::string Quoted(std::string_view text) {
  return QuotedText(text);
}

// A value as a message shows it: shallow, small values as JSON, anything else by its kind and
// size, so that neither the depth nor the length of a line can blow up its message.
std::string Shown(const nlohmann::json& value) {
  constexpr std::size_t kMaxItems = 16;
  constexpr int kMaxDepth = 3;
  // The containers still to visit, each with its depth. A list of our own instead of recursion
  // keeps a deeply nested value from using up the call stack.
  std::vector<std::pair<const nlohmann::json*, int>> pending{{&value, 0}};
  std::size_t items = 0;
  bool small = true;
  while (small && !pending.empty()) {
    const auto [item, depth] = pending.back();
    pending.pop_back();
    if (!item->is_structured()) continue;
    // An array or object at depth 3 is already too deep, even an empty one: [[[1]]] is shown as
    // JSON, [[[[1]]]] as "an array of 1 item".
    if (depth >= kMaxDepth || item->size() > kMaxItems) small = false;
    items += item->size();
    // The limit holds for all levels together, and is tested before the children are queued, so
    // pending stays short however long the value is.
    small = small && items <= kMaxItems;
    if (small)
      for (const auto& child : *item)
        pending.emplace_back(&child, depth + 1);
  }
  // Only an array or object can fail the test above, so these two words cover every case.
  if (!small)
    return std::string(value.is_array() ? "an array" : "an object") + " of " +
           std::to_string(value.size()) + (value.size() == 1 ? " item" : " items");
  return OneLineText(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                     kQuotedTextLimit);
}

// The limit itself is allowed, on both sides of zero. The type test must come first, since
// get<double>() throws on a value that is not a number.
bool InRange(const nlohmann::json& value, double limit) {
  return value.is_number() && std::isfinite(value.get<double>()) &&
         std::abs(value.get<double>()) <= limit;
}

// Names are case-sensitive: "a" is a key, "A" is not. Letters and digits are found by their
// distance from the first one, "c" being KeyCode::A + 2, so KeyCode must keep A to Z and Alpha0 to
// Alpha9 in unbroken order.
std::optional<KeyCode> KeyFromName(std::string_view name) {
  static const std::map<std::string, KeyCode, std::less<>> named = {
      {"space", KeyCode::Space}, {"escape", KeyCode::Escape}, {"return", KeyCode::Return},
      {"left", KeyCode::Left},   {"right", KeyCode::Right},   {"up", KeyCode::Up},
      {"down", KeyCode::Down},   {"f11", KeyCode::F11},       {"f3", KeyCode::F3}};
  if (auto it = named.find(name); it != named.end()) return it->second;
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'a'));
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
  return std::nullopt;
}

/// The reason one line is refused; the caller adds the file and line number.
struct LineError {
  std::string reason;
};

struct ParsedLine {
  int frame = 0;
  InputScript::Event event;
};

// Finds the line's one action first, then checks the frame, then the action's value, and throws
// LineError at the first thing wrong. A new action needs its name in kActions, in the message for
// a missing action and a branch of its own before the final else.
ParsedLine ParseLine(const std::string& line) {
  Json json = Json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) throw LineError{"not valid JSON"};
  if (!json.is_object())
    throw LineError{"wants a JSON object, got " + std::string(json.type_name())};

  static const char* const kActions[] = {"tap", "key", "focus", "clock_advance", "click"};
  std::string action;
  for (const auto& [field, value] : json.items()) {
    if (field == "frame") continue;
    bool known = false;
    for (const char* name : kActions)
      known = known || field == name;
    if (!known) throw LineError{"unknown field " + Quoted(field)};
    if (!action.empty())
      throw LineError{"has both " + Quoted(action) + " and " + Quoted(field) +
                      "; one action a line"};
    action = field;
  }

  ParsedLine out;
  if (!json.contains("frame")) throw LineError{"missing field \"frame\""};
  const Json& frame = json["frame"];
  // A whole number too big for long long wraps to a negative one and is refused by the test for
  // less than 0: 18446744073709551615 reads as -1. A frame written 1.0 is refused as well, being a
  // floating-point number in JSON.
  if (!frame.is_number_integer() || frame.get<long long>() < 0 ||
      frame.get<long long>() > std::numeric_limits<int>::max())
    throw LineError{"\"frame\" wants a whole number of 0 or more, got " + Shown(frame)};
  out.frame = static_cast<int>(frame.get<long long>());

  if (action.empty())
    throw LineError{"wants one of \"tap\", \"key\", \"focus\", \"clock_advance\", \"click\""};
  const Json& value = json[action];
  using Kind = InputScript::Event::Kind;
  if (action == "tap") {
    // The size is tested before value[0] and value[1] are read, because indexing a const JSON
    // array past its end is undefined.
    if (!value.is_array() || value.size() != 2 || !InRange(value[0], kMaxTapPixels) ||
        !InRange(value[1], kMaxTapPixels))
      throw LineError{"\"tap\" wants [x, y] in window pixels (from -100000 to 100000), got " +
                      Shown(value)};
    out.event.kind = Kind::Tap;
    out.event.position = {value[0].get<float>(), value[1].get<float>(), 0};
  } else if (action == "key") {
    if (!value.is_string()) throw LineError{"\"key\" wants a key name, got " + Shown(value)};
    auto key = KeyFromName(value.get<std::string>());
    if (!key) throw LineError{"unknown key " + Quoted(value.get<std::string>())};
    out.event.kind = Kind::Key;
    out.event.key = *key;
  } else if (action == "focus") {
    if (!value.is_boolean()) throw LineError{"\"focus\" wants true or false, got " + Shown(value)};
    out.event.kind = Kind::Focus;
    out.event.focus = value.get<bool>();
  } else if (action == "click") {
    if (!value.is_string() || value.get<std::string>().empty())
      throw LineError{"\"click\" wants the name of a control's object, got " + Shown(value)};
    out.event.kind = Kind::Click;
    out.event.control = value.get<std::string>();
  } else {
    // What remains here is "clock_advance". InRange lets negative numbers through, so the second
    // test is what keeps a script from turning the clock back.
    if (!InRange(value, kMaxClockAdvanceSeconds) || value.get<double>() < 0)
      throw LineError{
          "\"clock_advance\" wants seconds from 0 to 3155760000 (a hundred years), got " +
          Shown(value)};
    out.event.kind = Kind::ClockAdvance;
    out.event.seconds = value.get<double>();
  }
  return out;
}

// The carriage return counts as blank because the file is read in binary, where an empty line with
// a Windows ending still holds "\r".
bool IsBlank(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

}  // namespace

InputScript InputScript::Load(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  std::error_code error;
  // With an error code, status does not throw. For a missing file neither check below applies, and
  // the failed open reports it.
  const fs::file_status status = fs::status(file, error);
  // A folder or a device reads as nothing (or forever); a pipe is a script being written.
  if (fs::is_directory(status))
    throw UsageError("input script " + Quoted(file.string()) + " is a folder");
  if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_fifo(status))
    throw UsageError("input script " + Quoted(file.string()) + " is not a regular file");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw UsageError("cannot read input script " + Quoted(file.string()));
  std::ostringstream text;
  // An empty file sets only the fail bit of text, which is not tested, so it loads as a script
  // with no events.
  text << in.rdbuf();
  if (in.bad()) throw UsageError("cannot read input script " + Quoted(file.string()));
  return Parse(text.str(), file.string());
}

// Files each event under its frame, so lines may come in any order of frames; events of one frame
// keep the order of their lines. The first bad line ends the reading with a UsageError.
InputScript InputScript::Parse(std::string_view text, std::string_view fileName) {
  InputScript script;
  std::vector<Event> earlyPresses;
  std::istringstream lines{std::string(text)};
  std::string line;
  // Blank lines are counted too, so the number in a message matches the one an editor shows.
  for (int number = 1; std::getline(lines, line); ++number) {
    if (IsBlank(line)) continue;
    ParsedLine parsed;
    try {
      parsed = ParseLine(line);
    } catch (const LineError& e) {
      throw UsageError(OneLineText(fileName, kQuotedTextLimit) + ":" + std::to_string(number) +
                       ": " + e.reason);
    }
    bool press = parsed.event.kind == Event::Kind::Tap || parsed.event.kind == Event::Kind::Key ||
                 parsed.event.kind == Event::Kind::Click;
    // Focus and clock events stay in frame 0, which GameRun applies before it loads the scene.
    if (parsed.frame == 0 && press)
      earlyPresses.push_back(parsed.event);
    else
      script.events_[parsed.frame].push_back(parsed.event);
  }
  // Nothing reads input before frame 1, so presses of frame 0 are frame 1's first presses.
  if (!earlyPresses.empty()) {
    auto& first = script.events_[1];
    // Put in front as a block, in their own order: "space" in frame 0 and "a" in frame 1 give
    // space, then a.
    first.insert(first.begin(), earlyPresses.begin(), earlyPresses.end());
  }
  return script;
}

const std::vector<InputScript::Event>* InputScript::EventsOf(int frame) const {
  auto it = events_.find(frame);
  return it == events_.end() ? nullptr : &it->second;
}

bool InputScript::HasTap(const std::vector<Event>* events) {
  if (!events) return false;
  for (const Event& e : *events)
    if (e.kind == Event::Kind::Tap) return true;
  return false;
}

// Expects to be called once a frame, in order, with a frame input that may still hold the last
// frame's state. A tap in frame 5 sets down and held in 5, up in 6 and nothing in 7; taps in both
// 5 and 6 make frame 6 carry up and down together.
void InputScript::Apply(int frame, InputFrame& next, const Hooks& hooks) const {
  const std::vector<Event>* now = EventsOf(frame);
  if (frame >= 1) {
    // Presses last one frame: a tap releases in the frame after it, keys are let go.
    next.pointerDown = false;
    next.pointerHeld = false;
    // Read from the script, not from next, so the release does not depend on what next held
    // before.
    next.pointerUp = HasTap(EventsOf(frame - 1));
    next.keysDown.fill(false);
    next.keysHeld.fill(false);
  }
  if (!now) return;
  for (const Event& e : *now) {
    switch (e.kind) {
      case Event::Kind::Tap:
        // Several taps in one frame merge into a single press, at the position of the last.
        next.pointerDown = next.pointerHeld = true;
        next.pointerPosition = e.position;
        break;
      case Event::Kind::Key:
        next.keysDown[static_cast<size_t>(e.key)] = true;
        next.keysHeld[static_cast<size_t>(e.key)] = true;
        break;
      case Event::Kind::Focus:
        // A hook that is not set drops its event without an error; the same goes for the two
        // below.
        if (hooks.postFocus) hooks.postFocus(e.focus);
        break;
      case Event::Kind::ClockAdvance:
        if (hooks.advanceClock) hooks.advanceClock(e.seconds);
        break;
      case Event::Kind::Click:
        if (hooks.click) hooks.click(e.control);
        break;
    }
  }
}

// Merges the script's input into next without wiping what another source put there. before is the
// script's own input one frame earlier; HeadlessLoop copies it ahead of Apply, which overwrites
// it.
void InputScript::Overlay(const InputFrame& scripted, const InputFrame& before, InputFrame& next) {
  // A release counts too: Apply leaves pointerPosition alone, so the pointer goes up where the tap
  // went down.
  if (scripted.pointerDown || scripted.pointerUp) next.pointerPosition = scripted.pointerPosition;
  next.pointerDown = next.pointerDown || scripted.pointerDown;
  next.pointerUp = next.pointerUp || scripted.pointerUp;
  // Held is cleared only in the frame where the script lets go. After a tap in frame 5, frame 6
  // clears it; from frame 7 on, a hold by the autoplayer is left as it is.
  if (scripted.pointerHeld)
    next.pointerHeld = true;
  else if (before.pointerHeld)
    next.pointerHeld = false;
  for (size_t i = 0; i < next.keysDown.size(); ++i) {
    next.keysDown[i] = next.keysDown[i] || scripted.keysDown[i];
    // Each key follows the pointer's rule, so the script releasing one key does not disturb the
    // others.
    if (scripted.keysHeld[i])
      next.keysHeld[i] = true;
    else if (before.keysHeld[i])
      next.keysHeld[i] = false;
  }
}

}  // namespace paw
