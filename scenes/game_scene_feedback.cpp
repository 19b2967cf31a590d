// Each fighter's feedback watches its energy through a Ref, and the parts it flashes are the
// objects that carry its hit receivers, with the looks attached to them.
#include "scenes/game_scene_feedback.h"

#include <memory>
#include <utility>

#include "effects/camera_shake.h"
#include "effects/energy_bar_trail.h"
#include "effects/hit_feedback.h"
#include "effects/hit_marker.h"
#include "effects/hit_puffs.h"
#include "effects/wind_up_cue.h"
#include "fighters/animal.h"
#include "fighters/animal_collider.h"
#include "fighters/ball_manager.h"
#include "fighters/cat.h"
#include "fighters/cat_collider.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenes/kept_meshes.h"

namespace paw {

namespace {

/// Puffs at once: a strike lands on a few parts, and the last puffs are still in the air.
constexpr int kPuffs = 6;
constexpr float kHardHitDrop = 2;
constexpr Color kFurPuff{1, 0.93f, 0.8f, 1};
constexpr Color kBallPuff{1, 1, 0.92f, 1};
constexpr Color kTrailColor{1, 0.93f, 0.72f, 0.95f};

/// Every renderer on or under `on`, inactive ones included, into `into`.
void AddRenderers(const GameObject& on, ObjectVector<Ref<Renderer>>& into) {
  on.ForEachComponentInChildren<Renderer>(/*includeInactive=*/true,
                                          [&](Renderer& r) { into.emplace_back(&r); });
}

HitMarker& MarkPart(GameObject& part) {
  if (auto* marker = part.GetComponent<HitMarker>()) return *marker;
  auto& marker = part.AddComponent<HitMarker>();
  AddRenderers(part, marker.renderers);
  return marker;
}

/// Feedback on `on` for the parts of `root` that carry a Receiver.
template <class Receiver>
HitFeedback& Feedback(GameObject& on, GameObject& root, HitPuffs& puffs, CameraShake& shake,
                      Color color) {
  auto& feedback = on.AddComponent<HitFeedback>();
  root.ForEachComponentInChildren<Receiver>(/*includeInactive=*/true, [&](Receiver& receiver) {
    feedback.parts.emplace_back(&MarkPart(receiver.gameObject()));
  });
  feedback.puffs = puffs;
  feedback.shake = shake;
  feedback.puffColor = color;
  feedback.hardDrop = kHardHitDrop;
  return feedback;
}

void CatFeedback(Cat& cat, HitPuffs& puffs, CameraShake& shake) {
  auto& feedback =
      Feedback<CatCollider>(cat.gameObject(), cat.gameObject(), puffs, shake, kFurPuff);
  const Ref<Cat> watched(&cat);
  feedback.energy = [watched] { return watched ? watched->energy : 0.0f; };
}

void AnimalFeedback(Animal& animal, HitPuffs& puffs, CameraShake& shake) {
  auto& feedback =
      Feedback<AnimalCollider>(animal.gameObject(), animal.gameObject(), puffs, shake, kFurPuff);
  const Ref<Animal> watched(&animal);
  feedback.energy = [watched] { return watched ? watched->energy : 0.0f; };
}

/// A ball struck away costs the thrower one energy: the player's part that met it (its paw,
/// its head) flashes and puffs where they met.
void BallFeedback(BallManager& balls, Cat& player, HitPuffs& puffs, CameraShake& shake) {
  auto& feedback =
      Feedback<CatCollider>(balls.gameObject(), player.gameObject(), puffs, shake, kBallPuff);
  const Ref<BallManager> watched(&balls);
  feedback.energy = [watched] { return watched ? watched->energy : 0.0f; };
}

/// The rival glows red as its attack begins: the player sees it coming.
WindUpCue& AddWindUp(GameObject& rival, InlineFunction<bool()> attacking) {
  auto& cue = rival.AddComponent<WindUpCue>();
  cue.attacking = std::move(attacking);
  AddRenderers(rival, cue.renderers);
  return cue;
}

/// The bar's own fill hides; over it, the trail and then the smooth fill, in its place.
void TrailBar(Slider* bar) {
  if (!bar) return;
  auto over = [bar](const char* name, Color color) -> Slider& {
    GameObject& object = GameObject::Create(name, &bar->transform());
    object.AddComponent<RectTransform>().Stretch();
    auto& slider = object.AddComponent<Slider>();
    slider.interactable = false;
    slider.showHandle = false;
    slider.direction = bar->direction;
    slider.backgroundColor = {0, 0, 0, 0};
    slider.fillColor = color;
    return slider;
  };
  auto& trail = bar->gameObject().AddComponent<EnergyBarTrail>();
  trail.source = *bar;
  trail.trail = over("DamageTrail", kTrailColor);
  trail.fill = over("SmoothFill", bar->fillColor);
  bar->fillColor.a = 0;
}

}  // namespace

void AddGameSceneFeedback(const GameSceneFeedback& scene) {
  GameObject& puffObject = GameObject::Create("HitPuffs");
  auto& puffs = puffObject.AddComponent<HitPuffs>();
  puffs.Build(kPuffs, KeptMesh("PuffBall", {}, [] { return MeshBuilder::Icosphere(0.5f, 1); }));
  auto& shake = GameObject::Create("CameraShake").AddComponent<CameraShake>();
  for (GameObject* view : scene.cameras.views)
    if (auto* camera = view->GetComponent<Camera>()) shake.cameras.emplace_back(camera);
  if (auto* camera = scene.cameras.ballCamera->GetComponent<Camera>())
    shake.cameras.emplace_back(camera);

  CatFeedback(scene.player, puffs, shake);
  CatFeedback(scene.enemy, puffs, shake);
  const Ref<Cat> rivalCat(&scene.enemy);
  AddWindUp(scene.enemy.gameObject(),
            [rivalCat] { return rivalCat && rivalCat->currentState == CatState::Attack; });
  for (const Ref<Animal>& animal : scene.animals) {
    if (!animal) continue;
    AnimalFeedback(*animal, puffs, shake);
    const Ref<Animal> watched = animal;
    AddWindUp(animal->gameObject(), [watched] { return watched && watched->isAttackTime; });
  }
  BallFeedback(scene.balls, scene.player, puffs, shake);

  TrailBar(scene.screens.playerEnergy);
  TrailBar(scene.screens.enemyEnergy);
}

}  // namespace paw
