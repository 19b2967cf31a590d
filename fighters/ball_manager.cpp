// BallManager: start-up, the throw and the throw timer.
#include <cstdint>

#include "fighters/ball_manager.h"

#include "platform/haptics.h"
#include "platform/physics.h"
#include "platform/saturating.h"

namespace paw {

void BallManager::Start() {
  // Inactive children are not templates.
  balls.clear();
  for (Ball* ball : gameObject().GetComponentsInChildren<Ball>())
    balls.emplace_back(ball);
  // A thrown ball is gone a second after it lands: its objects are kept for a later throw.
  for (const Ref<Ball>& ball : balls) {
    ball->gameObject().SetActive(false);
    KeepClonesForReuse(ball->gameObject());
  }
  if (balls.empty()) {
    Log::Error("BallManager: no ball templates under " + gameObject().name);
    return;
  }
  int level = 1;
  if (commonManager)
    level = commonManager->CurrentLevel();
  else
    Log::Error("BallManager: no game manager to read the level from; throwing for level 1");
  // Ball stages are levels 2, 5, 8, ...: successive ball stages take successive templates.
  const int count = static_cast<int>(balls.size());
  const int index = static_cast<int>(((std::int64_t{level} - 1) / 3 % count + count) % count);
  currentBall = balls[static_cast<size_t>(index)];
  if (fightBegun)
    Spawn();
  else
    firstThrowHeld_ = true;
}

void BallManager::Update() {
  if (!fightBegun) return;
  if (firstThrowHeld_) {
    firstThrowHeld_ = false;
    Spawn();
    return;
  }
  // Scaled time: the timer stands still while the game is paused.
  currentTime += Time::deltaTime();
  if (currentTime > nextSpawnTime && energy > 0) Spawn();
}

void BallManager::Spawn() {
  force = Random::Range(minForce, maxForce);
  nextSpawnTime = Random::Range(minSpawnTime, maxSpawnTime);
  if (currentBall) {
    const Transform& from = currentBall->transform();
    Ball& thrown = Instantiate(*currentBall);
    GameObject& copy = thrown.gameObject();
    copy.transform().SetPositionAndRotation(from.position(), from.rotation());
    copy.SetActive(true);
    // A push over the next physics step only; the scene places the templates so that -z
    // leads to the player's cat.
    if (auto* body = copy.GetComponent<Rigidbody>())
      body->AddForce({0, 0, -force}, ForceMode::Force);
    thrown.attackPower = attackPower;
    thrown.ballManager = this;
  }
  currentTime = 0;
}

void BallManager::Attacked() {
  energy -= 1;
  Haptics::Play(HapticPattern::SoftImpact);
}

}  // namespace paw
