// GlMeshCache: interleaved position and normal per vertex, one element buffer holding every
// sub-mesh one after the other.
#include "backends/gl/gl_mesh_cache.h"

#include <algorithm>
#include <cstddef>

namespace paw {

// Entries hold plain GL names that nothing else releases, so each is freed by hand here. The
// deletes need the GL context to be current still.
GlMeshCache::~GlMeshCache() {
  for (auto& [mesh, entry] : entries_)
    Free(entry);
}

// An unseen mesh gets an empty entry with vao 0, which leads to a full upload. The returned
// reference survives later insertions into the unordered_map, but not a Sweep that erases its
// entry.
const GlMeshCache::Entry& GlMeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
  Entry& entry = entries_[mesh.get()];
  // The map is keyed by address and the weak pointer keeps no mesh alive, so a new mesh can turn
  // up under an old key; comparing owners catches that.
  const bool same = !entry.mesh.expired() && entry.mesh.lock() == mesh;
  if (!same || !entry.vao || entry.layoutRevision != mesh->layoutRevision() ||
      entry.revision < mesh->dirtySince()) {
    // New, re-laid out, or changed in place past what the dirty range still covers.
    entry.mesh = mesh;
    entry.revision = mesh->revision();
    entry.layoutRevision = mesh->layoutRevision();
    Upload(*mesh, entry);
    mesh->ClearDirtyVertices();
  } else if (entry.revision != mesh->revision()) {
    // Only vertices moved or turned since the last upload: they all lie in the dirty range.
    UploadRange(*mesh, entry, mesh->dirtyVertices());
    entry.revision = mesh->revision();
    mesh->ClearDirtyVertices();
  }
  entry.lastSweep = sweeps_;
  return entry;
}

void GlMeshCache::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.mesh.expired() || sweeps_ - it->second.lastSweep >= kKeptSweeps) {
      Free(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  // Counted up only after the loop, so a mesh asked for this frame has age 0. One last asked for
  // at count 100 is freed by the sweep that runs at count 3700.
  ++sweeps_;
}

void GlMeshCache::Upload(const Mesh& mesh, Entry& entry) {
  // A repeated upload keeps the names and only replaces the contents.
  if (!entry.vao) {
    glGenVertexArrays(1, &entry.vao);
    glGenBuffers(1, &entry.vbo);
    glGenBuffers(1, &entry.ebo);
  }
  const auto& vertices = mesh.vertices();
  const auto& normals = mesh.normals();
  std::vector<float>& data = scratch_;
  data.clear();
  for (size_t i = 0; i < vertices.size(); ++i) {
    // A mesh without (enough) normals still draws, lit as if facing up.
    Vec3 n = i < normals.size() ? normals[i] : Vec3::up();
    data.insert(data.end(), {vertices[i].x, vertices[i].y, vertices[i].z, n.x, n.y, n.z});
  }
  std::vector<GLuint>& indices = indices_;
  indices.clear();
  entry.subMeshes.clear();
  const auto count = static_cast<int>(vertices.size());
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const auto first = static_cast<GLsizei>(indices.size());
    const auto& tris = mesh.GetTriangles(s);
    // Testing t + 2 ignores an incomplete last triangle (7 indices give two) and cannot wrap below
    // zero on an empty list.
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      if (tris[t] < 0 || tris[t + 1] < 0 || tris[t + 2] < 0 || tris[t] >= count ||
          tris[t + 1] >= count || tris[t + 2] >= count)
        continue;  // a broken triangle is left out rather than read out of bounds
      indices.insert(indices.end(), {static_cast<GLuint>(tris[t]), static_cast<GLuint>(tris[t + 1]),
                                     static_cast<GLuint>(tris[t + 2])});
    }
    // Added even when no triangle was kept, so positions match sub-mesh numbers. Sub-meshes of 2
    // and 1 triangles give (0, 6) and (6, 3).
    entry.subMeshes.emplace_back(first, static_cast<GLsizei>(indices.size()) - first);
  }
  Send(entry, data.data(), data.size(), indices.data(), indices.size());
}

void GlMeshCache::Send(const Entry& entry, const float* vertices, std::size_t floats,
                       const GLuint* indices, std::size_t count) {
  // Bound first because the vertex array records the element buffer binding and the attribute
  // layout set below.
  glBindVertexArray(entry.vao);
  glBindBuffer(GL_ARRAY_BUFFER, entry.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floats * sizeof(float)), vertices,
               GL_DYNAMIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(GLuint)), indices,
               GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  // Each vertex takes 24 bytes, with its normal starting at byte 12.
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  glBindVertexArray(0);
}

void GlMeshCache::UploadRange(const Mesh& mesh, const Entry& entry, VertexRange range) {
  const auto& vertices = mesh.vertices();
  const auto& normals = mesh.normals();
  const int first = std::clamp(range.first, 0, static_cast<int>(vertices.size()));
  // Using first as the lower bound turns a reversed range into an empty one.
  const int end = std::clamp(range.end(), first, static_cast<int>(vertices.size()));
  if (first == end) return;
  scratch_.clear();
  for (int i = first; i < end; ++i) {
    const size_t k = static_cast<size_t>(i);
    const Vec3 v = vertices[k];
    const Vec3 n = k < normals.size() ? normals[k] : Vec3::up();
    scratch_.insert(scratch_.end(), {v.x, v.y, v.z, n.x, n.y, n.z});
  }
  glBindBuffer(GL_ARRAY_BUFFER, entry.vbo);
  // glBufferSubData cannot grow the buffer, so the range must fit what Upload allocated. Vertex 10
  // starts at byte 240.
  glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first) * 6 * sizeof(float),
                  static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlMeshCache::Free(Entry& entry) {
  if (!entry.vao) return;
  glDeleteVertexArrays(1, &entry.vao);
  glDeleteBuffers(1, &entry.vbo);
  glDeleteBuffers(1, &entry.ebo);
  // Zeroed names make a second Free do nothing and a later Upload generate new ones.
  entry.vao = entry.vbo = entry.ebo = 0;
}

}  // namespace paw
