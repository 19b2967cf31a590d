// ImguiWidgetPainter: draws the scene's widgets with Dear ImGui's draw lists onto the frame
// the renderer left bound: shapes, fills, bars, buttons and text in DejaVu Sans (ImGui's own
// font when DejaVu is not installed).
#pragma once

#include <string>
#include <vector>

struct ImGuiContext;
struct ImFont;

namespace paw {

class ImguiWidgetPainter {
 public:
  /// Needs a current OpenGL ES 3.0 context. `fontFile` empty: the DejaVu Sans of the system.
  explicit ImguiWidgetPainter(std::string fontFile = {});
  ~ImguiWidgetPainter();
  ImguiWidgetPainter(const ImguiWidgetPainter&) = delete;
  ImguiWidgetPainter& operator=(const ImguiWidgetPainter&) = delete;

  /// Draws every widget onto the bound framebuffer of `width` x `height` pixels.
  void Draw(int width, int height, float dt);
  /// False when the fallback font is in use.
  bool hasDejaVu() const { return hasDejaVu_; }

 private:
  ImFont* FontFor(float pixels) const;

  ImGuiContext* context_ = nullptr;
  std::vector<std::pair<float, ImFont*>> fonts_;  // by increasing size
  bool hasDejaVu_ = false;
};

}  // namespace paw
