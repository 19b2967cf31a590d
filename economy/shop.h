// Shop: the wallet of gold and gems, the owned and selected items, and the prizes unlocked
// one after another. Balances live only in the save store, written through at once.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine.h"

namespace paw {

class Shop : public Behaviour<Shop> {
 public:
  /// The wallet that woke last.
  static inline Ref<Shop> shopInstance;

  /// Number of prizes of an item name: items 1 to prizeCount.
  int prizeCount = 3;
  /// Gold gathered during this stage, not yet in the balance.
  int stageGold = 0;

  void Awake() override;

  int GetGold() const;
  void SetGold(int gold);
  void GainGold(int gainGold);
  /// Spends when the balance covers it (equal is enough); false and no change otherwise.
  bool UseGold(int useGold);
  int GetGem() const;
  void SetGem(int gem);
  void GainGem(int gainGem);
  bool UseGem(int useGem);
  void GainStageGold(int gainGold);
  /// Adds stageGold to the balance; stageGold keeps its value.
  void ApplyStageGold();

  /// The store key that marks item `index` of `itemName` as owned: the name followed
  /// directly by the index in decimal ("Hat" and 12 give "Hat12").
  static std::string UnlockKey(std::string_view itemName, int index);
  bool IsItemUnlocked(std::string_view itemName, int index) const;
  bool UnlockItem(std::string_view itemName, int index);
  /// Charges `gold` (again, if the item is owned already) and marks the item owned.
  bool BuyItem(std::string_view itemName, int index, int gold);
  /// Selects an owned item; false and no change for one that is not owned.
  bool SelectItem(std::string_view itemName, int index);
  /// The selected index of `itemName`; a name never selected is given 0 first.
  int GetSelectedItem(std::string_view itemName);

  /// The stored prize number; a missing key or a stored 0 reads as 1.
  int GetPrizeIndex() const;
  bool IsThereLockedPrize(std::string_view itemName) const;
  /// Owns and selects the current prize, then moves on to the next locked one.
  void UnlockPrize(std::string_view itemName);
  /// Moves "PrizeIndex" to the next locked prize above it, else the lowest locked one;
  /// false, with "PrizeIndex" unchanged, when every prize is owned.
  bool FindNextPrize(std::string_view itemName);
};

}  // namespace paw
