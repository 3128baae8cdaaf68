#include "platform/stage.h"

#include <cmath>
#include <iostream>
#include <stdexcept>

#include "platform/reach.h"

namespace platform {

namespace {

bool inRoundedRect(const Rect& r, double rad, Point p) {
  if (!r.contains(p)) return false;
  rad = std::min({rad, r.w / 2, r.h / 2});
  if (rad <= 0) return true;
  double cx = std::clamp(p.x, r.x + rad, r.right() - rad);
  double cy = std::clamp(p.y, r.y + rad, r.bottom() - rad);
  double dx = p.x - cx, dy = p.y - cy;
  return dx * dx + dy * dy <= rad * rad;
}

double segmentDistance(Point a, Point b, Point p) {
  double vx = b.x - a.x, vy = b.y - a.y;
  double len2 = vx * vx + vy * vy;
  double t = len2 > 0 ? std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / len2, 0.0, 1.0) : 0;
  double dx = a.x + t * vx - p.x, dy = a.y + t * vy - p.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Non-zero winding, as the renderer fills.
template <class Points>
bool inPolygon(const Points& pts, Point p) {
  int wn = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    Point a = pts[i], b = pts[(i + 1) % pts.size()];
    double cross = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
    if (a.y <= p.y) {
      if (b.y > p.y && cross > 0) ++wn;
    } else if (b.y <= p.y && cross < 0) {
      --wn;
    }
  }
  return wn != 0;
}

template <class Points>
bool nearOutline(const Points& pts, bool closed, double halfWidth, Point p) {
  for (size_t i = 0; i + 1 < pts.size() + (closed ? 1 : 0); ++i)
    if (segmentDistance(pts[i], pts[(i + 1) % pts.size()], p) <= halfWidth) return true;
  return false;
}

std::vector<Point> rectOutline(const Rect& r) {
  return {{r.x, r.y}, {r.right(), r.y}, {r.right(), r.bottom()}, {r.x, r.bottom()}};
}

bool shapeContains(const Shape& s, Point p) {
  if (!s.hit) return false;
  double half = s.stroke ? std::max(s.strokeWidth / 2, 0.5) : 0;
  switch (s.kind) {
    case ShapeKind::Rect:
      if (s.fill && inRoundedRect(s.box, s.radius, p)) return true;
      return s.stroke && nearOutline(rectOutline(s.box), true, half, p);
    case ShapeKind::Ellipse: {
      double rx = s.box.w / 2, ry = s.box.h / 2;
      if (rx <= 0 || ry <= 0) return false;
      double dx = (p.x - s.box.x - rx), dy = (p.y - s.box.y - ry);
      double outer = (dx * dx) / ((rx + half) * (rx + half)) + (dy * dy) / ((ry + half) * (ry + half));
      if (outer > 1) return false;
      if (s.fill) return true;
      double irx = std::max(rx - half, 0.0), iry = std::max(ry - half, 0.0);
      if (irx <= 0 || iry <= 0) return true;
      return (dx * dx) / (irx * irx) + (dy * dy) / (iry * iry) >= 1;
    }
    case ShapeKind::Polygon:
      if (s.points.size() < 3) return false;
      if (s.fill && inPolygon(s.points, p)) return true;
      return s.stroke && nearOutline(s.points, true, half, p);
    case ShapeKind::Line:
      return s.points.size() >= 2 && nearOutline(s.points, false, std::max(half, 0.5), p);
  }
  return false;
}

// Topmost clip whose own drawing (a shape of one of its graphics runs) contains the point.
Clip* hitIn(const Clip& c, const Matrix& m, Point stagePoint) {
  const auto& entries = c.entries();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->clip) {
      const Clip& ch = *it->clip;
      if (!ch.visible() || ch.isTextField()) continue;
      if (Clip* hit = hitIn(ch, m * ch.localMatrix(), stagePoint)) return hit;
    } else {
      Point local = m.inverted().apply(stagePoint);
      const auto& shapes = it->placement->shapes;
      for (auto s = shapes.rbegin(); s != shapes.rend(); ++s)
        if (shapeContains(*s, local)) return const_cast<Clip*>(&c);
    }
  }
  return nullptr;
}

}  // namespace

Stage::Stage(std::shared_ptr<const AssetLibrary> assets) : assets_(std::move(assets)) {
  const Symbol* main = assets_ ? assets_->find(assets_->main) : nullptr;
  if (!main) throw std::runtime_error("the asset library has no main symbol");
  root_ = std::make_shared<Clip>(*this, main, nullptr);
}

Stage::~Stage() = default;

void Stage::reportError(const std::string& message) const {
  if (errorSink_)
    errorSink_(message);
  else
    std::cerr << "asset fault: " << message << "\n";
}

namespace {
void collect(const ClipPtr& c, std::vector<std::weak_ptr<Clip>>& out) {
  out.push_back(c);
  for (auto& e : c->entries())
    if (e.clip && !e.clip->isTextField()) collect(e.clip, out);
}

// Past this many stage units off its edges nothing drawn can reach the picture (antialiasing
// spills a pixel, and a window smaller than the stage makes a pixel more than a unit).
constexpr double kStageMargin = 4;
}  // namespace

bool Stage::showsWhilePlaying(const Clip& c) const {
  if (!reach_) reach_ = std::make_unique<PlayReach>(*assets_);
  auto box = reach_->ofClip(c);
  if (!box) return true;
  Rect onStage = c.globalMatrix().mapRect(*box);
  Rect area{-kStageMargin, -kStageMargin, width() + 2 * kStageMargin,
            height() + 2 * kStageMargin};
  return !std::isfinite(onStage.x + onStage.y + onStage.w + onStage.h) ||
         onStage.intersects(area);
}

bool Stage::still(const Clip& c, bool shown) const {
  if (c.hasEnterFrame() || c.pending_) return false;
  // Hidden: the renderer skips it and all below it. Only its parent's timeline or code could
  // change that, and a parent that plays is judged first.
  if (!c.visible() || !(clampUnit(c.alpha()) > 0)) shown = false;
  if (c.playing_ && c.totalFrames() > 1) {
    // Its frames would run a script, or show.
    if (c.hasFrameScripts()) return false;
    if (shown && showsWhilePlaying(c)) return false;
    shown = false;  // its reach covers everything below it, on every frame
  }
  for (auto& e : c.entries())
    if (e.clip && !e.clip->isTextField() && !still(*e.clip, shown)) return false;
  return true;
}

bool Stage::idle() const { return still(*root_, true); }

void Stage::tick() {
  ++tick_;
  // The walk's list is the stage's own, kept from tick to tick; a tick started from inside
  // one (never done by the game) gets a list of its own.
  std::vector<std::weak_ptr<Clip>> order = std::move(order_);
  // Per-frame handlers first, in tree order, so that they see the frame before it moves on.
  order.clear();
  collect(root_, order);
  for (auto& w : order) {
    auto c = w.lock();
    if (c && c->hasEnterFrame() && c->onStage()) c->runEnterFrame();
  }
  // Then every playhead, parent before children, siblings in child order. Only clips that
  // stood on the stage when this phase began take a step, and none that a script already
  // moved in this tick; clips created during the phase show their first frame until the
  // next tick.
  order.clear();
  collect(root_, order);
  for (auto& w : order) {
    auto c = w.lock();
    if (!c || !c->onStage() || c->movedInTick_ == tick_) continue;
    if (c->pending_) {
      c->pending_ = false;
      c->movedInTick_ = tick_;
      c->runScript(c->frame_);
    } else if (c->playing_) {
      int next = c->frame_ < c->totalFrames() ? c->frame_ + 1 : 1;
      if (next == c->frame_) continue;
      c->movedInTick_ = tick_;
      c->enterFrame(next);
      c->runScript(next);
    }
  }
  order.clear();  // a weak reference would keep a removed clip's memory until the next tick
  order_ = std::move(order);
}

Clip* Stage::hitTest(double x, double y) const {
  if (!root_->visible()) return nullptr;
  return hitIn(*root_, root_->localMatrix(), {x, y});
}

Clip* Stage::hitTestIn(const Clip& subtree, double x, double y) const {
  if (!subtree.visibleOnStage() || subtree.isTextField()) return nullptr;
  return hitIn(subtree, subtree.globalMatrix(), {x, y});
}

HitResult Stage::pick(double x, double y) const {
  HitResult r;
  if (Clip* hit = hitTest(x, y)) {
    r.target = hit->shared_from_this();
    r.path = hit->path();
  }
  for (Clip* c = r.target.get(); c; c = c->parent())
    if (!c->inputEnabled()) r.inputEnabled = false;
  if (r.target == nullptr && !root_->inputEnabled()) r.inputEnabled = false;
  return r;
}

namespace {
std::vector<ClipPtr> chainOf(Clip* target) {
  std::vector<ClipPtr> chain;
  for (Clip* c = target; c; c = c->parent()) chain.push_back(c->shared_from_this());
  return chain;
}
}  // namespace

void Stage::setHighlights(std::vector<Highlight> highlights) {
  if (highlights == highlights_) return;
  highlights_ = std::move(highlights);
  outlinesChanged();
}

void Stage::setFocusOutline(std::vector<Highlight> outline) {
  if (outline == focusOutline_) return;
  focusOutline_ = std::move(outline);
  outlinesChanged();
}

void Stage::outlinesChanged() {
  drawnOutlines_ = highlights_;
  drawnOutlines_.insert(drawnOutlines_.end(), focusOutline_.begin(), focusOutline_.end());
  touch();
}

void Stage::setCatalogue(std::shared_ptr<const Catalogue> words) {
  if (!words) words = std::make_shared<const Catalogue>();
  if (words == catalogue_) return;
  catalogue_ = std::move(words);
  ++languageSerial_;
  touch();
}

HitResult Stage::pointerDown(double x, double y) {
  if (beforePress_) beforePress_();
  pointerX_ = x;
  pointerY_ = y;
  held_ = true;
  ++presses_;
  downChain_.clear();
  HitResult r = pick(x, y);
  if (!r.target || !r.inputEnabled) return r;
  auto chain = chainOf(r.target.get());
  for (auto& c : chain) downChain_.push_back(c);
  for (auto& c : chain) c->dispatch({PointerKind::Down, x, y, r.target.get(), c.get()});
  return r;
}

HitResult Stage::pointerMove(double x, double y) {
  pointerX_ = x;
  pointerY_ = y;
  return pick(x, y);
}

HitResult Stage::pointerWheel(double x, double y, double notches) {
  pointerX_ = x;
  pointerY_ = y;
  HitResult r = pick(x, y);
  if (!r.target || !r.inputEnabled) return r;
  for (auto& c : chainOf(r.target.get()))
    c->dispatch({PointerKind::Wheel, x, y, r.target.get(), c.get(), notches});
  return r;
}

HitResult Stage::pointerUp(double x, double y) {
  pointerX_ = x;
  pointerY_ = y;
  held_ = false;
  auto downs = std::move(downChain_);
  downChain_.clear();
  HitResult r = pick(x, y);
  if (!r.target || !r.inputEnabled) return r;
  auto chain = chainOf(r.target.get());
  for (auto& c : chain) c->dispatch({PointerKind::Up, x, y, r.target.get(), c.get()});
  // A click belongs to every clip that was under the pointer both when it went down and up.
  // The input switch is looked at again: an Up handler may have blocked input.
  if (!pick(x, y).inputEnabled) return r;
  for (auto& c : chain) {
    bool wasDown = false;
    for (auto& w : downs)
      if (w.lock() == c) wasDown = true;
    if (wasDown && c->onStage()) c->dispatch({PointerKind::Click, x, y, r.target.get(), c.get()});
  }
  return r;
}

}  // namespace platform
