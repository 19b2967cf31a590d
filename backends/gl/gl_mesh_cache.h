// GlMeshCache: GPU buffers of the game's meshes, rebuilt when a mesh's layout changes, updated
// over the dirty vertex range when only vertices moved in place, and dropped when the mesh is
// gone or has not been drawn for a minute. A mesh hidden for a moment (a puff between hits)
// keeps its buffers, so showing it again sends nothing and allocates nothing.
#pragma once

#include "backends/gl/gl_api.h"

#include <cstddef>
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
    std::uint64_t lastSweep = 0;  // the sweep count when it was last asked for
  };

  GlMeshCache() = default;
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  /// The buffers of `mesh`, uploaded now if new or changed.
  const Entry& Get(const std::shared_ptr<Mesh>& mesh);
  /// Ends a frame: frees the buffers of meshes gone, or not asked for in kKeptSweeps sweeps.
  void Sweep();
  /// Sends interleaved vertices (position and normal, `floats` floats) and `count` indices
  /// into the buffers of `entry` (made already) and lays out its vertex array.
  static void Send(const Entry& entry, const float* vertices, std::size_t floats,
                   const GLuint* indices, std::size_t count);
  /// Sweeps (frames) a mesh not drawn keeps its buffers: a minute at 60 frames a second.
  static constexpr std::uint64_t kKeptSweeps = 3600;

 private:
  void Upload(const Mesh& mesh, Entry& entry);
  /// Re-sends the vertices `range` only, into the buffer Upload made.
  void UploadRange(const Mesh& mesh, const Entry& entry, VertexRange range);
  static void Free(Entry& entry);
  std::unordered_map<const Mesh*, Entry> entries_;
  std::vector<float> scratch_;   // interleaved vertices of an upload, reused
  std::vector<GLuint> indices_;  // the element buffer of an upload, reused
  std::uint64_t sweeps_ = 0;
};

}  // namespace paw
