// FrameOverlay: the window's figures for a developer, switched on and off with F3 (or open
// from the start with the setting window.frameFigures): frames a second, the mean time of
// each phase, heap allocations a frame and bodies awake, made again twice a second. Off, it
// costs a test of one flag a frame.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "app/frame_figures.h"

namespace paw {

class BulletPhysics;
class Runtime;

class FrameOverlay {
 public:
  static constexpr char kShownSetting[] = "window.frameFigures";
  static void DeclareSettings();

  /// Shown from the start when the setting says so; `physics` may be null.
  FrameOverlay(const Runtime& runtime, const BulletPhysics* physics);

  void Toggle();
  bool shown() const { return shown_; }
  /// Adds the frame just drawn, `realSeconds` long.
  void Add(double realSeconds, const PhaseTimes& times);
  /// The lines to draw; empty while off.
  std::string_view text() const { return shown_ ? std::string_view(text_.data(), length_) : ""; }

 private:
  void MakeText();

  FrameFigures figures_;
  std::array<char, 640> text_{};
  std::size_t length_ = 0;
  double sinceText_ = 0;
  bool shown_ = false;
};

}  // namespace paw
