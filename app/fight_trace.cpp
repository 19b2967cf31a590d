// FightTrace: changes of the cats and the physics' and haptics' reports, as trace events.
#include "app/fight_trace.h"

#include <string>

#include "fighters/cat.h"

namespace paw {

FightTrace::FightTrace(TraceWriter& trace, Runtime& runtime, BulletPhysics& physics,
                       SdlHaptics* haptics)
    : trace_(trace), runtime_(runtime), physics_(physics), haptics_(haptics) {
  runtime_.AddObserver(*this);
  // Made after a load, it finds that scene's cats at once.
  OnSceneLoaded(runtime_.activeSceneName());
  jointListener_ = physics_.AddJointBreakListener([this](const Joint& joint) {
    const Rigidbody* other = joint.connectedBody.get();
    trace_.Write("joint_break", {{"object", joint.gameObject().name},
                                 {"root", joint.transform().root().gameObject().name},
                                 {"joint", std::string(joint.TypeName())},
                                 {"connected", other ? other->gameObject().name : "world"}});
  });
  if (haptics_)
    haptics_->SetListener([this](HapticPattern pattern) {
      trace_.Write("haptic", {{"pattern", std::string(HapticPatternName(pattern))}});
    });
}

FightTrace::~FightTrace() {
  if (haptics_) haptics_->SetListener({});
  physics_.RemoveJointBreakListener(jointListener_);
  runtime_.RemoveObserver(*this);
}

void FightTrace::OnSceneLoaded(std::string_view) {
  cats_.clear();
  for (Cat* cat : FindObjectsOfType<Cat>(/*includeInactive=*/true))
    cats_.push_back({cat});
}

void FightTrace::OnFrameEnd() {
  for (Watched& watched : cats_) {
    const Cat* cat = watched.cat.get();
    if (!cat || !cat->gameObject().activeInHierarchy()) continue;
    const bool first = watched.state < 0;
    const int state = static_cast<int>(cat->currentState);
    const std::string& name = cat->gameObject().name;
    if (first || state != watched.state)
      trace_.Write("state",
                   {{"object", name}, {"state", std::string(Cat::StateName(cat->currentState))}});
    if (first || cat->energy != watched.energy)
      trace_.Write("energy", {{"object", name}, {"value", cat->energy}});
    watched.state = state;
    watched.energy = cat->energy;
  }
}

}  // namespace paw
