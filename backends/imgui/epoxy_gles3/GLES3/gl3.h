// ImGui's OpenGL back end in its ES 3 form includes <GLES3/gl3.h>; on the desktop this folder
// comes first on its include path, so it gets the same libepoxy entry points the renderer uses.
#pragma once

#include <epoxy/gl.h>

// epoxy names every enum of every GL, and the back end takes this one for a sign of desktop
// GL's glPolygonMode, which an ES context does not have.
#undef GL_POLYGON_MODE
