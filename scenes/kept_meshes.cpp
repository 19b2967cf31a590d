// Kept meshes and materials: short lists searched in order; a process builds a few dozen
// looks in a few dozen paints.
#include "scenes/kept_meshes.h"

#include <deque>
#include <string>
#include <vector>

namespace paw {

namespace {
struct Kept {
  std::string kind;
  MeshSizes sizes;
  std::shared_ptr<Mesh> mesh;
};
// Entries are never removed, and a deque leaves them in place as it grows, so references
// handed out stay.
std::deque<Kept>& KeptList() {
  static std::deque<Kept> kept;
  return kept;
}
struct Paint {
  std::string name;
  Color color;
  float smoothness;
  std::shared_ptr<Material> material;
};
}  // namespace

std::shared_ptr<Material> KeptMaterial(std::string_view name, Color color, float smoothness) {
  static std::vector<Paint> paints;
  for (const Paint& p : paints)
    if (p.name == name && p.color.r == color.r && p.color.g == color.g && p.color.b == color.b &&
        p.color.a == color.a && p.smoothness == smoothness)
      return p.material;
  auto material = std::make_shared<Material>();
  material->name = std::string(name);
  material->color = color;
  material->smoothness = smoothness;
  paints.push_back({std::string(name), color, smoothness, material});
  return material;
}

namespace detail {
const std::shared_ptr<Mesh>* FindKeptMesh(std::string_view kind, const MeshSizes& sizes) {
  for (const Kept& k : KeptList())
    if (k.kind == kind && k.sizes == sizes) return &k.mesh;
  return nullptr;
}

const std::shared_ptr<Mesh>& KeepMesh(std::string_view kind, const MeshSizes& sizes,
                                      std::shared_ptr<Mesh> mesh) {
  return KeptList().emplace_back(Kept{std::string(kind), sizes, std::move(mesh)}).mesh;
}
}  // namespace detail

}  // namespace paw
