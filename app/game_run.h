// GameRun: one run of the game from its options: the trace, the data folder's lock, the
// runtime, the services, the save store, the fight's watchers and the loop that drives it.
// Made in one go, then driven either to its end at once (RunToEnd: the desktop, headless or
// in a window) or a frame at a time (Open, Step, Finish: the browser's animation frames).
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/command_line.h"
#include "app/input_script.h"

namespace paw {

class Autoplayer;
class BulletPhysics;
class DataFolderLock;
class FightTrace;
class FrameCommit;
class Runtime;
class SoundTrace;
class FrameTrace;
class StageLimit;
class StageTrace;
class TraceWriter;
class WindowError;
class WindowLoop;
struct SimServices;

class GameRun {
 public:
  /// Everything up to the first frame. Throws UsageError (bad usage, another game on the
  /// data folder) or StoreError (the save cannot be used). `saveWritten`, when given, is told
  /// after every commit and backup of the save.
  explicit GameRun(const AppOptions& options, std::function<void()> saveWritten = {});
  ~GameRun();
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  /// Runs the game to its end, headless or in the window, and flushes the save; the exit
  /// status (0, or 1 for a screenshot run that ended first or a trace that could not be
  /// written). Throws UsageError when no window can be had.
  int RunToEnd();

  /// Opens the window (UsageError when it cannot be had), for Step.
  void Open();
  /// One frame in the window; false once the game is over.
  bool Step();
  /// After the last frame: flushes the save; the exit status as RunToEnd gives it.
  int Finish();

 private:
  int Status() const;
  void MakeWindow();
  /// The window could not be had or could not write its screenshot: the save is flushed and
  /// the run ends as bad usage.
  [[noreturn]] void WindowFailed(const WindowError& error);

  AppOptions options_;
  std::optional<InputScript> script_;
  std::unique_ptr<TraceWriter> trace_;
  std::unique_ptr<DataFolderLock> lock_;
  std::unique_ptr<Runtime> runtime_;
  /// The exit flush, through the tracing store when there is a trace.
  std::function<void()> finalSave_;
  std::function<void(double)> advanceClock_;
  std::unique_ptr<SimServices> sim_;
  std::unique_ptr<BulletPhysics> physics_;
  std::unique_ptr<FightTrace> fightTrace_;
  std::unique_ptr<StageTrace> stageTrace_;
  std::unique_ptr<SoundTrace> soundTrace_;
  std::unique_ptr<FrameTrace> frameTrace_;
  std::unique_ptr<Autoplayer> autoplayer_;
  std::unique_ptr<StageLimit> stageLimit_;
  std::unique_ptr<FrameCommit> frameCommit_;
  InputScript::Hooks hooks_;
  std::unique_ptr<WindowLoop> window_;
};

}  // namespace paw
