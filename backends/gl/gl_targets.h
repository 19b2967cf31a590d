// What the renderer's off-screen passes share: textures to draw into and the one triangle
// that covers the viewport for a full-screen pass.
#pragma once

#include "backends/gl/gl_api.h"

namespace paw {

/// A vertex shader that makes one triangle covering the viewport from gl_VertexID alone, so
/// a full-screen pass needs no vertex buffer (draw three vertices of an empty vertex array).
extern const char* const kFullScreenTriangleVertex;

/// A texture of `width` x `height` to render into, clamped at the edges (a filter reading
/// between pixels must not wrap round), sampled with `filter`.
GLuint MakeTargetTexture(int width, int height, GLint internalFormat, GLenum format, GLenum type,
                         GLint filter);

}  // namespace paw
