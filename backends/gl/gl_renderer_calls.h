// What the renderer's passes share about one frame: the meshes gathered to draw and the draw
// calls made of them.
#pragma once

#include <array>
#include <memory>

#include "backends/gl/gl_renderer.h"

namespace paw {

struct GlRenderer::DrawItem {
  const Renderer* renderer;
  const std::shared_ptr<Mesh>* mesh;
  GlMatrix model;
  std::array<float, 9> normalMatrix;
  Vec3 center;  // bounding sphere in world space
  float radius;
};

struct GlRenderer::Call {
  const DrawItem* item;
  const GlMeshCache::Entry* entry;
  int subMesh;
  const Material* material;
  float depth;
  int variant;  // which lit program: kStaticBit | kDynamicBit | kSunInAlphaBit
};

}  // namespace paw
