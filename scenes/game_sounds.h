// The game's sounds, made in code the first time each is heard (never, in a silent run) and
// kept for the process: every clip a stage plays. A clip's name is the one
// the trace's "sound" events give.
#pragma once

#include <memory>
#include <string_view>

#include "platform/audio.h"

namespace paw {

enum class GameSound {
  Swing,          ///< a strike: the paw (or an animal's attack) cutting the air
  SoftHit,        ///< a light hit on a fighter
  HardHit,        ///< a heavy hit: several parts at once, a ball, a big animal
  BallThrow,      ///< a ball leaving the thrower
  BallPop,        ///< a ball the cat struck away
  Collapse,       ///< a beaten fighter falling apart
  Click,          ///< a button pressed
  CountdownTick,  ///< a second of the continue offer's countdown
  StageCleared,
  StageFailed,
  FreeGems,  ///< the free gold paid
  Offer,     ///< the continue offer's tune, looped while it waits
};
inline constexpr int kGameSoundCount = 12;

/// "swing", "soft_hit", "hard_hit", "ball_throw", "ball_pop", "collapse", "click",
/// "countdown_tick", "stage_cleared", "stage_failed", "free_gems", "offer".
std::string_view GameSoundName(GameSound sound);
/// The clip of `sound`, one for the process; its samples are made when first heard.
const std::shared_ptr<AudioClip>& GameSoundClip(GameSound sound);

}  // namespace paw
