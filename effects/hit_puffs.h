// HitPuffs: little bursts of particles where hits land. It keeps a few puffs of small spheres
// made when the scene is built and hidden until used (a hit makes nothing new), throws one
// out from a contact point, and lets its particles fly, fall, shrink and vanish. Its own
// random numbers: the game's shared generator is never drawn from. Drawing only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/render.h"

namespace paw {

class HitPuffs : public Behaviour<HitPuffs> {
 public:
  static constexpr int kParticles = 12;

  /// One puff: its particles' objects, children of this component's object.
  struct Puff {
    std::array<Ref<GameObject>, kParticles> particles;
  };
  /// Made by Build; the oldest is reused when all are in the air.
  ObjectVector<Puff> puffs;
  /// Seconds a puff lasts.
  float lifetime = 0.38f;
  /// Metres a second the particles leave at (each a little faster or slower).
  float speed = 1.9f;
  float particleSize = 0.055f;

  /// Makes `count` hidden puffs of particles drawn with `mesh` under this object.
  void Build(int count, const std::shared_ptr<Mesh>& mesh);
  /// Throws a puff out at `point`, its particles coloured `color`, spreading around `away`.
  void Burst(Vec3 point, Color color, Vec3 away = Vec3::up());
  /// Moves the particles in flight on scaled time, hiding each puff at its end.
  void Update() override;

  /// Puffs in the air now.
  int active() const;

 private:
  struct Flight {
    std::array<Vec3, kParticles> start{};
    std::array<Vec3, kParticles> velocity{};
    float age = -1;  // below 0: not in the air
  };
  float Random01();

  ObjectVector<Flight> flights_;
  ObjectVector<std::shared_ptr<Material>> materials_;
  size_t next_ = 0;
  std::uint32_t seed_ = 0x2545f491u;
};

}  // namespace paw
