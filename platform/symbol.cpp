/*
 * Answers questions about loaded symbols: how far a shape reaches and whether it inks anything,
 * where a placement stands on a frame, which label marks a frame. These work on plain data and
 * change nothing. AssetLibrary::find is the exception: a missed lookup can run the pending read,
 * which is expected to fill the same map, and then looks again.
 */
#include "platform/symbol.h"

#include <algorithm>

namespace platform {

Rect Shape::bounds() const {
  Rect r = box;
  if (kind == ShapeKind::Polygon || kind == ShapeKind::Line) {
    if (points.empty()) return {};
    // Starts from the first point, not zero, so the box does not stretch to the origin.
    double l = points[0].x, t = points[0].y, rr = l, bb = t;
    for (const Point p : points) {
      l = std::min(l, p.x);
      t = std::min(t, p.y);
      rr = std::max(rr, p.x);
      bb = std::max(bb, p.y);
    }
    r = {l, t, rr - l, bb - t};
  }
  // A line is drawn by its stroke alone, so it always gets the stroke's extent.
  if (stroke || kind == ShapeKind::Line) {
    double h = strokeWidth / 2;
    // A box 0,0,10,10 with stroke width 4 becomes -2,-2,14,14.
    r = {r.x - h, r.y - h, r.w + 2 * h, r.h + 2 * h};
  }
  return r;
}

Paint Paint::times(double k) const {
  Paint p = *this;
  // A negative alpha means no paint, so a colour is clamped at 0 and "none" is left alone: -1
  // times 0 would turn it into a colour.
  if (has_value()) p.a_ = std::max(0.0f, float(double(a_) * k));
  return p;
}

bool Shape::paints() const {
  bool stroked = stroke && stroke.alpha() > 0 && strokeWidth > 0;
  bool filled = fill && fill.alpha() > 0 && kind != ShapeKind::Line;
  if (!stroked && !filled) return false;
  if (kind == ShapeKind::Polygon || kind == ShapeKind::Line) return points.size() >= 2;
  return box.w > 0 && box.h > 0;
}

Matrix Transform::matrix() const {
  return Matrix::translate(x, y) * Matrix::rotateDegrees(rotation) * Matrix::scale(scaleX, scaleY);
}

namespace {
double lerp(double a, double b, double t) { return a + (b - a) * t; }
}  // namespace

Transform Placement::transformAt(int frame) const {
  // Past this test the first key is at or before the frame, so next - 1 below is valid. Keys must
  // be sorted by frame.
  if (keys.empty() || frame < keys.front().frame) return base;
  // The last key at or before the frame.
  auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                               [](int f, const Keyframe& k) { return f < k.frame; });
  const Keyframe& k = *(next - 1);
  if (next == keys.end() || k.hold || k.frame == frame) return k.t;
  // Keys at 10 and 20 give u = 0.5 on frame 15. The divisor is above zero because next lies after
  // the frame.
  double u = double(frame - k.frame) / double(next->frame - k.frame);
  const Transform &a = k.t, &b = next->t;
  // Visibility is not blended: it stays the earlier key's until the next key.
  Transform t = a;
  t.x = lerp(a.x, b.x, u);
  t.y = lerp(a.y, b.y, u);
  t.rotation = lerp(a.rotation, b.rotation, u);
  t.scaleX = lerp(a.scaleX, b.scaleX, u);
  t.scaleY = lerp(a.scaleY, b.scaleY, u);
  t.alpha = lerp(a.alpha, b.alpha, u);
  return t;
}

Rect Placement::graphicsBounds() const {
  Rect r;
  for (const Shape& s : shapes) r = r.united(s.bounds());
  for (const TextSpec& t : texts) r = r.united(t.box);
  return r;
}

std::optional<int> Symbol::frameOfLabel(const std::string& label) const {
  for (const FrameLabel& l : labels)
    if (l.name == label) return l.frame;
  return std::nullopt;
}

const std::string* Symbol::labelOn(int frame) const {
  for (const FrameLabel& l : labels)
    if (l.frame == frame) return &l.name;
  return nullptr;
}

std::string locationOf(const Symbol& s, const Placement& p) {
  return (s.file ? *s.file : std::string()) + ":/symbols/" + s.name + "/items/" + std::to_string(p.order);
}

const Symbol* AssetLibrary::find(std::string_view name) const {
  auto it = symbols.find(name);
  if (it == symbols.end() && readRest.read) {
    auto rest = std::move(readRest.read);
    // Cleared before the call, so a find() made during the read does not start it again.
    readRest.read = nullptr;
    rest();
    it = symbols.find(name);
  }
  return it == symbols.end() ? nullptr : it->second.get();
}

}  // namespace platform
