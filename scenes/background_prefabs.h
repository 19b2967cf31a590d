// The background prefabs: the places a stage is fought in, a sunny meadow, a beach at sunset
// and a snowy night. Each is one root object holding its ground (a wide floor on the "Ground"
// layer), its sky (a SkyColor on the root that paints the cameras and tints the sun while the
// background shows), its props well away from the fight, and a few soft props near it that
// dent where a beaten fighter's parts or a ball strike them. A stage shows one and switches
// the others off.
#pragma once

#include <string_view>

#include "platform/engine.h"
#include "platform/render.h"

namespace paw {

/// The backgrounds in the order level groups take them.
enum class BackgroundKind { Meadow = 0, Beach = 1, SnowyNight = 2 };
inline constexpr int kBackgroundCount = 3;

/// The kind at `index`, wrapped into range (a level group picks it).
BackgroundKind BackgroundKindAt(int index);
/// "MeadowBackground", "BeachBackground", "SnowyNightBackground": the root object's name.
std::string_view BackgroundName(BackgroundKind kind);
/// The clear colour of the cameras while it shows.
Color BackgroundSkyColor(BackgroundKind kind);

GameObject& BuildMeadow(Transform* parent = nullptr);
GameObject& BuildBeach(Transform* parent = nullptr);
GameObject& BuildSnowyNight(Transform* parent = nullptr);
/// The background at `index` (wrapped), active, at its parent's origin; returns its root.
GameObject& BuildBackground(int index, Transform* parent = nullptr);

}  // namespace paw
