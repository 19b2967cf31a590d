// The cues read the fighters, the screens and the game manager through Refs, so a watched
// object that is gone reads as nothing happening.
#include "scenes/game_scene_sounds.h"

#include <charconv>
#include <string>

#include "effects/hit_sound_cue.h"
#include "effects/sound_cue.h"
#include "fighters/animal.h"
#include "fighters/ball_manager.h"
#include "fighters/cat.h"
#include "match/common_manager.h"
#include "platform/audio.h"
#include "platform/ui.h"
#include "scenes/game_sounds.h"
#include "screens/offer_rewards.h"
#include "screens/save_me_ui.h"
#include "screens/ui_manager.h"

namespace paw {

namespace {

/// A fighter's energy lost at once that sounds like a hard hit: two body parts in the same
/// frame, a ball, or a big animal's blow.
constexpr float kHardHitDrop = 2;

AudioSource& SourceOn(GameObject& object) {
  if (auto* source = object.GetComponent<AudioSource>()) return *source;
  return object.AddComponent<AudioSource>();
}

SoundCue& Cue(GameObject& on, AudioSource& source, GameSound sound, SoundCue::When when,
              InlineFunction<int()> watch) {
  auto& cue = on.AddComponent<SoundCue>();
  cue.source = source;
  cue.clip = GameSoundClip(sound);
  cue.when = when;
  cue.watch = std::move(watch);
  return cue;
}

void HitCue(GameObject& on, AudioSource& source, InlineFunction<float()> energy) {
  auto& cue = on.AddComponent<HitSoundCue>();
  cue.source = source;
  cue.softClip = GameSoundClip(GameSound::SoftHit);
  cue.hardClip = GameSoundClip(GameSound::HardHit);
  cue.hardDrop = kHardHitDrop;
  cue.energy = std::move(energy);
}

void CatSounds(Cat& cat) {
  GameObject& object = cat.gameObject();
  AudioSource& source = SourceOn(object);
  const Ref<Cat> watched(&cat);
  Cue(object, source, GameSound::Swing, SoundCue::When::Rises,
      [watched] { return watched && watched->currentState == CatState::Attack ? 1 : 0; });
  Cue(object, source, GameSound::Collapse, SoundCue::When::Rises,
      [watched] { return watched && watched->currentState == CatState::Dead ? 1 : 0; });
  HitCue(object, source, [watched] { return watched ? watched->energy : 0.0f; });
}

void AnimalSounds(Animal& animal) {
  GameObject& object = animal.gameObject();
  AudioSource& source = SourceOn(object);
  const Ref<Animal> watched(&animal);
  Cue(object, source, GameSound::Swing, SoundCue::When::Rises,
      [watched] { return watched && watched->isAttackTime ? 1 : 0; });
  Cue(object, source, GameSound::Collapse, SoundCue::When::Rises,
      [watched] { return watched && watched->currentState == AnimalState::Dead ? 1 : 0; });
  HitCue(object, source, [watched] { return watched ? watched->energy : 0.0f; });
}

/// The thrown balls in the air: the thrower's templates stay hidden, so every active ball is
/// one it threw.
int BallsInTheAir() {
  int count = 0;
  detail::VisitComponentsOfType(
      Ball::staticType, /*includeInactive=*/false,
      [](Component& c, void* n) {
        if (!detail::ComponentCast<Ball>(&c)->isDead) ++*static_cast<int*>(n);
        return true;
      },
      &count);
  return count;
}

void BallSounds(BallManager& balls) {
  GameObject& object = balls.gameObject();
  AudioSource& source = SourceOn(object);
  Cue(object, source, GameSound::BallThrow, SoundCue::When::Grows, [] { return BallsInTheAir(); });
  // A ball the cat strikes away costs the thrower one energy.
  auto& pop = object.AddComponent<HitSoundCue>();
  pop.source = source;
  pop.softClip = pop.hardClip = GameSoundClip(GameSound::BallPop);
  pop.minInterval = 0;
  const Ref<BallManager> watched(&balls);
  pop.energy = [watched] { return watched ? watched->energy : 0.0f; };
}

/// The number the continue countdown shows, offset so that it is never 0 while the screen
/// is up; 0 while it is not.
int ShownCountdown(const Ref<SaveMeUI>& countdown) {
  const SaveMeUI* timer = countdown.get();
  if (!timer || !timer->gameObject().activeInHierarchy() || !timer->timerText) return 0;
  const std::string& text = timer->timerText->text;
  int shown = 0;
  std::from_chars(text.data(), text.data() + text.size(), shown);
  return 1000 + shown;
}

void ScreenSounds(const GameSceneSounds& scene) {
  GameObject& object = GameObject::Create("ScreenSounds");
  AudioSource& source = object.AddComponent<AudioSource>();
  // Every button, on every screen, clicks. The listener runs after the button's own calls,
  // and the click is a one-shot: it is heard even when the press reloads the scene.
  // The buttons are visited in place: adding a listener changes no object's components.
  Ref<AudioSource> clicks(&source);
  detail::VisitComponentsOfType(
      Button::staticType, /*includeInactive=*/true,
      [](Component& c, void* from) {
        detail::ComponentCast<Button>(&c)->onClick.AddListener(
            [clicks = *static_cast<const Ref<AudioSource>*>(from)] {
              if (AudioSource* s = clicks.get()) s->PlayOneShot(GameSoundClip(GameSound::Click));
            });
        return true;
      },
      &clicks);

  const Ref<SaveMeUI> countdown = scene.offers.countdown;
  Cue(object, source, GameSound::CountdownTick, SoundCue::When::Changes,
      [countdown] { return ShownCountdown(countdown); });

  const Ref<UIManager> ui(&scene.ui);
  const Ref<CommonManager> manager(&scene.manager);
  Cue(object, source, GameSound::StageCleared, SoundCue::When::Rises, [ui, manager] {
    return ui && manager && ui->resultOpened() && manager->isStageClear && !manager->isStageFailed;
  });
  Cue(object, source, GameSound::StageFailed, SoundCue::When::Rises,
      [ui, manager] { return ui && manager && ui->resultOpened() && manager->isStageFailed; });

  // The screen manager's own source: the continue offer's tune, from when the offer opens
  // until it is answered (the screen manager stops it) or closes.
  AudioSource& offer = SourceOn(scene.ui.gameObject());
  offer.clip = GameSoundClip(GameSound::Offer);
  offer.loop = true;
  offer.volume = 0.6f;
  auto& tune = scene.ui.gameObject().AddComponent<SoundCue>();
  tune.source = offer;
  tune.when = SoundCue::When::Rises;
  tune.stopWhenZero = true;
  tune.watch = [countdown] { return ShownCountdown(countdown) != 0 ? 1 : 0; };
}

}  // namespace

void AddGameSceneSounds(const GameSceneSounds& scene) {
  CatSounds(scene.player);
  CatSounds(scene.enemy);
  for (const Ref<Animal>& animal : scene.animals)
    if (animal) AnimalSounds(*animal);
  BallSounds(scene.balls);
  ScreenSounds(scene);
  // The game manager's own source: the free gold's sound, played by the game manager.
  SourceOn(scene.manager.gameObject()).clip = GameSoundClip(GameSound::FreeGems);
}

}  // namespace paw
