// Kept meshes: a short list searched in order; a process builds a few dozen looks.
#include "scenes/kept_meshes.h"

#include <deque>

namespace paw {

namespace {
struct Kept {
  std::string_view kind;
  MeshSizes sizes;
  std::shared_ptr<Mesh> mesh;
};
// Entries are never removed, and a deque leaves them in place as it grows, so references
// handed out stay.
std::deque<Kept>& KeptList() {
  static std::deque<Kept> kept;
  return kept;
}
}  // namespace

namespace detail {
const std::shared_ptr<Mesh>* FindKeptMesh(std::string_view kind, const MeshSizes& sizes) {
  for (const Kept& k : KeptList())
    if (k.kind == kind && k.sizes == sizes) return &k.mesh;
  return nullptr;
}

const std::shared_ptr<Mesh>& KeepMesh(std::string_view kind, const MeshSizes& sizes,
                                      std::shared_ptr<Mesh> mesh) {
  return KeptList().emplace_back(Kept{kind, sizes, std::move(mesh)}).mesh;
}
}  // namespace detail

}  // namespace paw
