// ReviewDialog: the simulated store's review prompt ("Enjoying Pawstrike?") in the window,
// drawn with the game's own widgets on a canvas above whatever scene is running.
#pragma once

#include <functional>
#include <string_view>

#include "backends/sim/sim_review.h"
#include "platform/engine.h"

namespace paw {

class ReviewDialog : public Behaviour<ReviewDialog> {
 public:
  /// The presenter the window gives the simulated review service: builds the dialog, which
  /// calls `answer` once with the player's choice and then removes itself.
  static void Show(std::string_view question, std::function<void(SimReview::Answer)> answer);

  /// Bound to the dialog's buttons.
  void Rate() { Close(SimReview::Answer::Rated); }
  void NotNow() { Close(SimReview::Answer::Dismissed); }

 private:
  void Close(SimReview::Answer choice);

  std::function<void(SimReview::Answer)> answer_;
};

}  // namespace paw
