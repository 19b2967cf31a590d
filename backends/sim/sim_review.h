// SimReview: the desktop's in-app review flow. A request completes a few frames later with
// the error code of the settings or a review ticket; a launch shows "Enjoying Pawstrike?"
// through the window's presenter when there is one, and otherwise (headless) answers by
// itself a few frames later.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/review.h"

namespace paw {

class SimReview final : public IReview {
 public:
  /// The question the review dialog asks.
  static constexpr std::string_view kQuestion = "Enjoying Pawstrike?";

  enum class Answer { Rated, Dismissed };
  struct Options {
    ReviewErrorCode requestError = ReviewErrorCode::NoError;  ///< every request fails so
    Answer headlessAnswer = Answer::Dismissed;  ///< what a run without a window answers
    int delayFrames = 3;                        ///< frames until a request or launch completes
  };
  /// Shows the dialog with `question` and calls `answer` once the player has chosen (on the
  /// main thread). Set by the window; headless runs have none.
  using Presenter =
      std::function<void(std::string_view question, std::function<void(Answer)> answer)>;

  explicit SimReview(Options options);
  ~SimReview() override;
  SimReview(const SimReview&) = delete;
  SimReview& operator=(const SimReview&) = delete;

  std::unique_ptr<IReviewClient> CreateClient() override;

  void SetPresenter(Presenter presenter);
  /// How many review dialogs were shown and answered with Rated.
  int shownCount() const;
  int ratedCount() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
};

std::string_view ToString(SimReview::Answer answer);

}  // namespace paw
