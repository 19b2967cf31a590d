// Runtime: the frame loop, phase by phase (input and focus, starts, fixed steps with physics
// and contacts, updates, animation, routines, the frame's end).
#include <algorithm>

#include "engine/runtime.h"

namespace paw {

namespace {
constexpr double kMaxFrameDelta = 1.0 / 3.0;
}  // namespace

void Runtime::Frame(double realDt) {
  const double drawn = phaseTimes_.draw;  // the last frame's drawing, which followed it
  phaseTimes_ = {};
  phaseTimes_.draw = drawn;
  RunPhase(phaseTimes_.begin, [&] { BeginFrame(realDt); });
  RunPhase(phaseTimes_.start, [&] { StartComponents(); });
  lastFixedSteps_ = FixedStepsDue();
  const double stepLength = clock_.fixedDeltaTime;
  for (int step = 0; step < lastFixedSteps_; ++step) {
    // Inside a step deltaTime is the step length.
    const float frameDelta = clock_.deltaTime;
    clock_.deltaTime = clock_.fixedDeltaTime;
    clock_.fixedTime += stepLength;
    clock_.inFixedStep = true;
    RunPhase(phaseTimes_.fixedUpdate, [&] { FixedUpdateComponents(); });
    RunPhase(phaseTimes_.beforePhysics, [&] {
      for (size_t i = 0; i < subsystems_.size(); ++i)
        subsystems_[i]->BeforePhysicsStep(clock_.fixedDeltaTime);
    });
    RunPhase(phaseTimes_.physics, [&] { StepPhysics(); });
    RunPhase(phaseTimes_.contacts, [&] { DispatchContacts(); });
    clock_.inFixedStep = false;
    keptPress_ = false;  // read by this step's FixedUpdate and contacts, once
    clock_.deltaTime = frameDelta;
  }
  // A press made while time stands still does not wait for the game to resume.
  if (clock_.timeScale <= 0) keptPress_ = false;
  RunPhase(phaseTimes_.update, [&] { UpdateComponents(); });
  RunPhase(phaseTimes_.animation, [&] { Animate(); });
  RunPhase(phaseTimes_.routines, [&] { routines_.ResumeAll(clock_.frameCount); });
  RunPhase(phaseTimes_.end, [&] { EndFrame(); });
  for (RuntimeObserver* o : observers_)
    o->OnFrameTimed();
}

void Runtime::BeginFrame(double realDt) {
  if (realDt < 0) realDt = 0;
  clock_.frameCount++;
  clock_.unscaledDeltaTime = static_cast<float>(realDt);
  clock_.deltaTime = static_cast<float>(std::min(realDt, kMaxFrameDelta) * clock_.timeScale);
  clock_.time += clock_.deltaTime;
  clock_.unscaledTime += realDt;
  clock_.realtimeSinceStartup += realDt;

  input_ = nextInput_;
  // Presses and releases belong to one frame; held state stays until the source changes it.
  nextInput_.pointerDown = nextInput_.pointerUp = false;
  nextInput_.keysDown.fill(false);

  mainThreadQueue_.Drain();

  while (!pendingFocus_.empty()) {
    const bool focus = pendingFocus_.front();
    pendingFocus_.pop_front();
    HoldPause(PauseHolder::FocusLoss, !focus);
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i];
      if (c->awoken_ && c->isActiveAndEnabled()) c->OnApplicationFocus(focus);
    }
  }
  for (size_t i = 0; i < subsystems_.size(); ++i)
    subsystems_[i]->BeginFrame();
  // The interface has seen the press first (the widget system's BeginFrame); what it left is
  // the scene's, kept for the next physics step.
  if (input_.pointerDown && !input_.pointerTaken) keptPress_ = true;
}

void Runtime::StartComponents() {
  // By index: a Start may attach components, which join the end of the list and start in
  // this same pass if they are awake and active by then.
  for (size_t i = 0; i < unstarted_.size(); ++i) {
    Component* c = unstarted_[i];
    if (c->started_) continue;
    if (!c->gameObject_->activeInHierarchy()) {
      c->parked_ = true;  // back when its object is switched on (Unpark)
      continue;
    }
    if (!c->awoken_ || !c->enabled) continue;
    c->started_ = true;
    c->Start();
  }
  std::erase_if(unstarted_, [](const Component* c) { return c->started_ || c->parked_; });
}

void Runtime::Unpark(GameObject& object) {
  for (const auto& owned : object.components_) {
    Component* c = owned.get();
    if (c->resting_ && !c->destroyRequested_) {
      c->resting_ = false;
      const auto at = std::upper_bound(updaters_.begin(), updaters_.end(), c->sequence_,
                                       [](std::uint64_t sequence, const Component* other) {
                                         return sequence < other->sequence_;
                                       });
      // Put back before the walk's place: the walk goes on from the same component.
      if (updateCursor_ != kNotWalking &&
          static_cast<size_t>(at - updaters_.begin()) <= updateCursor_)
        ++updateCursor_;
      updaters_.insert(at, c);
    }
    if (!c->parked_ || c->destroyRequested_) continue;
    c->parked_ = false;
    const auto at = std::upper_bound(
        unstarted_.begin(), unstarted_.end(), c->sequence_,
        [](std::uint64_t sequence, const Component* other) { return sequence < other->sequence_; });
    unstarted_.insert(at, c);
  }
}

bool Runtime::Runs(const Component& c) const {
  return c.started_ && c.isActiveAndEnabled();
}

int Runtime::FixedStepsDue() {
  if (clock_.timeScale <= 0) return 0;
  const double step = clock_.fixedDeltaTime;
  fixedAccumulator_ += clock_.deltaTime;
  int steps = 0;
  // A little tolerance so that frames of exactly one step length do not lose a step to
  // rounding.
  while (fixedAccumulator_ + step * 1e-4 >= step) {
    fixedAccumulator_ -= step;
    ++steps;
  }
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
  return steps;
}

void Runtime::FixedUpdateComponents() {
  for (size_t i = 0; i < fixedUpdaters_.size(); ++i)
    if (Runs(*fixedUpdaters_[i])) fixedUpdaters_[i]->FixedUpdate();
}

void Runtime::StepPhysics() {
  for (size_t i = 0; i < subsystems_.size(); ++i)
    subsystems_[i]->PhysicsStep(clock_.fixedDeltaTime);
}

void Runtime::DispatchContacts() {
  for (size_t i = 0; i < subsystems_.size(); ++i)
    if (Subsystem* s = subsystems_[i])
      if (const ContactBuffer* contacts = s->StepContacts()) contactDispatcher_.Dispatch(*contacts);
  for (size_t i = 0; i < subsystems_.size(); ++i)
    subsystems_[i]->AfterContacts();
}

void Runtime::UpdateComponents() {
  // By the walk's place: an Update may switch objects on (their resting updaters come back,
  // and update in this walk when they come after it) or off (they leave when the walk finds
  // them).
  for (size_t i = 0; i < updaters_.size();) {
    Component* c = updaters_[i];
    if (!c->gameObject_->activeInHierarchy()) {
      c->resting_ = true;
      updaters_.erase(updaters_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    updateCursor_ = i;
    if (Runs(*c)) c->Update();
    i = updateCursor_ + 1;
  }
  updateCursor_ = kNotWalking;
}

void Runtime::Animate() {
  for (size_t i = 0; i < subsystems_.size(); ++i)
    subsystems_[i]->Animate(clock_.deltaTime);
}

void Runtime::EndFrame() {
  DestroyDue();
  if (!requestedScene_.empty()) {
    std::string name = std::move(requestedScene_);
    requestedScene_.clear();
    PerformLoad(name);
  }
  for (size_t i = 0; i < subsystems_.size(); ++i)
    subsystems_[i]->EndFrame();
  for (RuntimeObserver* o : observers_)
    o->OnFrameEnd();
}

}  // namespace paw
