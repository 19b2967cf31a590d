// GameRun: the order of start-up matters: every usage check before the save store is opened,
// the trace before the runtime (so it sees the whole run) and the runtime before the
// services, which it owns and destroys after its objects, since those may still call them.
// The members are declared in that order, so they go in the reverse one.
#include "app/game_run.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/ad_overlay.h"
#include "app/autoplayer.h"
#include "app/clock_setup.h"
#include "app/data_folder_lock.h"
#include "app/fight_trace.h"
#include "app/frame_commit.h"
#include "app/frame_trace.h"
#include "app/headless_loop.h"
#include "app/message_text.h"
#include "app/notifications_setup.h"
#include "app/review_dialog.h"
#include "app/save_notice.h"
#include "app/services_setup.h"
#include "app/sound_trace.h"
#include "app/stage_limit.h"
#include "app/stage_trace.h"
#include "app/trace_writer.h"
#include "app/tracing_store.h"
#include "app/usage_error.h"
#include "app/window_loop.h"
#include "backends/bullet/bullet_physics.h"
#include "backends/sdl/sdl_haptics.h"
#include "backends/sim/sim_ad_networks.h"
#include "backends/sqlite/sqlite_store.h"
#include "engine/runtime.h"
#include "engine/ui_system.h"
#include "platform/log.h"
#include "platform/store.h"

namespace paw {

namespace {

void MakeDataDir(const std::filesystem::path& dir) {
  std::error_code error;
  // A folder the game makes is the player's alone, as the save in it is.
  if (std::filesystem::create_directories(dir, error))
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, error);
  if (!error && !std::filesystem::is_directory(dir, error))
    error = std::make_error_code(std::errc::not_a_directory);
  if (error)
    throw UsageError("cannot create data folder " + QuotedText(dir.string()) + ": " +
                     error.message());
}

/// Backup generations of the save kept in the data folder.
constexpr int kSaveBackups = 3;
/// How long the flush of a normal exit waits for another program's lock on the save.
constexpr std::chrono::milliseconds kFinalSavePatience{30000};

/// Says in one line (and in the trace) that the save was damaged and a backup restored.
void ReportRecovery(const SqliteStore::Recovery& recovery, const std::filesystem::path& save,
                    TraceWriter* trace) {
  std::cerr << "pawstrike: "
            << OneLineText("the save " + save.string() + " was damaged or lost (" +
                               recovery.reason + "); restored the backup " +
                               recovery.backup.string() + " and kept the damaged save as " +
                               recovery.damaged.string(),
                           2000)
            << "\n";
  if (trace) {
    trace->Write("save_recovered", {{"backup", recovery.backup.filename().string()},
                                    {"damaged", recovery.damaged.filename().string()},
                                    {"reason", recovery.reason}});
  }
}

}  // namespace

GameRun::GameRun(const AppOptions& options, std::function<void()> saveWritten) : options_(options) {
  if (options_.inputFile) script_ = InputScript::Load(*options_.inputFile);
  // The lock is held until the run ends: a second game on this folder is turned away before
  // it reads or writes anything in it, and before it opens any output (a trace it shared with
  // the running game would be cut short). A folder that is not there yet has no game running
  // on it; a trace that cannot be written is then refused before the folder is made.
  std::error_code noFolder;
  const bool folderExisted = std::filesystem::is_directory(options_.dataDir, noFolder);
  if (options_.traceFile && !folderExisted)
    trace_ = std::make_unique<TraceWriter>(*options_.traceFile);
  MakeDataDir(options_.dataDir);
  lock_ = std::make_unique<DataFolderLock>(options_.dataDir);
  if (options_.traceFile && folderExisted)
    trace_ = std::make_unique<TraceWriter>(*options_.traceFile);

  runtime_ = std::make_unique<Runtime>();
  Runtime& runtime = *runtime_;
  advanceClock_ = InstallClock(options_.headless);
  sim_ = std::make_unique<SimServices>(InstallSimServices(options_.dataDir, trace_.get()));
  InstallNotifications(options_.dataDir, trace_.get());
  // In the window the review prompt is a dialog the player answers; headless it answers itself.
  if (!options_.headless) sim_->review->SetPresenter(&ReviewDialog::Show);
  // In the window a player closes ads; headless they end by themselves.
  if (!options_.headless) sim_->ads->SetInteractive(true);
  SqliteStore::Options storeOptions;
  storeOptions.backups = kSaveBackups;
  storeOptions.backupFailed = [](const std::string& message) { Log::Error(message); };
  storeOptions.saveDeferred = [](const std::string& message) { Log::Error(message); };
  storeOptions.written = std::move(saveWritten);
  auto sqlite = std::make_unique<SqliteStore>(options_.dataDir / "save.db", storeOptions);
  const bool saveRecovered = sqlite->recovery().has_value();
  if (saveRecovered) ReportRecovery(*sqlite->recovery(), sqlite->path(), trace_.get());
  // The last flush waits out another program's lock longer than a flush in play: nothing
  // could try again after it.
  if (trace_) {
    auto tracing = std::make_unique<TracingStore>(std::move(sqlite), *trace_);
    finalSave_ = [store = tracing.get()] { store->SaveFinal(kFinalSavePatience); };
    Services::Set<IStore>(std::move(tracing));
  } else {
    finalSave_ = [store = sqlite.get()] { store->SaveFinal(kFinalSavePatience); };
    Services::Set<IStore>(std::move(sqlite));
  }
  frameCommit_ = std::make_unique<FrameCommit>(runtime);

  if (trace_) runtime.AddObserver(*trace_);
  // The fight: physics, haptics (a gamepad only with a window), its trace and the autoplayer.
  physics_ = std::make_unique<BulletPhysics>();
  runtime.AddSubsystem(*physics_);
  auto sdlHaptics = std::make_unique<SdlHaptics>(!options_.headless);
  SdlHaptics& haptics = *sdlHaptics;
  Services::Set<IHaptics>(std::move(sdlHaptics));
  if (trace_) {
    fightTrace_ = std::make_unique<FightTrace>(*trace_, runtime, *physics_, &haptics);
    stageTrace_ = std::make_unique<StageTrace>(*trace_, runtime);
    soundTrace_ = std::make_unique<SoundTrace>(*trace_, runtime);
    if (const int every = Settings::GetInt(FrameTrace::kEverySetting); every > 0)
      frameTrace_ = std::make_unique<FrameTrace>(*trace_, runtime, physics_.get(), every);
  }
  if (options_.autoplay)
    autoplayer_ = std::make_unique<Autoplayer>(
        runtime, static_cast<std::uint32_t>(Settings::GetInt(Autoplayer::kSeedSetting)),
        Settings::GetFloat(Autoplayer::kTapRateSetting));
  // The run ends after the frame in which the last asked-for stage was settled.
  if (options_.stages) stageLimit_ = std::make_unique<StageLimit>(runtime, *options_.stages);
  hooks_ = {[&runtime](bool hasFocus) { runtime.PostFocus(hasFocus); }, advanceClock_,
            [](const std::string& name) { UiSystem::Instance().QueueClick(name); }};

  if (script_) script_->Apply(0, runtime.nextInput(), hooks_);
  runtime.LoadSceneNow(options_.scene);
  if (!options_.headless) AdOverlay::Show(sim_->ads);
  if (!options_.headless && saveRecovered)
    SaveNotice::Show(
        "Your save was damaged, so the game\n"
        "went back to its last good copy.\n"
        "The damaged file is kept in\n"
        "the game's data folder.");
}

GameRun::~GameRun() = default;

int GameRun::RunToEnd() {
  if (options_.headless) {
    HeadlessLoop(*runtime_, options_.dt, options_.frames, script_ ? &*script_ : nullptr, hooks_)
        .Run();
    return Finish();
  }
  MakeWindow();
  int ran = 0;
  try {
    ran = window_->Run();
  } catch (const WindowError& e) {
    WindowFailed(e);
  }
  if (options_.screenshot && options_.frames && ran < *options_.frames) {
    // The window was closed (or the game quit) first: say so rather than succeed silently.
    runtime_->Shutdown();
    finalSave_();
    std::cerr << "pawstrike: the game ended after frame " << ran << ", before frame "
              << *options_.frames << ": no screenshot written to " << options_.screenshot->string()
              << "\n";
    return 1;
  }
  return Finish();
}

void GameRun::MakeWindow() {
  // A screenshot run steps by --dt so the picture is the same on any machine.
  WindowLoop::Options window{options_.screenshot ? std::optional(options_.dt) : std::nullopt,
                             options_.frames, options_.screenshot, /*sound=*/true, physics_.get()};
  window_ = std::make_unique<WindowLoop>(*runtime_, window, script_ ? &*script_ : nullptr, hooks_);
}

void GameRun::WindowFailed(const WindowError& error) {
  runtime_->Shutdown();
  finalSave_();
  throw UsageError(std::string(error.what()) + " (run with --headless to play without a window)");
}

void GameRun::Open() {
  MakeWindow();
  try {
    window_->Open();
  } catch (const WindowError& e) {
    WindowFailed(e);
  }
}

bool GameRun::Step() {
  try {
    return window_->Step();
  } catch (const WindowError& e) {
    WindowFailed(e);
  }
}

int GameRun::Finish() {
  // The end of the run: every object's OnDestroy (the time stamp of this visit among them),
  // then the flush of a normal exit, so every change the run made is written before we
  // report success.
  runtime_->Shutdown();
  finalSave_();
  return Status();
}

int GameRun::Status() const {
  // The trace's write error was said when it happened; the status tells a tool it is short.
  return trace_ && trace_->error() ? 1 : 0;
}

}  // namespace paw
