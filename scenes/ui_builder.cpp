// UiBuilder: each helper makes one placed object with one widget in the game's look and
// returns the widget, so a screen sets whatever else it needs on the result.
#include "scenes/ui_builder.h"

#include <utility>

namespace paw {

// Lays out a screen as a tree of objects: a root canvas, then widgets under whichever parent the
// builder holds. Apart from the full-size backdrop, widgets pass through Placed, which gives the
// object its rectangle before the widget is added. Richer widgets start as simpler ones and change
// a few fields: a panel is a rectangle, a ring is a circle, a bar is a slider. A builder holds
// only a reference to its parent, so nesting means making another builder on a returned object,
// which must outlive it.
UiBuilder UiBuilder::NewCanvas(std::string name, int sortingOrder) {
  GameObject& root = GameObject::Create(std::move(name));
  auto& canvas = root.AddComponent<Canvas>();
  canvas.referenceResolution = UiLook::kCanvasSize;
  canvas.sortingOrder = sortingOrder;
  return UiBuilder(root);
}

GameObject& UiBuilder::Placed(std::string name, const UiPlace& place) {
  GameObject& go = GameObject::Create(std::move(name), &parent_.transform());
  // Anchors are fractions of the parent: kTop on a 540 by 960 canvas is the point (270, 960), and
  // an offset of (0, -100) moves the widget 100 units down from there.
  go.AddComponent<RectTransform>().Place(place.anchor, place.offset, place.size);
  return go;
}

GameObject& UiBuilder::AddGroup(std::string name, const UiPlace& place) {
  return Placed(std::move(name), place);
}

Image& UiBuilder::AddBackdrop(std::string name, Color color) {
  GameObject& go = GameObject::Create(std::move(name), &parent_.transform());
  // Stretched rather than placed, so it needs no size and fits a parent of any dimensions.
  go.AddComponent<RectTransform>().Stretch();
  auto& image = go.AddComponent<Image>();
  image.color = color;
  return image;
}

Image& UiBuilder::AddPanel(std::string name, const UiPlace& place, Color color) {
  auto& panel = AddRectangle(std::move(name), place, color);
  panel.shape = Image::Shape::RoundedRectangle;
  panel.cornerRadius = UiLook::kPanelCornerRadius;
  return panel;
}

Image& UiBuilder::AddRectangle(std::string name, const UiPlace& place, Color color) {
  auto& image = Placed(std::move(name), place).AddComponent<Image>();
  image.color = color;
  return image;
}

Image& UiBuilder::AddCircle(std::string name, const UiPlace& place, Color color) {
  auto& circle = AddRectangle(std::move(name), place, color);
  circle.shape = Image::Shape::Circle;
  return circle;
}

Image& UiBuilder::AddRing(std::string name, const UiPlace& place, Color color, float fill) {
  auto& ring = AddCircle(std::move(name), place, color);
  ring.type = Image::Type::Filled;
  ring.fillMethod = Image::FillMethod::Radial360;
  // Only the radial method is chosen here; the starting point and turning direction stay at the
  // Image defaults. A fill of 0.25 shows a quarter of the circle.
  ring.fillAmount = fill;
  return ring;
}

Text& UiBuilder::AddLabel(std::string name, std::string_view text, float fontSize,
                          const UiPlace& place, TextAnchor alignment) {
  auto& label = Placed(std::move(name), place).AddComponent<Text>();
  // Copied into the widget's own string, so the caller's text may be a temporary.
  label.text = std::string(text);
  label.fontSize = fontSize;
  label.alignment = alignment;
  label.shadowColor = UiLook::kTextShadow;
  return label;
}

Button& UiBuilder::AddButton(std::string name, std::string_view label, const UiPlace& place,
                             Color color, float fontSize) {
  auto& button = Placed(std::move(name), place).AddComponent<Button>();
  button.label = std::string(label);
  button.fontSize = fontSize;
  button.color = color;
  return button;
}

Slider& UiBuilder::AddBar(std::string name, const UiPlace& place, Color fill,
                          Slider::Direction direction) {
  auto& bar = AddSlider(std::move(name), place, fill);
  // Range and value are left at the Slider defaults for the caller to set.
  bar.interactable = false;
  // Assigned even for the default direction, whereas AddSlider leaves the widget's own.
  bar.direction = direction;
  return bar;
}

Slider& UiBuilder::AddSlider(std::string name, const UiPlace& place, Color fill) {
  auto& slider = Placed(std::move(name), place).AddComponent<Slider>();
  slider.fillColor = fill;
  return slider;
}

}  // namespace paw
