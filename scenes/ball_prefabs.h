// The ball prefabs: three ball templates that look, weigh and fly differently (a light beach
// ball, a quick tennis ball, a heavy bowling ball), each with its touch and pop animations,
// and the thrower that holds them and throws at the player's cat.
#pragma once

#include <string_view>

#include "fighters/ball_manager.h"
#include "platform/engine.h"

namespace paw {
class CommonManager;
}

namespace paw {

/// The templates in the order ball stages take them.
enum class BallKind { Beach = 0, Tennis = 1, Bowling = 2 };
inline constexpr int kBallKindCount = 3;

/// "BeachBall", "TennisBall", "BowlingBall": the template's object name.
std::string_view BallName(BallKind kind);
float BallMass(BallKind kind);
float BallRadius(BallKind kind);

/// One ball template under `parent`, active, on the "Ball" layer: a body that flies without
/// gravity, a sphere collider, the Ball with its touch and pop states, and its animator.
Ball& BuildBallTemplate(BallKind kind, Transform& parent);

/// Where the thrower stands for a cat whose feet are at `catFloor`, facing +z: ahead of the
/// cat, so that a throw along -z flies at its chest and through the sweep of its paw.
Vec3 BallThrowOrigin(Vec3 catFloor);

/// The thrower named "BallManager" at `origin`, with the three templates as children at its
/// own place, aiming at `playerCat` and reading the level from `commonManager`.
BallManager& BuildBallManager(Vec3 origin, Cat& playerCat, CommonManager& commonManager,
                              Transform* parent = nullptr);

}  // namespace paw
