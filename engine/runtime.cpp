// Runtime: the frame loop, object ownership, waking, deferred destruction and scene loads.
#include "engine/runtime.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "engine/clone_context.h"
#include "engine/main_thread_queue.h"
#include "engine/scene_registry.h"

namespace paw {

namespace {
Runtime* current = nullptr;

constexpr double kMaxFrameDelta = 1.0 / 3.0;

// Every object of the subtree rooted at `root`, in creation order.
std::vector<GameObject*> Subtree(GameObject& root) {
  std::vector<GameObject*> out;
  std::function<void(GameObject&)> walk = [&](GameObject& go) {
    out.push_back(&go);
    for (Transform* child : go.transform().children())
      walk(child->gameObject());
  };
  walk(root);
  return out;
}
}  // namespace

Runtime::Runtime() {
  assert(!current && "one Runtime at a time");
  current = this;
}

Runtime::~Runtime() {
  playing_ = false;
  routines_.StopAll();
  // What Shutdown has not destroyed goes in reverse creation order without OnDestroy: the
  // subsystems' owners, and what the handlers would reach, may be gone by now.
  components_.clear();
  componentIndex_.Clear();
  while (!objects_.empty())
    objects_.pop_back();
  current = nullptr;
}

void Runtime::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  routines_.StopAll();
  requestedScene_.clear();
  // As a scene unload does, kept objects too. An OnDestroy may make objects of its own; a few
  // passes take those, and what is left after them goes without its OnDestroy.
  for (int pass = 0; pass < 4; ++pass) {
    const std::vector<GameObject*> dying = SceneObjects(true);
    if (dying.empty()) break;
    DestroyObjects(dying);
  }
  pendingDestroys_.clear();
}

Runtime& Runtime::Current() {
  assert(current && "no Runtime exists");
  return *current;
}

bool Runtime::HasCurrent() {
  return current != nullptr;
}

Runtime& Runtime::CurrentFor(const char* user) {
  if (!current) {
    std::fprintf(stderr, "pawstrike: %s needs a running Runtime (per-run state)\n", user);
    std::abort();
  }
  return *current;
}

// ---------------------------------------------------------------- frame

void Runtime::Frame(double realDt) {
  phaseTimes_ = {};
  TimePhase(phaseTimes_.begin, [&] { BeginFrame(realDt); });
  TimePhase(phaseTimes_.start, [&] { StartComponents(); });
  lastFixedSteps_ = FixedStepsDue();
  const double stepLength = clock_.fixedDeltaTime;
  for (int step = 0; step < lastFixedSteps_; ++step) {
    // Inside a step deltaTime is the step length.
    const float frameDelta = clock_.deltaTime;
    clock_.deltaTime = clock_.fixedDeltaTime;
    clock_.fixedTime += stepLength;
    clock_.inFixedStep = true;
    TimePhase(phaseTimes_.fixedUpdate, [&] { FixedUpdateComponents(); });
    TimePhase(phaseTimes_.beforePhysics, [&] {
      for (size_t i = 0; i < subsystems_.size(); ++i)
        subsystems_[i]->BeforePhysicsStep(clock_.fixedDeltaTime);
    });
    TimePhase(phaseTimes_.physics, [&] { StepPhysics(); });
    TimePhase(phaseTimes_.contacts, [&] { DispatchContacts(); });
    clock_.inFixedStep = false;
    keptPress_ = false;  // read by this step's FixedUpdate and contacts, once
    clock_.deltaTime = frameDelta;
  }
  // A press made while time stands still does not wait for the game to resume.
  if (clock_.timeScale <= 0) keptPress_ = false;
  TimePhase(phaseTimes_.update, [&] { UpdateComponents(); });
  TimePhase(phaseTimes_.animation, [&] { Animate(); });
  TimePhase(phaseTimes_.routines, [&] { routines_.ResumeAll(clock_.frameCount); });
  TimePhase(phaseTimes_.end, [&] { EndFrame(); });
}

void Runtime::BeginFrame(double realDt) {
  if (realDt < 0) realDt = 0;
  clock_.frameCount++;
  clock_.unscaledDeltaTime = static_cast<float>(realDt);
  clock_.deltaTime = static_cast<float>(std::min(realDt, kMaxFrameDelta) * clock_.timeScale);
  clock_.time += clock_.deltaTime;
  clock_.unscaledTime += realDt;
  clock_.realtimeSinceStartup += realDt;

  input_ = nextInput_;
  // Presses and releases belong to one frame; held state stays until the source changes it.
  nextInput_.pointerDown = nextInput_.pointerUp = false;
  nextInput_.keysDown.fill(false);

  mainThreadQueue_.Drain();

  while (!pendingFocus_.empty()) {
    const bool focus = pendingFocus_.front();
    pendingFocus_.pop_front();
    HoldPause(PauseHolder::FocusLoss, !focus);
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i];
      if (c->awoken_ && c->isActiveAndEnabled()) c->OnApplicationFocus(focus);
    }
  }
  for (size_t i = 0; i < subsystems_.size(); ++i)
    subsystems_[i]->BeginFrame();
  // The interface has seen the press first (the widget system's BeginFrame); what it left is
  // the scene's, kept for the next physics step.
  if (input_.pointerDown && !input_.pointerTaken) keptPress_ = true;
}

void Runtime::StartComponents() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
}

bool Runtime::Runs(const Component& c) const {
  return c.started_ && c.isActiveAndEnabled();
}

int Runtime::FixedStepsDue() {
  if (clock_.timeScale <= 0) return 0;
  const double step = clock_.fixedDeltaTime;
  fixedAccumulator_ += clock_.deltaTime;
  int steps = 0;
  // A little tolerance so that frames of exactly one step length do not lose a step to
  // rounding.
  while (fixedAccumulator_ + step * 1e-4 >= step) {
    fixedAccumulator_ -= step;
    ++steps;
  }
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
  return steps;
}

void Runtime::FixedUpdateComponents() {
  for (size_t i = 0; i < components_.size(); ++i)
    if (Runs(*components_[i])) components_[i]->FixedUpdate();
}

void Runtime::StepPhysics() {
  for (size_t i = 0; i < subsystems_.size(); ++i)
    subsystems_[i]->PhysicsStep(clock_.fixedDeltaTime);
}

void Runtime::DispatchContacts() {
  for (size_t i = 0; i < subsystems_.size(); ++i)
    if (Subsystem* s = subsystems_[i])
      if (const ContactBuffer* contacts = s->StepContacts()) contactDispatcher_.Dispatch(*contacts);
  for (size_t i = 0; i < subsystems_.size(); ++i)
    subsystems_[i]->AfterContacts();
}

void Runtime::UpdateComponents() {
  for (size_t i = 0; i < components_.size(); ++i)
    if (Runs(*components_[i])) components_[i]->Update();
}

void Runtime::Animate() {
  for (size_t i = 0; i < subsystems_.size(); ++i)
    subsystems_[i]->Animate(clock_.deltaTime);
}

void Runtime::EndFrame() {
  DestroyDue();
  if (!requestedScene_.empty()) {
    std::string name = std::move(requestedScene_);
    requestedScene_.clear();
    PerformLoad(name);
  }
  for (size_t i = 0; i < subsystems_.size(); ++i)
    subsystems_[i]->EndFrame();
  for (RuntimeObserver* o : observers_)
    o->OnFrameEnd();
}

// ---------------------------------------------------------------- objects

GameObject& Runtime::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
  GameObject& go = *objects_.back();
  go.creationOrder_ = nextCreationOrder_++;
  if (parent) go.transform_.SetParent(parent, false);
  return go;
}

void Runtime::OnComponentAttached(Component& component) {
  components_.push_back(&component);
  componentIndex_.Add(component, component.gameObject_->creationOrder_);
  NoteHierarchyChanged();
  if (building_ || cloning_) return;
  if (component.gameObject().activeInHierarchy() && !component.awoken_) {
    component.awoken_ = true;
    component.Awake();
  }
}

void Runtime::Wake(GameObject& object) {
  // Index loop: an Awake may add components, which then wake on their own.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    if (!object.activeInHierarchy()) return;  // an Awake deactivated its own object
    Component* c = object.components_[i].get();
    if (c->awoken_) continue;
    c->awoken_ = true;
    c->Awake();
  }
}

void Runtime::OnActiveChanged(GameObject& object, bool wasActiveInHierarchy) {
  std::vector<GameObject*> subtree = Subtree(object);
  if (wasActiveInHierarchy) {
    for (GameObject* go : subtree)
      routines_.StopOwnedBy(*go);
    return;
  }
  if (building_ || cloning_) return;
  std::sort(subtree.begin(), subtree.end(),
            [](GameObject* a, GameObject* b) { return a->creationOrder_ < b->creationOrder_; });
  for (GameObject* go : subtree)
    if (go->activeInHierarchy()) Wake(*go);
}

GameObject& Runtime::CloneTree(const GameObject& original, Transform* parent) {
  detail::CloneContext context;
  const bool wasCloning = cloning_;
  cloning_ = true;

  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  std::function<GameObject&(const GameObject&, Transform*)> copyNode =
      [&](const GameObject& src, Transform* into) -> GameObject& {
    GameObject& dst = CreateObject(src.name, nullptr);
    dst.tag = src.tag;
    dst.layer = src.layer;
    dst.activeSelf_ = src.activeSelf_;
    dst.transform_.localPosition = src.transform_.localPosition;
    dst.transform_.localRotation = src.transform_.localRotation;
    dst.transform_.localScale = src.transform_.localScale;
    if (into) {
      dst.transform_.parent_ = into;
      into->children_.push_back(&dst.transform_);
    }
    context.Map(src, dst);
    context.Map(src.transform_, dst.transform_);
    pairs.emplace_back(&src, &dst);
    for (Transform* child : src.transform_.children())
      copyNode(child->gameObject(), &dst.transform_);
    return dst;
  };
  GameObject& root = copyNode(original, nullptr);

  for (auto [src, dst] : pairs) {
    for (const auto& component : src->components_) {
      context.BeginCopy();
      std::unique_ptr<Component> copy = component->Clone();
      context.EndCopy();
      context.Map(*component, *copy);
      dst->Attach(std::move(copy));
    }
  }
  context.RetargetCopiedRefs();

  if (parent) root.transform_.SetParent(parent, false);
  root.RefreshActiveInHierarchy();
  cloning_ = wasCloning;
  if (!building_ && !cloning_) {
    for (auto [src, dst] : pairs)
      if (dst->activeInHierarchy()) Wake(*dst);
  }
  return root;
}

void Runtime::RequestDestroy(Object& target, float delaySeconds) {
  pendingDestroys_.push_back({Ref<Object>(&target), clock_.time + std::max(0.0f, delaySeconds)});
}

void Runtime::KeepOnLoad(GameObject& object) {
  object.transform_.root().gameObject_->keptOnLoad_ = true;
}

void Runtime::RequestLoad(std::string_view name) {
  requestedScene_ = std::string(name);
}

void Runtime::DestroyDue() {
  // Destroys requested by OnDestroy handlers of this pass are handled in the same pass.
  for (int pass = 0; pass < 16; ++pass) {
    std::vector<PendingDestroy> due;
    std::erase_if(pendingDestroys_, [&](PendingDestroy& p) {
      if (!p.target) return true;
      if (p.dueTime > clock_.time + 1e-9) return false;
      due.push_back(p);
      return true;
    });
    if (due.empty()) break;
    for (PendingDestroy& p : due) {
      Object* target = p.target.get();
      if (!target) continue;
      if (auto* go = dynamic_cast<GameObject*>(target))
        DestroyNow(*go);
      else if (auto* c = dynamic_cast<Component*>(target))
        DestroyComponentNow(*c);
    }
  }
}

void Runtime::DestroyNow(GameObject& object) {
  DestroyObjects(Subtree(object));
}

void Runtime::DestroyObjects(const std::vector<GameObject*>& dying) {
  // Everything dying is marked first, so OnDestroy handlers see the whole batch as gone.
  for (GameObject* go : dying) {
    go->destroyRequested_ = true;
    routines_.StopOwnedBy(*go);
  }
  for (GameObject* go : dying) {
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      c->destroyRequested_ = true;
      if (c->awoken_) c->OnDestroy();
    }
    for (size_t i = 0; i < subsystems_.size(); ++i)
      subsystems_[i]->OnObjectDestroyed(*go);
  }
  // A surviving parent lets go of its dying child; links inside the batch are cut so no
  // destructor follows them.
  for (GameObject* go : dying) {
    Transform* parent = go->transform_.parent_;
    if (parent && !parent->gameObject_->destroyRequested_) go->transform_.DetachFromParent();
  }
  for (GameObject* go : dying) {
    go->transform_.parent_ = nullptr;
    go->transform_.children_.clear();
  }
  std::erase_if(components_, [](Component* c) { return c->gameObject_->destroyRequested_; });
  componentIndex_.RemoveDestroyedObjects();
  NoteHierarchyChanged();
  std::erase_if(objects_,
                [](const std::unique_ptr<GameObject>& go) { return go->destroyRequested_; });
}

void Runtime::DestroyComponentNow(Component& component) {
  component.destroyRequested_ = true;
  routines_.StopOwnedBy(component);
  if (component.awoken_) component.OnDestroy();
  std::erase(components_, &component);
  componentIndex_.Remove(component);
  NoteHierarchyChanged();
  std::erase_if(component.gameObject_->components_,
                [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
}

std::vector<GameObject*> Runtime::SceneObjects(bool kept) const {
  std::vector<GameObject*> out;
  for (const auto& go : objects_)
    if (!go->destroyRequested_ && !go->transform_.parent_ && (kept || !go->keptOnLoad_))
      for (GameObject* g : Subtree(*go))
        out.push_back(g);
  return out;
}

std::vector<GameObject*> Runtime::LiveObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (const auto& go : objects_)
    if (!go->destroyRequested_) out.push_back(go.get());
  return out;
}

// ---------------------------------------------------------------- scenes

void Runtime::LoadSceneNow(std::string_view name) {
  PerformLoad(std::string(name));
}

void Runtime::PerformLoad(const std::string& name) {
  const SceneManager::Builder* builder = detail::SceneRegistry::Instance().Find(name);
  if (!builder) {
    Log::Error("no scene named \"" + name + "\"");
    return;
  }
  // Everything goes but the kept roots and what hangs under them.
  DestroyObjects(SceneObjects(false));
  // A timed destroy of a kept object still falls due; those of the objects just gone are void.
  std::erase_if(pendingDestroys_, [](const PendingDestroy& p) { return !p.target; });
  fixedAccumulator_ = 0;
  keptPress_ = false;

  for (size_t i = 0; i < subsystems_.size(); ++i)
    subsystems_[i]->OnSceneLoading(name);
  activeScene_ = name;
  const size_t firstNew = objects_.size();
  building_ = true;
  (*builder)();
  building_ = false;
  // The new scene wakes in creation order; objects made during an Awake wake as they are made.
  for (size_t i = firstNew; i < objects_.size(); ++i)
    if (objects_[i]->activeInHierarchy()) Wake(*objects_[i]);
  for (size_t i = 0; i < subsystems_.size(); ++i)
    subsystems_[i]->OnSceneLoaded(name);
  for (RuntimeObserver* o : observers_)
    o->OnSceneLoaded(name);
}

// ---------------------------------------------------------------- hosts

void Runtime::AddSubsystem(Subsystem& subsystem) {
  subsystems_.push_back(&subsystem);
}
void Runtime::RemoveSubsystem(Subsystem& subsystem) {
  std::erase(subsystems_, &subsystem);
}
void Runtime::AddObserver(RuntimeObserver& observer) {
  observers_.push_back(&observer);
}
void Runtime::RemoveObserver(RuntimeObserver& observer) {
  std::erase(observers_, &observer);
}
void Runtime::HoldPause(PauseHolder holder, bool held) {
  const unsigned bit = 1u << static_cast<unsigned>(holder);
  clock_.pauseHolders = held ? (clock_.pauseHolders | bit) : (clock_.pauseHolders & ~bit);
  clock_.timeScale = clock_.pauseHolders ? 0.0f : 1.0f;
}
bool Runtime::PauseHeld(PauseHolder holder) const {
  return (clock_.pauseHolders >> static_cast<unsigned>(holder)) & 1u;
}
void Runtime::PostFocus(bool hasFocus) {
  pendingFocus_.push_back(hasFocus);
}

}  // namespace paw
