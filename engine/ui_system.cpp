// UiSystem: presses, drags and releases of the pointer on controls, clicks by name, and the
// drawing order of widgets. It hooks itself into the runtime while a canvas exists, so a
// scene with widgets behaves the same in the window, headless and in tests.
#include "engine/ui_system.h"

#include <algorithm>

namespace paw {

namespace detail {
UiLease::UiLease() {
  UiSystem::Instance().Retain();
}
UiLease::UiLease(const UiLease&) {
  UiSystem::Instance().Retain();
}
UiLease::~UiLease() {
  UiSystem::Instance().Release();
}
}  // namespace detail

namespace {

void Walk(const GameObject& go, Rect parent, float scale, bool isRoot,
          std::vector<UiSystem::Item>& out) {
  if (!go.activeSelf()) return;
  // A canvas further down is a tree of its own, drawn in its own turn.
  if (!isRoot && go.GetComponent<Canvas>()) return;
  Rect rect = parent;
  if (!isRoot)
    if (auto* rt = go.GetComponent<RectTransform>()) rect = UiSystem::PlaceRect(*rt, parent, scale);
  for (Widget* w : go.GetComponents<Widget>())
    if (w->enabled) out.push_back({w, rect, scale});
  for (const Transform* child : go.transform().children())
    Walk(child->gameObject(), rect, scale, false, out);
}

Vec2 Point(Vec3 p) {
  return {p.x, p.y};
}

}  // namespace

Rect UiSystem::PlaceRect(const RectTransform& rt, Rect parent, float scale) {
  const float minX = parent.x + rt.anchorMin.x * parent.width;
  const float minY = parent.y + rt.anchorMin.y * parent.height;
  const float spanX = (rt.anchorMax.x - rt.anchorMin.x) * parent.width;
  const float spanY = (rt.anchorMax.y - rt.anchorMin.y) * parent.height;
  const float width = spanX + rt.sizeDelta.x * scale;
  const float height = spanY + rt.sizeDelta.y * scale;
  const float pivotX = minX + spanX * rt.pivot.x + rt.anchoredPosition.x * scale;
  const float pivotY = minY + spanY * rt.pivot.y + rt.anchoredPosition.y * scale;
  return {pivotX - width * rt.pivot.x, pivotY - height * rt.pivot.y, width, height};
}

UiSystem& UiSystem::Instance() {
  return Runtime::CurrentFor("the widget system").PerRun<UiSystem>();
}

void UiSystem::Retain() {
  // The runtime that owns this system is the current one: only one exists at a time.
  if (leases_++ == 0) {
    runtime_ = &Runtime::Current();
    runtime_->AddSubsystem(*this);
  }
}

void UiSystem::Release() {
  if (--leases_ > 0 || !runtime_) return;
  runtime_->RemoveSubsystem(*this);
  runtime_ = nullptr;
  selected_ = nullptr;
  releasePending_ = false;
  queuedClicks_.clear();
  queuedControls_.clear();
  highlighted_ = nullptr;
}

std::vector<UiSystem::Item> UiSystem::Collect() const {
  std::vector<UiSystem::Item> out;
  if (!Runtime::HasCurrent()) return out;
  std::vector<Canvas*> canvases;
  for (Canvas* c : FindObjectsOfType<Canvas>())
    if (c->enabled) canvases.push_back(c);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  const Rect screen{0, 0, static_cast<float>(Screen::width()),
                    static_cast<float>(Screen::height())};
  for (Canvas* c : canvases)
    Walk(c->gameObject(), screen, c->scaleFactor(), true, out);
  return out;
}

Selectable* UiSystem::ControlAt(Vec2 point, bool greyedToo) const {
  const auto items = Collect();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    auto* control = dynamic_cast<Selectable*>(it->widget);
    if (!control || !it->rect.Contains(point)) continue;
    // A greyed-out button is still a button under the finger; a bar that only shows a value
    // lets presses through.
    if (control->interactable || (greyedToo && dynamic_cast<Button*>(control))) return control;
  }
  return nullptr;
}

bool UiSystem::Click(std::string_view objectName) {
  GameObject* go = GameObject::Find(objectName);
  Selectable* control = go ? go->GetComponent<Selectable>() : nullptr;
  return control && Click(*control);
}

bool UiSystem::Click(Selectable& control) {
  if (!control.isActiveAndEnabled() || !control.interactable || !control.canvas()) return false;
  selected_ = &control;
  releasePending_ = true;
  if (auto* button = dynamic_cast<Button*>(&control)) button->onClick.Invoke();
  return true;
}

void UiSystem::QueueClick(Selectable& control) {
  queuedControls_.emplace_back(&control);
}

void UiSystem::QueueClick(std::string objectName) {
  if (!runtime_) {
    Log::Error("click: no control named \"" + objectName + "\" (the scene has no canvas)");
    return;
  }
  queuedClicks_.push_back(std::move(objectName));
}

void UiSystem::Press(Selectable& control, Vec2 point) {
  selected_ = &control;
  Drag(point);
}

void UiSystem::Drag(Vec2 point) {
  auto* slider = dynamic_cast<Slider*>(selected_.get());
  if (!slider) return;
  const Rect r = slider->screenRect();
  float t = 0;
  switch (slider->direction) {
    case Slider::Direction::LeftToRight:
      t = r.width > 0 ? (point.x - r.x) / r.width : 0;
      break;
    case Slider::Direction::RightToLeft:
      t = r.width > 0 ? (r.x + r.width - point.x) / r.width : 0;
      break;
    case Slider::Direction::BottomToTop:
      t = r.height > 0 ? (point.y - r.y) / r.height : 0;
      break;
    case Slider::Direction::TopToBottom:
      t = r.height > 0 ? (r.y + r.height - point.y) / r.height : 0;
      break;
  }
  slider->SetValue(slider->minValue + (slider->maxValue - slider->minValue) * Clamp01(t));
}

void UiSystem::Release(Vec2 point) {
  auto* button = dynamic_cast<Button*>(selected_.get());
  // Released over the button it pressed, and it still takes presses: that is a click.
  if (button && button->isActiveAndEnabled() && button->interactable &&
      button->screenRect().Contains(point))
    button->onClick.Invoke();
  releasePending_ = true;
}

void UiSystem::BeginFrame() {
  if (releasePending_) {
    selected_ = nullptr;
    releasePending_ = false;
  }
  const InputFrame& input = Runtime::Current().input();
  const Vec2 point = Point(input.pointerPosition);
  if (input.pointerDown) {
    // The pointer takes over from the gamepad's highlight.
    highlighted_ = nullptr;
    selected_ = nullptr;
    // A press on any control, greyed out or not (an overlay's blocker is one), is the
    // interface's: it never reaches the scene.
    if (Selectable* control = ControlAt(point, /*greyedToo=*/true)) {
      Runtime::Current().TakePointer();
      if (control->interactable) Press(*control, point);
    }
  } else if (input.pointerHeld && selected_) {
    Drag(point);
  } else if (selected_ && !input.pointerUp) {
    // No longer held and no release seen (it happened while the window was away): the
    // control is let go without a click, so it does not stay pressed.
    selected_ = nullptr;
  }
  if (input.pointerUp && selected_) Release(point);

  auto clicks = std::move(queuedClicks_);
  queuedClicks_.clear();
  for (const std::string& name : clicks)
    if (!Click(name)) Log::Error("click: no control named \"" + name + "\"");
  auto controls = std::move(queuedControls_);
  queuedControls_.clear();
  for (const Ref<Selectable>& control : controls)
    if (Selectable* c = control.get()) Click(*c);
}

GameObject* EventSystem::currentSelectedGameObject() {
  Selectable* s = UiSystem::Instance().selected();
  return s ? &s->gameObject() : nullptr;
}

Selectable* EventSystem::ControlAt(Vec3 screenPoint) {
  return UiSystem::Instance().ControlAt(Point(screenPoint));
}

Vec3 EventSystem::EmptySpot() {
  static constexpr Vec2 kSpots[] = {{0.5f, 0.5f}, {0.5f, 0.4f}, {0.5f, 0.6f}, {0.3f, 0.5f},
                                    {0.7f, 0.5f}, {0.5f, 0.3f}, {0.5f, 0.7f}, {0.3f, 0.3f},
                                    {0.7f, 0.7f}, {0.3f, 0.7f}, {0.7f, 0.3f}};
  const auto width = static_cast<float>(Screen::width());
  const auto height = static_cast<float>(Screen::height());
  for (const Vec2& spot : kSpots) {
    const Vec3 at{width * spot.x, height * spot.y, 0};
    if (!ControlAt(at)) return at;
  }
  return {width * 0.5f, height * 0.5f, 0};
}

bool EventSystem::Click(std::string_view objectName) {
  return UiSystem::Instance().Click(objectName);
}

}  // namespace paw
