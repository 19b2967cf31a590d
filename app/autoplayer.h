// Autoplayer: the built-in player of --autoplay. At the end of each frame it looks at the
// player's cat and, when the cat is in Normal, taps in the next frame, so the cat strikes
// as soon as it can. The cats are found once per scene load and watched through Refs.
#pragma once

#include <string_view>
#include <vector>

#include "engine/runtime.h"

namespace paw {

class Cat;

class Autoplayer final : public RuntimeObserver {
 public:
  /// Watches `runtime` until destroyed.
  explicit Autoplayer(Runtime& runtime);
  ~Autoplayer() override;
  Autoplayer(const Autoplayer&) = delete;
  Autoplayer& operator=(const Autoplayer&) = delete;

  void OnSceneLoaded(std::string_view name) override;
  void OnFrameEnd() override;
  /// Taps given so far.
  int taps() const { return taps_; }

 private:
  Runtime& runtime_;
  std::vector<Ref<Cat>> cats_;  // every cat of the scene, active or not, in creation order
  int taps_ = 0;
};

}  // namespace paw
