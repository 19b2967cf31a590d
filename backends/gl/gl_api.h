// The one graphics API the renderer speaks: OpenGL ES 3.0 with GLSL ES 3.00. On the desktop it
// comes through libepoxy from an ES context (SDL's ES profile; Mesa gives one under llvmpipe
// too); in the browser it is WebGL 2, through emscripten's ES 3 headers.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace paw {

/// Whether the current context speaks OpenGL ES 3.0 or later (the browser's WebGL 2 always
/// does: the page asks for nothing less).
inline bool GlEs3Available() {
#ifdef __EMSCRIPTEN__
  return true;
#else
  return !epoxy_is_desktop_gl() && epoxy_gl_version() >= 30;
#endif
}

}  // namespace paw
