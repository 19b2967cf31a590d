// ImguiWidgetPainter: ImGui draws in pixels from the top left, the widgets are laid out from
// the bottom left, so every point is flipped on the way. Fonts are baked at a few sizes and
// each text uses the nearest larger one, so letters stay sharp from small labels to titles.
#include "backends/imgui/imgui_widget_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string_view>

#include <imgui_impl_opengl3.h>
#include "engine/ui_shapes.h"
#include "engine/ui_system.h"

namespace paw {

namespace {

// Paints the game's widgets and an optional text overlay through an ImGui context of its own. Each
// Draw takes the collected widgets in order, turns them into polygons, circles and text on ImGui's
// background list, puts the overlay on the foreground list and hands both to the OpenGL back end.
// The polygon buffers are members reused from widget to widget, so each shape must be filled
// before the next one is built. The constructor and destructor put back the ImGui context they
// found, while Draw leaves its own current.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The clamp keeps a channel from spilling into its neighbours when IM_COL32 packs the bytes. An
// alpha of 0.5 gives 127.5, rounded to 128; `alphaScale` is applied before the clamp.
ImU32 ToImColor(Color c, float alphaScale = 1) {
  auto byte = [](float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
  };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alphaScale));
}

Color Shade(Color c, float factor) {
  return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

/// The next line of `text` from `start` on (to a line break or the end); `start` moves past it.
std::string_view NextLine(std::string_view text, size_t& start) {
  const size_t end = text.find('\n', start);
  const std::string_view line =
      text.substr(start, end == std::string_view::npos ? end : end - start);
  // Stepping one past the end is what stops Write's loop, which runs while start <= size. For
  // "a\n" the start goes 0, 2, 3, giving "a" and an empty line, the same two lines that Write
  // counts.
  start = end == std::string_view::npos ? text.size() + 1 : end + 1;
  return line;
}

// Lives for one Draw call: it holds references to ImGui's list and the painter's buffer, and turns
// y from the bottom into y from the top by subtracting from `height`.
class Frame {
 public:
  /// `points` is the painter's, kept from frame to frame.
  Frame(ImDrawList& list, float height, std::vector<ImVec2>& points)
      : list_(list), height_(height), points_(points) {}

  void Fill(const Polygon& polygon, ImU32 color) {
    // An outline clipped away to nothing ends here. What remains must be convex, as ImGui's fill
    // assumes it.
    if (polygon.size() < 3) return;
    points_.clear();
    for (Vec2 p : polygon)
      points_.push_back({p.x, height_ - p.y});
    list_.AddConvexPolyFilled(points_.data(), static_cast<int>(points_.size()), color);
  }
  void Circle(Vec2 centre, float radius, ImU32 color) {
    list_.AddCircleFilled({centre.x, height_ - centre.y}, radius, color, 32);
  }
  /// A rounded frame around `rect`, `thickness` wide.
  void Outline(Rect rect, float radius, float thickness, ImU32 color) {
    // ImGui wants the top left corner first, which is the rectangle's upper edge: at height 600, y
    // = 100 and height 50 become 450 to 500.
    list_.AddRect({rect.x, height_ - (rect.y + rect.height)},
                  {rect.x + rect.width, height_ - rect.y}, color, radius, 0, thickness);
  }
  /// Text in `rect`, aligned as asked, each line on its own.
  void Write(ImFont* font, float size, Rect rect, std::string_view text, TextAnchor anchor,
             Color color, Color shadow) {
    if (text.empty() || size <= 0 || color.a <= 0) return;
    const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
    const float lineHeight = size * 1.15f;
    const float total = lineHeight * static_cast<float>(lines);
    // The anchor's value is read as a 3 x 3 grid, row by row from the top left: 4 gives column 1
    // and row 1, centred both ways. Reordering the enum would break this.
    const int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    float top = height_ - (rect.y + rect.height);  // ImGui's y of the rectangle's top
    // Text taller than the rectangle makes this negative and sticks out equally above and below;
    // nothing clips it.
    if (row == 1) top += (rect.height - total) * 0.5f;
    if (row == 2) top += rect.height - total;
    for (size_t start = 0; start <= text.size();) {
      const std::string_view line = NextLine(text, start);
      const ImVec2 extent =
          font->CalcTextSizeA(size, FLT_MAX, 0, line.data(), line.data() + line.size());
      float left = rect.x;
      if (column == 1) left += (rect.width - extent.x) * 0.5f;
      if (column == 2) left += rect.width - extent.x;
      // Whole pixels keep the glyphs sharp. The spare line height is split above and below: size
      // 20 has lines of 23, so the text starts 1.5 down before rounding.
      const ImVec2 at{std::round(left), std::round(top + (lineHeight - size) * 0.5f)};
      if (shadow.a > 0) {
        // The shadow is at least one pixel away and grows with the text: size 40 gives 2.4,
        // rounded to 2. It is added first so that the letters cover it.
        const float d = std::max(1.0f, std::round(size * 0.06f));
        list_.AddText(font, size, {at.x + d, at.y + d}, ToImColor(shadow), line.data(),
                      line.data() + line.size());
      }
      list_.AddText(font, size, at, ToImColor(color), line.data(), line.data() + line.size());
      top += lineHeight;
    }
  }

 private:
  ImDrawList& list_;
  float height_;
  std::vector<ImVec2>& points_;
};

}  // namespace

ImguiWidgetPainter::ImguiWidgetPainter(std::string fontFile) {
  IMGUI_CHECKVERSION();
  // ImGui's own memory comes from the game's heap, so the game's allocation counts (the
  // frame figures, the allocation tests) see what it takes each frame too.
  ImGui::SetAllocatorFunctions([](size_t size, void*) { return ::operator new(size); },
                               [](void* p, void*) { ::operator delete(p); });
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // Null names stop ImGui from writing its settings and log files.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  if (fontFile.empty()) fontFile = kDejaVu;
  std::error_code error;
  // The overload with an error code does not throw, so a missing file simply leads to the built-in
  // font below.
  if (std::filesystem::is_regular_file(fontFile, error)) {
    ImFontConfig config;
    config.OversampleH = 2;
    // The sizes must ascend, because FontFor takes the first that is large enough.
    for (float size : {14.f, 20.f, 28.f, 40.f, 56.f, 80.f, 112.f})
      if (ImFont* font = io.Fonts->AddFontFromFileTTF(fontFile.c_str(), size, &config))
        fonts_.emplace_back(size, font);
    hasDejaVu_ = !fonts_.empty();
  }
  // FontFor relies on at least one entry when it falls back to the last.
  if (fonts_.empty()) fonts_.emplace_back(13.f, io.Fonts->AddFontDefault());
  ImGui_ImplOpenGL3_Init("#version 300 es");
  if (previous) ImGui::SetCurrentContext(previous);
}

ImguiWidgetPainter::~ImguiWidgetPainter() {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  // Shutdown works on the current context, so ours has to be current whatever the caller had set.
  ImGui::SetCurrentContext(context_);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext(context_);
  // If ours was the current one, it no longer exists and must not be set again.
  if (previous != context_) ImGui::SetCurrentContext(previous);
}

void ImguiWidgetPainter::Warm(int width, int height) {
  // The overlay is not empty, so text and a panel go through the back end even when there are no
  // widgets.
  Draw(width, height, 1.0f / 60.0f, "-");
}

ImFont* ImguiWidgetPainter::FontFor(float pixels) const {
  for (auto [size, font] : fonts_)
    if (size >= pixels * 0.95f) return font;
  return fonts_.back().second;
}

void ImguiWidgetPainter::Draw(int width, int height, float dt, std::string_view overlay) {
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = {static_cast<float>(width), static_cast<float>(height)};
  io.DisplayFramebufferScale = {1, 1};
  // ImGui does not accept a zero or negative time step once it is running.
  io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  Frame frame(*ImGui::GetBackgroundDrawList(), static_cast<float>(height), points_);

  for (const UiSystem::Item& item : UiSystem::Instance().Collect()) {
    const Rect r = item.rect;
    const float s = item.scale;
    if (auto* image = dynamic_cast<Image*>(item.widget)) {
      if (image->color.a <= 0) continue;
      UiShapes::Visible(*image, r, s, shapes_);
      for (const Polygon& p : shapes_)
        frame.Fill(p, ToImColor(image->color));
    } else if (auto* text = dynamic_cast<Text*>(item.widget)) {
      const float size = text->fontSize * s;
      frame.Write(FontFor(size), size, r, text->text, text->alignment, text->color,
                  text->shadowColor);
    } else if (auto* button = dynamic_cast<Button*>(item.widget)) {
      const float fade = button->interactable ? 1.0f : 0.5f;
      const float lip = std::round(4 * s);
      const float radius = button->cornerRadius * s;
      Color face = button->pressed() ? Shade(button->color, 0.85f) : button->color;
      Rect body = r, base = r;
      // With y from the bottom, lifting the body uncovers a darker strip of the base. For y = 100,
      // height 60 and scale 1, the base spans 100 to 156 and the body 104 to 160; pressed, the
      // body sinks to 102 to 158.
      body.y += lip;
      body.height -= lip;
      base.height -= lip;
      if (button->pressed()) body.y -= lip * 0.5f;
      UiShapes::RoundedOutline(base, radius, outline_);
      frame.Fill(outline_, ToImColor(Shade(button->color, 0.62f), fade));
      UiShapes::RoundedOutline(body, radius, outline_);
      frame.Fill(outline_, ToImColor(face, fade));
      const float size = button->fontSize * s;
      frame.Write(FontFor(size), size, body, button->label, TextAnchor::MiddleCenter,
                  {button->labelColor.r, button->labelColor.g, button->labelColor.b,
                   button->labelColor.a * fade},
                  {0, 0, 0, 0.35f * fade});
    } else if (auto* slider = dynamic_cast<Slider*>(item.widget)) {
      const bool horizontal = slider->direction == Slider::Direction::LeftToRight ||
                              slider->direction == Slider::Direction::RightToLeft;
      const float thickness = horizontal ? r.height : r.width;
      // `track` is another name for outline_, so the cut must go to a different buffer: Clip still
      // reads the track while it writes.
      const Polygon& track = outline_;
      UiShapes::RoundedOutline(r, thickness * 0.5f, outline_);
      frame.Fill(track, ToImColor(slider->backgroundColor));
      const float t = slider->normalizedValue();
      // The fill is the track cut off at the value, so its end keeps the track's roundness.
      Polygon& fill = clipped_;
      Vec2 end{};
      switch (slider->direction) {
        case Slider::Direction::LeftToRight:
          end = {r.x + r.width * t, r.y + r.height * 0.5f};
          // Normal and offset describe the half to keep. With r.x = 100, width 200 and t = 0.25
          // the end is 150, and -x >= -150 means x <= 150.
          UiShapes::Clip(track, {-1, 0}, -end.x, fill);
          break;
        case Slider::Direction::RightToLeft:
          end = {r.x + r.width * (1 - t), r.y + r.height * 0.5f};
          UiShapes::Clip(track, {1, 0}, end.x, fill);
          break;
        case Slider::Direction::BottomToTop:
          end = {r.x + r.width * 0.5f, r.y + r.height * t};
          UiShapes::Clip(track, {0, -1}, -end.y, fill);
          break;
        case Slider::Direction::TopToBottom:
          end = {r.x + r.width * 0.5f, r.y + r.height * (1 - t)};
          UiShapes::Clip(track, {0, 1}, end.y, fill);
          break;
      }
      if (t > 0) frame.Fill(fill, ToImColor(slider->fillColor));
      if (slider->showHandle && slider->interactable) {
        // The larger, darker disc shows as a rim: a thickness of 20 gives radii 16 and 13.6.
        frame.Circle(end, thickness * 0.8f, ToImColor(Shade(slider->handleColor, 0.7f)));
        frame.Circle(end, thickness * 0.68f, ToImColor(slider->handleColor));
      }
    }
  }

  // The button a gamepad's A would press: a bright frame around it.
  if (const Selectable* marked = UiSystem::Instance().highlighted();
      marked && marked->isActiveAndEnabled()) {
    const Canvas* canvas = marked->canvas();
    const float s = canvas ? canvas->scaleFactor() : 1;
    Rect r = marked->screenRect();
    const float grow = 5 * s;
    r = {r.x - grow, r.y - grow, r.width + 2 * grow, r.height + 2 * grow};
    const auto* button = dynamic_cast<const Button*>(marked);
    // Adding the same margin to the radius keeps the frame's corners concentric with the button's.
    const float radius = (button ? button->cornerRadius : 12) * s + grow;
    frame.Outline(r, radius, 4 * s, ToImColor({1, 0.97f, 0.6f, 1}));
  }

  if (!overlay.empty()) {
    // Small light text on a dark panel, over every widget.
    ImDrawList& top = *ImGui::GetForegroundDrawList();
    ImFont* font = FontFor(14);
    // Drawing at the baked size avoids scaling the glyphs, also when only the built-in font
    // exists.
    const float size = font->FontSize;
    const char* begin = overlay.data();
    const char* end = begin + overlay.size();
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, begin, end);
    // Below the stage's bars and level, over the scene.
    const ImVec2 at{8, static_cast<float>(height) * 0.2f};
    top.AddRectFilled({at.x - 6, at.y - 4}, {at.x + extent.x + 6, at.y + extent.y + 4},
                      IM_COL32(10, 12, 20, 200), 6);
    top.AddText(font, size, at, IM_COL32(235, 240, 255, 255), begin, end);
  }

  // Render closes the frame NewFrame opened; only then is the draw data complete. It is drawn into
  // the framebuffer bound at this point.
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace paw
