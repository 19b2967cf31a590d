// GlTestView: a small hidden window with the renderer and the widget painter, for tests
// that draw a scene and read its pixels. Made only when a display can be opened at all.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/gl/gl_renderer.h"
#include "backends/imgui/imgui_widget_painter.h"
#include "backends/sdl/sdl_window.h"
#include "platform/render.h"

namespace paw {

class GlTestView {
 public:
  /// Null, with the reason in `whyNot`, when there is no display to open a window on. With a
  /// display, a missing OpenGL ES 3.0 is a failure (it throws), not a reason to skip.
  static std::unique_ptr<GlTestView> Open(int width, int height, std::string& whyNot) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      whyNot = SDL_GetError();
      return nullptr;
    }
    return std::unique_ptr<GlTestView>(new GlTestView(width, height));
  }
  ~GlTestView() { Screen::SetSize(540, 960); }

  /// Draws the scene and the widgets; the pixels read back, RGBA, top row first.
  void Draw() {
    Screen::SetSize(width_, height_);
    renderer_.DrawScene(width_, height_);
    painter_.Draw(width_, height_, 1.0f / 60);
    pixels_ = renderer_.ReadPixels();
  }

  struct Pixel {
    int r, g, b;
    int luminance() const { return (r * 3 + g * 6 + b) / 10; }
  };
  /// The pixel at x from the left, y from the bottom (as widgets and screen points count).
  Pixel At(int x, int y) const {
    const size_t i = (static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) +
                      static_cast<size_t>(x)) *
                     4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  int width() const { return width_; }
  int height() const { return height_; }
  const GlRenderer& renderer() const { return renderer_; }

 private:
  GlTestView(int width, int height)
      : width_(width),
        height_(height),
        window_(SdlWindow::Options{"test", width, height, /*hidden=*/true, /*vsync=*/false}) {}

  int width_, height_;
  SdlWindow window_;
  GlRenderer renderer_;
  ImguiWidgetPainter painter_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace paw
