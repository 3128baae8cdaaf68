// The look at what reacts and the press marks, drawn as outlines over the stage.
#include "engine/outlines.h"

#include <algorithm>
#include <cmath>

#include "engine/inspection.h"
#include "engine/inventory.h"
#include "engine/navigation.h"
#include "engine/sounds.h"

namespace engine {

using platform::Clip;
using platform::Highlight;
using platform::PointerKind;

namespace {

constexpr int kSamples = 9;       // per side: the points a reachable clip is looked for at
constexpr double kMargin = 4;     // an outline stands this far outside what it outlines
// A bright line over a dark one reads on light walls and dark close-ups alike.
constexpr platform::Color kUnder{0.08, 0.1, 0.14, 1};
constexpr platform::Color kTap{1, 0.84, 0.2, 1};
constexpr platform::Color kDrop{0.3, 0.86, 1, 1};
constexpr platform::Color kRing{1, 1, 1, 1};

bool reacts(const Clip& c) {
  return c.hasAnyHandler(PointerKind::Click) || c.hasAnyHandler(PointerKind::Down);
}

platform::Rect grown(platform::Rect r, double by) {
  return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

}  // namespace

double Outlines::nowMs() const { return double(ctx_.runtime().now()) / 1000.0; }

void Outlines::watchPresses(std::function<bool(const platform::PointerEvent&)> answered) {
  answered_ = std::move(answered);
  // Heard on the main timeline: a wall whose paper lets presses through is hit nowhere, and
  // such a press reaches the main timeline alone.
  ctx_.mainTimeline().on(PointerKind::Down, ctx_.owner(), "REVEAL_PRESS_FUN",
                         [this](const platform::PointerEvent& e) { pressed(e); });
  ctx_.mainTimeline().on(PointerKind::Click, ctx_.owner(), "TOUCH_FUN",
                         [this](const platform::PointerEvent& e) { tapped(e); });
}

// A short tap where nothing reacts: a ring where it landed and a soft touch. A press held into
// a look has had its answer.
void Outlines::tapped(const platform::PointerEvent& e) {
  if (!onTheRoom(e.target) || nowMs() - pressedAtMs_ >= kLongPressMs) return;
  if (answered_ && answered_(e)) return;
  show({{e.x - kTouchRadius, e.y - kTouchRadius, 2 * kTouchRadius, 2 * kTouchRadius}, true, false, nowMs()});
  update();
  ctx_.playSound(sounds::Touch);
}

void Outlines::pressed(const platform::PointerEvent& e) {
  // The player has moved on: a look still showing goes at once (press marks fade by themselves).
  if (std::erase_if(shown_, [](const Shown& s) { return !s.ripple; }) > 0) update();
  if (!onTheRoom(e.target)) return;
  pressedAtMs_ = nowMs();
  const platform::Stage& stage = ctx_.runtime().stage();
  uint64_t press = stage.pressCount();
  platform::Point at{e.x, e.y};
  ctx_.runtime().clock().after(ctx_.owner(), kLongPressMs, [this, press, at] {
    const platform::Stage& st = ctx_.runtime().stage();
    if (!st.pointerHeld() || st.pressCount() != press) return;
    if (std::hypot(st.pointerX() - at.x, st.pointerY() - at.y) > kLongPressSlack) return;
    reveal();
  });
}

// A press on the view (a wall, a close-up, the inspected item) where nothing reacts.
// A press on no drawing at all is on the view too, while a wall is shown.
bool Outlines::onTheRoom(const Clip* target) const {
  const Clip* scene = navigation_.wallClip();
  if (target == &ctx_.mainTimeline()) return scene != nullptr;
  const Clip* window = ctx_.levelClip().child("IN_WIN_PAN");
  bool inView = false;
  for (const Clip* c = target; c && c != &ctx_.levelClip(); c = c->parent()) {
    if (reacts(*c)) return false;
    if (c == scene || c == window) inView = true;
  }
  return inView;
}

// Some point of the clip's drawing can be pressed: it is not wholly covered by other drawing.
bool Outlines::reachable(const Clip& c) const {
  const platform::Stage& stage = ctx_.runtime().stage();
  platform::Rect b = c.stageBounds().intersected({0, 0, stage.width(), stage.height()});
  if (b.empty()) return false;
  for (int i = 0; i < kSamples; ++i)
    for (int j = 0; j < kSamples; ++j) {
      double x = b.x + b.w * (i + 0.5) / kSamples, y = b.y + b.h * (j + 0.5) / kSamples;
      for (const Clip* hit = stage.hitTest(x, y); hit; hit = hit->parent())
        if (hit == &c) return true;
    }
  return false;
}

void Outlines::reveal() {
  Clip& level = ctx_.levelClip();
  Clip* scene = navigation_.wallClip();
  if (!scene || level.currentFrame() != state_.sceneFrame || ctx_.host().homePromptOpen() ||
      state_.dragging || inventory_.missFlying())
    return;
  std::erase_if(shown_, [](const Shown& s) { return !s.ripple; });
  revealed_.clear();
  double now = nowMs();
  auto add = [&](const Clip& c, bool drop) {
    revealed_.push_back({c.path(), drop});
    show({c.stageBounds(), false, drop, now});
  };
  std::vector<Clip*> roots = {scene};
  if (window_.open()) roots.push_back(window_.clip());
  for (Clip* root : roots) {
    std::vector<Clip*> todo = {root};
    while (!todo.empty()) {
      Clip* c = todo.back();
      todo.pop_back();
      if (c != root && reacts(*c) && c->visibleOnStage() && reachable(*c)) add(*c, false);
      auto kids = c->children();
      for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if ((*it)->visible()) todo.push_back(*it);
    }
  }
  // The way on or back: in a close-up where nothing else reacts now, at least Down shows.
  for (Clip* b : navigation_.shownButtons())
    if (reacts(*b) && reachable(*b)) add(*b, false);
  for (Clip* hit : inventory_.liveDropTargets())
    if (hit->visibleOnStage()) add(*hit, true);
  ctx_.trace("reveal: " + std::to_string(revealed_.size()) + " outlined");
  update();
}

void Outlines::ripple(const Clip& piece) {
  show({piece.stageBounds(), true, false, nowMs()});
  update();
}

void Outlines::show(Shown s) {
  if (s.box.empty()) return;
  shown_.push_back(s);
  ctx_.levelClip().onEnterFrame(ctx_.owner(), "OUTLINES_FUN", [this] { update(); });
}

void Outlines::update() {
  double now = nowMs();
  std::vector<Highlight> lines;
  std::erase_if(shown_, [&](const Shown& s) {
    double t = now - s.startMs;
    double alpha = s.ripple ? 1 - t / kRippleMs
                            : t < kRevealHoldMs ? 1 : 1 - (t - kRevealHoldMs) / kRevealFadeMs;
    if (alpha <= 0) return true;
    double by = s.ripple ? kMargin + kRippleGrow * std::clamp(t / kRippleMs, 0.0, 1.0) : kMargin;
    platform::Rect box = grown(s.box, by);
    platform::Color bright = s.ripple ? kRing : s.dropTarget ? kDrop : kTap;
    // A press mark is a round ripple from the thing, never a frame round it that reads as a
    // mark left behind; the look's outlines keep their boxes.
    double radius = s.ripple ? std::min(box.w, box.h) / 2 : 10;
    lines.push_back({box, kUnder, 7, radius, alpha * 0.6});
    lines.push_back({box, bright, 3.5, radius, alpha});
    return false;
  });
  ctx_.runtime().stage().setHighlights(std::move(lines));
  if (shown_.empty()) ctx_.levelClip().offEnterFrame(ctx_.owner(), "OUTLINES_FUN");
}

void Outlines::clear() {
  if (shown_.empty()) return;
  shown_.clear();
  update();
}

}  // namespace engine
