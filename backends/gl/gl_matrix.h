// GlMatrix: the 4 x 4 column-major matrices the renderer hands to OpenGL, built from the
// game's transforms and cameras. The game's frame looks along +z with +y up; OpenGL's eye
// space looks along -z, so the view matrix flips z and front faces wind clockwise on screen.
#pragma once

#include <array>
#include <cmath>
#include <utility>

#include "platform/math.h"

namespace paw {

class GlMatrix {
 public:
  std::array<float, 16> m{};  ///< column-major: m[col * 4 + row]

  static GlMatrix Identity() {
    GlMatrix r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
    return r;
  }
  float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
  float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }

  GlMatrix operator*(const GlMatrix& o) const {
    GlMatrix r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        for (int k = 0; k < 4; ++k)
          s += at(row, k) * o.at(k, c);
        r.at(row, c) = s;
      }
    return r;
  }
  Vec3 TransformPoint(Vec3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    return w != 0 && w != 1 ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
  }

  /// The inverse (the identity for a matrix that has none).
  GlMatrix Inverse() const {
    // Gauss-Jordan elimination with partial pivoting, on [this | I].
    double a[4][8];
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 8; ++c)
        a[r][c] = c < 4 ? at(r, c) : (c - 4 == r ? 1.0 : 0.0);
    for (int c = 0; c < 4; ++c) {
      int pivot = c;
      for (int r = c + 1; r < 4; ++r)
        if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
      if (std::abs(a[pivot][c]) < 1e-30) return Identity();
      for (int k = 0; k < 8; ++k)
        std::swap(a[c][k], a[pivot][k]);
      const double scale = 1.0 / a[c][c];
      for (int k = 0; k < 8; ++k)
        a[c][k] *= scale;
      for (int r = 0; r < 4; ++r)
        if (r != c) {
          const double f = a[r][c];
          for (int k = 0; k < 8; ++k)
            a[r][k] -= f * a[c][k];
        }
    }
    GlMatrix r;
    for (int row = 0; row < 4; ++row)
      for (int c = 0; c < 4; ++c)
        r.at(row, c) = static_cast<float>(a[row][c + 4]);
    return r;
  }

  /// Position, rotation and scale of an object: T * R * S.
  static GlMatrix Model(Vec3 position, Quat rotation, Vec3 scale) {
    GlMatrix r = Identity();
    const Vec3 axes[3] = {rotation * Vec3{scale.x, 0, 0}, rotation * Vec3{0, scale.y, 0},
                          rotation * Vec3{0, 0, scale.z}};
    for (int c = 0; c < 3; ++c) {
      r.at(0, c) = axes[c].x;
      r.at(1, c) = axes[c].y;
      r.at(2, c) = axes[c].z;
    }
    r.at(0, 3) = position.x;
    r.at(1, 3) = position.y;
    r.at(2, 3) = position.z;
    return r;
  }
  /// Eye space of a viewer at `eye` with the given right, up and forward axes.
  static GlMatrix View(Vec3 eye, Vec3 right, Vec3 up, Vec3 forward) {
    GlMatrix r = Identity();
    const Vec3 rows[3] = {right, up, -forward};
    for (int row = 0; row < 3; ++row) {
      r.at(row, 0) = rows[row].x;
      r.at(row, 1) = rows[row].y;
      r.at(row, 2) = rows[row].z;
      r.at(row, 3) = -Dot(rows[row], eye);
    }
    return r;
  }
  static GlMatrix Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    GlMatrix r;
    const float f = 1.0f / std::tan(fovYDegrees * 0.5f * 3.14159265f / 180.0f);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
    r.at(2, 3) = 2 * farPlane * nearPlane / (nearPlane - farPlane);
    r.at(3, 2) = -1;
    return r;
  }
  static GlMatrix Orthographic(float left, float right, float bottom, float top, float nearPlane,
                               float farPlane) {
    GlMatrix r = Identity();
    r.at(0, 0) = 2 / (right - left);
    r.at(1, 1) = 2 / (top - bottom);
    r.at(2, 2) = -2 / (farPlane - nearPlane);
    r.at(0, 3) = -(right + left) / (right - left);
    r.at(1, 3) = -(top + bottom) / (top - bottom);
    r.at(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return r;
  }
};

}  // namespace paw
