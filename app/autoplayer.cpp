// Autoplayer: a tap whenever the player's cat is ready and a strike would count.
#include "app/autoplayer.h"

#include <limits>

#include "fighters/animal.h"
#include "fighters/ball_manager.h"
#include "fighters/cat.h"
#include "platform/physics.h"

namespace paw {

Autoplayer::Autoplayer(Runtime& runtime) : runtime_(runtime) {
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
  for (Cat* cat : FindObjectsOfType<Cat>(/*includeInactive=*/true))
    cats_.emplace_back(cat);
  for (Animal* animal : FindObjectsOfType<Animal>(/*includeInactive=*/true))
    animals_.emplace_back(animal);
  for (BallManager* thrower : FindObjectsOfType<BallManager>(/*includeInactive=*/true))
    throwers_.emplace_back(thrower);
}

void Autoplayer::OnFrameEnd() {
  for (const Ref<Cat>& ref : cats_) {
    Cat* cat = ref.get();
    if (!cat || !cat->gameObject().activeInHierarchy()) continue;
    if (!cat->isPlayer || cat->currentState != CatState::Normal) continue;
    if (!StrikeCounts(*cat)) return;
    InputFrame& next = runtime_.nextInput();
    // Screen centre: where a thumb would tap.
    next.pointerPosition = {Screen::width() * 0.5f, Screen::height() * 0.5f, 0};
    next.pointerDown = true;
    ++taps_;
    return;
  }
}

bool Autoplayer::StrikeCounts(const Cat& cat) {
  for (const Ref<Animal>& ref : animals_) {
    const Animal* animal = ref.get();
    if (!animal || !animal->gameObject().activeInHierarchy()) continue;
    // Only an idle animal loses energy to a touch.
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
  JudgedBall* next = nullptr;
  float soonest = std::numeric_limits<float>::infinity();
  for (const Ball* ball : FindObjectsOfType<Ball>()) {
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
      next = &judged;
    }
  }
  if (!next || soonest > kSwingLead) return false;
  next->swung = true;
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
