// xorshift128 and the game's one shared generator, which belongs to the current runtime.
#include "platform/engine/random.h"

#include "engine/runtime.h"

namespace paw {

void XorShift128::Seed(std::uint32_t seed) {
  // Each word from the one before through the MT19937 initialisation multiplier, so that
  // nearby seeds (levels 1, 2, 3...) give unrelated sequences and the state is never all 0.
  x_ = seed;
  y_ = x_ * 1812433253u + 1u;
  z_ = y_ * 1812433253u + 1u;
  w_ = z_ * 1812433253u + 1u;
}

std::uint32_t XorShift128::Next() {
  std::uint32_t t = x_ ^ (x_ << 11);
  x_ = y_;
  y_ = z_;
  z_ = w_;
  w_ = w_ ^ (w_ >> 19) ^ t ^ (t >> 8);
  return w_;
}

std::int32_t XorShift128::Range(std::int32_t min, std::int32_t max) {
  if (min == max) return min;
  // Span in 64 bits: [INT32_MIN, INT32_MAX) does not fit 32.
  if (min < max) {
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<std::int32_t>(min + static_cast<std::int64_t>(Next() % span));
  }
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(min) - max);
  return static_cast<std::int32_t>(min - static_cast<std::int64_t>(Next() % span));
}

float XorShift128::Value() {
  // Divide by 2^32 - 1 so that both 0 and 1 can come out.
  return static_cast<float>(static_cast<double>(Next()) / 4294967295.0);
}

float XorShift128::Range(float min, float max) {
  float v = min + (max - min) * Value();
  // Rounding must not step outside the closed range.
  if (min <= max) return v < min ? min : (v > max ? max : v);
  return v > min ? min : (v < max ? max : v);
}

namespace {
// The current run's generator: a new runtime starts from seed 0 whatever the last one drew.
XorShift128& Shared() {
  return Runtime::CurrentFor("Random").random();
}
}  // namespace

void Random::InitState(std::uint32_t seed) {
  Shared().Seed(seed);
}
std::int32_t Random::Range(std::int32_t min, std::int32_t max) {
  return Shared().Range(min, max);
}
float Random::Range(float min, float max) {
  return Shared().Range(min, max);
}
float Random::value() {
  return Shared().Value();
}

}  // namespace paw
