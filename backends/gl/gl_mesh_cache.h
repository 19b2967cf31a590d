// GlMeshCache: GPU buffers of the game's meshes, rebuilt when a mesh's layout changes, updated
// over the dirty vertex range when only vertices moved in place, and dropped when the mesh is
// gone.
#pragma once

#include "backends/gl/gl_api.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render.h"

namespace paw {

class GlMeshCache {
 public:
  struct Entry {
    std::weak_ptr<const Mesh> mesh;  // tells a live mesh from a new one at the same address
    std::uint64_t revision = 0;
    std::uint64_t layoutRevision = 0;
    GLuint vao = 0, vbo = 0, ebo = 0;
    /// Per sub-mesh: first index and index count in the element buffer.
    std::vector<std::pair<GLsizei, GLsizei>> subMeshes;
    bool used = false;
  };

  GlMeshCache() = default;
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  /// The buffers of `mesh`, uploaded now if new or changed.
  const Entry& Get(const std::shared_ptr<Mesh>& mesh);
  /// Frees the buffers of meshes not asked for since the last sweep.
  void Sweep();

 private:
  static void Upload(const Mesh& mesh, Entry& entry);
  /// Re-sends the vertices `range` only, into the buffer Upload made.
  void UploadRange(const Mesh& mesh, const Entry& entry, VertexRange range);
  static void Free(Entry& entry);
  std::unordered_map<const Mesh*, Entry> entries_;
  std::vector<float> scratch_;  // interleaved vertices of a range upload, reused
};

}  // namespace paw
