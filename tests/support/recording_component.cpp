// RecordingComponent: logging and counting of the moments it receives.
#include "tests/support/recording_component.h"

namespace paw {

// An empty `action` switches the moment's action off, since Receive tests it before calling.
// Moment::Count must not be passed: it would index one past the end.
void RecordingComponent::On(Moment moment, std::function<void()> action) {
  actions_[Index(moment)] = std::move(action);
}

std::string_view RecordingComponent::MomentName(Moment moment) {
  switch (moment) {
    case Moment::Awake:
      return "Awake";
    case Moment::Start:
      return "Start";
    case Moment::FixedUpdate:
      return "FixedUpdate";
    case Moment::Update:
      return "Update";
    case Moment::OnCollisionEnter:
      return "OnCollisionEnter";
    case Moment::OnCollisionStay:
      return "OnCollisionStay";
    case Moment::OnApplicationFocus:
      return "OnApplicationFocus";
    case Moment::OnDestroy:
      return "OnDestroy";
    // Sizes the arrays and is not a moment, so it falls through to "?".
    case Moment::Count:
      break;
  }
  return "?";
}

void RecordingComponent::Receive(Moment moment) {
  // Counted and logged before the action runs, so an action that reads Count on the first Update
  // gets 1.
  counts_[Index(moment)]++;
  log_->push_back(gameObject().name + "." + std::string(MomentName(moment)));
  // A copy: the action may replace itself.
  if (auto action = actions_[Index(moment)]) action();
}

}  // namespace paw
