// ReviewDialog: a dimmed backdrop, a panel with the question and two buttons.
#include "app/review_dialog.h"

#include "platform/ui.h"
#include "scenes/ui_builder.h"

namespace paw {

void ReviewDialog::Show(std::string_view question, std::function<void(SimReview::Answer)> answer) {
  // Above the game's screens.
  UiBuilder ui = UiBuilder::NewCanvas("ReviewDialog", 100);
  GameObject& root = ui.parent();
  // A scene load (the next stage) must not take the pending answer with it.
  DontDestroyOnLoad(root);
  auto& dialog = root.AddComponent<ReviewDialog>();
  dialog.answer_ = std::move(answer);

  ui.AddBackdrop("ReviewBackdrop");
  UiBuilder panel(ui.AddPanel("ReviewPanel", {UiAnchor::kCenter, {0, 0}, {440, 280}}).gameObject());
  panel.AddLabel("ReviewQuestion", question, 34, {UiAnchor::kCenter, {0, 60}, {400, 60}});
  panel
      .AddButton("ReviewRate", "Rate", {UiAnchor::kCenter, {100, -70}, {180, 64}}, UiLook::kPrimary,
                 26)
      .onClick.Bind(dialog, &ReviewDialog::Rate);
  panel
      .AddButton("ReviewNotNow", "Not now", {UiAnchor::kCenter, {-100, -70}, {180, 64}},
                 UiLook::kSecondary, 26)
      .onClick.Bind(dialog, &ReviewDialog::NotNow);
}

void ReviewDialog::Close(SimReview::Answer choice) {
  if (!answer_) return;  // both buttons in one frame: the first one counts
  auto answer = std::move(answer_);
  answer_ = nullptr;
  Destroy(gameObject());
  answer(choice);
}

}  // namespace paw
