// Component: the unit of game behaviour attached to a game object, with the moments the
// runtime calls each frame. Game components derive from Behaviour<Self>, which gives them
// the copy that Instantiate needs and the type id that the look-ups by type compare.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace paw {

class GameObject;
class Transform;
struct Collision;

namespace detail {
/// A component class as the look-ups by type see it: its line of ancestors, so "is this
/// component a T" is one comparison instead of a dynamic_cast. Every class a look-up can ask
/// for has one: Component, each Behaviour and each ComponentFamily.
class ComponentType {
 public:
  struct Root {};
  /// Component's own.
  constexpr explicit ComponentType(Root) : depth_(0) { lineage_[0] = this; }
  /// A class derived from `base`'s.
  constexpr explicit ComponentType(const ComponentType* base)
      : depth_(base->depth_ + 1), lineage_(base->lineage_) {
    lineage_[depth_] = this;
  }
  ComponentType(const ComponentType&) = delete;
  ComponentType& operator=(const ComponentType&) = delete;

  /// True when this class is `other` or derives from it.
  bool IsA(const ComponentType& other) const {
    return other.depth_ <= depth_ && lineage_[other.depth_] == &other;
  }

 private:
  static constexpr int kMaxDepth = 8;
  int depth_;
  std::array<const ComponentType*, kMaxDepth> lineage_{};
};
}  // namespace detail

class Component : public Object {
 public:
  Component() = default;
  /// A copy belongs to no object yet and has not woken or started.
  Component(const Component& other) : Object(other), enabled(other.enabled) {}
  ~Component() override = default;

  /// The class that staticType describes; a class that only inherits it has no type of its own.
  using DescribedClass = Component;
  static constexpr detail::ComponentType staticType{detail::ComponentType::Root{}};

  /// A disabled component gets no Start, updates, steps, contacts or focus moments.
  bool enabled = true;

  /// A class whose copies are written by hand (its own copy constructor, which the implicit
  /// assignment would not match) declares this false: its kept clones are not reused.
  static constexpr bool kReassignable = true;

  GameObject& gameObject() const { return *gameObject_; }
  // Both asked many times a frame: defined inline after GameObject (game_object.h).
  inline Transform& transform() const;
  /// Enabled, on an object that is active in the hierarchy, and not destroyed.
  inline bool isActiveAndEnabled() const;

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
  /// Whether AssignFrom can make this component a copy: not for a class whose fields cannot
  /// be assigned, nor one derived from a Behaviour without its own.
  virtual bool Reassignable() const = 0;
  /// Makes this component a field-by-field copy of `source`, a component of the same class,
  /// as Clone would have made it (its object, identity and moments stay): how the runtime
  /// resets a kept clone for reuse. Only where Reassignable.
  virtual void AssignFrom(const Component& source) = 0;
  /// The type of the most derived class, as Behaviour<Self> describes it.
  virtual const detail::ComponentType& DynamicType() const = 0;

  /// The component's type id, fixed once it is attached to an object.
  const detail::ComponentType& componentType() const { return *type_; }

  /// The frame's per-component moments a class has its own code for, as bits: the runtime
  /// walks only the components that take part in a phase.
  /// kContacts: OnCollisionEnter or OnCollisionStay.
  enum PhaseCallback : unsigned { kFixedUpdate = 1, kUpdate = 2, kContacts = 4, kEveryPhase = 7 };
  /// Those of this object's class; every one unless the class says otherwise.
  virtual unsigned PhaseCallbacks() const { return kEveryPhase; }
  /// Whether the class has code for the contact moments: the others are passed over when a
  /// step's contacts are handed out.
  bool takesContacts() const { return (phases_ & kContacts) != 0; }

 protected:
  /// For AssignFrom only: the copy's own object, identity and moments stay.
  Component& operator=(const Component& other) {
    enabled = other.enabled;
    return *this;
  }

 private:
  friend class Runtime;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  const detail::ComponentType* type_ = nullptr;  // DynamicType(), kept when attached
  unsigned phases_ = kEveryPhase;                // PhaseCallbacks(), kept when attached
  std::uint64_t sequence_ = 0;                   // attach order, for the phase lists
  bool awoken_ = false;
  bool parked_ = false;  // not started, set aside while its object is inactive
  bool started_ = false;
  bool resting_ = false;  // out of the updates' list while its object is inactive
};

/// A class the look-ups by type can ask for: Component itself, a Behaviour, or a family base.
template <class T>
concept DescribedComponent =
    std::is_base_of_v<Component, T> && std::is_same_v<typename T::DescribedClass, T>;

/// Common base of a family of components (colliders, renderers, widgets), so that a look-up
/// for the base finds every member: `class Collider : public ComponentFamily<Collider>`, whose
/// members are `Behaviour<BoxCollider, Collider>`. A family within a family passes its base.
template <class Self, class Base = Component>
class ComponentFamily : public Base {
  static_assert(DescribedComponent<Base>,
                "the base of a component family is Component, a Behaviour or a ComponentFamily");

 public:
  using Base::Base;
  using DescribedClass = Self;
  static constexpr detail::ComponentType staticType{&Base::staticType};
};

namespace detail {
std::string DemangledName(const char* mangled);

/// `component` as a T when it is one (its class is T or derives from it), else null.
template <class T>
T* ComponentCast(Component* component) {
  static_assert(DescribedComponent<T>,
                "look-ups by type ask for Component, a Behaviour or a ComponentFamily; derive "
                "the class from one of them");
  return component->componentType().IsA(T::staticType) ? static_cast<T*>(component) : nullptr;
}
}  // namespace detail

/// CRTP base of game components: `class Cat : public Behaviour<Cat>`. A member of a family
/// of components with a common base (renderers) passes the base as `Base`, which is a
/// ComponentFamily (or another Behaviour).
template <class Self, class Base = Component>
class Behaviour : public ComponentFamily<Self, Base> {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Self>(static_cast<const Self&>(*this));
  }
  bool Reassignable() const override {
    return std::is_copy_assignable_v<Self> && Self::kReassignable && typeid(*this) == typeid(Self);
  }
  void AssignFrom(const Component& source) override {
    if constexpr (std::is_copy_assignable_v<Self> && Self::kReassignable) {
      if (Reassignable() && typeid(source) == typeid(Self))
        static_cast<Self&>(*this) = static_cast<const Self&>(source);
    }
  }
  std::string_view TypeName() const override {
    static const std::string name = detail::DemangledName(typeid(Self).name());
    return name;
  }
  const detail::ComponentType& DynamicType() const override {
    return ComponentFamily<Self, Base>::staticType;
  }
  /// The moments Self (or a class it derives from) overrides. A class derived from Self that
  /// has no Behaviour of its own could override more, so it counts as taking part in all.
  unsigned PhaseCallbacks() const override {
    if (typeid(*this) != typeid(Self)) return Component::kEveryPhase;
    unsigned phases = 0;
    if constexpr (!std::is_same_v<decltype(&Self::FixedUpdate), void (Component::*)()>)
      phases |= Component::kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&Self::Update), void (Component::*)()>)
      phases |= Component::kUpdate;
    using ContactMoment = void (Component::*)(const Collision&);
    if constexpr (!std::is_same_v<decltype(&Self::OnCollisionEnter), ContactMoment> ||
                  !std::is_same_v<decltype(&Self::OnCollisionStay), ContactMoment>)
      phases |= Component::kContacts;
    return phases;
  }
};

}  // namespace paw
