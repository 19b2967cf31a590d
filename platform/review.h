// The store's in-app review flow: a client requests a review flow, which completes with an
// error code or a review-info result, and launches it with that result, which completes
// later. Whether the store shows anything is its own decision; the game learns nothing of it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/services.h"

namespace paw {

/// The store's errors; 0 is success.
enum class ReviewErrorCode : int {
  NoError = 0,
  PlayStoreNotFound = 1,
  InvalidRequest = 2,
  ErrorRequestingFlow = 3,
  ErrorLaunchingFlow = 4,
};

/// Opaque ticket of one requested flow, handed back to LaunchReviewFlow.
struct ReviewInfo {
  std::uint64_t ticket = 0;
};

/// The completion of a request: an error code, or (with NoError) the review info.
struct ReviewFlowResult {
  ReviewErrorCode error = ReviewErrorCode::NoError;
  ReviewInfo info;
  bool ok() const { return error == ReviewErrorCode::NoError; }
};

class IReviewClient {
 public:
  virtual ~IReviewClient() = default;
  virtual void RequestReviewFlow(std::function<void(const ReviewFlowResult&)> done) = 0;
  /// `done` runs once the flow has ended, however it ended.
  virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void()> done) = 0;
};

class IReview {
 public:
  virtual ~IReview() = default;
  virtual std::unique_ptr<IReviewClient> CreateClient() = 0;
};

/// What the game calls: a new client, or nullptr when the game runs without a store.
class Review {
 public:
  static std::unique_ptr<IReviewClient> CreateClient() {
    auto* store = Services::Find<IReview>();
    return store ? store->CreateClient() : nullptr;
  }
};

}  // namespace paw
