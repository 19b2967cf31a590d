// GlRenderer: the frame's way out, shown in the window or read back as pixels.
#include <algorithm>

#include "backends/gl/gl_renderer.h"

namespace paw {

namespace {
/// The bound read framebuffer's pixels, top row first and opaque (the frame's alpha held the
/// sun's share of the light).
std::vector<std::uint8_t> ReadBound(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // OpenGL's rows run bottom up.
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(
        pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row),
        pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y + 1) * row),
        pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * row));
  for (size_t i = 3; i < pixels.size(); i += 4)
    pixels[i] = 255;
  return pixels;
}
}  // namespace

std::vector<std::uint8_t> GlRenderer::ReadPixels() const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
  return ReadBound(width_, height_);
}

std::vector<std::uint8_t> GlRenderer::ReadWindowPixels(int width, int height) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  return ReadBound(width, height);
}

void GlRenderer::Present(int width, int height) const {
  Present({0, 0, width, height}, width, height);
}

void GlRenderer::Present(GlViewport picture, int windowWidth, int windowHeight) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, windowWidth, windowHeight);
  if (picture.x != 0 || picture.y != 0 || picture.width != windowWidth ||
      picture.height != windowHeight) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  const bool same = picture.width == width_ && picture.height == height_;
  glBlitFramebuffer(0, 0, width_, height_, picture.x, picture.y, picture.x + picture.width,
                    picture.y + picture.height, GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace paw
