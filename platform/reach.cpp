#include "platform/reach.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace platform {

namespace {

bool finite(const Rect& r) { return std::isfinite(r.x + r.y + r.w + r.h); }

// The box a child of local box `box` covers in its holder over every transform the timeline
// gives it (its own values and its keys; between two keys each value goes linearly). While
// only x and y change, the box slides from one end to the other; a turn or a scale on the way
// is covered by the circle the box can sweep around its origin.
Rect swept(const Placement& p, const Rect& box) {
  std::vector<const Transform*> ends = {&p.base};
  for (const Keyframe& k : p.keys) ends.push_back(&k.t);
  bool slides = std::all_of(ends.begin(), ends.end(), [&](const Transform* t) {
    return t->rotation == p.base.rotation && t->scaleX == p.base.scaleX &&
           t->scaleY == p.base.scaleY;
  });
  Rect out;
  if (slides) {
    for (const Transform* t : ends) out = out.united(t->matrix().mapRect(box));
    return out;
  }
  double radius = 0;
  for (double x : {box.x, box.right()})
    for (double y : {box.y, box.bottom()}) radius = std::max(radius, std::hypot(x, y));
  for (const Transform* t : ends) {
    double r = radius * std::max(std::abs(t->scaleX), std::abs(t->scaleY));
    out = out.united({t->x - r, t->y - r, 2 * r, 2 * r});
  }
  return out;
}

Rect ofRun(const Placement& p) {
  Rect r;
  for (const Shape& s : p.shapes) r = r.united(s.bounds());
  for (const TextSpec& t : p.texts) r = r.united(PlayReach::ofText(t));
  return r;
}

}  // namespace

Rect PlayReach::ofText(const TextSpec& t) {
  double size = std::abs(t.style.size);
  size_t lines = 1, longest = 0, run = 0;
  for (char ch : t.text) {
    if (ch == '\n') {
      ++lines;
      run = 0;
    } else {
      longest = std::max(longest, ++run);
    }
  }
  double w = double(longest) * 2 * size;
  double left = t.box.x;
  if (t.style.align == Align::Center) left = t.box.x + (t.box.w - w) / 2;
  if (t.style.align == Align::Right) left = t.box.right() - w;
  return {left - size, t.box.y - size, w + 2 * size, (double(lines) * 1.5 + 2) * size};
}

std::optional<Rect> PlayReach::ofPlacement(const Placement& p) {
  if (!p.base.visible) return Rect{};  // made hidden, and only code shows it
  if (p.kind == PlacementKind::Graphics) return ofRun(p);
  if (p.kind == PlacementKind::TextField) return swept(p, ofText(p.fieldText()));
  const Symbol* s = lib_.find(p.symbol);
  if (!s) return Rect{};  // never made
  auto box = ofSymbol(*s);
  if (!box) return std::nullopt;
  // Start texts set on the new instance's fields.
  for (const auto& [name, text] : p.texts_set)
    for (const Placement& q : s->items)
      if (q.kind == PlacementKind::TextField && q.name == name) {
        TextSpec set = q.fieldText();
        set.text = text;
        box = box->united(swept(q, ofText(set)));
      }
  return swept(p, *box);
}

std::optional<Rect> PlayReach::ofSymbol(const Symbol& s) {
  if (auto it = symbols_.find(&s); it != symbols_.end()) return it->second;
  std::optional<Rect> box = Rect{};
  for (const Placement& p : s.items) {
    auto r = ofPlacement(p);
    if (!r) {
      box.reset();
      break;
    }
    box = box->united(*r);
  }
  if (box && !finite(*box)) box.reset();
  symbols_.emplace(&s, box);
  return box;
}

std::optional<Rect> PlayReach::ofClip(const Clip& c) {
  if (c.glow()) return std::nullopt;
  if (c.isTextField()) return ofText(*c.textSpec());
  // What its timeline can make anew on any frame...
  auto box = c.symbol() ? ofSymbol(*c.symbol()) : Rect{};
  if (!box) return std::nullopt;
  // ...and the children it holds now, which may have been changed since they were made.
  for (const Clip::Entry& e : c.entries()) {
    if (!e.clip || !e.clip->visible()) continue;
    auto child = ofClip(*e.clip);
    if (!child) return std::nullopt;
    box = box->united(e.clip->movedByCode() ? e.clip->localMatrix().mapRect(*child)
                                            : swept(*e.placement, *child));
  }
  if (!finite(*box)) return std::nullopt;
  return box;
}

}  // namespace platform
