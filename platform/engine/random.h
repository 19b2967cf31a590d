// The one shared random generator of the game (xorshift128), seeded by the game manager.
#pragma once

#include <cstdint>

namespace paw {

/// xorshift128 with the usual four-word state; seeding spreads one word over all four.
class XorShift128 {
 public:
  explicit XorShift128(std::uint32_t seed = 0) { Seed(seed); }
  void Seed(std::uint32_t seed);
  std::uint32_t Next();
  /// Integer in [min, max); equal bounds give min; reversed bounds give (max, min].
  std::int32_t Range(std::int32_t min, std::int32_t max);
  /// Float in [min, max], both ends included.
  float Range(float min, float max);
  /// Float in [0, 1], both ends included.
  float Value();

 private:
  std::uint32_t x_, y_, z_, w_;
};

/// The shared generator of the current run: each runtime has its own, seeded 0 until the
/// game seeds it. It needs a runtime (without one the program stops with a message).
class Random {
 public:
  static void InitState(std::uint32_t seed);
  static std::int32_t Range(std::int32_t min, std::int32_t max);
  static float Range(float min, float max);
  static float value();
};

}  // namespace paw
