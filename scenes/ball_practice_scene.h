// "BallPractice": a demo scene of the ball opponent throwing at the player's cat, with the
// game manager whose level picks the ball, a camera and a light.
#pragma once

namespace paw {

inline constexpr char kBallPracticeScene[] = "BallPractice";

/// Declares the settings the scene reads (the cat rig's included) and registers the builder.
void RegisterBallPractice();
void BuildBallPracticeScene();

}  // namespace paw
