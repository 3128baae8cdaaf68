// Small 2D geometry: points, rectangles (in stage units or whole device pixels) and affine
// matrices, with the one set of edge rules every layer uses.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

struct Point {
  double x = 0;
  double y = 0;
};

// A rectangle is empty unless both sides are positive, so a NaN side makes it empty too; an
// empty rectangle meets nothing and drops out of a union. Edges are half-open: the left and
// top edges belong to it, the right and bottom ones do not.
template <class T>
struct RectOf {
  T x = 0;
  T y = 0;
  T w = 0;
  T h = 0;

  bool empty() const { return !(w > 0 && h > 0); }
  T right() const { return x + w; }
  T bottom() const { return y + h; }
  T area() const { return empty() ? T(0) : w * h; }
  bool contains(Point p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  bool intersects(const RectOf& o) const {
    return !empty() && !o.empty() && x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
  }
  RectOf united(const RectOf& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    T l = std::min(x, o.x), t = std::min(y, o.y);
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
  }
  RectOf intersected(const RectOf& o) const {
    T l = std::max(x, o.x), t = std::max(y, o.y);
    T r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    if (!(r > l && b > t)) return {};
    return {l, t, r - l, b - t};
  }
  RectOf shifted(T dx, T dy) const { return {x + dx, y + dy, w, h}; }
  Point centre() const { return {double(x) + double(w) / 2, double(y) + double(h) / 2}; }
  bool operator==(const RectOf&) const = default;
};

using Rect = RectOf<double>;
// Whole device pixels.
using IRect = RectOf<int64_t>;

// The whole pixels a rectangle touches; nothing for an empty or non-finite one.
inline IRect pixelsCovering(const Rect& r) {
  if (r.empty() || !std::isfinite(r.x + r.y + r.w + r.h)) return {};
  int64_t l = int64_t(std::floor(r.x)), t = int64_t(std::floor(r.y));
  return {l, t, int64_t(std::ceil(r.right())) - l, int64_t(std::ceil(r.bottom())) - t};
}
inline Rect toRect(const IRect& r) { return {double(r.x), double(r.y), double(r.w), double(r.h)}; }

// An alpha or colour channel: NaN counts as 0, the rest is clamped to 0..1.
inline double clampUnit(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; }

// Affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty (the same layout as Cairo).
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Matrix translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static Matrix scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Matrix rotateDegrees(double deg) {
    double r = deg * M_PI / 180.0;
    double cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
  // this * o: apply o first, then this.
  Matrix operator*(const Matrix& o) const {
    return {a * o.a + c * o.b,       b * o.a + d * o.b,       a * o.c + c * o.d,
            b * o.c + d * o.d,       a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  double determinant() const { return a * d - b * c; }
  bool finite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) &&
           std::isfinite(tx) && std::isfinite(ty);
  }
  // Finite and far enough from singular to draw with: what is drawn under any other matrix
  // is skipped (Cairo would refuse it and latch an error).
  bool drawable() const {
    double det = determinant();
    return finite() && std::isfinite(det) && std::abs(det) > 1e-12;
  }
  Matrix inverted() const {
    double det = determinant();
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // Axis-aligned bounds of a transformed rectangle.
  Rect mapRect(const Rect& r) const {
    if (r.empty()) return {};
    Point p[4] = {apply({r.x, r.y}), apply({r.right(), r.y}), apply({r.x, r.bottom()}),
                  apply({r.right(), r.bottom()})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (auto& q : p) {
      l = std::min(l, q.x);
      t = std::min(t, q.y);
      rr = std::max(rr, q.x);
      bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
  }
  bool operator==(const Matrix&) const = default;
};

}  // namespace platform
