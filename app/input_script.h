// InputScript: scripted input for headless runs, read from JSON lines such as
//   {"frame":12, "tap":[320,240]}   {"frame":30, "key":"space"}
//   {"frame":40, "focus":false}     {"frame":41, "clock_advance":3600}
//   {"frame":50, "click":"PlayButton"}
// Frames count from 1 (the first frame run); lines of frame 0 act before the scene loads and
// their presses are seen by frame 1.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime.h"

namespace paw {

class InputScript {
 public:
  struct Event {
    enum class Kind { Tap, Key, Focus, ClockAdvance, Click } kind;
    Vec3 position;        ///< Tap: window pixels
    KeyCode key{};        ///< Key
    bool focus = false;   ///< Focus
    double seconds = 0;   ///< ClockAdvance
    std::string control;  ///< Click: the name of the control's object
  };

  /// What the script acts on besides the next frame's input.
  struct Hooks {
    std::function<void(bool hasFocus)> postFocus;
    std::function<void(double seconds)> advanceClock;
    /// Presses the control on the object of that name during the frame.
    std::function<void(const std::string& objectName)> click;
  };

  /// Reads and checks the whole file; throws UsageError "<file>:<line>: <reason>".
  static InputScript Load(const std::filesystem::path& file);
  /// The same from text; `fileName` is only for messages.
  static InputScript Parse(std::string_view text, std::string_view fileName);

  /// Sets `next` to the input of `frame` (presses of this frame, releases of taps from the
  /// frame before) and runs its focus and clock lines in file order.
  void Apply(int frame, InputFrame& next, const Hooks& hooks) const;
  /// Lays the script's input of a frame (`scripted`, which held `before` in the frame
  /// before) over what the player or the autoplayer gave in `next`: presses and releases add
  /// to theirs, and the script lets go only of what it held itself.
  static void Overlay(const InputFrame& scripted, const InputFrame& before, InputFrame& next);

  bool empty() const { return events_.empty(); }

 private:
  const std::vector<Event>* EventsOf(int frame) const;
  static bool HasTap(const std::vector<Event>* events);

  std::map<int, std::vector<Event>> events_;
};

}  // namespace paw
