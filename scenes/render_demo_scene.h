// "RenderDemo": a stage-like scene for looking at the renderer and the widgets: two cats
// made of primitives on a lawn with balls and a crate around them, under a sun that casts
// shadows, with a fight HUD on top (energy bars, level, gold, a countdown ring, buttons).
// Screenshots, the renderer's tests and its benchmark start from it.
#pragma once

namespace paw {

inline constexpr char kRenderDemoScene[] = "RenderDemo";

void BuildRenderDemoScene();

}  // namespace paw
