// Animation: keyframed clips of bone positions and rotations, and the Animator component that
// plays them by state name on a tree of transforms, with cross-fades between states. The
// runtime evaluates every active animator once per frame, after Update and before routines.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/math.h"

namespace paw {

struct PositionKey {
  float time = 0;  ///< seconds from the clip's start
  Vec3 value;
};

struct RotationKey {
  float time = 0;
  Quat value;
};

/// The keys of one bone in a clip, each channel in increasing time. A bone with no keys in a
/// channel keeps its rest value there.
struct BoneTrack {
  /// Where the bone is under the animator's object: "Body/Neck/Head" walks child by child;
  /// a single name ("Head") is the first object of that name below, depth first; "" is the
  /// animator's own object.
  std::string path;
  std::vector<PositionKey> positions;
  std::vector<RotationKey> rotations;

  /// Adds a key in time order; a key at the same time replaces the old one.
  BoneTrack& Position(float time, Vec3 value);
  BoneTrack& Rotation(float time, Quat value);
};

/// A keyframed motion of some bones. Between keys positions are interpolated linearly and
/// rotations spherically (the short way round); before the first key and after the last a
/// non-looping clip holds the nearest key, a looping one runs on from its last key to its
/// first across the loop's seam.
class AnimationClip {
 public:
  bool loop = false;
  /// Seconds; 0 or less means the clip ends at its last key.
  float length = 0;
  std::vector<BoneTrack> tracks;

  /// The track of the bone at `path`, added if the clip has none yet.
  BoneTrack& Bone(std::string_view path);

  /// The clip's length in seconds: `length` if set, else the time of the last key.
  float duration() const;
  /// Where `elapsed` seconds of playing fall in the clip: wrapped for a looping clip,
  /// clamped to [0, duration] otherwise.
  float LocalTime(double elapsed) const;
  /// The bone's local position at clip time `time` (from LocalTime); `rest` when the track
  /// has no position keys. Likewise the rotation.
  Vec3 PositionAt(const BoneTrack& track, float time, Vec3 rest) const;
  Quat RotationAt(const BoneTrack& track, float time, Quat rest) const;
};

/// Plays clips by state name on the bones under its object. One state plays at a time, or
/// two during a cross-fade. Bones that a state's clip does not animate sit at their rest pose
/// (their local pose when the animator first reached them) while that state plays.
///
/// Time: a state entered by Play or CrossFade starts at 0 and advances by the frame's scaled
/// delta time, so paused time holds the pose. Normalised time is seconds over the clip's
/// duration and keeps counting past 1: its whole part is the number of completed loops, and a
/// non-looping clip has finished once it reaches 1.
class Animator : public Behaviour<Animator> {
 public:
  ~Animator() override;

  /// The state played from the first frame on; empty means the first state added.
  std::string defaultState;

  /// Adds a state, or replaces the clip of a state of that name.
  void AddState(std::string name, std::shared_ptr<const AnimationClip> clip);
  /// Room for `more` states to come, so that adding a file's states makes the list once.
  void ReserveStates(size_t more) { states_.reserve(states_.size() + more); }
  bool HasState(std::string_view name) const;

  /// Adds the states of an animation file (the JSON format of assets/animations/README.md).
  /// `assetPath` is relative to the game's assets folder, or absolute. A file that cannot be
  /// read or is malformed is reported in one Log::Error line and adds nothing.
  bool LoadStates(std::string_view assetPath);
  /// The same from JSON text; `sourceName` names it in the error line.
  bool LoadStatesFromJson(std::string_view json, std::string_view sourceName);

  /// Switches to `state` at once, from its start (also when it is already playing). An
  /// unknown state is reported once per name and changes nothing.
  void Play(std::string_view state);
  /// Blends from what is playing now into `state`, which starts from its beginning; the blend
  /// lasts `normalizedTransition` of the target's normalised time (0.5: half its clip). A
  /// cross-fade to the state that is already playing or fading in changes nothing, so it may
  /// be asked for every frame. A fade of 0 or less is a Play.
  void CrossFade(std::string_view state, float normalizedTransition);

  /// The state last played or faded to (during a cross-fade its target); empty when there is
  /// no state to play.
  std::string_view currentStateName() const;
  /// The current state's normalised time (see the class comment).
  float normalizedTime() const;
  bool isInTransition() const;

  /// Advances the playing states by `dt` seconds and poses the bones. The runtime calls it
  /// once per frame for every active, enabled animator that has woken.
  void Evaluate(float dt);

  void Awake() override;
  void OnDestroy() override;

 private:
  struct Pose {
    Vec3 position;
    Quat rotation;
  };
  struct Bone {
    std::string path;
    Ref<Transform> transform;
    Pose rest;
  };
  struct State {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    std::vector<int> boneOfTrack;  // index into bones_ per clip track; -1 when not found
    float duration = 0;
    bool bound = false;
  };
  enum class Source { None, State, Snapshot };

  int FindState(std::string_view name) const;
  bool KnownOrReported(int index, std::string_view name);
  void BindStates();
  int BindBone(const std::string& path, const std::string& stateName);
  void ChooseDefault();
  void Enter(int state);
  void SampleState(int state, double elapsed, std::vector<Pose>& out) const;
  void BlendedPose(std::vector<Pose>& out);
  float NormalizedTime(int state, double elapsed) const;
  float FadeWeight() const;

  std::vector<State> states_;
  std::vector<Bone> bones_;
  int current_ = -1;
  double currentTime_ = 0;
  Source source_ = Source::None;
  int sourceState_ = -1;
  double sourceTime_ = 0;
  float transition_ = 0;
  bool defaultChosen_ = false;
  bool registered_ = false;  // signed in with the runtime's animation pass (in Awake)
  // Pose buffers, sized with the bone table, so that evaluation allocates nothing.
  std::vector<Pose> target_, from_, snapshot_;
  std::vector<std::string> reportedUnknown_;
};

}  // namespace paw
