// UiSystem: presses, drags and releases of the pointer on controls, clicks by name, and the
// drawing order of widgets. It hooks itself into the runtime while a canvas exists, so a
// scene with widgets behaves the same in the window, headless and in tests.
#include "engine/ui_system.h"

#include <algorithm>
#include <utility>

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
  for (const auto& c : go.components())
    if (auto* w = detail::ComponentCast<Widget>(c.get()); w && !w->destroyRequested() && w->enabled)
      out.push_back({w, rect, scale});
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

const std::vector<UiSystem::Item>& UiSystem::Collect() const {
  items_.clear();
  canvases_.clear();
  if (!Runtime::HasCurrent()) return items_;
  detail::VisitComponentsOfType(
      Canvas::staticType, false,
      [](Component& c, void* list) {
        auto* canvas = static_cast<Canvas*>(&c);
        if (canvas->enabled) static_cast<std::vector<Canvas*>*>(list)->push_back(canvas);
        return true;
      },
      &canvases_);
  // By sortingOrder, creation order among equals: an insertion sort, which keeps equals in
  // order and needs no buffer (there are a handful of canvases).
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t j = i; j > 0 && canvases_[j]->sortingOrder < canvases_[j - 1]->sortingOrder; --j)
      std::swap(canvases_[j], canvases_[j - 1]);
  const Rect screen{0, 0, static_cast<float>(Screen::width()),
                    static_cast<float>(Screen::height())};
  for (Canvas* c : canvases_)
    Walk(c->gameObject(), screen, c->scaleFactor(), true, items_);
  return items_;
}

Selectable* UiSystem::ControlAt(Vec2 point, bool greyedToo) const {
  return ControlAmong(Collect(), point, greyedToo);
}

Selectable* UiSystem::ControlAmong(const std::vector<Item>& items, Vec2 point, bool greyedToo) {
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    // The rectangle first: of the screen's many widgets, a point lies on few.
    if (!it->rect.Contains(point)) continue;
    auto* control = dynamic_cast<Selectable*>(it->widget);
    if (!control) continue;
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
  const std::vector<UiSystem::Item>& items = UiSystem::Instance().Collect();
  for (const Vec2& spot : kSpots) {
    const Vec3 at{width * spot.x, height * spot.y, 0};
    if (!UiSystem::ControlAmong(items, Point(at), /*greyedToo=*/false)) return at;
  }
  return {width * 0.5f, height * 0.5f, 0};
}

bool EventSystem::Click(std::string_view objectName) {
  return UiSystem::Instance().Click(objectName);
}

}  // namespace paw
