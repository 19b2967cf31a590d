// StageFigureText: keeps a text showing one figure of the stage the game manager knows: the
// score as it rises (the fight HUD), or the gems the settled stage paid (the result), whose
// group is hidden while there are none.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace paw {

class CommonManager;

class StageFigureText : public Behaviour<StageFigureText> {
 public:
  enum class Figure { Score, GemsWon };

  Ref<CommonManager> commonManager;
  Ref<Text> text;
  Figure figure = Figure::Score;
  /// Written before the number.
  std::string prefix;
  /// Shown only while the figure is above 0; none: always shown.
  Ref<GameObject> shownWhenEarned;

  void Update() override;
};

}  // namespace paw
