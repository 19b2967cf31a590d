// AdOverlay: the simulated ad networks' full-screen ad in the window, drawn over the game with
// the game's own widgets: the network's name, the ad itself, a bar of how much of it has
// played, and a close button once the ad may be closed. It follows whatever ad is on screen,
// across scene loads, and takes every press while one is.
#pragma once

#include <memory>

#include "platform/engine.h"
#include "platform/ui.h"

namespace paw {

class SimAdNetworks;

class AdOverlay : public Behaviour<AdOverlay> {
 public:
  /// Builds the overlay, hidden until an ad of `ads` is on screen.
  static AdOverlay& Show(std::shared_ptr<SimAdNetworks> ads);

  void Update() override;
  /// Bound to the close button.
  void Close();

 private:
  std::weak_ptr<SimAdNetworks> ads_;
  Ref<GameObject> screen_;
  Ref<Text> network_;
  Ref<Text> kind_;
  Ref<Text> title_;
  Ref<Text> tagline_;
  Ref<Image> art_;
  Ref<Slider> progress_;
  Ref<Text> remaining_;
  Ref<GameObject> close_;
};

}  // namespace paw
