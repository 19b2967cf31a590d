// What the game knows of drawing: meshes, materials, renderers with material slots, cameras
// and lights. These are data; a window backend draws them, and headless runs keep them as
// data only, so the game behaves the same with or without a window.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/math.h"

namespace paw {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
};

/// An axis-aligned box given by its centre and half-size.
struct Bounds {
  Vec3 center;
  Vec3 extents;
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
};

namespace detail {
/// A value that a copy does not take over: the copy starts from T{}. Lets a cloned component
/// forget that it owned a private copy of a mesh or material, so the clone makes its own.
template <class T>
class NotCopied {
 public:
  NotCopied() = default;
  NotCopied(const NotCopied&) {}
  NotCopied& operator=(const NotCopied&) {
    value = T{};
    return *this;
  }
  T value{};
};
}  // namespace detail

struct Ray {
  Vec3 origin;
  Vec3 direction;  ///< unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// A run of vertex indices [first, first + count); empty when count is 0.
struct VertexRange {
  int first = 0;
  int count = 0;
  bool empty() const { return count <= 0; }
  int end() const { return first + count; }
  /// Grows to cover [first, first + n) as well.
  void Add(int addFirst, int n) {
    if (n <= 0) return;
    if (empty()) {
      first = addFirst;
      count = n;
      return;
    }
    const int lo = std::min(first, addFirst), hi = std::max(end(), addFirst + n);
    first = lo;
    count = hi - lo;
  }
};

/// Vertices, normals and triangles (index triples) in one or more sub-meshes. A mesh is
/// shared by reference between renderers and colliders; `revision` grows with every change
/// so that GPU buffers and collision shapes know when to rebuild. Changes that keep the
/// layout (the vertex and normal counts and the triangles) also widen a dirty vertex range,
/// so that the GPU copy can take only the vertices that changed.
class Mesh {
 public:
  std::string name;

  const std::vector<Vec3>& vertices() const { return vertices_; }
  void SetVertices(std::vector<Vec3> vertices);
  /// Becomes a copy of `other` (name, vertices, normals, triangles, bounds) in this mesh's
  /// own room, as a change of layout: its revisions go on growing from its own, so that
  /// whatever was made of it before sees a new mesh.
  void CopyFrom(const Mesh& other);
  /// Moves one vertex in place (an index out of range changes nothing). Inline: a dent moves
  /// hundreds of vertices one by one.
  void SetVertex(int index, const Vec3& position) {
    if (index < 0 || index >= static_cast<int>(vertices_.size())) return;
    vertices_[static_cast<size_t>(index)] = position;
    NoteVerticesChanged(index, 1);
  }
  const std::vector<Vec3>& normals() const { return normals_; }
  void SetNormals(std::vector<Vec3> normals);
  /// Sets one normal in place (an index out of range changes nothing).
  void SetNormal(int index, const Vec3& normal) {
    if (index < 0 || index >= static_cast<int>(normals_.size())) return;
    normals_[static_cast<size_t>(index)] = normal;
    NoteVerticesChanged(index, 1);
  }
  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  /// Triangles of one sub-mesh; an index outside the range gives an empty list.
  const std::vector<int>& GetTriangles(int subMesh) const;
  /// Sets the triangles of a sub-mesh, adding sub-meshes up to `subMesh` as needed.
  void SetTriangles(std::vector<int> triangles, int subMesh = 0);
  /// Every sub-mesh's triangles, one after the other.
  std::vector<int> triangles() const;
  const Bounds& bounds() const { return bounds_; }

  /// Area-weighted smooth normals from the triangles.
  void RecalculateNormals();
  /// The box around the vertices (a zero box for an empty mesh).
  void RecalculateBounds();
  /// Bounds worked out elsewhere, such as by a soft body that keeps the box of its vertices
  /// up to date as a few of them move.
  void SetBounds(const Bounds& bounds) {
    bounds_ = bounds;
    ++revision_;
  }
  std::uint64_t revision() const { return revision_; }
  /// Grows when the vertex or normal count or any triangle changes: a copy of the mesh
  /// taken at another layout revision must be taken again whole.
  std::uint64_t layoutRevision() const { return layoutRevision_; }
  /// The vertices whose position or normal changed since revision `dirtySince()`, the
  /// layout staying the same.
  const VertexRange& dirtyVertices() const { return dirty_; }
  std::uint64_t dirtySince() const { return dirtySince_; }
  /// The one consumer of the dirty range (the GPU copy) has taken it: it starts afresh.
  void ClearDirtyVertices() {
    dirty_ = {};
    dirtySince_ = revision_;
  }

 private:
  void NoteVerticesChanged(int first, int count) {
    dirty_.Add(first, count);
    ++revision_;
  }
  void NoteLayoutChanged() {
    ++layoutRevision_;
    ++revision_;
  }

  std::vector<Vec3> vertices_;
  std::vector<Vec3> normals_;
  std::vector<std::vector<int>> subMeshes_;
  Bounds bounds_;
  std::uint64_t revision_ = 0;
  std::uint64_t layoutRevision_ = 0;
  VertexRange dirty_;
  std::uint64_t dirtySince_ = 0;
};

/// A surface description; renderers share one by default and may take their own copy.
class Material {
 public:
  std::string name;
  Color color;
  float smoothness = 0.3f;
};

/// Holds the mesh a MeshRenderer draws. `mesh()` gives this filter its own copy on first
/// use, so editing it never changes the shared original.
class MeshFilter : public Behaviour<MeshFilter> {
 public:
  std::shared_ptr<Mesh> sharedMesh;
  /// This filter's own mesh: a copy of `sharedMesh` (or an empty mesh) made on first use and
  /// put in its place. A clone of the object makes its own copy again.
  Mesh& mesh();

 private:
  detail::NotCopied<const Mesh*> ownMesh_;
};

/// Common base of the renderers: the material slots and visibility.
class Renderer : public ComponentFamily<Renderer> {
 public:
  /// One material per sub-mesh slot.
  ObjectVector<std::shared_ptr<Material>> sharedMaterials;
  bool castShadows = true;
  /// Laid over the lit colour by its alpha (0 none, 1 all of it): a flash on a hit. Drawing
  /// only; nothing of the game reads it.
  Color overlayColor{1, 1, 1, 0};

  std::shared_ptr<Material> sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
  }
  /// Puts `material` in slot 0, shared (no copy).
  void SetSharedMaterial(std::shared_ptr<Material> material) {
    if (sharedMaterials.empty())
      sharedMaterials.push_back(std::move(material));
    else
      sharedMaterials.front() = std::move(material);
  }
  /// Slot 0 as this renderer's own copy, made on first use; null when there is no slot.
  /// Putting another material in slot 0 afterwards makes the next call copy that one.
  Material* material();

 private:
  detail::NotCopied<const Material*> ownMaterial_;
};

class MeshRenderer : public Behaviour<MeshRenderer, Renderer> {};

/// A renderer that carries its own mesh (a cat's body, fur and eyes).
class SkinnedMeshRenderer : public Behaviour<SkinnedMeshRenderer, Renderer> {
 public:
  std::shared_ptr<Mesh> sharedMesh;
};

/// The drawable area in pixels: the window's size, or 540 x 960 when there is none. It is the
/// current run's (each runtime starts at 540 x 960) and needs a runtime.
class Screen {
 public:
  static int width();
  static int height();
  /// Set by the window backend when the drawable size changes.
  static void SetSize(int width, int height);
};

/// A perspective camera looking along its transform's forward axis.
class Camera : public Behaviour<Camera> {
 public:
  float fieldOfView = 60;  ///< vertical, degrees
  float nearClipPlane = 0.1f;
  float farClipPlane = 500;
  /// Of the active cameras the one with the highest depth draws (the first one on a tie).
  float depth = 0;
  Color backgroundColor{0.4f, 0.55f, 0.75f, 1};
  /// Drawing only: the picture is shown shifted by this much, in fractions of its height (a
  /// shake on a hard hit). Rays and screen points ignore it, so nothing of the game depends
  /// on it.
  Vec2 shakeOffset;

  /// The camera that draws: active and enabled, highest depth; nullptr if none.
  static Camera* current();
  /// A ray from the camera through a screen point (pixels, origin bottom left). It starts on
  /// the near plane.
  Ray ScreenPointToRay(Vec3 screenPoint) const;
  /// Pixels from the bottom left; z is the distance in front of the camera (negative
  /// behind it).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  /// Width over height of the screen.
  float aspect() const;
};

/// The scene's sun: a directional light shining along its transform's forward axis.
class Light : public Behaviour<Light> {
 public:
  Color color = Color::white();
  float intensity = 1;
  Color ambient{0.35f, 0.37f, 0.42f, 1};
  bool shadows = true;
};

/// One mesh placed into a combined mesh: stretched by `scale`, turned by `rotation`, then moved
/// to `position`; all its triangles go to sub-mesh `subMesh` of the result.
struct MeshPiece {
  std::shared_ptr<Mesh> mesh;
  Vec3 position{};
  Quat rotation = Quat::identity();
  Vec3 scale = Vec3::one();
  int subMesh = 0;
};

/// Mesh builders; every mesh has normals and bounds.
class MeshBuilder {
 public:
  static std::shared_ptr<Mesh> Box(Vec3 size = Vec3::one());
  /// An icosahedron subdivided `subdivisions` times, projected on a sphere.
  static std::shared_ptr<Mesh> Icosphere(float radius = 0.5f, int subdivisions = 2);
  /// A capsule along y, of total `height` (at least 2 x radius).
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 16);
  /// A square in the xz plane facing up.
  static std::shared_ptr<Mesh> Plane(float size = 10, int divisions = 1);
  /// A cone along y with its base at -height / 2 and its tip at +height / 2: smooth sides,
  /// a flat base.
  static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1, int segments = 16);
  /// A solid turned about y from a profile drawn from the bottom up: each point is (x = radius,
  /// y = height). An end point of radius 0 closes that end in a pole; normals follow the
  /// profile's slope, so a smooth profile gives a smooth solid.
  static std::shared_ptr<Mesh> Lathe(const std::vector<Vec2>& profile, int segments = 16);
  /// One mesh made of many, so that a figure of many rounded pieces draws as a few meshes.
  /// Normals follow each piece's stretch; a mirroring stretch keeps the faces outward.
  static std::shared_ptr<Mesh> Combine(const std::vector<MeshPiece>& pieces,
                                       std::string name = "Combined");
  /// Appends `piece`'s vertices and normals to the lists, as Combine places a piece: scaled,
  /// turned, then moved to `position`; normals scaled by the inverse stretch, turned and made
  /// unit length. A vertex the piece has no normal for faces up.
  static void AppendPlaced(const Mesh& piece, Vec3 position, Quat rotation, Vec3 scale,
                           std::vector<Vec3>& vertices, std::vector<Vec3>& normals);
};

}  // namespace paw
