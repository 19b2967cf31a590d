// Autoplayer: what is on the screen decides the next tap; each tap lands a reaction time
// after the moment that called for it.
#include "app/autoplayer.h"

#include <algorithm>
#include <limits>

#include "fighters/animal.h"
#include "fighters/ball_manager.h"
#include "fighters/cat.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "screens/ui_manager.h"

namespace paw {

namespace {

/// The reaction time a player counts on when timing a ball: the middle of its range.
constexpr float kExpectedReaction = (Autoplayer::kMinReaction + Autoplayer::kMaxReaction) / 2;

/// A control a player can see and press now.
bool Pressable(const GameObject* object) {
  if (!object || !object->activeInHierarchy()) return false;
  const auto* control = object->GetComponent<Selectable>();
  return control && control->isActiveAndEnabled() && control->interactable &&
         control->screenRect().width > 0;
}

Vec3 CentreOf(const GameObject& object) {
  const Vec2 centre = object.GetComponent<Selectable>()->screenRect().center();
  return {centre.x, centre.y, 0};
}

}  // namespace

void Autoplayer::DeclareSettings() {
  Settings::Declare(kSeedSetting, kDefaultSeed,
                    "Seed of the built-in player's reaction times and ball timing (--autoplay)");
  Settings::Declare(kTapRateSetting, 0.0f,
                    "Built-in player: taps a second of one who does not read the rival (0: it "
                    "watches the rival and taps at the right moments)");
}

namespace {
/// Neighbouring seeds (1, 2, 3, ...) must give unrelated draws from the first one on: the seed
/// is spread over the generator's whole state.
std::mt19937 SeededGenerator(std::uint32_t seed) {
  std::seed_seq spread{seed};
  return std::mt19937(spread);
}
}  // namespace

Autoplayer::Autoplayer(Runtime& runtime, std::uint32_t seed, float tapsPerSecond)
    : runtime_(runtime), judgement_(SeededGenerator(seed)), tapsPerSecond_(tapsPerSecond) {
  runtime_.AddObserver(*this);
  // Made after a load, it finds that scene's fighters at once.
  OnSceneLoaded(runtime_.activeSceneName());
}

Autoplayer::~Autoplayer() {
  runtime_.RemoveObserver(*this);
}

void Autoplayer::OnSceneLoaded(std::string_view) {
  cats_.clear();
  animals_.clear();
  throwers_.clear();
  judged_.clear();
  // A tap meant for the old scene is not given to the new one; a finger that is down still
  // lifts when due.
  plan_.reset();
  nextBeat_.reset();
  for (Cat* cat : FindObjectsOfType<Cat>(/*includeInactive=*/true))
    cats_.emplace_back(cat);
  for (Animal* animal : FindObjectsOfType<Animal>(/*includeInactive=*/true))
    animals_.emplace_back(animal);
  for (BallManager* thrower : FindObjectsOfType<BallManager>(/*includeInactive=*/true))
    throwers_.emplace_back(thrower);
  screens_ = FindObjectOfType<UIManager>(/*includeInactive=*/true);
  noThanks_ = GameObject::Find("NoThanksButton", /*includeInactive=*/true);
  nextStage_ = GameObject::Find("NextStageButton", /*includeInactive=*/true);
  tryAgain_ = GameObject::Find("TryAgainButton", /*includeInactive=*/true);
  collectGold_ = GameObject::Find("offlineGold2XButton", /*includeInactive=*/true);
  prizeNext_ = GameObject::Find("PrizeNextButton", /*includeInactive=*/true);
  unlockPrize_ = GameObject::Find("UnlockButton", /*includeInactive=*/true);
  wearPrize_ = GameObject::Find("WearPrizeButton", /*includeInactive=*/true);
}

void Autoplayer::OnFrameEnd() {
  const double now = Time::realtimeSinceStartup();
  InputFrame& next = runtime_.nextInput();
  if (fingerDown_) {
    if (now < liftAt_) return;
    next.pointerPosition = fingerAt_;
    next.pointerHeld = false;
    next.pointerUp = true;
    fingerDown_ = false;
    return;
  }
  if (plan_) {
    // The next frame ends about one frame time from now: the tap lands in the first frame
    // that ends at or after its due time.
    if (now + Time::unscaledDeltaTime() >= plan_->due) Land(next, now);
    return;
  }
  Decide(now);
}

void Autoplayer::Decide(double now) {
  if (const UIManager* screens = screens_.get()) {
    if (GameObject* control = ResultControl()) {
      // A press that has not answered yet is given time before the control is pressed again.
      if (control != pressed_.get() || now >= pressedAt_ + kPressAgainAfter)
        PlanTap(Aim::Control, now, CentreOf(*control), control);
      return;
    }
    const GameObject* shown = screens->selectedUI.get();
    if (!shown || !shown->activeInHierarchy()) return;
    if (shown == screens->mainUI.get()) {
      PlanTap(Aim::Start, now, EventSystem::EmptySpot());
      return;
    }
    // Paused, or on a screen of the shop: nothing to fight for.
    if (shown != screens->inGameUI.get()) {
      nextBeat_.reset();
      return;
    }
  }
  if (tapsPerSecond_ > 0) {
    KeepTheBeat(now);
    return;
  }
  Cat* cat = ReadyPlayerCat();
  if (!cat || !StrikeCounts(*cat)) return;
  ++decisions_;
  PlanTap(Aim::Strike, now, EventSystem::EmptySpot());
}

void Autoplayer::PlanTap(Aim aim, double now, Vec3 at, GameObject* control) {
  Plan plan;
  plan.aim = aim;
  plan.decidedAt = now;
  plan.due = now + DrawReaction();
  plan.at = at;
  plan.control = control;
  plan_ = plan;
}

void Autoplayer::Land(InputFrame& next, double now) {
  Plan plan = std::move(*plan_);
  plan_.reset();
  if (plan.aim == Aim::Control) {
    // The control went away meanwhile, or another one came up over it (a continue offer):
    // the player looks again instead of pressing.
    GameObject* control = plan.control.get();
    if (!control || control != ResultControl()) return;
    plan.at = CentreOf(*control);
    pressed_ = control;
    pressedAt_ = now;
  }
  next.pointerPosition = plan.at;
  next.pointerDown = true;
  next.pointerHeld = true;
  fingerDown_ = true;
  fingerAt_ = plan.at;
  liftAt_ = plan.aim == Aim::Control ? now + kButtonHold : now;
  lastReaction_ = now + Time::unscaledDeltaTime() - plan.decidedAt;
  (plan.aim == Aim::Control ? presses_ : taps_) += 1;
}

void Autoplayer::KeepTheBeat(double now) {
  if (!nextBeat_) nextBeat_ = now + DrawReaction();
  const double interval = 1.0 / tapsPerSecond_;
  std::uniform_real_distribution<double> off(-kBeatJitter, kBeatJitter);
  Plan plan;
  plan.at = EventSystem::EmptySpot();
  plan.decidedAt = now;
  plan.due = std::max(now, *nextBeat_);
  plan_ = plan;
  ++decisions_;
  *nextBeat_ = plan.due + interval * (1 + off(judgement_));
}

float Autoplayer::DrawReaction() {
  std::uniform_real_distribution<float> reaction(kMinReaction, kMaxReaction);
  return reaction(judgement_);
}

Cat* Autoplayer::ReadyPlayerCat() const {
  for (const Ref<Cat>& ref : cats_) {
    Cat* cat = ref.get();
    if (!cat || !cat->gameObject().activeInHierarchy() || !cat->isPlayer) continue;
    return cat->currentState == CatState::Normal ? cat : nullptr;
  }
  return nullptr;
}

GameObject* Autoplayer::ResultControl() const {
  // Gold for coming back lies over everything: collected first. A continue offer is declined;
  // then the way on: the next stage after a win (through the prize screen, taking a prize
  // when one is offered), the same stage again after a loss.
  // Asked every frame: the handles are visited where they are, not copied.
  for (const Ref<GameObject>* control : {&collectGold_, &noThanks_, &nextStage_, &tryAgain_,
                                         &prizeNext_, &unlockPrize_, &wearPrize_})
    if (GameObject* object = control->get(); Pressable(object)) return object;
  return nullptr;
}

bool Autoplayer::StrikeCounts(const Cat& cat) {
  for (const Ref<Animal>& ref : animals_) {
    const Animal* animal = ref.get();
    if (!animal || !animal->gameObject().activeInHierarchy()) continue;
    // Only an idle animal loses energy to a touch: it stands in its idle pose.
    return animal->currentState == AnimalState::Normal && !animal->isAttackTime;
  }
  for (const Ref<BallManager>& ref : throwers_) {
    const BallManager* thrower = ref.get();
    if (!thrower || !thrower->gameObject().activeInHierarchy()) continue;
    return BallAboutToMeetThePaw(cat, *thrower);
  }
  return true;
}

bool Autoplayer::BallAboutToMeetThePaw(const Cat& cat, const BallManager& thrower) {
  std::erase_if(judged_, [](const JudgedBall& j) { return !j.ball; });
  const Vec3 catAt = cat.transform().position();
  // An index, not a pointer: judging a ball seen for the first time may grow the list.
  std::size_t next = judged_.size();
  float soonest = std::numeric_limits<float>::infinity();
  FindObjectsOfType(balls_);
  for (const Ball* ball : balls_) {
    if (ball->isDead || ball->ballManager.get() != &thrower) continue;
    const auto* body = ball->gameObject().GetComponent<Rigidbody>();
    const auto* shape = ball->gameObject().GetComponent<SphereCollider>();
    if (!body) continue;
    const Vec3 v = body->velocity();
    const float speed = v.magnitude();
    if (speed < 0.05f) continue;  // not thrown yet: its push lands in the next step
    const Vec3 toCat = catAt - ball->transform().position();
    if (Dot(toCat, v) <= 0) continue;  // flying away
    JudgedBall& judged = Judge(*ball);
    if (judged.swung) continue;
    // How far the ball still has to fly before it is level with the paw's reach, and how
    // long that looks to the player.
    const float ahead = Dot(toCat, v / speed) - kPawReach - (shape ? shape->radius : 0.0f);
    const float seen = ahead / speed * (1 + judged.error);
    if (seen < soonest) {
      soonest = seen;
      next = static_cast<std::size_t>(&judged - judged_.data());
    }
  }
  // The tap is started ahead of the swing by the reaction time the player expects of itself;
  // the one it draws decides how early or late it really lands.
  if (next >= judged_.size() || soonest > kSwingLead + kExpectedReaction) return false;
  judged_[next].swung = true;
  return true;
}

Autoplayer::JudgedBall& Autoplayer::Judge(const Ball& ball) {
  for (JudgedBall& j : judged_)
    if (j.ball.get() == &ball) return j;
  std::uniform_real_distribution<float> error(-kTimingError, kTimingError);
  judged_.push_back({Ref<Ball>(const_cast<Ball*>(&ball)), error(judgement_)});
  return judged_.back();
}

}  // namespace paw
