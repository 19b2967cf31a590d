// HitMarker: the feedback side of one body part. It notes where another fighter's body (a
// foreign body that moves: a cat's part, an animal's, a ball) touched it, frame by frame,
// and flashes the part's renderers when told it was hit. Drawing only: it reads contacts and
// changes nothing of the game.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace paw {

class HitMarker : public Behaviour<HitMarker> {
 public:
  /// What flashes; the renderers on the part's own object when left empty at start.
  ObjectVector<Ref<Renderer>> renderers;
  Color flashColor{1, 0.97f, 0.92f, 1};
  /// How much of the flash colour covers the part at first (0..1), fading over flashSeconds.
  float flashStrength = 0.6f;
  float flashSeconds = 0.16f;

  void Start() override;
  void OnCollisionEnter(const Collision& collision) override;
  /// The flash fading, on scaled time (it holds while the game is paused).
  void Update() override;

  /// Whether a foreign body touched the part in the frame running now.
  bool TouchedThisFrame() const { return touchedFrame_ == Time::frameCount(); }
  /// Where it last touched, world space.
  Vec3 touchPoint() const { return touchPoint_; }
  /// Starts the flash afresh.
  void Flash();
  bool flashing() const { return flashLeft_ > 0; }

 private:
  void Show(float strength);

  int touchedFrame_ = -1;
  Vec3 touchPoint_;
  float flashLeft_ = 0;
};

}  // namespace paw
