// The size a window opens at on a screen: the size asked for, made smaller (keeping its
// shape) when it, with the title bar the desktop adds, would not fit the screen's usable
// area (the screen less its panels and docks).
#pragma once

namespace paw {

struct WindowExtent {
  int width = 0;
  int height = 0;
};

/// `asked` shrunk to fit `usable` with room for `frameTop` (title bar) and `frameBottom`
/// pixels; its shape kept. An unknown usable area (0 or less) leaves `asked` as it is.
WindowExtent FitWindow(WindowExtent asked, WindowExtent usable, int frameTop = 0,
                       int frameBottom = 0);

}  // namespace paw
