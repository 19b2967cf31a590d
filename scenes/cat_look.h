// The look of a fighting cat: rounded meshes that ride on the rig's bodies and draw nothing
// but colour. Every mesh in a coat colour is handed to the Cat, so that SelectColor turns a
// ginger cat into a grey, a black-and-white or a siamese one. Nothing here touches physics.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "fighters/cat.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "scenes/rig_builder.h"

namespace paw {

/// The cats' colours: one coat per index of body, fur and eye (iris), and the colours every
/// cat shares.
struct CatPalette {
  std::vector<std::shared_ptr<Material>> body, fur, eye;
  std::shared_ptr<Material> eyeWhite, pupil, pink, whisker;
};

/// Ginger (the player's), grey, black-and-white and siamese, in that order. Made once per
/// process: nothing changes a material once it is made, and every cat is painted from it.
const CatPalette& SharedCatPalette();

/// Dresses the parts of one cat. Sizes are the parts' collider sizes; each look is built
/// about them in the part's own space (x to the cat's right, y up, z ahead).
class CatLook {
 public:
  CatLook(Cat& cat, RigBuilder& rig, const CatPalette& palette);

  /// A rounded body over the torso box, with a pale chest.
  void Torso(GameObject& torso, Vec3 size);
  /// A round head with cheeks, two ears, a muzzle and nose, and two big eyes set toward the
  /// sides so that they read from a camera beside the fight.
  void Head(GameObject& head, float radius);
  /// A standing leg hanging from its top, with a paw at its foot; hind legs get a thigh.
  enum class LegKind { Front, Hind };
  void Leg(GameObject& leg, float radius, float length, LegKind kind);
  /// The striking arm: the leg without a foot (the paw is a part of its own).
  void Arm(GameObject& arm, float radius, float length);
  /// The striking paw: a round mitt with toes and a pad.
  void Paw(GameObject& paw, float radius);
  /// A tail lying along z, from its base at +length/2, with a pale tip.
  void Tail(GameObject& tail, float radius, float length);

 private:
  using Slots = std::initializer_list<std::shared_ptr<Material>>;
  // A renderer in the body or fur colour: SelectColor changes its first slot; the sub-meshes
  // after the first take `fixed`, colours every coat shares.
  void Body(GameObject& part, std::shared_ptr<Mesh> mesh, Slots fixed = {});
  void Fur(GameObject& part, std::shared_ptr<Mesh> mesh, Slots fixed = {});
  SkinnedMeshRenderer& Coat(GameObject& part, std::shared_ptr<Mesh> mesh,
                            const std::shared_ptr<Material>& coat, Slots fixed);

  Cat& cat_;
  RigBuilder& rig_;
  const CatPalette& palette_;
};

}  // namespace paw
