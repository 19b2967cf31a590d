// Spherical interpolation of rotations, shared by clip sampling and the animator's blends.
#pragma once

#include <cmath>

#include "platform/math.h"

namespace paw {

/// The rotation a fraction `t` of the way from `a` to `b`, at constant angular speed and the
/// short way round (q and -q are the same rotation).
inline Quat Slerp(Quat a, Quat b, float t) {
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (dot < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  float wa = 1 - t, wb = t;
  // Nearly equal rotations: the sine below vanishes, and a straight blend is exact enough.
  if (dot < 0.9995f) {
    const float angle = std::acos(dot);
    const float s = std::sin(angle);
    wa = std::sin((1 - t) * angle) / s;
    wb = std::sin(t * angle) / s;
  }
  return Quat{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w}
      .normalized();
}

}  // namespace paw
