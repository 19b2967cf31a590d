// Runtime: the host side of the component runtime. app/ and test fixtures create one, feed
// it input and frame times, and step it; the game sees it only through platform/engine.h.
//
// A frame is a flat list of named phases (Runtime::Frame), each timed while someone reads the
// times (WatchPhaseTimes):
//   begin        input snapshot, main-thread queue, focus changes, clocks; subsystems' BeginFrame
//   start        Start of every active component not yet started
//   fixed steps  zero or more, each: FixedUpdate, subsystems' BeforePhysicsStep, their
//                PhysicsStep, then the step's contacts dispatched to the components
//   update       Update of every active component
//   animation    subsystems' Animate
//   routines     every routine resumed once
//   end          due destroys, a requested scene load, subsystems' EndFrame
// Drawing follows the frame when a window is attached (Runtime::Draw).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/block_pool.h"
#include "engine/clone_context.h"
#include "engine/component_index.h"
#include "engine/contact_dispatch.h"
#include "engine/main_thread_queue.h"
#include "engine/phase_timing.h"
#include "engine/routine_runner.h"
#include "engine/service_table.h"
#include "platform/engine.h"
#include "platform/input.h"

namespace paw {

/// A piece of the platform that lives beside the scene: the physics world, the widget
/// system. The runtime calls it in named slots, always in this order:
///   BeginFrame -> (per fixed step) BeforePhysicsStep -> PhysicsStep -> contacts
///   (StepContacts dispatched, then AfterContacts) -> Animate -> EndFrame
/// Subsystems are called in the order they were added within each slot.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  /// At the end of the begin phase: this frame's input is in place, focus changes and
  /// queued work have been delivered, no component has started or updated yet.
  virtual void BeginFrame() {}
  /// Before each physics step, after FixedUpdate: the last moment to act on the bodies
  /// before they are stepped.
  virtual void BeforePhysicsStep(float /*dt*/) {}
  /// One physics step of `dt`. No game code runs inside it.
  virtual void PhysicsStep(float /*dt*/) {}
  /// The contacts of the step just taken, for the runtime to dispatch; null for none. The
  /// buffer stays untouched until AfterContacts.
  virtual const ContactBuffer* StepContacts() { return nullptr; }
  /// The step's contacts have been dispatched: changes held back during the step and the
  /// dispatch may be made now.
  virtual void AfterContacts() {}
  /// Once per frame after Update, before routines resume.
  virtual void Animate(float /*dt*/) {}
  /// At the end of the frame, after due destroys and a requested scene load.
  virtual void EndFrame() {}
  /// Before the builder of a new scene runs; the old scene's objects are gone.
  virtual void OnSceneLoading(std::string_view /*name*/) {}
  /// After the new scene has woken.
  virtual void OnSceneLoaded(std::string_view /*name*/) {}
  /// An object is about to be destroyed (its components have had OnDestroy).
  virtual void OnObjectDestroyed(GameObject& /*object*/) {}
};

/// Receives what the runtime does, for the trace and tools; never changes the game.
class RuntimeObserver {
 public:
  virtual ~RuntimeObserver() = default;
  virtual void OnSceneLoaded(std::string_view /*name*/) {}
  virtual void OnFrameEnd() {}
  /// After the frame's last phase, with its times in lastPhaseTimes() (the draw phase is
  /// still the frame before's: drawing follows the frame).
  virtual void OnFrameTimed() {}
};

/// Input state for one frame, filled by the window's event loop or the input script.
struct InputFrame {
  bool pointerDown = false;  ///< pressed during this frame
  /// The press landed on a control (interactable or greyed out) or an overlay: it is the
  /// interface's, and the scene does not see it.
  bool pointerTaken = false;
  bool pointerHeld = false;
  bool pointerUp = false;  ///< released during this frame
  Vec3 pointerPosition;
  std::array<bool, static_cast<size_t>(KeyCode::Count)> keysDown{};
  std::array<bool, static_cast<size_t>(KeyCode::Count)> keysHeld{};
};

class Runtime {
 public:
  /// Becomes the current runtime; only one exists at a time.
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Current();
  static bool HasCurrent();
  /// The current runtime, for per-run state (services, the main-thread queue, the screen,
  /// the random generator, the widget system), which has no meaning outside a run: with no
  /// runtime it stops the program with a message naming `user`, in every build.
  static Runtime& CurrentFor(const char* user);

  /// Loads a registered scene now (outside a frame): start-up and tests.
  void LoadSceneNow(std::string_view name);
  /// Runs one frame of `realDt` seconds.
  void Frame(double realDt);
  /// The end of a run: destroys every live object, kept ones included, calling OnDestroy as
  /// a scene unload does, while the subsystems and services are still there. The host calls
  /// it before its last save; once done, no further frame is run.
  void Shutdown();

  /// This runtime's one T, a subsystem such as the widget system: made on first use, found
  /// by its type's slot number after that, destroyed with the runtime. It is not called at
  /// its phases until it adds itself.
  template <class T>
  T& PerRun() {
    const std::size_t slot = PerRunSlot<T>();
    if (perRun_.size() <= slot) perRun_.resize(slot + 1);
    if (!perRun_[slot]) perRun_[slot] = std::make_unique<T>();
    return static_cast<T&>(*perRun_[slot]);
  }

  void AddSubsystem(Subsystem& subsystem);
  void RemoveSubsystem(Subsystem& subsystem);
  void AddObserver(RuntimeObserver& observer);
  void RemoveObserver(RuntimeObserver& observer);

  /// The input of the next frame; held state carries over until changed.
  InputFrame& nextInput() { return nextInput_; }
  /// Delivered to every active component at the beginning of the next frame.
  void PostFocus(bool hasFocus);

  bool quitRequested() const { return quitRequested_; }
  int targetFrameRate() const { return targetFrameRate_; }

  /// Seconds spent in each phase of the last frame, for benchmarks and the window's overlay.
  /// Measured only while watched (all zero otherwise, but the draw phase's): the clock is
  /// read twice a phase, some twenty times a frame, which a plain headless run does not need.
  const PhaseTimes& lastPhaseTimes() const { return phaseTimes_; }
  /// A reader of lastPhaseTimes() starts (true) or stops (false) watching; the phases are
  /// timed from the next frame on while any reader watches.
  void WatchPhaseTimes(bool watch) { phaseTimeWatchers_ += watch ? 1 : -1; }
  /// Draws the frame just run (the window loop's renderer and widget painter), timed as the
  /// frame's draw phase.
  template <class F>
  void Draw(F&& draw) {
    phaseTimes_.draw = 0;
    TimePhase(phaseTimes_.draw, std::forward<F>(draw));
  }
  /// Fixed steps run in the last frame.
  int lastFixedSteps() const { return lastFixedSteps_; }
  size_t objectCount() const { return objects_.size(); }
  /// Changes whenever a component is added or removed or an object changes parent, so that
  /// what hangs on the hierarchy (which body a collider belongs to) is looked up again only
  /// after such a change.
  std::uint64_t hierarchyRevision() const { return hierarchyRevision_; }
  void NoteHierarchyChanged() { ++hierarchyRevision_; }

  // What the platform facades call.
  GameObject& CreateObject(std::string name, Transform* parent);
  GameObject& CloneTree(const GameObject& original, Transform* parent);
  /// From now on the destroyed clones of `original` are kept, and its later clones are made
  /// from them: the same objects and components reset to a copy of `original`, with new ids
  /// and in creation order as new ones, so that a clone made again and again allocates
  /// nothing. Until `original` is destroyed.
  void KeepClonesForReuse(GameObject& original);
  /// Clone trees destroyed and kept for reuse, waiting for their next clone.
  size_t keptCloneCount() const;
  void RequestDestroy(Object& target, float delaySeconds);
  void KeepOnLoad(GameObject& object);
  void RequestLoad(std::string_view name);
  void OnActiveChanged(GameObject& object, bool wasActiveInHierarchy);
  void OnComponentAttached(Component& component);
  std::vector<GameObject*> LiveObjects() const;
  /// The live components by class, for the look-ups by type.
  const ComponentIndex& componentIndex() const { return componentIndex_; }
  RoutineRunner& routines() { return routines_; }
  const InputFrame& input() const { return input_; }
  /// The interface claims this frame's press (the widget system, at the beginning of the frame).
  void TakePointer() { input_.pointerTaken = true; }
  /// A press the scene may act on, as the current phase sees it: inside a physics step the
  /// press kept for the first step after it, elsewhere this frame's press.
  bool scenePointerDown() const {
    return clock_.inFixedStep ? keptPress_ : input_.pointerDown && !input_.pointerTaken;
  }
  const std::string& activeSceneName() const { return activeScene_; }

  struct Clock {
    float deltaTime = 0, unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    double time = 0, fixedTime = 0, unscaledTime = 0, realtimeSinceStartup = 0;
    int frameCount = 0;
    bool inFixedStep = false;
    /// Bits of PauseHolder: the time scale is 1 only while none holds the pause.
    unsigned pauseHolders = 0;
  };
  Clock& clock() { return clock_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  RuntimePlatform platform() const { return platform_; }
  /// Poses as another device (tests of platform-dependent choices).
  void SetPlatform(RuntimePlatform platform) { platform_ = platform; }
  void RequestQuit() { quitRequested_ = true; }
  void HoldPause(PauseHolder holder, bool held);
  bool PauseHeld(PauseHolder holder) const;
  bool playing() const { return playing_; }

  // Per-run state behind the game's static calls (Services, MainThread::Post, Screen, Random).
  struct ScreenSize {
    int width = 540, height = 960;  // until a window says otherwise
  };
  detail::ServiceTable& services() { return services_; }
  detail::MainThreadQueue& mainThreadQueue() { return mainThreadQueue_; }
  ScreenSize& screen() { return screen_; }
  XorShift128& random() { return random_; }

 private:
  /// Runs `phase`, timed into `entry` while the phase times are watched.
  template <class F>
  void RunPhase(double& entry, F&& phase) {
    if (phaseTimeWatchers_ > 0)
      TimePhase(entry, std::forward<F>(phase));
    else
      phase();
  }
  void BeginFrame(double realDt);
  void StartComponents();
  int FixedStepsDue();
  void FixedUpdateComponents();
  void StepPhysics();
  void DispatchContacts();
  void UpdateComponents();
  void Animate();
  void EndFrame();
  void DestroyDue();
  void DestroyNow(GameObject& object);
  void DestroyObjects(const std::vector<GameObject*>& dying);
  /// Every live root not kept across loads (or, with `kept`, every live root) with its
  /// subtree, roots in creation order.
  std::vector<GameObject*> SceneObjects(bool kept) const;
  void DestroyComponentNow(Component& component);
  /// Takes the dying clone trees whose original keeps its clones out of `dying`'s objects
  /// into keptClones_, and drops the kept trees of dying originals.
  void KeepDyingClones(const std::vector<GameObject*>& dying);
  /// A kept tree of `original`'s that can be made its copy again, taken out of the kept
  /// ones, or null.
  struct KeptClone;
  KeptClone* TakeKeptClone(const GameObject& original);
  bool KeepsClones(const GameObject& original) const;
  GameObject& CopyNode(const GameObject& src, Transform* into, KeptClone* kept, size_t& next);
  void CopyComponents(KeptClone* kept);
  void PerformLoad(const std::string& name);
  void Wake(GameObject& object);
  /// Puts the set-aside components of `object` back in the list of those to start, and its
  /// resting updaters back among the updates.
  void Unpark(GameObject& object);
  bool Runs(const Component& c) const;

  struct PendingDestroy {
    Ref<Object> target;
    double dueTime;
  };

  // The memory of this run's objects and components; declared first, so it goes last.
  BlockPool objectBlocks_;
  BlockPool* previousObjectBlocks_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
  // A destroyed clone tree kept for reuse: its objects in the order a copy makes them (each
  // object before its children), owned here until the next clone of its original.
  struct KeptClone {
    std::uint64_t original = 0;  // instance id
    std::vector<std::unique_ptr<GameObject>> nodes;
    bool inUse = false;  // holds a tree (slots stay, to keep their room)
  };
  std::vector<KeptClone> keptClones_;
  std::vector<Ref<GameObject>> reusingOriginals_;
  // A clone's scratch, per nesting level (an Awake of a clone may clone again): its Refs,
  // and each source object with its copy.
  struct CloneWork {
    detail::CloneContext context;
    std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  };
  std::deque<CloneWork> cloneWork_;
  size_t cloneDepth_ = 0;
  // DestroyDue's and DestroyNow's lists, kept from frame to frame.
  std::vector<PendingDestroy> due_;
  std::vector<GameObject*> dying_, keptTree_;
  std::vector<Component*> components_;  // creation order
  // What the phases walk, each in creation order: the components not started yet (but those
  // on inactive objects, set aside until their object is switched on), and those whose class
  // has its own FixedUpdate or Update. Kept as components are attached, start, are switched
  // on and off and die; whether one is active and enabled is asked as a list is walked. An
  // updater the walk finds on an inactive object leaves its list (resting) until the object is
  // switched on again: the screens waiting hidden cost nothing a frame.
  std::vector<Component*> unstarted_, fixedUpdaters_, updaters_;
  // Where the walk of updaters_ is, so that one put back meanwhile keeps it in its place.
  static constexpr size_t kNotWalking = static_cast<size_t>(-1);
  size_t updateCursor_ = kNotWalking;
  std::uint64_t nextComponentSequence_ = 0;
  ComponentIndex componentIndex_;  // the same, by class and scene order
  std::vector<PendingDestroy> pendingDestroys_;
  // Walked by index everywhere: the first animator or puppet to wake adds its pass, possibly
  // while this list is being walked (a contact handler that clones a rig), and it joins in
  // from there on.
  std::vector<Subsystem*> subsystems_;
  std::vector<RuntimeObserver*> observers_;
  // Scratch lists of OnActiveChanged, one per nesting level; a deque, so that a deeper level
  // added meanwhile leaves the outer lists in place.
  std::deque<std::vector<GameObject*>> walkLists_;
  size_t walkDepth_ = 0;
  RoutineRunner routines_;
  Clock clock_;
  InputFrame input_, nextInput_;
  std::deque<bool> pendingFocus_;
  PhaseTimes phaseTimes_;
  int phaseTimeWatchers_ = 0;
  ContactDispatcher contactDispatcher_;
  std::uint64_t hierarchyRevision_ = 0;
  std::string activeScene_, requestedScene_;
  std::uint64_t nextCreationOrder_ = 0;
  double fixedAccumulator_ = 0;
  int lastFixedSteps_ = 0;
  int targetFrameRate_ = -1;
  RuntimePlatform platform_ = RuntimePlatform::LinuxPlayer;
  bool building_ = false;  // a scene builder runs: nothing wakes yet
  bool cloning_ = false;   // Instantiate copies a tree: it wakes when complete
  bool quitRequested_ = false;
  bool playing_ = true;
  bool shutDown_ = false;
  // A scene press waits here for the next physics step, so a frame without a step loses none.
  bool keptPress_ = false;

  // Numbers the PerRun types in the order they are first used.
  static std::size_t NewPerRunSlot() {
    static std::size_t next = 0;  // main thread only
    return next++;
  }
  template <class T>
  static std::size_t PerRunSlot() {
    static const std::size_t slot = NewPerRunSlot();
    return slot;
  }

  // Per-run state. Members die in reverse order after the destructor has destroyed the
  // objects: the per-run subsystems, then the main-thread queue (its work dropped, later
  // posts refused), then the services, which the dying objects could still reach.
  detail::ServiceTable services_;
  detail::MainThreadQueue mainThreadQueue_;
  std::vector<std::unique_ptr<Subsystem>> perRun_;
  ScreenSize screen_;
  XorShift128 random_{0};
};

}  // namespace paw
