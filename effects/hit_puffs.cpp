// HitPuffs: ballistic particles, p = p0 + v t + g t^2 / 2, shrinking as the square of the time
// left so they fade out rather than pop out.
#include "effects/hit_puffs.h"

#include <algorithm>
#include <cmath>

namespace paw {

namespace {
constexpr float kGravity = -6.0f;  // lighter than the world's: dust and fur, not stones

// The scene keeps the puffs' object at the origin, unturned and unscaled: under it a
// particle's world position is its local one, and the dozen particles of every puff in
// flight skip the walk through their parents each frame.
bool PlacesAsTheWorld(const Transform& parent) {
  return !parent.parent() && parent.localPosition == Vec3::zero() &&
         parent.localRotation == Quat::identity() && parent.localScale == Vec3::one();
}

void Place(Transform& particle, Vec3 world, bool worldIsLocal) {
  if (worldIsLocal)
    particle.localPosition = world;
  else
    particle.SetPosition(world);
}
}  // namespace

// The puffs, flights_ and materials_ get the same count because Burst and Update use one index for
// all three; each fresh Flight has a negative age, so Update skips it until a Burst.
void HitPuffs::Build(int count, const std::shared_ptr<Mesh>& mesh) {
  puffs.resize(static_cast<size_t>(count));
  flights_.assign(static_cast<size_t>(count), Flight{});
  materials_.clear();
  for (int p = 0; p < count; ++p) {
    // One material serves a puff's twelve particles, so Burst recolours them with a single write
    // and leaves other puffs in the air as they are.
    auto material = std::make_shared<Material>();
    material->smoothness = 0.1f;
    materials_.push_back(material);
    for (int i = 0; i < kParticles; ++i) {
      GameObject& particle = GameObject::Create("Particle", &transform());
      particle.AddComponent<MeshFilter>().sharedMesh = mesh;
      auto& renderer = particle.AddComponent<MeshRenderer>();
      renderer.SetSharedMaterial(material);
      renderer.castShadows = false;
      particle.SetActive(false);
      puffs[static_cast<size_t>(p)].particles[static_cast<size_t>(i)] = Ref<GameObject>(&particle);
    }
  }
}

// A xorshift step: the seed must start nonzero, since zero would map to zero for good. The low 24
// bits fit a float exactly, and both 0 and 1 can come out.
float HitPuffs::Random01() {
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return static_cast<float>(seed_ & 0xffffff) / static_cast<float>(0xffffff);
}

void HitPuffs::Burst(Vec3 point, Color color, Vec3 away) {
  if (puffs.empty()) return;
  const size_t p = next_;
  next_ = (next_ + 1) % puffs.size();
  Flight& flight = flights_[p];
  flight.age = 0;
  materials_[p]->color = color;
  const Vec3 up = away.sqrMagnitude() > 1e-6f ? away.normalized() : Vec3::up();
  const bool worldIsLocal = PlacesAsTheWorld(transform());
  for (size_t i = 0; i < kParticles; ++i) {
    // A direction in the half-space around `up`, a little upwards as well.
    Vec3 dir{Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1};
    if (Dot(dir, up) < 0) dir = dir - up * (2 * Dot(dir, up));
    dir = (dir.normalized() + up * 0.6f + Vec3::up() * 0.4f).normalized();
    flight.start[i] = point;
    flight.velocity[i] = dir * (speed * (0.6f + 0.8f * Random01()));
    if (GameObject* particle = puffs[p].particles[i].get()) {
      Transform& place = particle->transform();
      Place(place, point, worldIsLocal && place.parent() == &transform());
      place.localScale = Vec3::one() * particleSize;
      particle->SetActive(true);
    }
  }
}

void HitPuffs::Update() {
  const float dt = Time::deltaTime();
  const bool worldIsLocal = PlacesAsTheWorld(transform());
  for (size_t p = 0; p < flights_.size(); ++p) {
    Flight& flight = flights_[p];
    if (flight.age < 0) continue;
    flight.age += dt;
    const bool over = flight.age >= lifetime;
    const float t = flight.age;
    const float left = std::max(1 - t / lifetime, 0.0f);
    // What every particle of the puff shares this frame: its fall and its size.
    const Vec3 fall{0, 0.5f * kGravity * t * t, 0};
    const Vec3 size = Vec3::one() * (particleSize * (0.3f + 0.7f * left * left));
    for (size_t i = 0; i < kParticles; ++i) {
      GameObject* particle = puffs[p].particles[i].get();
      if (!particle) continue;
      if (over) {
        particle->SetActive(false);
        continue;
      }
      Transform& place = particle->transform();
      Place(place, flight.start[i] + flight.velocity[i] * t + fall,
            worldIsLocal && place.parent() == &transform());
      place.localScale = size;
    }
    if (over) flight.age = -1;
  }
}

int HitPuffs::active() const {
  return static_cast<int>(
      std::count_if(flights_.begin(), flights_.end(), [](const Flight& f) { return f.age >= 0; }));
}

}  // namespace paw
