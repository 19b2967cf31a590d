// The wardrobe dresses the player's cat, when the stage starts, in the skin the wallet has
// selected, if the player owns it; anything else (no selection, a skin not owned, one this
// build does not know) is the cat's own coat. The cat's own coat is owned from the start.
#include "screens/wardrobe.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/shop.h"
#include "fighters/cat.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

struct WearCase {
  const char* name;
  std::optional<int> selected;  // the selection key, when there is one
  std::vector<int> owned;       // unlock keys written
  int worn;
};

class WardrobeStart : public ::testing::TestWithParam<WearCase> {};

TEST_P(WardrobeStart, DressesTheCatInTheSelectedSkinOnlyWhenItIsOwned) {
  const WearCase c = GetParam();
  SceneFixture fixture;
  if (c.selected) fixture.store().SetInt("Skin", *c.selected);
  for (int index : c.owned)
    fixture.store().SetInt("Skin" + std::to_string(index), 1);

  auto& shop = fixture.Spawn<Shop>("Shop");
  auto& cat = fixture.Spawn<Cat>("PlayerCat");
  for (int i = 0; i < 3; ++i) {
    auto coat = std::make_shared<Material>();
    coat->name = "Coat" + std::to_string(i);
    cat.bodyMaterials.push_back(coat);
  }
  auto& body = GameObject::Create("Body").AddComponent<SkinnedMeshRenderer>();
  body.sharedMaterials = {cat.bodyMaterials[0]};
  cat.catBodys.emplace_back(body);
  auto& wardrobe = fixture.Spawn<Wardrobe>("Wardrobe");
  wardrobe.shop = shop;
  wardrobe.cat = cat;
  wardrobe.itemName = "Skin";
  wardrobe.skins.push_back({"Own", 0, nullptr});
  for (int i = 1; i <= 2; ++i) {
    GameObject& hat = GameObject::Create("Hat" + std::to_string(i));
    wardrobe.skins.push_back({"Prize" + std::to_string(i), i, hat});
  }
  fixture.Step();

  EXPECT_EQ(wardrobe.worn(), c.worn);
  EXPECT_EQ(body.sharedMaterial()->name, "Coat" + std::to_string(c.worn));
  for (int i = 1; i <= 2; ++i)
    EXPECT_EQ(wardrobe.skins[i].accessory->activeSelf(), i == c.worn) << "hat " << i;
  EXPECT_TRUE(shop.IsItemUnlocked("Skin", 0)) << "the cat's own coat is owned";
  EXPECT_TRUE(shop.SelectItem("Skin", 0)) << "so choosing it again is a selection";
}

INSTANTIATE_TEST_SUITE_P(Wardrobe, WardrobeStart,
                         ::testing::Values(WearCase{"NoSelection", std::nullopt, {}, 0},
                                           WearCase{"AnOwnedPrize", 2, {1, 2}, 2},
                                           WearCase{"APrizeNotOwned", 2, {1}, 0},
                                           WearCase{"ASkinThisBuildDoesNotKnow", 7, {7}, 0},
                                           WearCase{"ANegativeSelection", -1, {}, 0},
                                           WearCase{"TheOwnCoatChosenBack", 0, {0, 1, 2}, 0}),
                         [](const ::testing::TestParamInfo<WearCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace paw
