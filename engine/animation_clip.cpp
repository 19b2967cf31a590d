// AnimationClip and BoneTrack: building tracks in time order and sampling a bone's pose at a
// clip time, with the loop's seam between the last key and the first.
#include <algorithm>
#include <cmath>

#include "engine/clip_sampling.h"
#include "engine/rotation_blend.h"
#include "platform/animation.h"

namespace paw {

namespace {

// Keeps each channel's keys in strictly increasing time and blends between the two keys around a
// clip time. BoneTrack's Position and Rotation insert through InsertInOrder, where a key at an
// existing time replaces the old one, so Sample never divides by a zero gap. LocalTime first folds
// elapsed time into the clip; PositionAt and RotationAt then pass that time to Sample through
// clip_sampling.
template <class Key>
void InsertInOrder(std::vector<Key>& keys, Key key) {
  auto at = std::lower_bound(keys.begin(), keys.end(), key.time,
                             [](const Key& k, float t) { return k.time < t; });
  if (at != keys.end() && at->time == key.time)
    *at = key;
  else
    keys.insert(at, key);
}

// The two overloads let the one Sample template serve both positions and rotations.
Vec3 Blend(Vec3 a, Vec3 b, float t) {
  return LerpUnclamped(a, b, t);
}
Quat Blend(Quat a, Quat b, float t) {
  return Slerp(a, b, t);
}

// The channel's value at `time` in [0, duration]. Keys are in increasing time.
template <class Key, class Value>
Value Sample(const std::vector<Key>& keys, float time, float duration, bool loop, Value rest) {
  if (keys.empty()) return rest;
  if (keys.size() == 1) return keys.front().value;
  const Key& first = keys.front();
  const Key& last = keys.back();
  if (time >= first.time && time <= last.time) {
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Key& k) { return t < k.time; });
    // Only a time equal to the last key's gets here, as no key is later.
    if (next == keys.end()) return last.value;
    const Key& prev = *(next - 1);
    // With keys at 0.5 and 1, time 0.6 gives a weight of 0.1 / 0.5 = 0.2.
    return Blend(prev.value, next->value, (time - prev.time) / (next->time - prev.time));
  }
  if (!loop) return time < first.time ? first.value : last.value;
  // Across the seam: from the last key, through the clip's end, on to the first key.
  const float seam = first.time + duration - last.time;
  // The keys span the whole clip or more, so there is no gap to blend over and the division below
  // would fail.
  if (seam <= 0) return first.value;
  // With duration 2, first key 0.25 and last key 1.5, the seam is 0.75 long. Time 1.75 is 0.25
  // into it (weight 1/3), and time 0.1, after the wrap, is 0.6 into it (weight 0.8).
  const float since = time > last.time ? time - last.time : time + duration - last.time;
  return Blend(last.value, first.value, since / seam);
}

}  // namespace

BoneTrack& BoneTrack::Position(float time, Vec3 value) {
  InsertInOrder(positions, PositionKey{time, value});
  return *this;
}

BoneTrack& BoneTrack::Rotation(float time, Quat value) {
  InsertInOrder(rotations, RotationKey{time, value.normalized()});
  return *this;
}

BoneTrack& AnimationClip::Bone(std::string_view path) {
  for (BoneTrack& track : tracks)
    if (track.path == path) return track;
  tracks.push_back(BoneTrack{std::string(path), {}, {}});
  return tracks.back();
}

// A positive length wins; otherwise the clip ends at its latest key, or at 0 without keys. Reading
// only back() relies on the keys being in time order.
float AnimationClip::duration() const {
  if (length > 0) return length;
  float end = 0;
  for (const BoneTrack& track : tracks) {
    if (!track.positions.empty()) end = std::max(end, track.positions.back().time);
    if (!track.rotations.empty()) end = std::max(end, track.rotations.back().time);
  }
  return end;
}

float AnimationClip::LocalTime(double elapsed) const {
  return clip_sampling::LocalTime(elapsed, duration(), loop);
}

Vec3 AnimationClip::PositionAt(const BoneTrack& track, float time, Vec3 rest) const {
  return clip_sampling::Position(track, time, duration(), loop, rest);
}

Quat AnimationClip::RotationAt(const BoneTrack& track, float time, Quat rest) const {
  return clip_sampling::Rotation(track, time, duration(), loop, rest);
}

namespace clip_sampling {

float LocalTime(double elapsed, float duration, bool loop) {
  if (duration <= 0 || elapsed <= 0) return 0;
  if (!loop) return static_cast<float>(std::min(elapsed, static_cast<double>(duration)));
  // The remainder is taken in double, so a long elapsed time keeps its precision. With duration
  // 1.5, elapsed 4 gives 1 here, and 1.5 when not looping.
  return static_cast<float>(std::fmod(elapsed, static_cast<double>(duration)));
}

Vec3 Position(const BoneTrack& track, float time, float duration, bool loop, Vec3 rest) {
  return Sample(track.positions, time, duration, loop, rest);
}

Quat Rotation(const BoneTrack& track, float time, float duration, bool loop, Quat rest) {
  return Sample(track.rotations, time, duration, loop, rest);
}

}  // namespace clip_sampling

}  // namespace paw
