// The animation file: the states of one animator, each a clip of bone keys, as JSON a
// designer reads and edits (format in assets/animations/README.md). Reading is strict: a
// typo in a member name, keys out of order or a rotation with two numbers is reported in
// one line that says where, and the file adds nothing.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation_states.h"
#include "engine/asset_folder.h"
#include "platform/animation.h"
#include "platform/log.h"

namespace paw {

namespace {

using Json = nlohmann::ordered_json;

// Thrown inside the reader with the place and the fault; caught once, at the top.
struct FormatError {
  std::string message;
};

// "0.5 s", not "0.500000".
std::string Seconds(float seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", static_cast<double>(seconds));
  return text;
}

// Never returns, so the code after a failed check can rely on what was checked. An empty `where`
// means the file's top level and adds no prefix.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw FormatError{where.empty() ? what : where + ": " + what};
}

// Refuses a misspelt member, which would otherwise be ignored unnoticed; the message lists the
// allowed names.
void OnlyMembers(const Json& object, std::initializer_list<const char*> allowed,
                 const std::string& where) {
  for (const auto& [name, value] : object.items()) {
    bool known = false;
    for (const char* a : allowed)
      known |= name == a;
    if (!known) {
      std::string list;
      for (const char* a : allowed)
        list += std::string(list.empty() ? "" : ", ") + a;
      Fail(where, "unknown member \"" + name + "\" (expected " + list + ")");
    }
  }
}

float Number(const Json& value, const std::string& where, const std::string& what) {
  if (!value.is_number() || !std::isfinite(value.get<double>()))
    Fail(where, what + " must be a number");
  return value.get<float>();
}

Vec3 Triple(const Json& value, const std::string& where, const std::string& what) {
  // The size is tested first, and the loop runs only while `numbers` holds, so a short list or a
  // non-array is never indexed.
  bool numbers = value.is_array() && value.size() == 3;
  for (size_t i = 0; numbers && i < 3; ++i)
    numbers = value[i].is_number() && std::isfinite(value[i].get<double>());
  if (!numbers) Fail(where, what + " needs three numbers");
  return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}

// Fills one bone's track. A key may hold a position, a rotation or both, so the two channels can
// end up with different key times.
void ReadKeys(const Json& keys, BoneTrack& track, const std::string& where) {
  if (!keys.is_array() || keys.empty()) Fail(where, "needs a list of keys");
  // Below the smallest allowed time, so a first key at 0 passes the increasing test.
  float previous = -1;
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string at = where + ", key " + std::to_string(i + 1);
    const Json& key = keys[i];
    if (!key.is_object()) Fail(at, "must be an object with \"time\"");
    OnlyMembers(key, {"time", "position", "rotation"}, at);
    if (!key.contains("time")) Fail(at, "needs \"time\"");
    const float time = Number(key["time"], at, "time");
    if (time < 0) Fail(at, "time must not be negative");
    // Equal times are refused too: the track would silently replace the earlier key with the later
    // one.
    if (time <= previous) Fail(at, "times must increase from key to key");
    previous = time;
    if (!key.contains("position") && !key.contains("rotation"))
      Fail(at, "needs \"position\" or \"rotation\"");
    if (key.contains("position"))
      track.Position(time, Triple(key["position"], at, "position (x, y, z)"));
    if (key.contains("rotation")) {
      const Vec3 degrees = Triple(key["rotation"], at, "rotation (degrees about x, y, z)");
      // The file gives angles in degrees; the track stores a normalised quaternion.
      track.Rotation(time, Quat::Euler(degrees.x, degrees.y, degrees.z));
    }
  }
}

// Members left out keep AnimationClip's own defaults. An empty "bones" object is accepted and
// gives a clip without tracks.
std::shared_ptr<AnimationClip> ReadClip(const Json& state, const std::string& where) {
  if (!state.is_object()) Fail(where, "must be an object with \"bones\"");
  OnlyMembers(state, {"loop", "length", "bones"}, where);
  auto clip = std::make_shared<AnimationClip>();
  if (state.contains("loop")) {
    if (!state["loop"].is_boolean()) Fail(where, "loop must be true or false");
    clip->loop = state["loop"].get<bool>();
  }
  if (state.contains("length")) {
    clip->length = Number(state["length"], where, "length");
    // Zero is refused because duration() takes it to mean that no length was set.
    if (clip->length <= 0) Fail(where, "length must be more than 0 seconds");
  }
  if (!state.contains("bones") || !state["bones"].is_object())
    Fail(where, "needs \"bones\": an object of bone paths and their keys");
  for (const auto& [path, keys] : state["bones"].items())
    ReadKeys(keys, clip->Bone(path), where + ", bone \"" + path + "\"");
  if (state.contains("length")) {
    // With the length cleared for a moment, duration() reports the last key's time instead. A
    // length of 1 with a last key at 1.2 is refused; a length equal to the last key is fine.
    const float length = std::exchange(clip->length, 0.0f);
    const float lastKey = clip->duration();
    clip->length = length;
    if (lastKey > length)
      Fail(where, "length " + Seconds(length) + " ends before the last key at " + Seconds(lastKey));
  }
  return clip;
}

ParsedStates ReadStates(std::string_view text) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error& e) {
    // The parser's text already holds the line and column, so only its leading tag is cut off.
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." without the tag.
    if (const size_t tagEnd = what.find("] "); what.starts_with("[json.") && tagEnd != what.npos)
      what.erase(0, tagEnd + 2);
    Fail("", "not valid JSON: " + what);
  }
  if (!root.is_object()) Fail("", "must be an object with \"states\"");
  OnlyMembers(root, {"default", "states"}, "");
  if (!root.contains("states") || !root["states"].is_object() || root["states"].empty())
    Fail("", "needs \"states\": an object of state names and their clips");
  ParsedStates parsed;
  // The ordered JSON type keeps the states in the order the file lists them.
  for (const auto& [name, state] : root["states"].items())
    parsed.states.emplace_back(name, ReadClip(state, "state \"" + name + "\""));
  if (root.contains("default")) {
    if (!root["default"].is_string()) Fail("", "default must be a state name");
    const std::string name = root["default"].get<std::string>();
    // Checked against this file's states only, so a state the animator already has cannot be named
    // as the default.
    if (!root["states"].contains(name)) Fail("", "default \"" + name + "\" is not a state here");
    parsed.defaultState = name;
  }
  return parsed;
}

}  // namespace

std::optional<ParsedStates> ReadAnimationStates(std::string_view json, std::string_view sourceName,
                                                bool quickFirst) {
  // A well-formed file is read in one pass; the full reader takes any other and says where
  // it goes wrong.
  if (quickFirst) {
    if (std::optional<ParsedStates> quick = QuickReadStates(json)) return quick;
  }
  try {
    return ReadStates(json);
  } catch (const FormatError& error) {
    Log::Error(std::string(sourceName) + ": " + error.message);
    return std::nullopt;
  }
}

namespace {
std::optional<ParsedStates> Parse(std::string_view json, std::string_view sourceName) {
  return ReadAnimationStates(json, sourceName, true);
}

void AddStates(Animator& animator, const ParsedStates& parsed) {
  animator.ReserveStates(parsed.states.size());
  for (const auto& [name, clip] : parsed.states)
    animator.AddState(name, clip);
  if (parsed.defaultState) animator.defaultState = *parsed.defaultState;
}
}  // namespace

bool Animator::LoadStatesFromJson(std::string_view json, std::string_view sourceName) {
  const std::optional<ParsedStates> parsed = Parse(json, sourceName);
  if (parsed) AddStates(*this, *parsed);
  return parsed.has_value();
}

bool Animator::LoadStates(std::string_view assetPath) {
  // A file's clips are read once for the process and shared by every animator that loads
  // it (clips never change once made), so a scene load parses no file again. A file that
  // fails is read again next time, and says so again. Files are known by their full path,
  // worked out into a kept string.
  static std::map<std::string, ParsedStates, std::less<>> read;  // main thread only
  static std::string key;
  if (!assetPath.empty() && assetPath.front() == '/') {
    key.assign(assetPath);
  } else {
    key.assign(AssetFolder().native());
    if (!key.empty() && key.back() != '/') key += '/';
    key.append(assetPath);
  }
  if (auto it = read.find(key); it != read.end()) {
    AddStates(*this, it->second);
    return true;
  }
  const std::filesystem::path path = AssetPath(assetPath);
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    Log::Error(std::string(assetPath) + ": cannot read " + path.string());
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  std::optional<ParsedStates> parsed = Parse(text.str(), assetPath);
  if (!parsed) return false;
  AddStates(*this, read.emplace(key, std::move(*parsed)).first->second);
  return true;
}

}  // namespace paw
