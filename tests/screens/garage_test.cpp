// The garage's coats for gold: a coat for sale shows its price and is bought through the
// wallet's BuyItem once the gold covers it (then owned, worn from the next stage, the gold
// spent and kept); too little gold says how much more is needed and buys nothing; an owned
// coat or one that is not for sale (the cat's own, a prize) is never charged.
#include "screens/garage.h"

#include <gtest/gtest.h>

#include <string>

#include "economy/shop.h"
#include "fighters/cat.h"
#include "screens/wardrobe.h"
#include "tests/support/fake_services.h"
#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

class GarageTest : public ::testing::Test {
 protected:
  GarageTest() {
    fixture_.LoadScene("GarageTest", [this] {
      shop_ = &GameObject::Create("Shop").AddComponent<Shop>();
      auto& wardrobe = GameObject::Create("Wardrobe").AddComponent<Wardrobe>();
      wardrobe.shop = shop_;
      wardrobe.itemName = "Coat";
      GameObject& screen = GameObject::Create("GarageUI");
      garage_ = &screen.AddComponent<Garage>();
      garage_->shop = shop_;
      garage_->wardrobe = wardrobe;
      garage_->itemName = "Coat";
      // The cat's own coat, a prize, and two coats for sale.
      for (const int price : {0, 0, 100, 400}) {
        Garage::Card card;
        const std::string id = std::to_string(garage_->cards.size());
        card.price = price;
        card.button = GameObject::Create("Wear" + id, &screen.transform()).AddComponent<Button>();
        card.state = GameObject::Create("State" + id, &screen.transform()).AddComponent<Text>();
        if (price > 0)
          card.buyButton =
              GameObject::Create("Buy" + id, &screen.transform()).AddComponent<Button>();
        garage_->cards.push_back(card);
      }
    });
    fixture_.Step();
  }
  int Gold() const { return shop_->GetGold(); }
  Button& BuyButton(int index) { return *garage_->cards[static_cast<size_t>(index)].buyButton; }

  SceneFixture fixture_;
  FakeServices services_;
  Shop* shop_ = nullptr;
  Garage* garage_ = nullptr;
};

TEST_F(GarageTest, ACoatForSaleIsBoughtOnceTheGoldCoversItAndWornFromTheNextStage) {
  shop_->SetGold(150);
  fixture_.Step();
  EXPECT_EQ(BuyButton(2).label, "BUY 100");
  EXPECT_TRUE(BuyButton(2).interactable);
  EXPECT_EQ(BuyButton(3).label, "NEED 250 MORE");
  EXPECT_FALSE(BuyButton(3).interactable) << "greyed out until the gold is there";

  const int commitsBefore = fixture_.store().saveCount();
  garage_->Buy(2);
  EXPECT_EQ(Gold(), 50);
  EXPECT_TRUE(shop_->IsItemUnlocked("Coat", 2));
  EXPECT_EQ(shop_->GetSelectedItem("Coat"), 2);
  EXPECT_GT(fixture_.store().saveCount(), commitsBefore) << "the purchase is kept at once";
  EXPECT_FALSE(BuyButton(2).gameObject().activeSelf()) << "owned: no price any more";
  EXPECT_EQ(garage_->cards[2].state->text, Garage::kNextStage);
}

TEST_F(GarageTest, NothingIsChargedForACoatThatIsOwnedNotForSaleOrTooDear) {
  struct Case {
    const char* what;
    int index;
  };
  shop_->SetGold(300);
  shop_->UnlockItem("Coat", 2);
  for (const Case& c : {Case{"owned already", 2}, Case{"too dear", 3}, Case{"the cat's own", 0},
                        Case{"a prize", 1}, Case{"no such card", 9}, Case{"a negative one", -1}}) {
    garage_->Buy(c.index);
    EXPECT_EQ(Gold(), 300) << c.what;
  }
  EXPECT_FALSE(shop_->IsItemUnlocked("Coat", 3));
  EXPECT_FALSE(shop_->IsItemUnlocked("Coat", 1));
}

}  // namespace
}  // namespace paw
