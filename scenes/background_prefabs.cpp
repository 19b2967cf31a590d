// The background table: names, skies and the light each one casts, and the root every
// background is built on.
#include "scenes/background_prefabs.h"

#include <array>
#include <string>

#include "effects/sky_color.h"
#include "scenes/background_prefabs_kit.h"

namespace paw {

namespace {

struct BackgroundInfo {
  const char* name;
  Color sky;
  Color sun;
  Color ambient;
  Color ground;
};

constexpr std::array<BackgroundInfo, kBackgroundCount> kBackgrounds{{
    // Midday: a deep clear blue, a white sun, a cool bright ambient.
    {"MeadowBackground",
     {0.42f, 0.68f, 0.96f, 1},
     {1.0f, 0.98f, 0.92f, 1},
     {0.48f, 0.53f, 0.62f, 1},
     {0.42f, 0.70f, 0.30f, 1}},
    // Sunset: a warm coral sky, an orange sun, a pink-violet ambient.
    {"BeachBackground",
     {0.99f, 0.62f, 0.47f, 1},
     {1.0f, 0.80f, 0.58f, 1},
     {0.58f, 0.42f, 0.50f, 1},
     {0.94f, 0.80f, 0.58f, 1}},
    // Night: a deep blue-violet sky, cold moonlight, a blue ambient off the snow.
    {"SnowyNightBackground",
     {0.07f, 0.10f, 0.25f, 1},
     {0.62f, 0.70f, 0.95f, 1},
     {0.34f, 0.40f, 0.62f, 1},
     {0.90f, 0.93f, 1.0f, 1}},
}};

const BackgroundInfo& Info(BackgroundKind kind) {
  return kBackgrounds[static_cast<size_t>(kind)];
}

}  // namespace

BackgroundKind BackgroundKindAt(int index) {
  return static_cast<BackgroundKind>(((index % kBackgroundCount) + kBackgroundCount) %
                                     kBackgroundCount);
}

std::string_view BackgroundName(BackgroundKind kind) {
  return Info(kind).name;
}

Color BackgroundSkyColor(BackgroundKind kind) {
  return Info(kind).sky;
}

GameObject& BuildBackground(int index, Transform* parent) {
  switch (BackgroundKindAt(index)) {
    case BackgroundKind::Meadow:
      return BuildMeadow(parent);
    case BackgroundKind::Beach:
      return BuildBeach(parent);
    case BackgroundKind::SnowyNight:
      break;
  }
  return BuildSnowyNight(parent);
}

namespace backdrop {

GameObject& Root(BackgroundKind kind, Transform* parent) {
  const BackgroundInfo& info = Info(kind);
  GameObject& root = GameObject::Create(info.name, parent);
  auto& sky = root.AddComponent<SkyColor>();
  sky.color = info.sky;
  sky.sunColor = info.sun;
  sky.ambientColor = info.ambient;
  Ground(root.transform(), info.ground);
  return root;
}

}  // namespace backdrop
}  // namespace paw
