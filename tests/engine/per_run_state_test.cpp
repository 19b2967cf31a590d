// Per-run state: the services, queued main-thread work, the screen size, the shared random
// generator and the widget system belong to one runtime. A runtime made after another starts
// with none of the first one's; destroying a runtime takes its state with it, its objects
// before the services they may still call; and per-run state used with no runtime at all
// stops the program with a message instead of reaching a run that is not there.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "engine/ui_system.h"
#include "platform/engine.h"
#include "platform/haptics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "tests/support/recording_haptics.h"

namespace paw {
namespace {

/// What a case leaves behind in the first runtime and looks for in the second.
struct Leftovers {
  std::shared_ptr<int> token = std::make_shared<int>(0);  // held by work queued in the first
  int ran = 0;
  int clicks = 0;
};

struct StateCase {
  const char* name;
  /// In the first runtime, which is then destroyed without running another frame.
  void (*leave)(Leftovers&);
  /// In the second runtime, right after it is made (it may run frames).
  void (*check)(Runtime&, Leftovers&);
};
void PrintTo(const StateCase& c, std::ostream* os) {
  *os << c.name;
}

Button& AddButton(const char* name, Leftovers& l) {
  auto& canvas = GameObject::Create("Canvas").AddComponent<Canvas>();
  auto& button = GameObject::Create(name, &canvas.transform()).AddComponent<Button>();
  button.onClick.AddListener([&l] { ++l.clicks; });
  return button;
}

std::vector<std::int32_t> Draws(int n) {
  std::vector<std::int32_t> out;
  for (int i = 0; i < n; ++i)
    out.push_back(Random::Range(0, 1 << 30));
  return out;
}

const StateCase kStateCases[] = {
    {"service", [](Leftovers&) { Services::Set<IHaptics>(std::make_unique<RecordingHaptics>()); },
     [](Runtime&, Leftovers&) { EXPECT_EQ(Services::Find<IHaptics>(), nullptr); }},
    {"queuedPost",
     [](Leftovers& l) {
       MainThread::Post([&l, token = l.token] { ++l.ran; });
       ASSERT_EQ(l.token.use_count(), 2) << "the queue holds the work";
     },
     [](Runtime& second, Leftovers& l) {
       EXPECT_EQ(l.token.use_count(), 1) << "the work died with its runtime";
       second.Frame(1.0 / 60);
       EXPECT_EQ(l.ran, 0);
     }},
    {"randomSeed",
     [](Leftovers&) {
       Random::InitState(7);
       Draws(5);
     },
     [](Runtime&, Leftovers&) {
       // A fresh generator starts from seed 0, not where the first run's seed-7 one stood.
       XorShift128 fresh(0);
       std::vector<std::int32_t> expected;
       for (int i = 0; i < 8; ++i)
         expected.push_back(fresh.Range(0, 1 << 30));
       EXPECT_EQ(Draws(8), expected);
     }},
    {"screenSize", [](Leftovers&) { Screen::SetSize(1280, 720); },
     [](Runtime&, Leftovers&) {
       EXPECT_EQ(Screen::width(), 540);
       EXPECT_EQ(Screen::height(), 960);
     }},
    {"widgets",
     [](Leftovers& l) {
       AddButton("Ok", l);
       ASSERT_TRUE(EventSystem::Click("Ok"));
       ASSERT_NE(EventSystem::currentSelectedGameObject(), nullptr);
       UiSystem::Instance().QueueClick("Ok");  // for a next frame that never comes
       l.clicks = 0;
     },
     [](Runtime& second, Leftovers& l) {
       EXPECT_TRUE(UiSystem::Instance().Collect().empty());
       EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
       Button& button = AddButton("Ok", l);
       second.Frame(1.0 / 60);
       EXPECT_EQ(l.clicks, 0) << "the first run's queued click stayed there";
       const auto items = UiSystem::Instance().Collect();
       ASSERT_EQ(items.size(), 1u);
       EXPECT_EQ(items[0].widget, &button);
     }},
};

class RuntimeAfterRuntime : public ::testing::TestWithParam<StateCase> {};

TEST_P(RuntimeAfterRuntime, SharesNothingWithTheFirst) {
  const StateCase& c = GetParam();
  Leftovers leftovers;
  {
    Runtime first;
    first.Frame(1.0 / 60);
    c.leave(leftovers);
  }
  Runtime second;
  c.check(second, leftovers);
}

INSTANTIATE_TEST_SUITE_P(PerRunState, RuntimeAfterRuntime, ::testing::ValuesIn(kStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

/// Notes, as it is destroyed, whether the haptics service is still there.
class ReachesHapticsWhileDying : public Behaviour<ReachesHapticsWhileDying> {
 public:
  std::vector<std::string>* log = nullptr;
  ~ReachesHapticsWhileDying() override {
    if (log) log->push_back(Services::Find<IHaptics>() ? "object: service there" : "object: none");
  }
};

class LoggedHaptics final : public IHaptics {
 public:
  explicit LoggedHaptics(std::vector<std::string>& log) : log_(log) {}
  ~LoggedHaptics() override { log_.push_back("service destroyed"); }
  void Play(HapticPattern) override {}

 private:
  std::vector<std::string>& log_;
};

TEST(PerRunState, TheRuntimeDestroysItsObjectsBeforeItsServices) {
  std::vector<std::string> log;
  {
    Runtime runtime;
    Services::Set<IHaptics>(std::make_unique<LoggedHaptics>(log));
    GameObject::Create("Dying").AddComponent<ReachesHapticsWhileDying>().log = &log;
    runtime.Frame(1.0 / 60);
    ASSERT_TRUE(log.empty());
  }
  EXPECT_EQ(log, (std::vector<std::string>{"object: service there", "service destroyed"}));
}

TEST(PerRunState, AReplacedServiceIsDestroyedAtOnce) {
  std::vector<std::string> log;
  Runtime runtime;
  Services::Set<IHaptics>(std::make_unique<LoggedHaptics>(log));
  auto next = std::make_unique<RecordingHaptics>();
  IHaptics* installed = next.get();
  Services::Set<IHaptics>(std::move(next));
  EXPECT_EQ(log, (std::vector<std::string>{"service destroyed"}));
  EXPECT_EQ(Services::Find<IHaptics>(), installed);
  Services::Set<IHaptics>(nullptr);
  EXPECT_EQ(Services::Find<IHaptics>(), nullptr);
}

/// Two kinds of per-run subsystem.
struct Tally final : Subsystem {
  int count = 0;
};
struct OtherTally final : Subsystem {
  int count = 0;
};

TEST(PerRunState, EachRuntimeHasOneOfEachPerRunType) {
  {
    Runtime first;
    Tally& tally = first.PerRun<Tally>();
    tally.count = 5;
    EXPECT_EQ(&first.PerRun<Tally>(), &tally) << "the same one on every call";
    EXPECT_EQ(first.PerRun<OtherTally>().count, 0) << "another type has its own";
    EXPECT_EQ(first.PerRun<Tally>().count, 5);
  }
  Runtime second;
  EXPECT_EQ(second.PerRun<Tally>().count, 0) << "a new runtime makes its own";
}

TEST(PerRunState, WithoutARuntimeThereIsNoServiceToFind) {
  ASSERT_FALSE(Runtime::HasCurrent());
  EXPECT_EQ(Services::Find<IHaptics>(), nullptr);
}

struct NoRuntimeCase {
  const char* name;
  void (*use)();
};
void PrintTo(const NoRuntimeCase& c, std::ostream* os) {
  *os << c.name;
}

class PerRunStateWithoutRuntimeDeathTest : public ::testing::TestWithParam<NoRuntimeCase> {};

TEST_P(PerRunStateWithoutRuntimeDeathTest, StopsWithAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_FALSE(Runtime::HasCurrent());
  EXPECT_DEATH(GetParam().use(), "needs a running Runtime");
}

INSTANTIATE_TEST_SUITE_P(
    PerRunState, PerRunStateWithoutRuntimeDeathTest,
    ::testing::Values(
        NoRuntimeCase{"serviceSet",
                      [] { Services::Set<IHaptics>(std::make_unique<RecordingHaptics>()); }},
        NoRuntimeCase{"random", [] { Random::InitState(1); }},
        NoRuntimeCase{"screen", [] { (void)Screen::width(); }},
        NoRuntimeCase{"widgets", [] { (void)EventSystem::currentSelectedGameObject(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace paw
