// FightTrace: changes of the fighters and the physics' and haptics' reports, as trace
// events.
#include "app/fight_trace.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "fighters/animal.h"
#include "fighters/ball_manager.h"
#include "fighters/cat.h"
#include "platform/physics.h"

namespace paw {

FightTrace::FightTrace(TraceWriter& trace, Runtime& runtime, BulletPhysics& physics,
                       SdlHaptics* haptics)
    : trace_(trace), runtime_(runtime), physics_(physics), haptics_(haptics) {
  runtime_.AddObserver(*this);
  // Room for more balls in flight than a stage throws at once: a throw allocates nothing here.
  balls_.reserve(64);
  // Made after a load, it finds that scene's cats at once.
  OnSceneLoaded(runtime_.activeSceneName());
  jointListener_ = physics_.AddJointBreakListener([this](const Joint& joint) {
    const Rigidbody* other = joint.connectedBody.get();
    trace_.Write("joint_break", [&](TraceLine& line) {
      line.Add("object", joint.gameObject().name)
          .Add("root", joint.transform().root().gameObject().name)
          .Add("joint", joint.TypeName())
          .Add("connected", other ? std::string_view(other->gameObject().name) : "world");
    });
  });
  if (haptics_)
    haptics_->SetListener([this](HapticPattern pattern) {
      trace_.Write("haptic",
                   [&](TraceLine& line) { line.Add("pattern", HapticPatternName(pattern)); });
    });
}

FightTrace::~FightTrace() {
  // An empty function replaces the listener that captured this object.
  if (haptics_) haptics_->SetListener({});
  physics_.RemoveJointBreakListener(jointListener_);
  runtime_.RemoveObserver(*this);
}

void FightTrace::OnSceneLoaded(std::string_view) {
  cats_.clear();
  animals_.clear();
  throwers_.clear();
  balls_.clear();
  templates_.clear();
  ballsRevision_ = runtime_.hierarchyRevision() - 1;  // looked for at the end of the first frame
  for (Cat* cat : FindObjectsOfType<Cat>(/*includeInactive=*/true))
    cats_.push_back({cat});
  for (Animal* animal : FindObjectsOfType<Animal>(/*includeInactive=*/true))
    animals_.push_back({animal});
  for (BallManager* thrower : FindObjectsOfType<BallManager>(/*includeInactive=*/true))
    throwers_.push_back({thrower});
  // The templates are balls too, never thrown ones.
  for (Ball* ball : FindObjectsOfType<Ball>(/*includeInactive=*/true))
    templates_.push_back(ball->gameObject().instanceId());
  std::sort(templates_.begin(), templates_.end());
}

void FightTrace::OnFrameEnd() {
  WatchCats();
  WatchAnimals();
  WatchBalls();
}

void FightTrace::WriteState(std::string_view object, std::string_view state) {
  trace_.Write("state", [&](TraceLine& line) { line.Add("object", object).Add("state", state); });
}

void FightTrace::WriteEnergy(std::string_view object, float energy) {
  trace_.Write("energy", [&](TraceLine& line) { line.Add("object", object).Add("value", energy); });
}

void FightTrace::WatchCats() {
  for (Watched& watched : cats_) {
    const Cat* cat = watched.cat.get();
    if (!cat || !cat->gameObject().activeInHierarchy()) continue;
    const bool first = watched.state < 0;
    const int state = static_cast<int>(cat->currentState);
    const std::string& name = cat->gameObject().name;
    if (first || state != watched.state) WriteState(name, Cat::StateName(cat->currentState));
    if (first || cat->energy != watched.energy) WriteEnergy(name, cat->energy);
    watched.state = state;
    watched.energy = cat->energy;
  }
}

void FightTrace::WatchAnimals() {
  for (WatchedAnimal& watched : animals_) {
    const Animal* animal = watched.animal.get();
    if (!animal || !animal->gameObject().activeInHierarchy()) continue;
    const bool first = watched.state < 0;
    const int state = static_cast<int>(animal->currentState);
    const std::string& name = animal->gameObject().name;
    if (first || state != watched.state) WriteState(name, Animal::StateName(animal->currentState));
    if (first || animal->energy != watched.energy) WriteEnergy(name, animal->energy);
    watched.state = state;
    watched.energy = animal->energy;
  }
}

bool FightTrace::Seen(std::uint64_t ball) const {
  // Ids are never given twice, so a ball gone for good needs no remembering: what is seen is
  // the templates and the balls still watched.
  return std::binary_search(templates_.begin(), templates_.end(), ball) ||
         std::any_of(balls_.begin(), balls_.end(),
                     [ball](const WatchedBall& watched) { return watched.id == ball; });
}

void FightTrace::WatchBalls() {
  // Settled balls first, against each thrower's energy before this frame: a beaten ball
  // costs its thrower one energy, a ball that hits the cat costs it nothing.
  std::vector<float>& drop = drop_;
  drop.assign(throwers_.size(), 0);
  for (size_t i = 0; i < throwers_.size(); ++i)
    if (const BallManager* t = throwers_[i].thrower.get(); t && throwers_[i].written)
      drop[i] = throwers_[i].energy - t->energy;

  // A thrown ball is a new object (a clone of its template): the balls are looked for again
  // only after the hierarchy changed, not in every frame of the fight.
  if (const std::uint64_t revision = runtime_.hierarchyRevision(); revision != ballsRevision_) {
    ballsRevision_ = revision;
    FindObjectsOfType(live_);
    for (Ball* ball : live_)
      if (const std::uint64_t id = ball->gameObject().instanceId(); ball->ballManager && !Seen(id))
        balls_.push_back({ball, id});
  }
  for (WatchedBall& watched : balls_) {
    const Ball* ball = watched.ball.get();
    if (!ball) continue;
    const std::string& name = ball->gameObject().name;
    if (!watched.thrown) {
      // The push acts over the physics step after the throw: the speed it left tells the
      // force (speed = force x step / mass).
      const auto* body = ball->gameObject().GetComponent<Rigidbody>();
      const float speed = body ? body->velocity().magnitude() : 0;
      if (speed > 0 || ball->isDead) {
        const float force = body ? speed * body->mass / Time::fixedDeltaTime() : 0;
        trace_.Write("ball", [&](TraceLine& line) {
          line.Add("event", "throw").Add("object", name).Add("template", name).Add("force", force);
        });
        watched.thrown = true;
      }
    }
    if (!watched.settled && ball->isDead) {
      bool beaten = false;
      for (size_t i = 0; i < throwers_.size(); ++i)
        if (throwers_[i].thrower.get() == ball->ballManager.get() && drop[i] >= 0.5f) {
          drop[i] -= 1;
          beaten = true;
        }
      trace_.Write("ball", [&](TraceLine& line) {
        line.Add("event", "settled").Add("object", name).Add("outcome", beaten ? "beaten" : "hit");
      });
      watched.settled = true;
    }
  }
  std::erase_if(balls_, [](const WatchedBall& w) { return !w.ball; });

  for (WatchedThrower& watched : throwers_) {
    const BallManager* thrower = watched.thrower.get();
    if (!thrower || !thrower->gameObject().activeInHierarchy()) continue;
    if (!watched.written || thrower->energy != watched.energy)
      WriteEnergy(thrower->gameObject().name, thrower->energy);
    watched.written = true;
    watched.energy = thrower->energy;
  }
}

}  // namespace paw
