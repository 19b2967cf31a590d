// ImguiWidgetPainter: draws the scene's widgets with Dear ImGui's draw lists onto the frame
// the renderer left bound: shapes, fills, bars, buttons and text in DejaVu Sans (ImGui's own
// font when DejaVu is not installed). The shapes and points of a frame are made in buffers
// kept from frame to frame, so drawing the same widgets again allocates nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui_shapes.h"

struct ImGuiContext;
struct ImFont;
struct ImVec2;

namespace paw {

class ImguiWidgetPainter {
 public:
  /// Needs a current OpenGL ES 3.0 context. `fontFile` empty: the DejaVu Sans of the system.
  explicit ImguiWidgetPainter(std::string fontFile = {});
  ~ImguiWidgetPainter();
  ImguiWidgetPainter(const ImguiWidgetPainter&) = delete;
  ImguiWidgetPainter& operator=(const ImguiWidgetPainter&) = delete;

  /// Draws every widget onto the bound framebuffer of `width` x `height` pixels, and
  /// `overlay` (lines of text for a developer; empty for none) over everything at the top left.
  void Draw(int width, int height, float dt, std::string_view overlay = {});
  /// Draws a line of text onto the bound framebuffer of `width` x `height`, as every frame
  /// draws, so that the software renderer makes its shader before the first stage is shown.
  void Warm(int width, int height);
  /// False when the fallback font is in use.
  bool hasDejaVu() const { return hasDejaVu_; }

 private:
  ImFont* FontFor(float pixels) const;

  ImGuiContext* context_ = nullptr;
  std::vector<std::pair<float, ImFont*>> fonts_;  // by increasing size
  bool hasDejaVu_ = false;
  // Kept from frame to frame.
  PolygonList shapes_;
  Polygon outline_, clipped_;
  std::vector<ImVec2> points_;
};

}  // namespace paw
