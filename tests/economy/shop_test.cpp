// The wallet on the save store: its keys, balances that spending never takes below zero,
// item ownership by key presence, and the prize sequence.
#include "economy/shop.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <vector>

#include "tests/support/scene_fixture.h"

namespace paw {
namespace {

// Drives the wallet through its public calls while reading and planting raw keys in the fixture's
// memory store, so both the returned values and what is written get checked. Wake() spawns a Shop
// whose wake writes the defaults, and the tests then act on that object. The parameterised
// fixtures derive from this one and repeat the same wake, set up and act order over tables of
// spending and prize cases.
class ShopTest : public ::testing::Test {
 protected:
  Shop& Wake() { return fixture_.Spawn<Shop>("Shop"); }
  MemoryStore& store() { return fixture_.store(); }
  SceneFixture fixture_;
};

TEST_F(ShopTest, FirstWakeWritesTheWalletDefaultsAndALaterWakeKeepsTheSavedValues) {
  Shop& first = Wake();
  EXPECT_EQ(Shop::shopInstance.get(), &first);
  EXPECT_TRUE(store().HasKey("Gold") && store().HasKey("Gem") && store().HasKey("PrizeIndex"));
  EXPECT_EQ(store().GetInt("Gold"), 0);
  EXPECT_EQ(store().GetInt("Gem"), 0);
  EXPECT_EQ(store().GetInt("PrizeIndex"), 1);

  first.SetGold(40);
  first.SetGem(3);
  // Zero is planted because GetPrizeIndex() reads it as 1, so only the raw store can show that the
  // second wake left it alone instead of restoring the default 1.
  store().SetInt("PrizeIndex", 0);
  Shop& second = Wake();
  EXPECT_EQ(Shop::shopInstance.get(), &second);
  EXPECT_EQ(store().GetInt("Gold"), 40);
  EXPECT_EQ(store().GetInt("Gem"), 3);
  EXPECT_EQ(store().GetInt("PrizeIndex"), 0) << "an existing key is never rewritten";
  EXPECT_EQ(store().saveCount(), 0) << "the wallet never flushes";
}

TEST_F(ShopTest, MissingKeysReadAsZeroAndPrizeIndexZeroReadsAsOne) {
  // The getters have to supply the defaults themselves here, because reading goes straight to a
  // store that holds none of the three keys.
  Shop shop;  // not woken: nothing written yet
  EXPECT_EQ(shop.GetGold(), 0);
  EXPECT_EQ(shop.GetGem(), 0);
  EXPECT_EQ(shop.GetPrizeIndex(), 1);
  store().SetInt("PrizeIndex", 0);
  EXPECT_EQ(shop.GetPrizeIndex(), 1);
  store().SetInt("PrizeIndex", 2);
  EXPECT_EQ(shop.GetPrizeIndex(), 2);
}

struct SpendCase {
  int balance;
  int price;
  bool spent;
  // Expected for gold and gems alike, since both start from the same balance; a refused spend
  // leaves it equal to `balance`.
  int left;
};
void PrintTo(const SpendCase& c, std::ostream* os) {
  *os << "balance " << c.balance << ", price " << c.price;
}

class ShopSpendTest : public ShopTest, public ::testing::WithParamInterface<SpendCase> {};

TEST_P(ShopSpendTest, GoldAndGemsAreSpentOnlyWhenTheBalanceCoversThePrice) {
  const SpendCase c = GetParam();
  Shop& shop = Wake();
  shop.SetGold(c.balance);
  shop.SetGem(c.balance);
  EXPECT_EQ(shop.UseGold(c.price), c.spent);
  EXPECT_EQ(shop.GetGold(), c.left);
  EXPECT_EQ(shop.UseGem(c.price), c.spent);
  EXPECT_EQ(shop.GetGem(), c.left);
}

// A price equal to the balance is covered (5 - 5 = 0) and one more is refused with all 5 kept. A
// price of 0 counts as spent even though nothing moves. INT_MIN is the extreme negative price: 5 -
// INT_MIN would not fit in an int.
INSTANTIATE_TEST_SUITE_P(Balances, ShopSpendTest,
                         ::testing::Values(SpendCase{5, 5, true, 0}, SpendCase{5, 6, false, 5},
                                           SpendCase{5, 0, true, 5}, SpendCase{0, 1, false, 0},
                                           // A negative price would pay out; it is refused.
                                           SpendCase{5, -3, false, 5},
                                           SpendCase{5, INT_MIN, false, 5}));

TEST_F(ShopTest, GainsAddToTheStoredBalancesAndStopAtTheIntegerRange) {
  Shop& shop = Wake();
  shop.GainGold(100);
  // Unlike a price, a gain may be negative: 100 - 30 leaves 70.
  shop.GainGold(-30);
  shop.GainGem(2);
  EXPECT_EQ(shop.GetGold(), 70);
  EXPECT_EQ(shop.GetGem(), 2);
  // One below the top, so adding 10 would overflow; the sum is clamped to INT_MAX instead of
  // wrapping to a negative balance. The gem half mirrors this at the bottom, which also shows that
  // gains, unlike spending, can leave a balance below zero.
  shop.SetGold(INT_MAX - 1);
  shop.GainGold(10);
  EXPECT_EQ(shop.GetGold(), INT_MAX);
  shop.SetGem(INT_MIN + 1);
  shop.GainGem(-10);
  EXPECT_EQ(shop.GetGem(), INT_MIN);
}

TEST_F(ShopTest, StageGoldStaysInMemoryUntilAppliedAndApplyingTwiceAddsItTwice) {
  Shop& shop = Wake();
  shop.SetGold(10);
  shop.GainStageGold(25);
  shop.GainStageGold(5);
  EXPECT_EQ(shop.GetGold(), 10);
  shop.ApplyStageGold();
  EXPECT_EQ(shop.GetGold(), 40);
  // Applying does not clear the stage total, so the same 30 is added again: 10 + 30 = 40, then 40
  // + 30 = 70.
  EXPECT_EQ(shop.stageGold, 30);
  shop.ApplyStageGold();
  EXPECT_EQ(shop.GetGold(), 70);
}

// UnlockKey is static and only builds a string, so no fixture or store is needed. With no
// separator, a negative index keeps its minus sign and an empty name leaves the bare number.
TEST(ShopKeyTest, UnlockKeysAreTheNameFollowedDirectlyByTheIndex) {
  struct Case {
    const char* name;
    int index;
    const char* key;
  };
  for (const Case& c : {Case{"Hat", 12, "Hat12"}, Case{"Hat", 0, "Hat0"}, Case{"Hat", -3, "Hat-3"},
                        Case{"Car1", 2, "Car12"}, Case{"", 7, "7"}})
    EXPECT_EQ(Shop::UnlockKey(c.name, c.index), c.key) << c.name << " " << c.index;
}

TEST_F(ShopTest, AnItemIsOwnedWhenItsKeyExistsWhateverItHolds) {
  Shop& shop = Wake();
  EXPECT_FALSE(shop.IsItemUnlocked("Hat", 2));
  store().SetInt("Hat2", 0);
  EXPECT_TRUE(shop.IsItemUnlocked("Hat", 2));
  EXPECT_TRUE(shop.UnlockItem("Hat", 3));
  EXPECT_EQ(store().GetInt("Hat3"), 1);
  // Names ending in a digit share keys with shorter names: "Car1" 2 is "Car" 12.
  shop.UnlockItem("Car1", 2);
  EXPECT_TRUE(shop.IsItemUnlocked("Car", 12));
}

TEST_F(ShopTest, BuyingChargesEveryTimeAndWritesNothingWhenGoldIsShort) {
  Shop& shop = Wake();
  shop.SetGold(50);
  EXPECT_TRUE(shop.BuyItem("Hat", 1, 20));
  EXPECT_EQ(store().GetInt("Hat1"), 1);
  EXPECT_TRUE(shop.BuyItem("Hat", 1, 20)) << "an owned item is charged again";
  EXPECT_EQ(shop.GetGold(), 10);
  // 50 - 20 - 20 leaves 10, so 11 is the smallest price that must fail.
  EXPECT_FALSE(shop.BuyItem("Hat", 2, 11));
  EXPECT_FALSE(store().HasKey("Hat2"));
  EXPECT_EQ(shop.GetGold(), 10);
}

TEST_F(ShopTest, OnlyOwnedItemsCanBeSelectedAndAnUnusedNameSelectsZero) {
  Shop& shop = Wake();
  // The bare name is the key of the selection, separate from ownership keys such as "Hat4", and
  // waking does not create it.
  EXPECT_FALSE(store().HasKey("Hat"));
  EXPECT_EQ(shop.GetSelectedItem("Hat"), 0);
  EXPECT_TRUE(store().HasKey("Hat")) << "the first read writes the default";
  EXPECT_FALSE(shop.SelectItem("Hat", 4));
  EXPECT_EQ(shop.GetSelectedItem("Hat"), 0);
  shop.UnlockItem("Hat", 4);
  EXPECT_TRUE(shop.SelectItem("Hat", 4));
  EXPECT_EQ(shop.GetSelectedItem("Hat"), 4);
  EXPECT_EQ(store().GetInt("Hat"), 4);
}

struct PrizeCase {
  const char* what;
  int prizeIndex;
  std::vector<int> owned;
  // Expected from both FindNextPrize and IsThereLockedPrize.
  bool found;
  // Equals `prizeIndex` when nothing is found, even if that value is out of range.
  int indexAfter;
};
void PrintTo(const PrizeCase& c, std::ostream* os) {
  *os << c.what;
}

class FindNextPrizeTest : public ShopTest, public ::testing::WithParamInterface<PrizeCase> {};

TEST_P(FindNextPrizeTest, PrefersTheNextHigherLockedPrizeThenTheLowest) {
  const PrizeCase c = GetParam();
  Shop& shop = Wake();
  shop.prizeCount = 3;
  store().SetInt("PrizeIndex", c.prizeIndex);
  for (int i : c.owned)
    shop.UnlockItem("Car", i);
  EXPECT_EQ(shop.FindNextPrize("Car"), c.found) << c.what;
  EXPECT_EQ(store().GetInt("PrizeIndex"), c.indexAfter) << c.what;
  // Finding a prize moves the index but unlocks nothing, so this later question must still get the
  // same answer.
  EXPECT_EQ(shop.IsThereLockedPrize("Car"), c.found) << c.what;
}

// With 3 prizes, index 1 and prize 1 owned, the search moves up to 2. From 3 with 2 and 3 owned
// nothing higher is left, so it takes the lowest locked, 1. A stored 0 yields 1, not 2: the search
// does not treat it as the 1 that GetPrizeIndex() reports. INT_MAX guards the step to the next
// index, which would overflow.
INSTANTIATE_TEST_SUITE_P(
    Prizes, FindNextPrizeTest,
    ::testing::Values(
        PrizeCase{"next higher", 1, {1}, true, 2}, PrizeCase{"skips owned", 1, {1, 2}, true, 3},
        PrizeCase{"wraps to 1", 3, {2, 3}, true, 1},
        PrizeCase{"wraps back to itself", 2, {1, 3}, true, 2},
        PrizeCase{"stored 0 starts at 1", 0, {}, true, 1},
        PrizeCase{"all owned", 3, {1, 2, 3}, false, 3},
        PrizeCase{"damaged negative index stays in 1..3", -5, {}, true, 1},
        PrizeCase{"index above the count stays in 1..3", 7, {1, 3}, true, 2},
        PrizeCase{"largest stored index stays in 1..3", INT_MAX, {1}, true, 2},
        PrizeCase{"largest stored index, all owned", INT_MAX, {1, 2, 3}, false, INT_MAX},
        // The key the index would wrap round to is owned: no prize all the same.
        PrizeCase{"largest stored index with the next key owned", INT_MAX, {INT_MIN, 1}, true, 2}));

TEST_F(ShopTest, UnlockPrizeOnAFreshInstallOwnsAndSelectsPrizeOneAndMovesToTwo) {
  Shop& shop = Wake();
  shop.UnlockPrize("Car");
  EXPECT_TRUE(shop.IsItemUnlocked("Car", 1));
  // The selection is the prize just unlocked, while PrizeIndex has already moved on to the next
  // one.
  EXPECT_EQ(shop.GetSelectedItem("Car"), 1);
  EXPECT_EQ(store().GetInt("PrizeIndex"), 2);
  // prizeCount keeps its initial value here, and these two calls take prizes 2 and 3, the last
  // ones.
  shop.UnlockPrize("Car");
  shop.UnlockPrize("Car");
  EXPECT_FALSE(shop.IsThereLockedPrize("Car"));
  EXPECT_EQ(shop.GetSelectedItem("Car"), 3);
  EXPECT_EQ(store().GetInt("PrizeIndex"), 3) << "nothing left to move to";
}

TEST_F(ShopTest, NoPrizeIsLockedWhenThereAreNoPrizes) {
  Shop& shop = Wake();
  // The range 1..0 is empty, so the search fails and the index keeps the 1 written at wake.
  shop.prizeCount = 0;
  EXPECT_FALSE(shop.IsThereLockedPrize("Car"));
  EXPECT_FALSE(shop.FindNextPrize("Car"));
  EXPECT_EQ(store().GetInt("PrizeIndex"), 1);
}

}  // namespace
}  // namespace paw
