// RunApp: the order of start-up matters: settings and scenes before the command line (so
// --set and --scene can be checked), every usage check before the save store is opened,
// the trace before the runtime (so it sees the whole run) and the runtime before the
// services, which it owns and destroys after its objects, since those may still call them.
#include "app/run_app.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/ad_overlay.h"
#include "app/autoplayer.h"
#include "app/clock_setup.h"
#include "app/command_line.h"
#include "app/data_folder_lock.h"
#include "app/fight_trace.h"
#include "app/frame_commit.h"
#include "app/headless_loop.h"
#include "app/input_script.h"
#include "app/message_text.h"
#include "app/notifications_setup.h"
#include "app/review_dialog.h"
#include "app/save_notice.h"
#include "app/services_setup.h"
#include "app/sound_trace.h"
#include "app/stage_limit.h"
#include "app/stage_trace.h"
#include "app/terminal_log.h"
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
#include "scenes/register_scenes.h"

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

int RunGame(const AppOptions& options) {
  std::optional<InputScript> script;
  if (options.inputFile) script = InputScript::Load(*options.inputFile);
  // The lock is held until the process ends: a second game on this folder is turned away
  // before it reads or writes anything in it, and before it opens any output (a trace it
  // shared with the running game would be cut short). A folder that is not there yet has no
  // game running on it; a trace that cannot be written is then refused before it is made.
  std::unique_ptr<TraceWriter> trace;
  std::error_code noFolder;
  const bool folderExisted = std::filesystem::is_directory(options.dataDir, noFolder);
  if (options.traceFile && !folderExisted)
    trace = std::make_unique<TraceWriter>(*options.traceFile);
  MakeDataDir(options.dataDir);
  DataFolderLock lock(options.dataDir);
  if (options.traceFile && folderExisted) trace = std::make_unique<TraceWriter>(*options.traceFile);

  Runtime runtime;
  const std::function<void(double)> advanceClock = InstallClock(options.headless);
  SimServices sim = InstallSimServices(options.dataDir, trace.get());
  InstallNotifications(options.dataDir, trace.get());
  // In the window the review prompt is a dialog the player answers; headless it answers itself.
  if (!options.headless) sim.review->SetPresenter(&ReviewDialog::Show);
  // In the window a player closes ads; headless they end by themselves.
  if (!options.headless) sim.ads->SetInteractive(true);
  SqliteStore::Options storeOptions;
  storeOptions.backups = kSaveBackups;
  storeOptions.backupFailed = [](const std::string& message) { Log::Error(message); };
  storeOptions.saveDeferred = [](const std::string& message) { Log::Error(message); };
  auto sqlite = std::make_unique<SqliteStore>(options.dataDir / "save.db", storeOptions);
  const bool saveRecovered = sqlite->recovery().has_value();
  if (saveRecovered) ReportRecovery(*sqlite->recovery(), sqlite->path(), trace.get());
  // The last flush waits out another program's lock longer than a flush in play: nothing
  // could try again after it.
  std::function<void()> finalSave;
  if (trace) {
    auto tracing = std::make_unique<TracingStore>(std::move(sqlite), *trace);
    finalSave = [store = tracing.get()] { store->SaveFinal(kFinalSavePatience); };
    Services::Set<IStore>(std::move(tracing));
  } else {
    finalSave = [store = sqlite.get()] { store->SaveFinal(kFinalSavePatience); };
    Services::Set<IStore>(std::move(sqlite));
  }
  FrameCommit frameCommit(runtime);

  if (trace) runtime.AddObserver(*trace);
  // The fight: physics, haptics (a gamepad only with a window), its trace and the autoplayer.
  BulletPhysics physics;
  runtime.AddSubsystem(physics);
  auto sdlHaptics = std::make_unique<SdlHaptics>(!options.headless);
  SdlHaptics& haptics = *sdlHaptics;
  Services::Set<IHaptics>(std::move(sdlHaptics));
  std::optional<FightTrace> fightTrace;
  std::optional<StageTrace> stageTrace;
  std::optional<SoundTrace> soundTrace;
  if (trace) {
    fightTrace.emplace(*trace, runtime, physics, &haptics);
    stageTrace.emplace(*trace, runtime);
    soundTrace.emplace(*trace, runtime);
  }
  std::optional<Autoplayer> autoplayer;
  if (options.autoplay)
    autoplayer.emplace(runtime,
                       static_cast<std::uint32_t>(Settings::GetInt(Autoplayer::kSeedSetting)),
                       Settings::GetFloat(Autoplayer::kTapRateSetting));
  // The run ends after the frame in which the last asked-for stage was settled.
  std::optional<StageLimit> stageLimit;
  if (options.stages) stageLimit.emplace(runtime, *options.stages);
  InputScript::Hooks hooks{[&runtime](bool hasFocus) { runtime.PostFocus(hasFocus); }, advanceClock,
                           [](const std::string& name) { UiSystem::Instance().QueueClick(name); }};

  if (script) script->Apply(0, runtime.nextInput(), hooks);
  runtime.LoadSceneNow(options.scene);
  if (!options.headless) AdOverlay::Show(sim.ads);
  if (!options.headless && saveRecovered)
    SaveNotice::Show(
        "Your save was damaged, so the game\n"
        "went back to its last good copy.\n"
        "The damaged file is kept in\n"
        "the game's data folder.");
  if (options.headless) {
    HeadlessLoop(runtime, options.dt, options.frames, script ? &*script : nullptr, hooks).Run();
  } else {
    // A screenshot run steps by --dt so the picture is the same on any machine.
    WindowLoop::Options window{options.screenshot ? std::optional(options.dt) : std::nullopt,
                               options.frames, options.screenshot, /*sound=*/true};
    int ran = 0;
    try {
      ran = WindowLoop(runtime, window, script ? &*script : nullptr, hooks).Run();
    } catch (const WindowError& e) {
      runtime.Shutdown();
      finalSave();
      throw UsageError(std::string(e.what()) + " (run with --headless to play without a window)");
    }
    if (options.screenshot && options.frames && ran < *options.frames) {
      // The window was closed (or the game quit) first: say so rather than succeed silently.
      runtime.Shutdown();
      finalSave();
      std::cerr << "pawstrike: the game ended after frame " << ran << ", before frame "
                << *options.frames << ": no screenshot written to " << options.screenshot->string()
                << "\n";
      return 1;
    }
  }
  // The end of the run: every object's OnDestroy (the time stamp of this visit among them),
  // then the flush of a normal exit, so every change the run made is written before we
  // report success.
  runtime.Shutdown();
  finalSave();
  // The trace's write error was said when it happened; the status tells a tool it is short.
  return trace && trace->error() ? 1 : 0;
}

}  // namespace

int RunApp(int argc, const char* const* argv) {
  const TerminalLog terminalLog;
  RegisterScenes();
  DeclareServiceSettings();
  DeclareClockSettings();
  Autoplayer::DeclareSettings();
  WindowLoop::DeclareSettings();
  CommandLine::Result parsed = CommandLine::Parse(argc, argv);
  std::cout << parsed.out << std::flush;
  if (!parsed.err.empty()) std::cerr << "pawstrike: " << parsed.err << "\n";
  if (!parsed.options) return parsed.exitCode;

  try {
    return RunGame(*parsed.options);
  } catch (const UsageError& e) {
    std::cerr << "pawstrike: " << OneLineText(e.what(), 2000) << "\n";
    return 2;
  } catch (const StoreError& e) {
    std::cerr << "pawstrike: " << OneLineText(e.what(), 2000) << "\n";
    return 3;
  }
}

}  // namespace paw
