// The widgets' own rules: a slider's value kept in its range, and whether a control is held.
#include <algorithm>
#include <cmath>

#include "engine/ui_system.h"
#include "platform/ui.h"

namespace paw {

bool Selectable::pressed() const {
  return UiSystem::Instance().selected() == this;
}

float Slider::Constrain(float v) const {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const {
  return Constrain(value_);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Constrain(v);
}

void Slider::SetValue(float v) {
  const float before = value();
  SetValueWithoutNotify(v);
  if (value() != before) onValueChanged.Invoke(value());
}

float Slider::normalizedValue() const {
  const float span = maxValue - minValue;
  return span == 0 ? 0 : Clamp01((value() - minValue) / span);
}

}  // namespace paw
