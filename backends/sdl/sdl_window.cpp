// SdlWindow: SDL's video subsystem is started here and stopped with the window; the context
// asks for OpenGL ES 3.0 (WebGL 2 in the browser) and takes what the driver gives on top.
#include "backends/sdl/sdl_window.h"
#include "backends/sdl/window_fit.h"

#ifndef __EMSCRIPTEN__
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace paw {

namespace {
/// Whether something takes a request for fullscreen: any desktop but a bare X server, where
/// no window manager says it is there (on the root window's _NET_SUPPORTING_WM_CHECK). The
/// browser always does.
bool WindowManagerFullscreen([[maybe_unused]] SDL_Window* window) {
#ifdef __EMSCRIPTEN__
  return true;
#else
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &count, &after, &data);
  const bool present = status == Success && type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return present;
#endif
}

SDL_Surface* MakeIcon() {
  std::vector<std::uint8_t> rgba = SdlWindow::IconPixels();
  const int size = SdlWindow::kIconSize;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return nullptr;
  for (int y = 0; y < size; ++y)
    std::copy_n(rgba.data() + static_cast<size_t>(y * size * 4), size * 4,
                static_cast<Uint8*>(icon->pixels) + y * icon->pitch);
  return icon;
}
}  // namespace

std::vector<std::uint8_t> SdlWindow::IconPixels() {
  constexpr int kSize = kIconSize;
  std::vector<std::uint8_t> pixels(static_cast<size_t>(kSize * kSize * 4));
  struct Rgba {
    float r, g, b, a;
  };
  auto over = [](Rgba under, Rgba top, float cover) {
    const float a = top.a * cover;
    return Rgba{under.r + (top.r - under.r) * a, under.g + (top.g - under.g) * a,
                under.b + (top.b - under.b) * a, under.a + (1 - under.a) * a};
  };
  // Coverage of a disc and of a triangle at a point, a pixel wide at their edges.
  auto disc = [](float x, float y, float cx, float cy, float r) {
    return std::clamp(r - std::hypot(x - cx, y - cy) + 0.5f, 0.0f, 1.0f);
  };
  auto triangle = [](float x, float y, const float(&p)[6]) {
    float inside = 1;
    for (int i = 0; i < 3; ++i) {
      const float ax = p[i * 2], ay = p[i * 2 + 1];
      const float bx = p[(i * 2 + 2) % 6], by = p[(i * 2 + 3) % 6];
      const float ex = bx - ax, ey = by - ay, len = std::hypot(ex, ey);
      const float side = ((x - ax) * ey - (y - ay) * ex) / len;
      inside = std::min(inside, std::clamp(0.5f - side, 0.0f, 1.0f));
    }
    return inside;
  };
  const Rgba backdrop{0.13f, 0.15f, 0.24f, 1}, fur{0.96f, 0.6f, 0.24f, 1};
  const Rgba earInside{1, 0.75f, 0.7f, 1}, eye{0.1f, 0.1f, 0.12f, 1}, nose{0.95f, 0.45f, 0.55f, 1};
  const float earL[6] = {14, 30, 18, 6, 30, 20}, earR[6] = {50, 30, 34, 20, 46, 6};
  const float innerL[6] = {18, 25, 20, 12, 27, 20}, innerR[6] = {46, 25, 37, 20, 44, 12};
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      Rgba c{0, 0, 0, 0};
      c = over(c, backdrop, disc(px, py, 32, 32, 31));
      c = over(c, fur, triangle(px, py, earL));
      c = over(c, fur, triangle(px, py, earR));
      c = over(c, earInside, triangle(px, py, innerL));
      c = over(c, earInside, triangle(px, py, innerR));
      c = over(c, fur, disc(px, py, 32, 37, 20));
      c = over(c, eye, disc(px, py, 24, 34, 3.2f));
      c = over(c, eye, disc(px, py, 40, 34, 3.2f));
      c = over(c, nose, disc(px, py, 32, 42, 2.6f));
      std::uint8_t* p = pixels.data() + static_cast<size_t>((y * kSize + x) * 4);
      p[0] = static_cast<std::uint8_t>(std::lround(c.r * 255));
      p[1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
      p[2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
      p[3] = static_cast<std::uint8_t>(std::lround(c.a * 255));
    }
  return pixels;
}

SdlWindow::SdlWindow(const Options& options) {
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  // Touches arrive as touch events; mouse events made up from them would press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("no display: ") + SDL_GetError());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The frame is drawn off-screen (with its own depth) and copied in; a multisampled window
  // would refuse that copy on ES.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // No taller than the screen's usable area, title bar included: on a laptop's 768 lines a
  // 960-unit window would open with its title bar and top buttons off the screen. The title
  // bar's height is only known once the window exists; until then a common one is assumed.
  SDL_Rect usable{};
  const bool knowsScreen = SDL_GetDisplayUsableBounds(0, &usable) == 0;
  constexpr int kAssumedTitleBar = 40;
  const WindowExtent asked{options.width, options.height};
  const WindowExtent usableSize{knowsScreen ? usable.w : 0, knowsScreen ? usable.h : 0};
  WindowExtent size = FitWindow(asked, usableSize, kAssumedTitleBar);
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             size.width, size.height, flags);
  if (!window_) {
    std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("cannot open a window: " + error);
  }
  // A desktop that tells the frame's size replaces the assumed title bar; one that does not
  // (or has no frame at all) keeps the assumption, which errs on the small side.
  int top = kAssumedTitleBar, bottom = 0;
  int frameTop = 0, left = 0, frameBottom = 0, right = 0;
  // Where the window is placed: a desktop that tells its frame places the picture (below the
  // title bar); one that does not places the frame.
  int placedBelow = 0;
  if (knowsScreen &&
      SDL_GetWindowBordersSize(window_, &frameTop, &left, &frameBottom, &right) == 0 &&
      frameTop > 0) {
    top = frameTop;
    bottom = frameBottom;
    placedBelow = frameTop;
    const WindowExtent framed = FitWindow(asked, usableSize, top, bottom);
    if (framed.width != size.width || framed.height != size.height) {
      size = framed;
      SDL_SetWindowSize(window_, size.width, size.height);
    }
  }
  if (knowsScreen && size.height < options.height) {
    // Centred in the usable area with its title bar inside it.
    SDL_SetWindowPosition(
        window_, usable.x + (usable.w - size.width) / 2,
        usable.y + placedBelow + std::max(0, (usable.h - top - bottom - size.height) / 2));
  }
  windowedWidth_ = size.width;
  windowedHeight_ = size.height;
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    std::string error = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("no OpenGL ES 3.0 context: " + error);
  }
  SDL_GL_MakeCurrent(window_, context_);
  if (SDL_Surface* icon = MakeIcon()) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  if (options.vsync) {
    // Adaptive vsync first (a late frame tears instead of waiting a whole refresh).
    vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  } else {
    SDL_GL_SetSwapInterval(0);
  }
}

SdlWindow::~SdlWindow() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  // The video subsystem stays up for the process: quitting it unloads the GL driver, whose
  // own allocations would then read as leaks of unknown origin to the leak checker.
}

void SdlWindow::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(window_, &width, &height);
}

void SdlWindow::WindowSize(int& width, int& height) const {
  SDL_GetWindowSize(window_, &width, &height);
}

bool SdlWindow::fullscreen() const {
  return coveringScreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindow::ToggleFullscreen() {
  if (!fullscreen()) {
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    if (WindowManagerFullscreen(window_)) {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
      return;
    }
    // No window manager to ask (a bare X server): SDL would only centre the window, its
    // size unchanged, on a black screen. A borderless window over the whole screen does it.
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &screen) != 0) return;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
    coveringScreen_ = true;
    return;
  }
  if (coveringScreen_) {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    coveringScreen_ = false;
  } else {
    SDL_SetWindowFullscreen(window_, 0);
  }
  // A window manager puts the window back as it was; the size and place are put back here
  // too, for a desktop that does not.
  SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
  SDL_SetWindowPosition(window_, windowedX_, windowedY_);
}

void SdlWindow::Swap() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace paw
