// Kept meshes and materials: a look built from a few sizes alone, which nothing changes once it
// is built, is built once per process for its kind and sizes; every later build with the same
// ones (another fighter of the same build, the same stage loaded again) shares it. Paints
// likewise, by name, colour and smoothness.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "platform/render.h"

namespace paw {

/// What a kept mesh was built from besides its kind; unused sizes are 0.
using MeshSizes = std::array<float, 8>;

namespace detail {
/// The mesh kept for `kind` and `sizes`, or null.
const std::shared_ptr<Mesh>* FindKeptMesh(std::string_view kind, const MeshSizes& sizes);
/// Keeps `mesh` for `kind` and `sizes`.
const std::shared_ptr<Mesh>& KeepMesh(std::string_view kind, const MeshSizes& sizes,
                                      std::shared_ptr<Mesh> mesh);
}  // namespace detail

/// The material of `name`, `color` and `smoothness`, made the first time only. Nothing may
/// change it: a renderer that paints itself takes a copy of its own (Renderer::material).
/// Main thread only.
std::shared_ptr<Material> KeptMaterial(std::string_view name, Color color, float smoothness);

/// The mesh `build()` makes for `kind` and `sizes`, built the first time only. Main thread
/// only, as every mesh is built.
template <class Build>
const std::shared_ptr<Mesh>& KeptMesh(std::string_view kind, const MeshSizes& sizes,
                                      Build&& build) {
  if (const std::shared_ptr<Mesh>* kept = detail::FindKeptMesh(kind, sizes)) return *kept;
  return detail::KeepMesh(kind, sizes, build());
}

}  // namespace paw
