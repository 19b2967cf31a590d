// Animator: states and their bone bindings, Play and CrossFade, and the per-frame evaluation
// into reused pose buffers (nothing is allocated once the states are bound).
#include <algorithm>
#include <string>

#include "engine/animation_system.h"
#include "engine/clip_sampling.h"
#include "engine/rotation_blend.h"
#include "platform/animation.h"
#include "platform/engine/game_object.h"
#include "platform/log.h"

namespace paw {

namespace {

// Depth first, in child order, below `root` (not `root` itself).
Transform* FindBelow(const Transform& root, std::string_view name) {
  // A child's whole subtree is searched before its next sibling, so with children A (holding a
  // Hand) and Hand, a search for Hand gives the one inside A.
  for (Transform* child : root.children()) {
    if (child->gameObject().name == name) return child;
    if (Transform* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}

// An empty path means the animator's own transform, a bare name matches at any depth, and a path
// with a slash is walked one segment at a time from `root`. A segment that is not found ends the
// walk with null.
Transform* Resolve(Transform& root, std::string_view path) {
  if (path.empty()) return &root;
  if (path.find('/') == std::string_view::npos) return FindBelow(root, path);
  Transform* at = &root;
  size_t start = 0;
  while (at) {
    const size_t end = path.find('/', start);
    // For "Hips/Spine" the first pass takes four characters from 0 and the second starts at 5,
    // where npos as the length takes the rest.
    at = at->Find(path.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return at;
}

}  // namespace

void Animator::Awake() {
  // Every woken animator signs in, clones included: a clone copies the flag, not the entry.
  AnimationSystem::Instance().Add(*this);
  registered_ = true;
}

// Signs out at once: a destroyed clone kept for reuse is not destructed, and signs in again
// when it wakes as a new clone.
void Animator::OnDestroy() {
  if (registered_) AnimationSystem::Instance().Remove(*this);
  registered_ = false;
}

Animator::~Animator() {
  // After OnDestroy the flag is already down and nothing happens here. Instance() needs a current
  // runtime, so without one there is no list to leave.
  if (registered_ && Runtime::HasCurrent()) AnimationSystem::Instance().Remove(*this);
}

void Animator::AddState(std::string name, std::shared_ptr<const AnimationClip> clip) {
  if (!clip) {
    Log::Error("Animator on '" + gameObject().name + "': state '" + name + "' has no clip");
    return;
  }
  const int existing = FindState(name);
  if (existing >= 0) {
    // Replacing the clip in place keeps the state's index, which current_ and sourceState_ may
    // hold. Clearing `bound` makes the next BindStates work out its duration and bones again.
    states_[static_cast<size_t>(existing)].clip = std::move(clip);
    states_[static_cast<size_t>(existing)].bound = false;
    return;
  }
  states_.push_back(State{std::move(name), std::move(clip), {}, 0, false});
}

bool Animator::HasState(std::string_view name) const {
  return FindState(name) >= 0;
}

int Animator::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool Animator::KnownOrReported(int index, std::string_view name) {
  if (index >= 0) return true;
  // Each unknown name is logged once per animator, so a Play repeated every frame does not flood
  // the log.
  if (std::find(reportedUnknown_.begin(), reportedUnknown_.end(), name) == reportedUnknown_.end()) {
    reportedUnknown_.emplace_back(name);
    Log::Error("Animator on '" + gameObject().name + "': no state '" + std::string(name) + "'");
  }
  return false;
}

// Runs first in Play, CrossFade and Evaluate, so states added at any time are bound before they
// are sampled; those already bound cost only the flag check.
void Animator::BindStates() {
  bool grew = false;
  for (State& state : states_) {
    if (state.bound) continue;
    state.bound = true;
    state.duration = state.clip->duration();
    state.boneOfTrack.clear();
    for (const BoneTrack& track : state.clip->tracks) {
      const size_t before = bones_.size();
      // One entry per track, in track order, as SampleState reads the two side by side; -1 marks a
      // track without a bone.
      state.boneOfTrack.push_back(BindBone(track.path, state.name));
      grew |= bones_.size() != before;
    }
  }
  if (!grew) return;
  // The pose buffers are indexed like bones_ and must be as long.
  target_.resize(bones_.size());
  from_.resize(bones_.size());
  snapshot_.resize(bones_.size());
}

int Animator::BindBone(const std::string& path, const std::string& stateName) {
  for (size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].path == path) return bones_[i].transform ? static_cast<int>(i) : -1;
  Transform* found = Resolve(transform(), path);
  if (!found) {
    // Kept without a transform so that the message comes once per path.
    Log::Error("Animator on '" + gameObject().name + "': state '" + stateName +
               "' animates bone '" + path + "', which is not under it");
    bones_.push_back(Bone{path, nullptr, {}});
    return -1;
  }
  // Two paths to one transform share its entry, so its rest pose is taken once.
  for (size_t i = 0; i < bones_.size(); ++i)
    if (bones_[i].transform == found) return static_cast<int>(i);
  // The rest pose is whatever the transform holds when its bone is first bound, and later bindings
  // leave it alone.
  bones_.push_back(Bone{path, found, {found->localPosition, found->localRotation}});
  return static_cast<int>(bones_.size() - 1);
}

void Animator::ChooseDefault() {
  if (defaultChosen_ || states_.empty()) return;
  // Set even when the named default turns out to be unknown, so the choice is made once. Play sets
  // it too, which keeps the default from replacing a state asked for before the first frame.
  defaultChosen_ = true;
  // With no default named, the first state added is taken.
  const int index = defaultState.empty() ? 0 : FindState(defaultState);
  if (KnownOrReported(index, defaultState)) Enter(index);
}

void Animator::Enter(int state) {
  current_ = state;
  currentTime_ = 0;
}

void Animator::Play(std::string_view state) {
  BindStates();
  const int index = FindState(state);
  if (!KnownOrReported(index, state)) return;
  defaultChosen_ = true;
  source_ = Source::None;
  Enter(index);
}

void Animator::CrossFade(std::string_view state, float normalizedTransition) {
  BindStates();
  const int index = FindState(state);
  if (!KnownOrReported(index, state)) return;
  if (normalizedTransition <= 0) {
    Play(state);
    return;
  }
  // A fade asked for before the first frame starts from the default state.
  ChooseDefault();
  // Fading to the state already current changes nothing: it neither restarts nor disturbs a
  // running fade.
  if (index == current_) return;
  if (current_ < 0) {
    Play(state);
    return;
  }
  if (source_ == Source::None) {
    // The outgoing state and its time must be saved before Enter overwrites both.
    source_ = Source::State;
    sourceState_ = current_;
    sourceTime_ = currentTime_;
  } else {
    // Fading again mid-fade: the blend as it stands now is what the new fade leaves.
    BlendedPose(target_);
    // The blend goes through target_ because BlendedPose may itself be reading snapshot_.
    std::copy(target_.begin(), target_.end(), snapshot_.begin());
    source_ = Source::Snapshot;
  }
  // Set only now, since the blend above still needs the old fade's length.
  transition_ = normalizedTransition;
  Enter(index);
}

std::string_view Animator::currentStateName() const {
  return current_ >= 0 ? std::string_view(states_[static_cast<size_t>(current_)].name)
                       : std::string_view();
}

float Animator::normalizedTime() const {
  return current_ >= 0 ? NormalizedTime(current_, currentTime_) : 0;
}

bool Animator::isInTransition() const {
  return source_ != Source::None;
}

// Not wrapped for loops: 3 seconds into a 2 second clip gives 1.5. A state without length counts
// as played through, which avoids dividing by zero.
float Animator::NormalizedTime(int state, double elapsed) const {
  const float duration = states_[static_cast<size_t>(state)].duration;
  return duration > 0 ? static_cast<float>(elapsed / duration) : 1.0f;
}

// The fade's length is a fraction of the incoming state's duration: with a transition of 0.25 into
// a 2 second state, 0.1 seconds give 0.05 / 0.25 = 0.2, and the fade is full at 0.5 seconds.
// CrossFade lets only a transition above zero through to here.
float Animator::FadeWeight() const {
  return std::min(1.0f, NormalizedTime(current_, currentTime_) / transition_);
}

void Animator::SampleState(int index, double elapsed, std::vector<Pose>& out) const {
  // Starting from rest returns bones this state does not animate to their rest pose, instead of
  // leaving what `out` held before.
  for (size_t b = 0; b < bones_.size(); ++b)
    out[b] = bones_[b].rest;
  const State& state = states_[static_cast<size_t>(index)];
  const AnimationClip& clip = *state.clip;
  const float time = clip_sampling::LocalTime(elapsed, state.duration, clip.loop);
  for (size_t k = 0; k < clip.tracks.size(); ++k) {
    const int b = state.boneOfTrack[k];
    if (b < 0) continue;
    const BoneTrack& track = clip.tracks[k];
    Pose& pose = out[static_cast<size_t>(b)];
    pose.position = clip_sampling::Position(track, time, state.duration, clip.loop, pose.position);
    pose.rotation = clip_sampling::Rotation(track, time, state.duration, clip.loop, pose.rotation);
  }
}

void Animator::BlendedPose(std::vector<Pose>& out) {
  SampleState(current_, currentTime_, out);
  if (source_ == Source::None) return;
  // A state being left is sampled afresh and keeps moving during the fade, while a snapshot stands
  // still.
  if (source_ == Source::State) SampleState(sourceState_, sourceTime_, from_);
  const std::vector<Pose>& from = source_ == Source::State ? from_ : snapshot_;
  const float w = FadeWeight();
  for (size_t b = 0; b < out.size(); ++b) {
    out[b].position = LerpUnclamped(from[b].position, out[b].position, w);
    out[b].rotation = Slerp(from[b].rotation, out[b].rotation, w);
  }
}

void Animator::Evaluate(float dt) {
  BindStates();
  ChooseDefault();
  if (current_ < 0) return;
  currentTime_ += dt;
  if (source_ == Source::State) sourceTime_ += dt;
  // Checked before blending, so the frame that completes a fade already samples the new state
  // alone.
  if (source_ != Source::None && FadeWeight() >= 1) source_ = Source::None;
  BlendedPose(target_);
  for (size_t b = 0; b < bones_.size(); ++b)
    if (Transform* bone = bones_[b].transform.get()) {
      bone->localPosition = target_[b].position;
      bone->localRotation = target_[b].rotation;
    }
}

}  // namespace paw
