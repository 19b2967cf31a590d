// The error of a save (or a backup) that is not a usable save.
#pragma once

#include "platform/store.h"

namespace paw {

/// The save (or a backup) is not a usable save: not a database, damaged, of another shape,
/// holding values the game cannot have written, changed outside the game, or older than a
/// backup of it. Other StoreErrors are about the surroundings (a folder in the way, a
/// read-only file, a lock held too long).
class DamagedSaveError : public StoreError {
 public:
  using StoreError::StoreError;
};

}  // namespace paw
