// WindowLoop: the window, renderer and widget painter live for one run. The frame is drawn
// after the runtime's end-of-frame phase, so it shows the state every component left; the
// drawing is timed as the frame's draw phase.
#include "app/window_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "app/screenshot.h"
#include "backends/gl/gl_renderer.h"
#include "backends/imgui/imgui_widget_painter.h"
#include "backends/sdl/letterbox.h"
#include "backends/sdl/sdl_audio_output.h"
#include "backends/sdl/sdl_gamepad.h"
#include "backends/sdl/sdl_input.h"
#include "backends/sdl/sdl_window.h"
#include "engine/audio_mixer.h"
#include "engine/gamepad_navigator.h"
#include "engine/ui_system.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/settings.h"

namespace paw {

WindowLoop::WindowLoop(Runtime& runtime, Options options, const InputScript* script,
                       InputScript::Hooks hooks)
    : runtime_(runtime), options_(std::move(options)), script_(script), hooks_(std::move(hooks)) {}

namespace {
constexpr char kWidthSetting[] = "window.width";
constexpr char kHeightSetting[] = "window.height";
constexpr char kFullscreenSetting[] = "window.fullscreen";

SdlWindow::Options WindowOptions() {
  SdlWindow::Options options;
  options.width = Settings::GetInt(kWidthSetting);
  options.height = Settings::GetInt(kHeightSetting);
  options.fullscreen = Settings::GetBool(kFullscreenSetting);
  return options;
}

/// The window and what draws into it, made in the order the GL context needs.
struct View {
  SdlWindow window{WindowOptions()};
  GlRenderer renderer;
  ImguiWidgetPainter painter;
};

}  // namespace

void WindowLoop::DeclareSettings() {
  const SdlWindow::Options defaults;
  Settings::Declare(kWidthSetting, defaults.width, "Width of the game's window when it opens");
  Settings::Declare(kHeightSetting, defaults.height, "Height of the game's window when it opens");
  Settings::Declare(kFullscreenSetting, false, "The window opens fullscreen (F11 switches)");
}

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
  if (options_.sound) {
    std::string whyNot;
    if (auto speakers = SdlAudioOutput::Open(AudioMixer::kSampleRate, whyNot))
      Services::Set<IAudioOutput>(std::move(speakers));
    else
      Log::Info("sound: no audio device (" + whyNot + "), playing silent");
  }
  SdlWindow& window = view->window;
  GlRenderer& renderer = view->renderer;
  ImguiWidgetPainter& painter = view->painter;
  SdlInput input(window);
  SdlGamepad pad;
  GamepadNavigator navigator;
  const auto onFocus = [this](bool hasFocus) { runtime_.PostFocus(hasFocus); };
  // The script plays into a frame of its own, so it does not wipe out the mouse and keys.
  InputFrame scripted;

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  for (int frame = 1; !options_.frames || frame <= *options_.frames; ++frame) {
    if (runtime_.quitRequested()) return frame - 1;
    SDL_Event event;
    GamepadFrame presses;
    while (SDL_PollEvent(&event)) {
      if (!input.Handle(event, runtime_.nextInput(), onFocus)) return frame - 1;
      pad.Handle(event, presses);
    }
    navigator.Apply(presses, runtime_.nextInput());
    if (script_) {
      const InputFrame before = scripted;
      script_->Apply(frame, scripted, hooks_);
      InputScript::Overlay(scripted, before, runtime_.nextInput());
    }
    if (runtime_.nextInput().keysDown[static_cast<size_t>(KeyCode::F11)]) window.ToggleFullscreen();

    int windowWidth = 0, windowHeight = 0;
    window.DrawableSize(windowWidth, windowHeight);
    // The game draws, lays out and reads the pointer in the picture's pixels.
    const Letterbox picture = Letterbox::Fit(windowWidth, windowHeight);
    const int width = picture.width, height = picture.height;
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
    renderer.Present({picture.x, picture.y, width, height}, windowWidth, windowHeight);
    if (options_.screenshot && options_.frames && frame == *options_.frames) {
      try {
        Screenshot::WritePng(*options_.screenshot, windowWidth, windowHeight,
                             renderer.ReadWindowPixels(windowWidth, windowHeight));
      } catch (const std::runtime_error& e) {
        throw WindowError(e.what());
      }
    }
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
