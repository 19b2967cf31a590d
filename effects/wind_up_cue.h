// WindUpCue: makes a rival's attack readable before it lands. From the frame the rival's
// attack begins (as the scene lets it watch it), its body glows red, strongest at once and
// fading over windUpSeconds, the time its strike takes to reach the player. Drawing only: it
// reads the rival's state and changes nothing but the tint of its renderers.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/inline_function.h"
#include "platform/render.h"

namespace paw {

class WindUpCue : public Behaviour<WindUpCue> {
 public:
  /// Whether the rival is attacking now, read once a frame.
  InlineFunction<bool()> attacking;
  /// What glows.
  ObjectVector<Ref<Renderer>> renderers;
  Color glowColor{1, 0.16f, 0.1f, 1};
  /// How much of the glow covers the body at first (0..1).
  float glowStrength = 0.55f;
  float windUpSeconds = 0.3f;

  /// The glow, on scaled time (it holds while the game is paused).
  void Update() override;

  bool glowing() const { return glowLeft_ > 0; }

 private:
  void Show(float strength);

  bool wasAttacking_ = false;
  float glowLeft_ = 0;
};

}  // namespace paw
