// The cat rig prefab: a physical cat built from rigid bodies and joints, with its Cat
// component, hit receivers, renderers, movers and target objects. Both the player's cat and
// the opponent cat are built here; a stage places them facing each other.
#pragma once

#include <string>
#include <string_view>

#include "fighters/cat.h"
#include "platform/engine.h"

namespace paw {

/// Where stages put the opponent cat: this far in front of the player's cat, facing it.
inline constexpr float kCatFightDistance = 0.85f;

/// Who makes a cat strike: the player's taps, or chance for the opponent cat.
enum class CatSide { Player, Opponent };

struct CatRigPlacement {
  /// "PlayerCat" or "EnemyCat": the object's name and the prefix of its settings.
  std::string name = "PlayerCat";
  CatSide side = CatSide::Player;
  /// Name of the layer of every body part ("Player" for the player's cat).
  std::string_view layer = "Player";
  Vec3 position{};
  /// Turn about the vertical axis; 0 faces +z.
  float yawDegrees = 0;
  Transform* parent = nullptr;
};

/// Declares PlayerCat.* and EnemyCat.* (speeds, energy, attack odds) and CatRig.* (masses,
/// springs). Part of scene registration.
void DeclareCatRigSettings();

/// Builds a cat from the declared settings and returns its Cat. Object names inside the
/// rig: Torso, Head, FrontLegL, FrontLegR, PawR, HindLegL, HindLegR, Tail, HeadMover,
/// HandMover, HeadBackPos, HeadForwardPos, BackHandPos, ForwardHandPos, WinHeadPos,
/// WinHandPos.
Cat& BuildCatRig(const CatRigPlacement& placement);

}  // namespace paw
