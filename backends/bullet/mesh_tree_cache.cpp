// MeshTreeCache: entries found by a hash of the mesh and then compared in full, so that two
// meshes never share a tree by a collision of hashes. The trees of a scene's static meshes
// are built on a worker thread while the main thread goes on, so the entries are locked.
#include "backends/bullet/mesh_tree_cache.h"

#include <cstdint>
#include <cstring>
#include <mutex>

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

// Eight bytes a step: the hash only picks the entry to compare in full, and a load hashes
// every static mesh of the stage on the main thread.
void Mix(std::uint64_t& hash, const void* data, size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    hash = (hash ^ word) * 0x100000001b3ull;
    hash ^= hash >> 29;
  }
  for (; i < bytes; ++i)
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
  static std::vector<Entry> entries;  // under EntriesLock()
  return entries;
}

std::mutex& EntriesLock() {
  static std::mutex lock;
  return lock;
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
  const std::uint64_t hash = HashOf(vertices, indices, lo, hi);
  const std::lock_guard<std::mutex> hold(EntriesLock());
  return Find(hash, vertices, indices, lo, hi) != nullptr;
}

void MeshTreeCache::Forget() {
  const std::lock_guard<std::mutex> hold(EntriesLock());
  Entries().clear();
}

std::unique_ptr<btOptimizedBvh> MeshTreeCache::TreeFor(btStridingMeshInterface& triangles,
                                                       const std::vector<btScalar>& vertices,
                                                       const std::vector<int>& indices,
                                                       const btVector3& lo, const btVector3& hi) {
  const std::uint64_t hash = HashOf(vertices, indices, lo, hi);
  bool room = false;
  {
    const std::lock_guard<std::mutex> hold(EntriesLock());
    if (const Entry* e = Find(hash, vertices, indices, lo, hi))
      return std::make_unique<btOptimizedBvh>(*e->tree);
    room = Entries().size() < kMaxEntries;
  }
  // Built outside the lock: another thread may build another tree meanwhile. One that built
  // the same tree first keeps its entry; the trees are the same.
  auto tree = std::make_unique<btOptimizedBvh>();
  tree->build(&triangles, /*useQuantizedAabbCompression=*/true, lo, hi);
  if (!room) return tree;
  Entry entry{hash, vertices, indices, lo, hi, std::make_unique<btOptimizedBvh>(*tree)};
  const std::lock_guard<std::mutex> hold(EntriesLock());
  std::vector<Entry>& entries = Entries();
  if (entries.size() < kMaxEntries && !Find(hash, vertices, indices, lo, hi))
    entries.push_back(std::move(entry));
  return tree;
}

}  // namespace paw
