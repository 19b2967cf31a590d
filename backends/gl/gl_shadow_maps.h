// GlShadowMaps: the sun's shadows as two depth maps. What stands still (the background, a
// beaten cat once it has come to rest) is drawn once into a wide map over the part of the
// view that shows shadows, and again only when something in it moves, appears or goes, or the
// view leaves the area it covers. What moves (the fighters) is drawn every frame into a
// small map fitted tightly around it, so the fight's shadows are sharp and cheap. What
// counts as still is the motion tracker's call.
#pragma once

#include "backends/gl/gl_api.h"

#include <array>
#include <cstdint>
#include <vector>

#include "backends/gl/gl_matrix.h"
#include "backends/gl/gl_mesh_cache.h"
#include "backends/gl/gl_shader.h"
#include "platform/render.h"

namespace paw {

class GlShadowMaps {
 public:
  /// A mesh drawn this frame: its renderer, mesh buffers, placement and bounding sphere
  /// (world space). Every one receives shadows; those whose renderer casts them cast.
  struct Drawn {
    const Renderer* renderer;
    const Mesh* mesh;
    const GlMeshCache::Entry* buffers;
    const GlMatrix* model;
    Vec3 center;
    float radius;
    bool still;
  };
  /// A moving caster's bounding sphere swept along the light to where its shadow can end.
  struct Sweep {
    Vec3 from, to;
    float radius;
  };
  /// The box in the light's frame that a map covers, and the matrix into it.
  struct Map {
    GLuint texture = 0;
    int size = 0;
    GlMatrix viewProj = GlMatrix::Identity();
    /// World units from a surface to where its shadow is looked up (a texel and a half).
    float normalOffset = 0;
    /// Where the shadows the map can cast fall (where it is on): one sweep per caster, kept
    /// from frame to frame.
    std::vector<Sweep> sweeps;
    bool on = false;
  };

  GlShadowMaps(int staticSize, int dynamicSize);
  ~GlShadowMaps();
  GlShadowMaps(const GlShadowMaps&) = delete;
  GlShadowMaps& operator=(const GlShadowMaps&) = delete;

  /// Draws this frame's maps for `light` as seen by `camera` on a picture of `aspect`;
  /// the still map only when it is not up to date (`stillCastersChanged`: one of its casters
  /// changed, went or joined).
  void Draw(const std::vector<Drawn>& drawn, bool stillCastersChanged, const Camera& camera,
            float aspect, const Light& light);
  /// Draws the triangles of `vao` (three indices) into both maps, as casters are drawn: the
  /// warm-up of the renderer's shaders. Leaves the maps to be drawn anew.
  void Warm(GLuint vao);
  /// No shadows this frame (no light, or it casts none).
  void Off() { static_.on = dynamic_.on = false; }

  const Map& staticMap() const { return static_; }
  const Map& dynamicMap() const { return dynamic_; }
  /// Times the still casters' map was drawn, for tests and the benchmark.
  int staticRedraws() const { return staticRedraws_; }
  /// Casters drawn into the moving map in the last frame.
  int dynamicCasters() const { return dynamicCount_; }

 private:
  struct Box {
    Vec3 lo{1e30f, 1e30f, 1e30f};
    Vec3 hi{-1e30f, -1e30f, -1e30f};
    void Add(Vec3 p, float r = 0);
    bool empty() const { return lo.x > hi.x; }
    bool Contains(const Box& o) const;
    float Area() const { return (hi.x - lo.x) * (hi.y - lo.y); }
  };
  struct Basis {
    Vec3 right, up, forward;
    Vec3 ToLight(Vec3 p) const { return {Dot(p, right), Dot(p, up), Dot(p, forward)}; }
  };

  void Render(Map& map, GLuint fbo, const std::vector<Drawn>& drawn, bool still);
  static GlMatrix Fit(const Basis& basis, const Box& box, Map& map);

  GlShader depth_;
  GLint depthModel_ = -1, depthViewProj_ = -1;
  Map static_, dynamic_;
  GLuint staticFbo_ = 0, dynamicFbo_ = 0;
  Box staticBox_;  // what the still map covers, light space
  Vec3 staticForward_{0, 0, 0};
  bool staticValid_ = false;
  int staticRedraws_ = 0;
  int dynamicCount_ = 0;
};

}  // namespace paw
