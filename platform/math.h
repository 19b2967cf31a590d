// Small vector and rotation types shared by the runtime, physics and the game: positions and
// directions in world space are Vec3, rotations are unit quaternions.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace paw {

/// Degrees in one radian: an angle in radians times this is the angle in degrees.
inline constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float xIn, float yIn, float zIn) : x(xIn), y(yIn), z(zIn) {}

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  constexpr Vec3& operator*=(float s) { return *this = *this * s; }
  constexpr bool operator==(const Vec3&) const = default;

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vec3 normalized() const {
    float m = magnitude();
    return m > 1e-12f ? *this / m : Vec3{};
  }
};

constexpr Vec3 operator*(float s, Vec3 v) {
  return v * s;
}
constexpr float Dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 Scale(Vec3 a, Vec3 b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float Distance(Vec3 a, Vec3 b) {
  return (a - b).magnitude();
}
constexpr float Clamp01(float f) {
  return std::clamp(f, 0.0f, 1.0f);
}
/// Unclamped linear interpolation a + (b - a) * t.
constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}
/// Linear interpolation with t clamped to [0, 1].
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  return LerpUnclamped(a, b, Clamp01(t));
}

/// Unit quaternion; (0, 0, 0, 1) is no rotation.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quat identity() { return {0, 0, 0, 1}; }

  /// Rotation of `degrees` about `axis` (need not be unit length).
  static Quat AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    float half = degrees * 0.5f * 3.14159265358979f / 180.0f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
  }
  /// Rotation about z, then x, then y, in degrees: the usual yaw-pitch-roll of a game camera.
  static Quat Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, Vec3::up()) * AngleAxis(xDeg, Vec3::right()) *
           AngleAxis(zDeg, Vec3::forward());
  }

  constexpr Quat operator*(Quat q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  /// Rotates a vector.
  constexpr Vec3 operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Cross(u, v) * 2.0f;
    return v + t * w + Cross(u, t);
  }
  constexpr bool operator==(const Quat&) const = default;

  constexpr Quat Inverse() const { return {-x, -y, -z, w}; }
  Quat normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    return m > 1e-12f ? Quat{x / m, y / m, z / m, w / m} : identity();
  }
};

}  // namespace paw
