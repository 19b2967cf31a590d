// The lit shader's text: the one program every mesh is drawn with, compiled in variants by
// the renderer (see the fragment shader's defines).
#pragma once

namespace paw {

/// Places the vertex in the world, the camera's view and both shadow maps.
extern const char* const kLitVertex;
/// Sun, sky and ground light with shadows and a highlight, written out as sRGB. Defines put
/// before it choose the variant: STATIC_MAP and DYNAMIC_MAP read those shadow maps,
/// SUN_IN_ALPHA writes the sun's share of the light into alpha for the kept still picture.
extern const char* const kLitFragment;

}  // namespace paw
