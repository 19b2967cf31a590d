// WindowLoop: the window, renderer and widget painter live for one run. The frame is drawn
// after the runtime's end-of-frame phase, so it shows the state every component left; the
// drawing is timed as the frame's draw phase.
#include "app/window_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "app/screenshot.h"
#include "backends/gl/gl_renderer.h"
#include "backends/imgui/imgui_widget_painter.h"
#include "backends/sdl/sdl_input.h"
#include "backends/sdl/sdl_window.h"
#include "engine/ui_system.h"
#include "platform/render.h"

namespace paw {

WindowLoop::WindowLoop(Runtime& runtime, Options options, const InputScript* script,
                       InputScript::Hooks hooks)
    : runtime_(runtime), options_(std::move(options)), script_(script), hooks_(std::move(hooks)) {}

namespace {
/// The window and what draws into it, made in the order the GL context needs.
struct View {
  SdlWindow window{SdlWindow::Options{}};
  GlRenderer renderer;
  ImguiWidgetPainter painter;
};

}  // namespace

namespace {
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}
}  // namespace

int WindowLoop::Run() {
  // Without a display SDL falls back to an off-screen window nobody sees, and the game would
  // run there at full load; a video driver asked for by name is the caller's choice.
  if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("SDL_VIDEODRIVER"))
    throw WindowError("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
  std::unique_ptr<View> view;
  try {
    view = std::make_unique<View>();
  } catch (const std::runtime_error& e) {
    throw WindowError(e.what());
  }
  SdlWindow& window = view->window;
  GlRenderer& renderer = view->renderer;
  ImguiWidgetPainter& painter = view->painter;
  SdlInput input(window);
  const auto onFocus = [this](bool hasFocus) { runtime_.PostFocus(hasFocus); };
  // The script plays into a frame of its own, so it does not wipe out the mouse and keys.
  InputFrame scripted;

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  for (int frame = 1; !options_.frames || frame <= *options_.frames; ++frame) {
    if (runtime_.quitRequested()) return frame - 1;
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (!input.Handle(event, runtime_.nextInput(), onFocus)) return frame - 1;
    if (script_) {
      const InputFrame before = scripted;
      script_->Apply(frame, scripted, hooks_);
      InputScript::Overlay(scripted, before, runtime_.nextInput());
    }

    int width = 0, height = 0;
    window.DrawableSize(width, height);
    Screen::SetSize(width, height);

    const auto now = Clock::now();
    const double real = std::chrono::duration<double>(now - last).count();
    last = now;
    const double dt = options_.dt ? *options_.dt : (frame == 1 ? 1.0 / 60.0 : real);
    runtime_.Frame(dt);

    runtime_.Draw([&] {
      renderer.DrawScene(width, height);
      painter.Draw(width, height, static_cast<float>(dt));
    });
    if (options_.screenshot && options_.frames && frame == *options_.frames) {
      try {
        Screenshot::WritePng(*options_.screenshot, width, height, renderer.ReadPixels());
      } catch (const std::runtime_error& e) {
        throw WindowError(e.what());
      }
    }
    renderer.Present(width, height);
    window.Swap();

    // Without vsync the loop paces itself to the game's frame-rate request (60 if none); so
    // it does while minimised, when a swap may return at once.
    if (!window.vsync() || (SDL_GetWindowFlags(window.handle()) & SDL_WINDOW_MINIMIZED)) {
      const int fps = runtime_.targetFrameRate() > 0 ? runtime_.targetFrameRate() : 60;
      const auto due = now + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(1.0 / fps));
      std::this_thread::sleep_until(due);
    }
  }
  return options_.frames ? *options_.frames : 0;
}

}  // namespace paw
