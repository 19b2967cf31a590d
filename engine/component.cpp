// Component: the parts of the base class that need the runtime (routines, activity).
#include "platform/engine/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/runtime.h"
#include "platform/engine/game_object.h"
#include "platform/log.h"

namespace paw {

// An empty routine gives an empty handle silently, while an inactive object or a component without
// one is logged.
RoutineHandle Component::StartRoutine(Routine routine) {
  if (!routine) return {};
  if (!gameObject_ || !gameObject_->activeInHierarchy()) {
    Log::Error("routine not started: \"" + (gameObject_ ? gameObject_->name : std::string("?")) +
               "\" is inactive");
    return {};
  }
  Runtime& runtime = Runtime::Current();
  return runtime.routines().Start(*this, std::move(routine), runtime.clock().frameCount);
}

RoutineHandle Component::StartRoutine(std::string_view name) {
  // The routine is resolved before the other overload checks activity, so on an inactive object it
  // is made and then dropped.
  Routine routine = ResolveRoutine(name);
  if (!routine) {
    Log::Error("no routine named \"" + std::string(name) + "\" on " + std::string(TypeName()));
    return {};
  }
  return StartRoutine(std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
  // A handle whose routine is gone, or belongs to another component, is ignored.
  if (auto slot = handle.Lock(); slot && slot->owner == this)
    Runtime::Current().routines().Stop(*slot);
}

void Component::StopAllRoutines() {
  Runtime::Current().routines().StopOwnedBy(*this);
}

// The base knows no names, so starting by name here ends in the error above.
Routine Component::ResolveRoutine(std::string_view) {
  return {};
}

namespace detail {
std::string DemangledName(const char* mangled) {
  int status = 0;
  // __cxa_demangle returns malloc'ed memory, hence std::free.
  std::unique_ptr<char, void (*)(void*)> full(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  // A name that cannot be demangled is used as given. Template names stay whole, since cutting
  // "paw::Box<paw::Cat>" at its last "::" would leave "Cat>".
  std::string name = status == 0 && full ? full.get() : mangled;
  // "paw::Cat" reads as "Cat" in messages and setting names.
  if (auto colon = name.rfind("::");
      colon != std::string::npos && name.find('<') == std::string::npos)
    name = name.substr(colon + 2);
  return name;
}
}  // namespace detail

}  // namespace paw
