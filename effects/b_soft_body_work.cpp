// Soft props' set-ups, one per source mesh, each with the copies its props left: a short list
// searched in order, under a lock (tests build props on more than one thread).
#include "effects/b_soft_body_work.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace paw {

namespace {

/// Room from a dent, a dent's vertices; more come at a time only from a large strike.
constexpr size_t kDentRoom = 256;
/// Copies kept per source mesh: more props of one mesh than a stage holds.
constexpr size_t kKeptCopies = 8;

struct SetUp {
  // The source is not kept alive by its set-up: a set-up of a mesh gone goes too.
  std::weak_ptr<const Mesh> source;
  const Mesh* key = nullptr;
  std::uint64_t revision = 0;  // of the source when the set-up was worked out
  float normalAngle = 0;
  SoftBodyWork built;
  std::vector<SoftBodyCopy> copies;
};

struct SetUps {
  std::mutex lock;
  std::vector<std::unique_ptr<SetUp>> list;
};

// Never destroyed: a prop destroyed at the very end of the process still gives its copy back.
SetUps& KeptSetUps() {
  static SetUps* setUps = new SetUps;
  return *setUps;
}

SetUp* Find(SetUps& setUps, const Mesh* source) {
  for (auto& s : setUps.list)
    if (s->key == source && !s->source.expired()) return s.get();
  return nullptr;
}

bool OnlyKeptHere(const SoftBodyCopy& copy) {
  return copy.mesh.use_count() == 1 && copy.work.use_count() == 1;
}

}  // namespace

void SoftBodyWork::Build(const Mesh& mesh, float normalAngle) {
  grid.Build(mesh.vertices());
  bounds.Build(mesh.vertices());
  normals.Build(mesh, normalAngle);
  normalsFollow = true;
  meshHasNormals = false;
  moved.clear();
  movedTo.clear();
  moved.reserve(kDentRoom);
  movedTo.reserve(kDentRoom);
  movedRange = {};
  colliderBehind = {};
}

void SoftBodyWork::CopyFrom(const SoftBodyWork& built) {
  if (&built == this) return;
  grid.CopyFrom(built.grid);
  bounds.CopyFrom(built.bounds);
  normals.CopyFrom(built.normals);
  normalsFollow = built.normalsFollow;
  meshHasNormals = built.meshHasNormals;
  moved = built.moved;
  movedTo = built.movedTo;
  moved.reserve(kDentRoom);
  movedTo.reserve(kDentRoom);
  movedRange = built.movedRange;
  colliderBehind = built.colliderBehind;
}

SoftBodyCopy TakeSoftBodyCopy(const std::shared_ptr<const Mesh>& source, float normalAngle) {
  SetUps& setUps = KeptSetUps();
  const std::lock_guard<std::mutex> hold(setUps.lock);
  std::erase_if(setUps.list, [](const std::unique_ptr<SetUp>& s) { return s->source.expired(); });
  SetUp* setUp = Find(setUps, source.get());
  if (!setUp) {
    setUp = setUps.list.emplace_back(std::make_unique<SetUp>()).get();
    setUp->source = source;
    setUp->key = source.get();
  }
  if (!setUp->built.normals.built() || setUp->revision != source->revision() ||
      setUp->normalAngle != normalAngle) {
    // New, or the source changed since: worked out again.
    setUp->built.Build(*source, normalAngle);
    setUp->revision = source->revision();
    setUp->normalAngle = normalAngle;
  }
  SoftBodyCopy copy;
  // A copy still held elsewhere (a renderer of a prop whose soft body went alone) stays.
  const auto free = std::find_if(setUp->copies.begin(), setUp->copies.end(), OnlyKeptHere);
  if (free != setUp->copies.end()) {
    copy = std::move(*free);
    setUp->copies.erase(free);
    copy.mesh->CopyFrom(*source);
  } else {
    copy.mesh = std::make_shared<Mesh>(*source);
    copy.work = std::make_shared<SoftBodyWork>();
  }
  copy.work->CopyFrom(setUp->built);
  return copy;
}

void KeepSoftBodyCopy(const std::shared_ptr<const Mesh>& source, SoftBodyCopy copy) {
  if (!source || !copy.mesh || !copy.work) return;
  SetUps& setUps = KeptSetUps();
  const std::lock_guard<std::mutex> hold(setUps.lock);
  SetUp* setUp = Find(setUps, source.get());
  if (!setUp || setUp->copies.size() >= kKeptCopies) return;
  setUp->copies.push_back(std::move(copy));
}

}  // namespace paw
