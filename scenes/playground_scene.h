// "Playground": a demo scene of the physics toys and the soft bodies. Hold the pointer to
// throw coloured balls at three soft props (a jelly cube, a cushion and a drum of more than
// ten thousand vertices), which dent where the balls strike; a push pad kicks back at what
// lands on it; a star-shaped rug laid out by marker objects lies under them all. Keys: R
// restores the props, E (held) relaxes them, T (held) dents them at random, Y dents the prop
// under the pointer.
#pragma once

namespace paw {

inline constexpr char kPlaygroundScene[] = "Playground";

void BuildPlaygroundScene();

}  // namespace paw
