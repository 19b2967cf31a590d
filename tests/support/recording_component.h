// A component that writes every moment it receives into a shared log as "<object>.<Moment>",
// so a test can compare the order and number of calls with what the frame promises. An
// action hung on a moment runs right after the moment is logged, which lets a test change
// the scene from inside Awake, Update and the rest.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace paw {

/// Lines written by recording components, in call order.
using MomentLog = std::vector<std::string>;

class RecordingComponent : public Behaviour<RecordingComponent> {
 public:
  enum class Moment {
    Awake,
    Start,
    FixedUpdate,
    Update,
    OnCollisionEnter,
    OnCollisionStay,
    OnApplicationFocus,
    OnDestroy,
    Count
  };

  explicit RecordingComponent(MomentLog& log) : log_(&log) {}
  /// A clone (Instantiate) writes to the same log but starts with no counts and no actions.
  static constexpr bool kReassignable = false;  // copies are written by hand
  RecordingComponent(const RecordingComponent& other)
      : Behaviour(other), lastFocus(other.lastFocus), log_(other.log_) {}

  void Awake() override { Receive(Moment::Awake); }
  void Start() override { Receive(Moment::Start); }
  void FixedUpdate() override { Receive(Moment::FixedUpdate); }
  void Update() override { Receive(Moment::Update); }
  void OnCollisionEnter(const Collision&) override { Receive(Moment::OnCollisionEnter); }
  void OnCollisionStay(const Collision&) override { Receive(Moment::OnCollisionStay); }
  void OnApplicationFocus(bool hasFocus) override {
    lastFocus = hasFocus;
    Receive(Moment::OnApplicationFocus);
  }
  void OnDestroy() override { Receive(Moment::OnDestroy); }

  /// Runs `action` after every later `moment` is logged (replaces an earlier action).
  void On(Moment moment, std::function<void()> action);
  /// How many times `moment` has been received.
  int Count(Moment moment) const { return counts_[Index(moment)]; }

  static std::string_view MomentName(Moment moment);

  /// The argument of the last OnApplicationFocus.
  bool lastFocus = true;

 private:
  static std::size_t Index(Moment m) { return static_cast<std::size_t>(m); }
  void Receive(Moment moment);

  MomentLog* log_;
  std::array<int, static_cast<std::size_t>(Moment::Count)> counts_{};
  std::array<std::function<void()>, static_cast<std::size_t>(Moment::Count)> actions_;
};

}  // namespace paw
