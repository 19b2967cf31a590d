// StageFigureText: the text is only written when the figure changes.
#include "screens/stage_figure_text.h"

#include "match/common_manager.h"
#include "screens/visibility.h"

namespace paw {

void StageFigureText::Update() {
  const CommonManager* game = commonManager.get();
  if (!game) return;
  const int value = figure == Figure::Score ? game->score : game->gemsWon;
  if (GameObject* group = shownWhenEarned.get()) SetShown(group, value > 0);
  Text* label = text.get();
  if (!label) return;
  const std::string shown = prefix + std::to_string(value);
  if (label->text != shown) label->text = shown;
}

}  // namespace paw
