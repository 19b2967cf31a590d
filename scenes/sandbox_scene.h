// "Sandbox": a small demo scene (a floor, a spinning box, a light, a camera) for trying the
// runtime, the command line and the trace without the game.
#pragma once

namespace paw {

inline constexpr char kSandboxScene[] = "Sandbox";

/// Declares the settings BuildSandboxScene reads.
void DeclareSandboxSettings();
void BuildSandboxScene();

}  // namespace paw
