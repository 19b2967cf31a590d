// GlMotionTracker: renderers are known by their object's instance id, which is never given
// again, so a renderer made where a destroyed one was is a new one.
#include "backends/gl/gl_motion_tracker.h"

#include <algorithm>

#include "backends/gl/float_bits.h"
#include "platform/animation.h"
#include "platform/engine/game_object.h"
#include "platform/physics.h"

namespace paw {

namespace {
void Mix(std::uint64_t& hash, std::uint64_t value) {
  // FNV-1a over the value's bytes.
  for (int i = 0; i < 8; ++i) {
    hash ^= (value >> (i * 8)) & 0xff;
    hash *= 1099511628211ull;
  }
}
void Mix(std::uint64_t& hash, float value) {
  Mix(hash, static_cast<std::uint64_t>(FloatBits(value)));
}
void Mix(std::uint64_t& hash, const Color& c) {
  Mix(hash, c.r);
  Mix(hash, c.g);
  Mix(hash, c.b);
  Mix(hash, c.a);
}
}  // namespace

std::uint64_t GlMotionTracker::LookOf(const Renderer& renderer) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const auto& material : renderer.sharedMaterials) {
    Mix(hash, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(material.get())));
    if (material) {
      Mix(hash, material->color);
      Mix(hash, material->smoothness);
    }
  }
  Mix(hash, renderer.overlayColor);
  Mix(hash, static_cast<std::uint64_t>(renderer.castShadows));
  return hash;
}

bool GlMotionTracker::MayMove(const Renderer& renderer) {
  if (renderer.componentType().IsA(SkinnedMeshRenderer::staticType)) return true;
  for (const Transform* t = &renderer.transform(); t; t = t->parent())
    if (t->gameObject().GetComponent<Rigidbody>() || t->gameObject().GetComponent<Animator>())
      return true;
  return false;
}

void GlMotionTracker::Begin(bool fresh) {
  ++frame_;
  fresh_ = fresh;
  castersChanged_ = anyChanged_ = false;
}

void GlMotionTracker::NoteChange(const State& state) {
  anyChanged_ = true;
  if (state.casts) castersChanged_ = true;
}

bool GlMotionTracker::Knows(const Renderer& renderer) const {
  const auto it = states_.find(&renderer);
  return it != states_.end() && it->second.id == renderer.instanceId();
}

bool GlMotionTracker::Track(const Renderer& renderer, const Mesh& mesh, const GlMatrix& model) {
  auto [it, inserted] = states_.try_emplace(&renderer);
  State& s = it->second;
  const bool added = inserted || s.id != renderer.instanceId();
  if (added && !inserted) {
    // Another renderer now at this address: the one before it left the picture.
    if (s.still) NoteChange(s);
    s = State{};
  }
  s.id = renderer.instanceId();
  const std::uint64_t look = LookOf(renderer);
  const bool changed = added || s.seen + 1 != frame_ || s.model != model.m || s.mesh != &mesh ||
                       s.revision != mesh.revision() || s.look != look;
  // A still renderer that changes leaves the still ones: what was kept of it is stale.
  if (changed && s.still) NoteChange(s);
  s.stillFrames = changed ? 0 : std::min(s.stillFrames + 1, kSettleFrames);
  if (added && fresh_ && !MayMove(renderer)) s.stillFrames = kSettleFrames;
  s.model = model.m;
  s.mesh = &mesh;
  s.revision = mesh.revision();
  s.look = look;
  s.seen = frame_;
  s.casts = renderer.castShadows;
  const bool still = s.stillFrames >= kSettleFrames;
  if (still && !s.still) NoteChange(s);
  s.still = still;
  return still;
}

void GlMotionTracker::End() {
  for (auto it = states_.begin(); it != states_.end();) {
    State& s = it->second;
    if (s.seen == frame_) {
      ++it;
      continue;
    }
    // Gone from the picture: what was kept of it is stale. When it comes back it is new.
    if (s.still) NoteChange(s);
    s.still = false;
    s.stillFrames = 0;
    if (frame_ - s.seen >= kForgetFrames)
      it = states_.erase(it);
    else
      ++it;
  }
}

}  // namespace paw
