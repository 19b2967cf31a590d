// The desktop game loads SDL (and X11 through it) when it first calls into it, not at start:
// SDL brings some fifty libraries with it (sound servers, codecs, Wayland, X), whose loading
// and linking took a third of a headless run's start-up, and a headless run never opens a
// window, a sound device or a gamepad. Each SDL and X11 function the game calls is defined
// here, forwarding to the library's own, looked up once; so the executable is linked without
// them (--as-needed drops libraries nothing calls into). Without the library every call fails
// as SDL's own calls fail (-1, null, false) and SDL_GetError says why.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace {

struct Library {
  explicit Library(const char* file) : handle(dlopen(file, RTLD_NOW | RTLD_GLOBAL)) {
    if (!handle) {
      const char* reason = dlerror();
      error = std::string("cannot load ") + file + ": " + (reason ? reason : "unknown error");
    }
  }
  void* handle;
  std::string error;
};

Library& Sdl() {
  static Library library("libSDL2-2.0.so.0");
  return library;
}

Library& X11() {
  static Library library("libX11.so.6");
  return library;
}

void* Resolve(Library& library, const char* name) {
  return library.handle ? dlsym(library.handle, name) : nullptr;
}

template <class Result>
Result Failed() {
  if constexpr (!std::is_void_v<Result>) return Result{};
}

template <class Result, class Value>
Result Failed(Value value) {
  return static_cast<Result>(value);
}

}  // namespace

// A forwarding definition: the function's result type, name, parameters and arguments, and
// what it gives when the library is not there.
#define PAW_ON_DEMAND(library, Result, name, params, args, ...)                              \
  extern "C" Result name params {                                                            \
    static const auto real = reinterpret_cast<decltype(&::name)>(Resolve(library(), #name)); \
    if (real) return real args;                                                              \
    return Failed<Result>(__VA_ARGS__);                                                      \
  }
#define PAW_SDL(Result, name, params, args, ...) \
  PAW_ON_DEMAND(Sdl, Result, name, params, args, __VA_ARGS__)

extern "C" const char* SDL_GetError(void) {
  static const auto real =
      reinterpret_cast<decltype(&::SDL_GetError)>(Resolve(Sdl(), "SDL_GetError"));
  return real ? real() : Sdl().error.c_str();
}

// SDL's own getenv on this platform, and asked before any other call (is a sound driver
// named?): answered without loading the library.
extern "C" char* SDL_getenv(const char* name) {
  return std::getenv(name);
}

PAW_SDL(int, SDL_AudioInit, (const char* driver_name), (driver_name), -1)
PAW_SDL(void, SDL_AudioQuit, (), (), )
PAW_SDL(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev), )
PAW_SDL(SDL_Surface*, SDL_CreateRGBSurfaceWithFormat,
        (Uint32 flags, int width, int height, int depth, Uint32 format),
        (flags, width, height, depth, format), nullptr)
PAW_SDL(SDL_Window*, SDL_CreateWindow,
        (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags),
        nullptr)
PAW_SDL(void, SDL_DestroyWindow, (SDL_Window * window), (window), )
PAW_SDL(void, SDL_FreeSurface, (SDL_Surface * surface), (surface), )
PAW_SDL(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window), nullptr)
PAW_SDL(void, SDL_GL_DeleteContext, (SDL_GLContext context), (context), )
PAW_SDL(void, SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h), )
PAW_SDL(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context),
        -1)
PAW_SDL(int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value), -1)
PAW_SDL(int, SDL_GL_SetSwapInterval, (int interval), (interval), -1)
PAW_SDL(void, SDL_GL_SwapWindow, (SDL_Window * window), (window), )
PAW_SDL(void, SDL_GameControllerClose, (SDL_GameController * gamecontroller), (gamecontroller), )
PAW_SDL(SDL_bool, SDL_GameControllerGetAttached, (SDL_GameController * gamecontroller),
        (gamecontroller), SDL_FALSE)
PAW_SDL(SDL_Joystick*, SDL_GameControllerGetJoystick, (SDL_GameController * gamecontroller),
        (gamecontroller), nullptr)
PAW_SDL(SDL_GameController*, SDL_GameControllerOpen, (int joystick_index), (joystick_index),
        nullptr)
PAW_SDL(int, SDL_GameControllerRumble,
        (SDL_GameController * gamecontroller, Uint16 low_frequency_rumble,
         Uint16 high_frequency_rumble, Uint32 duration_ms),
        (gamecontroller, low_frequency_rumble, high_frequency_rumble, duration_ms), -1)
PAW_SDL(void, SDL_GameControllerUpdate, (), (), )
PAW_SDL(const char*, SDL_GetAudioDriver, (int index), (index), nullptr)
PAW_SDL(int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect), -1)
PAW_SDL(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect),
        -1)
PAW_SDL(int, SDL_GetNumAudioDrivers, (), (), 0)
PAW_SDL(Uint32, SDL_GetQueuedAudioSize, (SDL_AudioDeviceID dev), (dev), 0)
PAW_SDL(int, SDL_GetWindowBordersSize,
        (SDL_Window * window, int* top, int* left, int* bottom, int* right),
        (window, top, left, bottom, right), -1)
PAW_SDL(int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window), -1)
PAW_SDL(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window), 0)
PAW_SDL(void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y), )
PAW_SDL(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h), )
PAW_SDL(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info), (window, info),
        SDL_FALSE)
PAW_SDL(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
PAW_SDL(SDL_bool, SDL_IsGameController, (int joystick_index), (joystick_index), SDL_FALSE)
PAW_SDL(SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick * joystick), (joystick), -1)
PAW_SDL(int, SDL_NumJoysticks, (), (), 0)
PAW_SDL(SDL_AudioDeviceID, SDL_OpenAudioDevice,
        (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
         int allowed_changes),
        (device, iscapture, desired, obtained, allowed_changes), 0)
PAW_SDL(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on), )
PAW_SDL(int, SDL_PollEvent, (SDL_Event * event), (event), 0)
PAW_SDL(int, SDL_QueueAudio, (SDL_AudioDeviceID dev, const void* data, Uint32 len),
        (dev, data, len), -1)
PAW_SDL(void, SDL_QuitSubSystem, (Uint32 flags), (flags), )
PAW_SDL(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)
PAW_SDL(void, SDL_SetWindowBordered, (SDL_Window * window, SDL_bool bordered), (window, bordered), )
PAW_SDL(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags), -1)
PAW_SDL(void, SDL_SetWindowIcon, (SDL_Window * window, SDL_Surface* icon), (window, icon), )
PAW_SDL(void, SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y), )
PAW_SDL(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h), )

PAW_ON_DEMAND(X11, Atom, XInternAtom, (Display * display, const char* name, Bool onlyIfExists),
              (display, name, onlyIfExists), None)
PAW_ON_DEMAND(X11, int, XGetWindowProperty,
              (Display * display, Window window, Atom property, long offset, long length,
               Bool remove, Atom type, Atom* actualType, int* actualFormat, unsigned long* items,
               unsigned long* bytesAfter, unsigned char** data),
              (display, window, property, offset, length, remove, type, actualType, actualFormat,
               items, bytesAfter, data),
              BadImplementation)
PAW_ON_DEMAND(X11, int, XFree, (void* data), (data), 0)
