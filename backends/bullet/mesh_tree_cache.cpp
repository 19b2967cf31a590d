// MeshTreeCache: entries found by a hash of the mesh and then compared in full, so that two
// meshes never share a tree by a collision of hashes.
#include "backends/bullet/mesh_tree_cache.h"

#include <cstdint>
#include <cstring>

namespace paw {

namespace {

struct Entry {
  std::uint64_t hash;
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  btVector3 lo, hi;
  std::unique_ptr<btOptimizedBvh> tree;
};

/// Enough for every prop of every scene; meshes beyond it are built each time, uncached.
constexpr size_t kMaxEntries = 64;

void Mix(std::uint64_t& hash, const void* data, size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < bytes; ++i)
    hash = (hash ^ p[i]) * 0x100000001b3ull;
}

template <class T>
bool SameArray(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameBox(const btVector3& a, const btVector3& b) {
  return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}

std::vector<Entry>& Entries() {
  static std::vector<Entry> entries;  // main thread only: scenes are built there
  return entries;
}

std::uint64_t HashOf(const std::vector<btScalar>& vertices, const std::vector<int>& indices,
                     const btVector3& lo, const btVector3& hi) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  Mix(hash, vertices.data(), vertices.size() * sizeof(btScalar));
  Mix(hash, indices.data(), indices.size() * sizeof(int));
  Mix(hash, lo.m_floats, 3 * sizeof(btScalar));
  Mix(hash, hi.m_floats, 3 * sizeof(btScalar));
  return hash;
}

const Entry* Find(std::uint64_t hash, const std::vector<btScalar>& vertices,
                  const std::vector<int>& indices, const btVector3& lo, const btVector3& hi) {
  for (const Entry& e : Entries())
    if (e.hash == hash && SameBox(e.lo, lo) && SameBox(e.hi, hi) && SameArray(e.indices, indices) &&
        SameArray(e.vertices, vertices))
      return &e;
  return nullptr;
}

}  // namespace

bool MeshTreeCache::Holds(const std::vector<btScalar>& vertices, const std::vector<int>& indices,
                          const btVector3& lo, const btVector3& hi) {
  return Find(HashOf(vertices, indices, lo, hi), vertices, indices, lo, hi) != nullptr;
}

std::unique_ptr<btOptimizedBvh> MeshTreeCache::TreeFor(btStridingMeshInterface& triangles,
                                                       const std::vector<btScalar>& vertices,
                                                       const std::vector<int>& indices,
                                                       const btVector3& lo, const btVector3& hi) {
  std::vector<Entry>& entries = Entries();
  const std::uint64_t hash = HashOf(vertices, indices, lo, hi);
  if (const Entry* e = Find(hash, vertices, indices, lo, hi))
    return std::make_unique<btOptimizedBvh>(*e->tree);

  auto tree = std::make_unique<btOptimizedBvh>();
  tree->build(&triangles, /*useQuantizedAabbCompression=*/true, lo, hi);
  if (entries.size() < kMaxEntries)
    entries.push_back({hash, vertices, indices, lo, hi, std::make_unique<btOptimizedBvh>(*tree)});
  return tree;
}

}  // namespace paw
