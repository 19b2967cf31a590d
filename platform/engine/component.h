// Component: the unit of game behaviour attached to a game object, with the moments the
// runtime calls each frame. Game components derive from Behaviour<Self>, which gives them
// the copy that Instantiate needs.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace paw {

class GameObject;
class Transform;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  /// A copy belongs to no object yet and has not woken or started.
  Component(const Component& other) : Object(other), enabled(other.enabled) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  /// A disabled component gets no Start, updates, steps, contacts or focus moments.
  bool enabled = true;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  /// Enabled, on an object that is active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;

  // Moments, in the order the runtime calls them (see Runtime::Frame).
  virtual void Awake() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnDestroy() {}

  /// Starts a routine owned by this component. Its first step runs inside this call. It is
  /// resumed once per frame and dies when this object is deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  /// Starts the member routine that ResolveRoutine gives for `name`; logs an error and
  /// returns an empty handle when the name is unknown.
  RoutineHandle StartRoutine(std::string_view name);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  /// A new instance of the member routine called `name`, or an empty Routine when this
  /// component has none of that name. Components with routines started by name override it.
  virtual Routine ResolveRoutine(std::string_view name);

  /// The component's type name as written in the class ("CommonManager"), for messages.
  virtual std::string_view TypeName() const = 0;
  /// A field-by-field copy, used by Instantiate.
  virtual std::unique_ptr<Component> Clone() const = 0;

 private:
  friend class Runtime;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
};

namespace detail {
std::string DemangledName(const char* mangled);
}

/// CRTP base of game components: `class Cat : public Behaviour<Cat>`. A family of
/// components with a common base (renderers) passes it as `Base`, which must derive from
/// Component.
template <class Self, class Base = Component>
class Behaviour : public Base {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Self>(static_cast<const Self&>(*this));
  }
  std::string_view TypeName() const override {
    static const std::string name = detail::DemangledName(typeid(Self).name());
    return name;
  }
};

}  // namespace paw
