// Object identity and the weak handle Ref<T> that every cross-object reference uses: a Ref
// reads null once its target has been destroyed, so a component never keeps a dangling
// pointer to another object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace paw {

class Object;

namespace detail {
/// True while Instantiate copies the components of a tree. Every Ref that is copied, assigned,
/// moved or destroyed meanwhile reports it, so that once every clone exists the Refs the copies
/// hold to objects of the source tree can be pointed at those objects' clones.
bool CloneInProgress();
/// The Ref at `ref` now holds `target` (null: nothing to point elsewhere).
void NoteRefHeldDuringClone(void* ref, const Object* target, void (*retarget)(void*, Object*));
/// The Ref at `from` moved into `to`, and with it what it holds.
void NoteRefMovedDuringClone(const void* from, void* to);
/// The Ref at `ref` is gone.
void NoteRefGoneDuringClone(const void* ref);

/// Memory for an object, or for its life token (the shared count its Refs watch): from the
/// current runtime's pool on its thread, else the heap (see Object::operator new).
void* TakeObjectBlock(std::size_t size);
void GiveBackObjectBlock(void* block, std::size_t size) noexcept;

/// Gives what lives and dies with objects their room in the same pool as the objects: life
/// tokens, and the lists inside an object (its components, a transform's children, a
/// renderer's materials), which a stage load lets go and makes again by the thousand.
template <class T>
struct ObjectAllocator {
  using value_type = T;
  ObjectAllocator() = default;
  template <class U>
  ObjectAllocator(const ObjectAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(TakeObjectBlock(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { GiveBackObjectBlock(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const ObjectAllocator<U>&) const {
    return true;
  }
};
}  // namespace detail

/// A list inside a game object, transform or component, its room from the objects' pool.
template <class T>
using ObjectVector = std::vector<T, detail::ObjectAllocator<T>>;

/// Base of everything that can be referenced, looked up and destroyed: game objects,
/// transforms and components. Copying an Object makes a new identity.
class Object {
 public:
  Object() = default;
  Object(const Object&) : Object() {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;

  /// Unique for the process; a clone gets a new one.
  std::uint64_t instanceId() const { return id_; }

  // Game objects and components are made and let go by the thousand at every stage load:
  // on the runtime's thread their memory comes from, and goes back to, the runtime's pool.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, std::align_val_t alignment);
  static void operator delete(void* block, std::size_t size) noexcept;
  static void operator delete(void* block, std::align_val_t alignment) noexcept;
  /// True once the runtime has begun destroying the object (end of frame or scene load).
  bool destroyRequested() const { return destroyRequested_; }

 private:
  template <class T>
  friend class Ref;
  friend class Runtime;
  friend class ObjectAccess;

  static std::uint64_t NextId();

  std::uint64_t id_ = NextId();
  std::shared_ptr<char> life_ = std::allocate_shared<char>(detail::ObjectAllocator<char>{}, 0);
  bool destroyRequested_ = false;
};

/// Weak handle to an Object (a game object, transform or component). Tests false after the
/// target's destruction at the end of the frame in which it was destroyed, and after the
/// target has been kept for reuse (a destroyed clone the runtime hands out again as a new
/// object, with a new id): a Ref knows the life it was given, not the memory.
///
/// Inside Instantiate, a Ref that a component's copy takes from another Ref (copied, assigned
/// or converted, however the copy is written) counts as a reference of the clone: it ends up
/// at the clone of its target when the target is part of the cloned tree. One made from a
/// plain pointer or reference keeps the object it was given.
///
/// A Ref can be copied, moved and destroyed where T is only declared (a header that names a
/// component of a folder above it): what needs T's definition (pointing it at a target, the
/// cast that retargets a clone) is done where the target is given.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Assign(target); }
  Ref(T& target) { Assign(&target); }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) {
    Assign(other.get());
    NoteHeld();
  }

  Ref(const Ref& other)
      : life_(other.life_),
        ptr_(other.ptr_),
        object_(other.object_),
        cast_(other.cast_),
        id_(other.id_) {
    NoteHeld();
  }
  Ref& operator=(const Ref& other) {
    life_ = other.life_;
    ptr_ = other.ptr_;
    object_ = other.object_;
    cast_ = other.cast_;
    id_ = other.id_;
    NoteHeld();
    return *this;
  }
  Ref(Ref&& other) noexcept
      : life_(std::move(other.life_)),
        ptr_(other.ptr_),
        object_(other.object_),
        cast_(other.cast_),
        id_(other.id_) {
    if (detail::CloneInProgress()) detail::NoteRefMovedDuringClone(&other, this);
  }
  Ref& operator=(Ref&& other) noexcept {
    if (&other == this) return *this;
    life_ = std::move(other.life_);
    ptr_ = other.ptr_;
    object_ = other.object_;
    cast_ = other.cast_;
    id_ = other.id_;
    if (detail::CloneInProgress()) detail::NoteRefMovedDuringClone(&other, this);
    return *this;
  }
  ~Ref() {
    if (detail::CloneInProgress()) detail::NoteRefGoneDuringClone(this);
  }

  /// The target, or nullptr once it is gone. Valid for the current call only.
  T* get() const { return life_.expired() || object_->id_ != id_ ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  template <class>
  friend class Ref;

  void Assign(T* target) {
    ptr_ = target;
    object_ = target;
    cast_ = &CastTo;
    if (target) {
      life_ = object_->life_;
      id_ = object_->id_;
    }
  }
  void NoteHeld() {
    if (detail::CloneInProgress())
      detail::NoteRefHeldDuringClone(this, get() ? object_ : nullptr, &Ref::Retarget);
  }
  static T* CastTo(Object* object) { return dynamic_cast<T*>(object); }
  static void Retarget(void* self, Object* clone) {
    auto* ref = static_cast<Ref*>(self);
    T* target = clone && ref->cast_ ? ref->cast_(clone) : nullptr;
    ref->ptr_ = target;
    ref->object_ = target ? clone : nullptr;
    ref->life_ = target ? clone->life_ : std::weak_ptr<char>();
    ref->id_ = target ? clone->id_ : 0;
  }

  std::weak_ptr<char> life_;
  T* ptr_ = nullptr;
  // The same target as an Object, and the cast back to T: set where T is defined.
  const Object* object_ = nullptr;
  T* (*cast_)(Object*) = nullptr;
  std::uint64_t id_ = 0;  // the target's id when it was given
};

}  // namespace paw
