// ReviewDialog: a dimmed backdrop, a panel with the question and two buttons.
#include "app/review_dialog.h"

#include <string>

#include "platform/ui.h"

namespace paw {

namespace {
GameObject& Child(const char* name, Transform& parent, Vec2 offset, Vec2 size) {
  GameObject& go = GameObject::Create(name, &parent);
  go.AddComponent<RectTransform>().Place({0.5f, 0.5f}, offset, size);
  return go;
}

Button& DialogButton(const char* name, Transform& parent, const char* label, float x, Color color) {
  auto& button = Child(name, parent, {x, -70}, {180, 64}).AddComponent<Button>();
  button.label = label;
  button.fontSize = 26;
  button.color = color;
  return button;
}
}  // namespace

void ReviewDialog::Show(std::string_view question, std::function<void(SimReview::Answer)> answer) {
  GameObject& root = GameObject::Create("ReviewDialog");
  // A scene load (the next stage) must not take the pending answer with it.
  DontDestroyOnLoad(root);
  auto& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = 100;  // above the game's screens
  auto& dialog = root.AddComponent<ReviewDialog>();
  dialog.answer_ = std::move(answer);
  Transform& top = root.transform();

  GameObject& dim = GameObject::Create("ReviewBackdrop", &top);
  dim.AddComponent<RectTransform>().Stretch();
  dim.AddComponent<Image>().color = {0, 0, 0, 0.55f};

  auto& panel = Child("ReviewPanel", top, {0, 0}, {440, 280}).AddComponent<Image>();
  panel.shape = Image::Shape::RoundedRectangle;
  panel.cornerRadius = 22;
  panel.color = {0.16f, 0.18f, 0.26f, 0.97f};

  auto& text = Child("ReviewQuestion", top, {0, 60}, {400, 60}).AddComponent<Text>();
  text.text = std::string(question);
  text.fontSize = 34;
  text.shadowColor = {0, 0, 0, 0.45f};

  DialogButton("ReviewRate", top, "Rate", 100, {0.96f, 0.62f, 0.16f, 1})
      .onClick.Bind(dialog, &ReviewDialog::Rate);
  DialogButton("ReviewNotNow", top, "Not now", -100, {0.35f, 0.42f, 0.55f, 1})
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
