// Shop: every operation reads and writes the save store directly; nothing here flushes it.
#include "economy/shop.h"

#include <algorithm>

#include "platform/saturating.h"
#include "platform/store.h"

namespace paw {

namespace {
constexpr char kGold[] = "Gold";
constexpr char kGem[] = "Gem";
constexpr char kPrizeIndex[] = "PrizeIndex";
}  // namespace

void Shop::Awake() {
  shopInstance = this;
  if (!Store::HasKey(kGold)) Store::SetInt(kGold, 0);
  if (!Store::HasKey(kGem)) Store::SetInt(kGem, 0);
  if (!Store::HasKey(kPrizeIndex)) Store::SetInt(kPrizeIndex, 1);
}

int Shop::GetGold() const {
  return Store::GetInt(kGold);
}

void Shop::SetGold(int gold) {
  Store::SetInt(kGold, gold);
}

void Shop::GainGold(int gainGold) {
  SetGold(SaturatingAdd(GetGold(), gainGold));
}

bool Shop::UseGold(int useGold) {
  // A negative price would be a gain through the spending door; it is refused.
  if (useGold < 0 || GetGold() < useGold) return false;
  SetGold(GetGold() - useGold);
  return true;
}

int Shop::GetGem() const {
  return Store::GetInt(kGem);
}

void Shop::SetGem(int gem) {
  Store::SetInt(kGem, gem);
}

void Shop::GainGem(int gainGem) {
  SetGem(SaturatingAdd(GetGem(), gainGem));
}

bool Shop::UseGem(int useGem) {
  if (useGem < 0 || GetGem() < useGem) return false;
  SetGem(GetGem() - useGem);
  return true;
}

void Shop::GainStageGold(int gainGold) {
  stageGold = SaturatingAdd(stageGold, gainGold);
}

void Shop::ApplyStageGold() {
  SetGold(SaturatingAdd(GetGold(), stageGold));
}

std::string Shop::UnlockKey(std::string_view itemName, int index) {
  return std::string(itemName) + std::to_string(index);
}

bool Shop::IsItemUnlocked(std::string_view itemName, int index) const {
  return Store::HasKey(UnlockKey(itemName, index));
}

bool Shop::UnlockItem(std::string_view itemName, int index) {
  Store::SetInt(UnlockKey(itemName, index), 1);
  return true;
}

bool Shop::BuyItem(std::string_view itemName, int index, int gold) {
  if (!UseGold(gold)) return false;
  Store::SetInt(UnlockKey(itemName, index), 1);
  return true;
}

bool Shop::SelectItem(std::string_view itemName, int index) {
  if (!IsItemUnlocked(itemName, index)) return false;
  Store::SetInt(itemName, index);
  return true;
}

int Shop::GetSelectedItem(std::string_view itemName) {
  if (!Store::HasKey(itemName)) Store::SetInt(itemName, 0);
  return Store::GetInt(itemName);
}

int Shop::GetPrizeIndex() const {
  const int index = Store::GetInt(kPrizeIndex);
  return index == 0 ? 1 : index;
}

bool Shop::IsThereLockedPrize(std::string_view itemName) const {
  for (int i = 1; i <= prizeCount; ++i)
    if (!IsItemUnlocked(itemName, i)) return true;
  return false;
}

void Shop::UnlockPrize(std::string_view itemName) {
  UnlockItem(itemName, GetPrizeIndex());
  SelectItem(itemName, GetPrizeIndex());
  FindNextPrize(itemName);
}

bool Shop::FindNextPrize(std::string_view itemName) {
  // The raw stored value: a 0 here is not read as 1. Only prize numbers from 1 to
  // prizeCount are ever written, so a damaged value outside them (up to the largest int)
  // takes the search outside them neither, nor past the end of the int range.
  const int current = Store::GetInt(kPrizeIndex);
  if (current < prizeCount) {
    for (int i = std::max(current, 0) + 1; i <= prizeCount; ++i) {
      if (!IsItemUnlocked(itemName, i)) {
        Store::SetInt(kPrizeIndex, i);
        return true;
      }
    }
  }
  const int last = std::min(current, prizeCount);
  for (int i = 1; i <= last; ++i) {
    if (!IsItemUnlocked(itemName, i)) {
      Store::SetInt(kPrizeIndex, i);
      return true;
    }
  }
  return false;
}

}  // namespace paw
