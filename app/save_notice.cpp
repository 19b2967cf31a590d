// SaveNotice: a dimmed backdrop and a panel with the message and an OK button.
#include "app/save_notice.h"

#include <string>

#include "platform/ui.h"
#include "scenes/ui_builder.h"

namespace paw {

void SaveNotice::Show(std::string_view message) {
  // Above the game's screens and the review prompt, which may come later in the same run.
  UiBuilder ui = UiBuilder::NewCanvas("SaveNotice", 110);
  GameObject& root = ui.parent();
  DontDestroyOnLoad(root);
  auto& notice = root.AddComponent<SaveNotice>();

  ui.AddBackdrop("SaveNoticeBackdrop");
  UiBuilder panel(
      ui.AddPanel("SaveNoticePanel", {UiAnchor::kCenter, {0, 0}, {460, 340}}).gameObject());
  panel.AddLabel("SaveNoticeTitle", "Save restored", 34, {UiAnchor::kCenter, {0, 120}, {420, 50}});
  // Labels draw one line each: the message comes as lines the caller has broken.
  float y = 60;
  int line = 0;
  for (std::string_view rest = message; !rest.empty(); y -= 32, ++line) {
    const size_t end = rest.find('\n');
    panel.AddLabel("SaveNoticeText" + std::to_string(line), rest.substr(0, end), 22,
                   {UiAnchor::kCenter, {0, y}, {420, 30}});
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
  panel
      .AddButton("SaveNoticeOk", "OK", {UiAnchor::kCenter, {0, -115}, {180, 64}}, UiLook::kPrimary,
                 26)
      .onClick.Bind(notice, &SaveNotice::Dismiss);
}

void SaveNotice::Dismiss() {
  Destroy(gameObject());
}

}  // namespace paw
