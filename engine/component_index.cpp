// ComponentIndex: per-class lists of live components, merged in scene order for a look-up.
#include "engine/component_index.h"

#include <algorithm>

#include "platform/engine/game_object.h"

namespace paw {

// Keeps one sorted list of entries for each component class and answers a look-up by walking the
// lists whose class is, or derives from, the type asked for. Add places each entry by object
// order, then attach order, and Visit relies on that order instead of sorting. FamilyOf remembers
// which lists a type covers as indexes into classes_. Those indexes stay right because Add appends
// new lists, and the two removals empty a list without erasing it.
void ComponentIndex::Add(Component& component, std::uint64_t objectOrder) {
  const detail::ComponentType* type = &component.componentType();
  auto list = std::find_if(classes_.begin(), classes_.end(),
                           [&](const ClassList& l) { return l.type == type; });
  if (list == classes_.end()) list = classes_.insert(classes_.end(), ClassList{type, {}});
  const Entry entry{objectOrder, nextAttachOrder_++, &component};
  std::vector<Entry>& entries = list->entries;
  // Usually the newest object's: it goes last. A component added to an older object goes
  // among that object's.
  if (entries.empty() || entries.back() < entry)
    entries.push_back(entry);
  else
    entries.insert(std::upper_bound(entries.begin(), entries.end(), entry), entry);
}

void ComponentIndex::Remove(const Component& component) {
  for (ClassList& list : classes_)
    if (list.type == &component.componentType())
      std::erase_if(list.entries, [&](const Entry& e) { return e.component == &component; });
}

// Reads each entry's component and its object, so it has to run while both still exist.
void ComponentIndex::RemoveDestroyedObjects() {
  for (ClassList& list : classes_)
    std::erase_if(list.entries,
                  [](const Entry& e) { return e.component->gameObject().destroyRequested(); });
}

bool ComponentIndex::Visible(const Component& component, bool includeInactive) {
  const GameObject& go = component.gameObject();
  return !component.destroyRequested() && !go.destroyRequested() &&
         (includeInactive || go.activeInHierarchy());
}

const ComponentIndex::Family* ComponentIndex::FamilyOf(const detail::ComponentType& type) const {
  Family* family = nullptr;
  for (Family& f : families_)
    if (f.type == &type) {
      family = &f;
      break;
    }
  if (!family) {
    // With the reserved room used up, the null answer makes ForEachClassOf test each class itself.
    if (families_.size() == families_.capacity()) return nullptr;
    family = &families_.emplace_back();
    family->type = &type;
  }
  // Resumes where the last look-up stopped: with 5 lists seen and 7 present, only indexes 5 and 6
  // are tested.
  for (; family->seen < classes_.size() && !family->tooWide; ++family->seen) {
    if (!classes_[family->seen].type->IsA(type)) continue;
    // A seventh matching list does not fit in the six places, and the type then stays too wide
    // until Clear.
    if (family->count == family->lists.size())
      family->tooWide = true;
    else
      family->lists[family->count++] = static_cast<std::uint32_t>(family->seen);
  }
  return family->tooWide ? nullptr : family;
}

template <class F>
void ComponentIndex::ForEachClassOf(const detail::ComponentType& type, F&& each) const {
  if (const Family* family = FamilyOf(type)) {
    for (std::uint32_t i = 0; i < family->count; ++i)
      each(classes_[family->lists[i]]);
    return;
  }
  for (const ClassList& list : classes_)
    if (list.type->IsA(type)) each(list);
}

void ComponentIndex::Visit(const detail::ComponentType& type, bool includeInactive, Visitor visit,
                           void* context) const {
  const ClassList* only = nullptr;
  int matching = 0;
  ForEachClassOf(type, [&](const ClassList& list) {
    // Empty lists are not counted, so a base class with a single populated class takes the path
    // without a merge.
    if (list.entries.empty()) return;
    only = &list;
    ++matching;
  });
  if (matching == 0) return;
  if (matching == 1) {
    for (const Entry& e : only->entries)
      if (Visible(*e.component, includeInactive) && !visit(*e.component, context)) return;
    return;
  }
  // A family (a base class asked for): the classes' lists are merged by scene order.
  struct Cursor {
    const Entry* next;
    const Entry* end;
  };
  // The cursors hold raw pointers into the lists, which a component added or removed by `visit`
  // could invalidate.
  std::vector<Cursor> cursors;
  cursors.reserve(static_cast<size_t>(matching));
  ForEachClassOf(type, [&](const ClassList& list) {
    if (!list.entries.empty())
      cursors.push_back({list.entries.data(), list.entries.data() + list.entries.size()});
  });
  for (;;) {
    Cursor* first = nullptr;
    // Picks the smallest head among the lists: (object 2, attach 3) goes before (object 2, attach
    // 5), and both before (object 4, attach 1).
    for (Cursor& c : cursors)
      if (c.next != c.end && (!first || *c.next < *first->next)) first = &c;
    if (!first) return;
    Component& component = *first->next->component;
    // Steps on before the visibility test, or a hidden component would be picked again forever.
    ++first->next;
    if (Visible(component, includeInactive) && !visit(component, context)) return;
  }
}

}  // namespace paw
