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

#include "app/frame_overlay.h"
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

}  // namespace

/// The window and what draws into it, made in the order the GL context needs, and what turns
/// its events into the game's input.
struct WindowLoop::Opened {
  Opened(const Runtime& runtime, const BulletPhysics* physics) : figures(runtime, physics) {}

  SdlWindow window{WindowOptions()};
  GlRenderer renderer;
  ImguiWidgetPainter painter;
  SdlInput input{window};
  SdlGamepad pad;
  GamepadNavigator navigator;
  // The script plays into a frame of its own, so it does not wipe out the mouse and keys.
  InputFrame scripted;
  FrameOverlay figures;
};

WindowLoop::~WindowLoop() {
  if (open_) runtime_.WatchPhaseTimes(false);
}

void WindowLoop::DeclareSettings() {
  const SdlWindow::Options defaults;
  Settings::Declare(kWidthSetting, defaults.width, "Width of the game's window when it opens");
  Settings::Declare(kHeightSetting, defaults.height, "Height of the game's window when it opens");
  Settings::Declare(kFullscreenSetting, false, "The window opens fullscreen (F11 switches)");
  FrameOverlay::DeclareSettings();
}

#ifndef __EMSCRIPTEN__
namespace {
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}
}  // namespace
#endif

void WindowLoop::Open() {
  // Without a display SDL falls back to an off-screen window nobody sees, and the game would
  // run there at full load; a video driver asked for by name is the caller's choice.
#ifndef __EMSCRIPTEN__
  if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("SDL_VIDEODRIVER"))
    throw WindowError("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
#endif
  try {
    open_ = std::make_unique<Opened>(runtime_, options_.physics);
  } catch (const std::runtime_error& e) {
    throw WindowError(e.what());
  }
  runtime_.WatchPhaseTimes(true);  // the overlay (F3) shows them; given up with the window
  // The software renderer's shaders are made now, before the first stage is shown.
  int windowWidth = 0, windowHeight = 0;
  open_->window.DrawableSize(windowWidth, windowHeight);
  const Letterbox picture = Letterbox::Fit(windowWidth, windowHeight);
  open_->renderer.Warm(picture.width, picture.height);
  open_->painter.Warm(picture.width, picture.height);
  if (options_.sound) {
    std::string whyNot;
    if (auto speakers = SdlAudioOutput::Open(AudioMixer::kSampleRate, whyNot))
      Services::Set<IAudioOutput>(std::move(speakers));
    else
      Log::Info("sound: no audio device (" + whyNot + "), playing silent");
  }
  last_ = nextFrame_ = std::chrono::steady_clock::now();
}

int WindowLoop::Run() {
  if (!open_) Open();
  while (Step())
    Pace();
  return framesRun_;
}

bool WindowLoop::Step() {
  if (options_.frames && framesRun_ >= *options_.frames) return false;
  if (runtime_.quitRequested()) return false;
  const int frame = framesRun_ + 1;
  Opened& o = *open_;
  const auto onFocus = [this](bool hasFocus) { runtime_.PostFocus(hasFocus); };
  SDL_Event event;
  GamepadFrame presses;
  while (SDL_PollEvent(&event)) {
    if (!o.input.Handle(event, runtime_.nextInput(), onFocus)) return false;
    o.pad.Handle(event, presses);
  }
  o.navigator.Apply(presses, runtime_.nextInput());
  if (script_) {
    const InputFrame before = o.scripted;
    script_->Apply(frame, o.scripted, hooks_);
    InputScript::Overlay(o.scripted, before, runtime_.nextInput());
  }
  if (runtime_.nextInput().keysDown[static_cast<size_t>(KeyCode::F11)]) o.window.ToggleFullscreen();
  if (runtime_.nextInput().keysDown[static_cast<size_t>(KeyCode::F3)]) o.figures.Toggle();

  int windowWidth = 0, windowHeight = 0;
  o.window.DrawableSize(windowWidth, windowHeight);
  // The game draws, lays out and reads the pointer in the picture's pixels.
  const Letterbox picture = Letterbox::Fit(windowWidth, windowHeight);
  const int width = picture.width, height = picture.height;
  Screen::SetSize(width, height);

  const auto now = std::chrono::steady_clock::now();
  const double real = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  const double dt = options_.dt ? *options_.dt : (frame == 1 ? 1.0 / 60.0 : real);
  runtime_.Frame(dt);

  // A new stage's first picture is built over a few frames, while the last one stays on
  // screen, unless this frame's picture is the screenshot.
  const bool shot = options_.screenshot && options_.frames && frame == *options_.frames;
  o.renderer.SetSpreadOpenings(!shot);
  runtime_.Draw([&] {
    o.renderer.DrawScene(width, height);
    if (!o.renderer.pictureHeld())
      o.painter.Draw(width, height, static_cast<float>(dt), o.figures.text());
  });
  o.figures.Add(real, runtime_.lastPhaseTimes());
  o.renderer.Present({picture.x, picture.y, width, height}, windowWidth, windowHeight);
  if (shot) {
    try {
      Screenshot::WritePng(*options_.screenshot, windowWidth, windowHeight,
                           o.renderer.ReadWindowPixels(windowWidth, windowHeight));
    } catch (const std::runtime_error& e) {
      throw WindowError(e.what());
    }
  }
  o.window.Swap();
  framesRun_ = frame;
  return !options_.frames || framesRun_ < *options_.frames;
}

void WindowLoop::Pace() {
  // Without vsync the loop paces itself to the game's frame-rate request (60 if none); so it
  // does while minimised, when a swap may return at once. Frames start on a steady beat, so
  // what happens between two frames (the events, the swap) does not stretch each one; a frame
  // that overran its beat starts the beat afresh instead of rushing the next ones.
  const SdlWindow& window = open_->window;
  if (window.vsync() && !(SDL_GetWindowFlags(window.handle()) & SDL_WINDOW_MINIMIZED)) return;
  using Clock = std::chrono::steady_clock;
  const int fps = runtime_.targetFrameRate() > 0 ? runtime_.targetFrameRate() : 60;
  nextFrame_ +=
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
  nextFrame_ = std::max(nextFrame_, Clock::now());
  std::this_thread::sleep_until(nextFrame_);
}

}  // namespace paw
