// The off-screen passes' shared pieces.
#include "backends/gl/gl_targets.h"

namespace paw {

// Supplies the full-screen triangle and the textures for off-screen passes: vertices 0, 1 and 2
// land at (-1, -1), (3, -1) and (-1, 3), a triangle that contains the whole clip square.
const char* const kFullScreenTriangleVertex = R"(void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

GLuint MakeTargetTexture(int width, int height, GLint internalFormat, GLenum format, GLenum type,
                         GLint filter) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Null data reserves storage with undefined contents, so a pass must clear or fill it.
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

}  // namespace paw
