// Cat skins: the prize coats are plain colours, so each comes with something to wear that a
// player recognises from the side view of the fight. Accessories are drawn meshes on the
// head with no collider: they never change a fight.
#include "scenes/cat_skins.h"

#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <utility>

#include "platform/physics.h"
#include "scenes/cat_look.h"
#include "scenes/kept_meshes.h"
#include "scenes/rig_builder.h"
#include "screens/wardrobe.h"

namespace paw {

namespace {

// Each prize skin is built twice here: as drawn meshes and materials on the player's cat, and as
// flat shapes for a card. DressForSkins walks the list from CatSkins, appends the prize coats to
// the cat's material lists, hangs each accessory hidden on the head, and records both in the
// wardrobe. The accessory builders share one pattern: collect pieces sized by the face unit,
// combine them into one mesh, attach it. AddSkinFace and AddSkinSilhouette draw on a 200-unit
// square and share AddHead, so their outlines match. A skin's position in the list is its index
// throughout, so the order of the table matters.
struct PrizeCoat {
  const char* name;
  Color body, fur, eye;
  SkinAccessory accessory;
};
// In the order they are won.
constexpr PrizeCoat kPrizeCoats[] = {
    {"SNOWY",
     {0.93f, 0.94f, 0.97f, 1},
     {0.70f, 0.78f, 0.92f, 1},
     {0.25f, 0.55f, 0.98f, 1},
     SkinAccessory::Scarf},
    {"MINTY",
     {0.42f, 0.82f, 0.64f, 1},
     {0.90f, 0.98f, 0.92f, 1},
     {0.95f, 0.45f, 0.55f, 1},
     SkinAccessory::Shades},
    {"ROYAL",
     {0.56f, 0.36f, 0.82f, 1},
     {0.90f, 0.82f, 1.00f, 1},
     {1.00f, 0.78f, 0.20f, 1},
     SkinAccessory::Crown},
};

// Sold in the garage, in the order shown: priced so that each takes longer to save for
// (a cleared stage pays 100 gold at level 1 and 5 more a level).
struct ShopCoat {
  const char* name;
  Color body, fur, eye;
  SkinAccessory accessory;
  int price;
};
constexpr ShopCoat kShopCoats[] = {
    {"TABBY",
     {0.55f, 0.50f, 0.44f, 1},
     {0.85f, 0.80f, 0.72f, 1},
     {0.40f, 0.75f, 0.30f, 1},
     SkinAccessory::Scarf,
     1500},
    {"MIDNIGHT",
     {0.16f, 0.16f, 0.22f, 1},
     {0.42f, 0.42f, 0.52f, 1},
     {1.00f, 0.85f, 0.20f, 1},
     SkinAccessory::Shades,
     3500},
    {"GOLDIE",
     {0.98f, 0.80f, 0.26f, 1},
     {1.00f, 0.95f, 0.78f, 1},
     {0.30f, 0.45f, 0.95f, 1},
     SkinAccessory::Crown,
     8000},
};

// The mesh builders and the card's face both take their accessory colours from here, so a change
// shows on the worn item and on its card alike.
constexpr Color kScarfRed{0.86f, 0.14f, 0.2f, 1};
constexpr Color kScarfStripe{0.98f, 0.96f, 0.92f, 1};
constexpr Color kShadesDark{0.05f, 0.05f, 0.08f, 1};
constexpr Color kGold{1.0f, 0.78f, 0.18f, 1};
constexpr Color kRuby{0.85f, 0.08f, 0.25f, 1};

std::shared_ptr<Material> Paint(const std::string& name, Color color, float smoothness) {
  return KeptMaterial(name, color, smoothness);
}

// A ball of radius 1, which callers stretch through the piece's scale, so a scale of 0.2 gives a
// radius of 0.2. The profile runs from the bottom pole at y = -1 up to the top pole at y = 1.
std::shared_ptr<Mesh> Ball() {
  std::vector<Vec2> profile;
  constexpr int kRows = 8;
  for (int i = 0; i <= kRows; ++i) {
    const float a = std::numbers::pi_v<float> * (static_cast<float>(i) / kRows - 0.5f);
    // The poles are set to exactly 0 because the float cosine of a rounded quarter turn is not
    // quite 0, and the profile has to end on the axis.
    profile.push_back({i == 0 || i == kRows ? 0 : std::cos(a), std::sin(a)});
  }
  return MeshBuilder::Lathe(profile, 14);
}

// A ring about y: a tube of radius `tube` round a circle of radius `ring`.
std::shared_ptr<Mesh> Ring(float ring, float tube) {
  // The profile is a full circle whose last point repeats the first, which closes the tube. It
  // starts at the bottom, (ring, -tube), and is outermost at step 3, (ring + tube, 0). Keep `tube`
  // smaller than `ring`, or the profile crosses the axis.
  std::vector<Vec2> profile;
  constexpr int kSteps = 12;
  for (int i = 0; i <= kSteps; ++i) {
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSteps -
                    std::numbers::pi_v<float> / 2;
    profile.push_back({ring + tube * std::cos(a), tube * std::sin(a)});
  }
  return MeshBuilder::Lathe(profile, 24);
}

// `f` is the unit of the face, as the cat's look draws it: a little more than the head ball.
/// The mesh `make` gives for a head of size `f`, made once per maker and size for the
/// process: every load dresses the same cat, so the accessories' meshes are shared.
std::shared_ptr<Mesh> MeshFor(float f, std::shared_ptr<Mesh> (*make)(float)) {
  static std::map<std::pair<std::shared_ptr<Mesh> (*)(float), float>, std::shared_ptr<Mesh>>
      made;  // main thread only
  std::shared_ptr<Mesh>& mesh = made[{make, f}];
  if (!mesh) mesh = make(f);
  return mesh;
}

std::shared_ptr<Mesh> MakeScarf(float f) {
  std::vector<MeshPiece> pieces;
  // Round the neck under the chin, leaning forward with the head; two pale stripes.
  const Quat lean = Quat::AngleAxis(18, Vec3::right());
  pieces.push_back({Ring(f * 0.64f, f * 0.21f), {0, -f * 0.86f, -f * 0.05f}, lean});
  for (float y : {-0.06f, 0.06f})
    pieces.push_back({Ring(f * 0.64f + f * 0.19f, f * 0.04f),
                      Vec3{0, -f * 0.86f, -f * 0.05f} + lean * Vec3{0, f * y, 0}, lean, Vec3::one(),
                      1});
  // The knot and an end hanging at the side that faces the camera.
  const Vec3 knot{f * 0.42f, -f * 0.95f, f * 0.45f};
  pieces.push_back({Ball(), knot, {}, {f * 0.2f, f * 0.18f, f * 0.16f}});
  const Quat hang = Quat::AngleAxis(12, Vec3::forward());
  pieces.push_back(
      {Ball(), knot + Vec3{f * 0.05f, -f * 0.32f, 0}, hang, {f * 0.13f, f * 0.34f, f * 0.07f}});
  pieces.push_back({Ball(),
                    knot + Vec3{f * 0.06f, -f * 0.36f, 0},
                    hang,
                    {f * 0.132f, f * 0.05f, f * 0.074f},
                    1});
  return MeshBuilder::Combine(pieces, "CatScarf");
}

GameObject& AddScarf(RigBuilder& rig, GameObject& head, float f) {
  GameObject& scarf = rig.Attachment("Scarf", head, {});
  rig.AddSkin(scarf, MeshFor(f, MakeScarf),
              {Paint("Scarf", kScarfRed, 0.2f), Paint("ScarfStripe", kScarfStripe, 0.2f)});
  return scarf;
}

std::shared_ptr<Mesh> MakeShades(float f) {
  // Over the eyes as the cat's look places them: 40° to each side, 14° up, on the skull.
  const Vec3 skull{f * 1.12f, f * 1.0f, f * 1.04f};
  std::vector<MeshPiece> pieces;
  Vec3 lens[2];
  for (int i = 0; i < 2; ++i) {
    const float side = i == 0 ? -1.0f : 1.0f;
    const float az = 40 / kRadToDeg, el = 14 / kRadToDeg;
    const Vec3 dir{side * std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)};
    const float reach = 1 / Vec3{dir.x / skull.x, dir.y / skull.y, dir.z / skull.z}.magnitude();
    lens[i] = dir * (reach * 1.08f);
    const Quat facing =
        Quat::AngleAxis(side * 40, Vec3::up()) * Quat::AngleAxis(-10, Vec3::right());
    pieces.push_back({Ball(), lens[i], facing, {f * 0.42f, f * 0.34f, f * 0.1f}});
    // A gold rim round the lens.
    pieces.push_back({Ring(f * 0.4f, f * 0.045f), lens[i],
                      facing * Quat::AngleAxis(90, Vec3::right()), Vec3{1, 1, 0.9f}, 1});
    // The arm back to the ear.
    const Vec3 ear{side * f * 1.02f, f * 0.2f, -f * 0.1f};
    const Vec3 along = ear - lens[i];
    const Quat turn = Quat::AngleAxis(std::atan2(along.x, along.z) * kRadToDeg, Vec3::up());
    pieces.push_back({Ball(),
                      (ear + lens[i]) * 0.5f,
                      turn,
                      {f * 0.03f, f * 0.03f, along.magnitude() * 0.5f},
                      1});
  }
  // The bridge over the nose.
  pieces.push_back({Ball(),
                    (lens[0] + lens[1]) * 0.5f + Vec3{0, f * 0.06f, f * 0.02f},
                    {},
                    {(lens[1].x - lens[0].x) * 0.3f, f * 0.035f, f * 0.035f},
                    1});
  return MeshBuilder::Combine(pieces, "CatShades");
}

GameObject& AddShades(RigBuilder& rig, GameObject& head, float f) {
  GameObject& shades = rig.Attachment("Shades", head, {});
  rig.AddSkin(shades, MeshFor(f, MakeShades),
              {Paint("Shades", kShadesDark, 0.95f), Paint("ShadesRim", kGold, 0.8f)});
  return shades;
}

std::shared_ptr<Mesh> MakeCrown(float f) {
  std::vector<MeshPiece> pieces;
  // On top of the head between the ears, tipped a little back.
  const Vec3 base{0, f * 0.95f, f * 0.14f};
  const Quat tip = Quat::AngleAxis(-12, Vec3::right());
  const float radius = f * 0.5f, height = f * 0.3f;
  pieces.push_back({MeshBuilder::Lathe({{0, -height * 0.5f},
                                        {radius * 0.92f, -height * 0.5f},
                                        {radius, height * 0.5f},
                                        {radius * 0.9f, height * 0.5f},
                                        {radius * 0.9f, -height * 0.2f},
                                        {0, -height * 0.2f}},
                                       20),
                    base, tip});
  auto cone = MeshBuilder::Cone(1, 1, 10);
  constexpr int kPoints = 5;
  for (int i = 0; i < kPoints; ++i) {
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kPoints;
    const Vec3 rim{std::sin(a) * radius * 0.95f, height * 0.5f, std::cos(a) * radius * 0.95f};
    pieces.push_back(
        {cone, base + tip * (rim + Vec3{0, f * 0.2f, 0}), tip, {f * 0.13f, f * 0.4f, f * 0.13f}});
    pieces.push_back({Ball(),
                      base + tip * (rim + Vec3{0, f * 0.41f, 0}),
                      tip,
                      {f * 0.06f, f * 0.06f, f * 0.06f}});
  }
  // A ruby in front and one on each side.
  for (float a : {0.0f, 70.0f, -70.0f}) {
    const float r = a / kRadToDeg;
    pieces.push_back({Ball(),
                      base + tip * Vec3{std::sin(r) * radius, 0, std::cos(r) * radius},
                      Quat::AngleAxis(a, Vec3::up()) * tip,
                      {f * 0.08f, f * 0.08f, f * 0.04f},
                      1});
  }
  return MeshBuilder::Combine(pieces, "CatCrown");
}

GameObject& AddCrown(RigBuilder& rig, GameObject& head, float f) {
  GameObject& crown = rig.Attachment("Crown", head, {});
  rig.AddSkin(crown, MeshFor(f, MakeCrown),
              {Paint("Crown", kGold, 0.85f), Paint("Ruby", kRuby, 0.9f)});
  return crown;
}

}  // namespace

namespace {
std::vector<CatSkin> MakeCatSkins() {
  // The cat's own coat is the first of the palette every cat is painted from.
  const CatPalette& palette = SharedCatPalette();
  std::vector<CatSkin> skins{{"GINGER", palette.body[0]->color, palette.fur[0]->color,
                              palette.eye[0]->color, SkinAccessory::None}};
  for (const PrizeCoat& coat : kPrizeCoats)
    skins.push_back({coat.name, coat.body, coat.fur, coat.eye, coat.accessory});
  for (const ShopCoat& coat : kShopCoats)
    skins.push_back({coat.name, coat.body, coat.fur, coat.eye, coat.accessory, coat.price});
  return skins;
}
}  // namespace

const std::vector<CatSkin>& CatSkins() {
  static const std::vector<CatSkin> skins = MakeCatSkins();
  return skins;
}

void DressForSkins(Cat& player, Wardrobe& wardrobe) {
  Transform* head = player.transform().Find("Head");
  const auto* ball = head ? head->gameObject().GetComponent<SphereCollider>() : nullptr;
  const float f = (ball ? ball->radius : 0.13f) * 1.07f;
  RigBuilder rig(player.gameObject());
  wardrobe.skins.clear();
  const std::vector<CatSkin>& skins = CatSkins();
  for (size_t i = 0; i < skins.size(); ++i) {
    const CatSkin& skin = skins[i];
    Wardrobe::Skin worn{skin.name, 0, nullptr};
    if (i > 0) {
      worn.coat = static_cast<int>(player.bodyMaterials.size());
      player.bodyMaterials.push_back(Paint(skin.name + "Body", skin.body, 0.2f));
      player.furMaterials.push_back(Paint(skin.name + "Fur", skin.fur, 0.15f));
      player.eyeMaterials.push_back(Paint(skin.name + "Iris", skin.eye, 0.8f));
    }
    GameObject* accessory = nullptr;
    if (head) {
      GameObject& part = head->gameObject();
      switch (skin.accessory) {
        case SkinAccessory::None:
          break;
        case SkinAccessory::Scarf:
          accessory = &AddScarf(rig, part, f);
          break;
        case SkinAccessory::Shades:
          accessory = &AddShades(rig, part, f);
          break;
        case SkinAccessory::Crown:
          accessory = &AddCrown(rig, part, f);
          break;
      }
    }
    if (accessory) {
      accessory->SetActive(false);
      worn.accessory = *accessory;
    }
    wardrobe.skins.push_back(std::move(worn));
  }
}

namespace {
UiPlace FacePlace(float u, float x, float y, float w, float h) {
  return {UiAnchor::kCenter, {x * u, y * u}, {w * u, h * u}};
}

// The head and its pointed ears on a 200-unit square scaled by `u`: each ear a slice of a
// disc whose centre is the ear's tip, its outer edge straight down, its inner one slanting in.
void AddHead(UiBuilder& face, float u, Color fur, Color innerEar) {
  for (float side : {-1.0f, 1.0f}) {
    auto ear = [&](const char* name, Vec2 tip, float radius, float fill, Color color) {
      // The disc is centred on the tip, and `fill` is the share of it that is drawn: 0.14 is about
      // 50° and 0.12 about 43°. Reversing the fill direction by side makes the left ear the mirror
      // of the right.
      Image& slice =
          face.AddRing(name, FacePlace(u, tip.x, tip.y, radius * 2, radius * 2), color, fill);
      slice.fillOrigin = 2;
      slice.fillClockwise = side > 0;
    };
    ear(side < 0 ? "EarL" : "EarR", {side * 60, 104}, 66, 0.14f, fur);
    ear(side < 0 ? "InnerEarL" : "InnerEarR", {side * 54, 90}, 44, 0.12f, innerEar);
  }
  // Added after the ears so that it covers where they meet the head. At x = 60 the head's edge is
  // at y = 39.6, and the ear's outer edge runs down to 104 - 66 = 38, so no gap shows.
  face.AddCircle("Head", FacePlace(u, 0, 0, 150, 132), fur);
}
}  // namespace

// Passing one colour for both fur and inner ear makes the inner ears vanish into the outer ones,
// leaving a plain shape.
GameObject& AddSkinSilhouette(UiBuilder& ui, const std::string& name, Color color, Vec2 at,
                              float size) {
  GameObject& group = ui.AddGroup(name, {UiAnchor::kCenter, at, {size, size}});
  UiBuilder face(group);
  AddHead(face, size / 200, color, color);
  return group;
}

GameObject& AddSkinFace(UiBuilder& ui, const std::string& name, const CatSkin& skin, Vec2 at,
                        float size) {
  using UiAnchor::kCenter;
  GameObject& group = ui.AddGroup(name, {kCenter, at, {size, size}});
  UiBuilder face(group);
  const float u = size / 200;  // the face is drawn on a 200-unit square
  // Scales positions and sizes together: on a card of 100 units u is 0.5, so an eye at (32, 12) of
  // 34 by 38 lands at (16, 6) as 17 by 19.
  auto place = [u](float x, float y, float w, float h) {
    return UiPlace{kCenter, {x * u, y * u}, {w * u, h * u}};
  };
  constexpr Color kPink{0.96f, 0.6f, 0.65f, 1};
  constexpr Color kDark{0.08f, 0.07f, 0.1f, 1};
  AddHead(face, u, skin.body, kPink);
  for (float side : {-1.0f, 1.0f})
    face.AddCircle(side < 0 ? "MuzzleL" : "MuzzleR", place(side * 16, -28, 40, 32), skin.fur);
  face.AddCircle("Chin", place(0, -40, 30, 20), skin.fur);
  face.AddCircle("Nose", place(0, -14, 16, 11), kPink);
  for (float side : {-1.0f, 1.0f}) {
    face.AddCircle(side < 0 ? "EyeL" : "EyeR", place(side * 32, 12, 34, 38), Color::white());
    face.AddCircle(side < 0 ? "IrisL" : "IrisR", place(side * 32, 12, 26, 30), skin.eye);
    face.AddCircle(side < 0 ? "PupilL" : "PupilR", place(side * 32, 12, 9, 24), kDark);
  }
  // Accessories come after the features because later shapes cover earlier ones: the shades are
  // centred on the eyes and have to hide them.
  switch (skin.accessory) {
    case SkinAccessory::None:
      break;
    case SkinAccessory::Scarf:
      // A corner radius does not pass through `place`, so it is scaled by hand. 14 is half the
      // height of 28, which rounds the ends fully.
      face.AddPanel("Scarf", place(0, -72, 132, 28), kScarfRed).cornerRadius = 14 * u;
      face.AddRectangle("Stripe", place(0, -72, 128, 5), kScarfStripe);
      face.AddPanel("ScarfEnd", place(38, -96, 24, 40), kScarfRed).cornerRadius = 8 * u;
      break;
    case SkinAccessory::Shades:
      for (float side : {-1.0f, 1.0f}) {
        // The rim is 8 units larger than the lens both ways, so 4 units of gold remain visible all
        // round.
        face.AddCircle(side < 0 ? "RimL" : "RimR", place(side * 32, 12, 50, 44), kGold);
        face.AddCircle(side < 0 ? "LensL" : "LensR", place(side * 32, 12, 42, 36), kShadesDark);
      }
      face.AddRectangle("Bridge", place(0, 18, 24, 5), kGold);
      face.AddCircle("Glint", place(-42, 20, 10, 7), {1, 1, 1, 0.7f});
      break;
    case SkinAccessory::Crown:
      for (float x : {-30.0f, 0.0f, 30.0f}) {
        // The middle point is 16 taller and its centre 8 higher, so all three start at y = 63,
        // inside the band drawn later over their feet. They end at 93 and 109, where the tips sit.
        face.AddRectangle("Point", place(x, 78 + (x == 0 ? 8 : 0), 14, 30 + (x == 0 ? 16 : 0)),
                          kGold);
        face.AddCircle("Tip", place(x, 94 + (x == 0 ? 16 : 0), 14, 14), kGold);
      }
      face.AddPanel("Band", place(0, 62, 92, 24), kGold).cornerRadius = 5 * u;
      face.AddCircle("Ruby", place(0, 62, 14, 14), kRuby);
      break;
  }
  return group;
}

}  // namespace paw
