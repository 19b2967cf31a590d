// Object identity and the weak handle Ref<T> that every cross-object reference uses: a Ref
// reads null once its target has been destroyed, so a component never keeps a dangling
// pointer to another object.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

namespace paw {

class Object;

namespace detail {
/// Called by Ref's copy constructor while an Instantiate is copying a tree, so references to
/// objects inside the source tree can be pointed at their clones once every clone exists.
void NoteRefCopiedDuringClone(void* ref, const Object* target, void (*retarget)(void*, Object*));
bool CloneInProgress();
}  // namespace detail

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
  /// True once the runtime has begun destroying the object (end of frame or scene load).
  bool destroyRequested() const { return destroyRequested_; }

 private:
  template <class T>
  friend class Ref;
  friend class Runtime;
  friend class ObjectAccess;

  static std::uint64_t NextId();

  std::uint64_t id_ = NextId();
  std::shared_ptr<char> life_ = std::make_shared<char>(0);
  bool destroyRequested_ = false;
};

/// Weak handle to an Object (a game object, transform or component). Tests false after the
/// target's destruction at the end of the frame in which it was destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Assign(target); }
  Ref(T& target) { Assign(&target); }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) { Assign(other.get()); }

  Ref(const Ref& other) : life_(other.life_), ptr_(other.ptr_) {
    if (ptr_ && detail::CloneInProgress())
      detail::NoteRefCopiedDuringClone(this, ptr_, &Ref::Retarget);
  }
  Ref& operator=(const Ref& other) = default;
  Ref(Ref&&) noexcept = default;
  Ref& operator=(Ref&&) noexcept = default;

  /// The target, or nullptr once it is gone. Valid for the current call only.
  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  void Assign(T* target) {
    ptr_ = target;
    if (target) life_ = static_cast<const Object*>(target)->life_;
  }
  static void Retarget(void* self, Object* clone) {
    static_cast<Ref*>(self)->Assign(dynamic_cast<T*>(clone));
  }

  std::weak_ptr<char> life_;
  T* ptr_ = nullptr;
};

}  // namespace paw
