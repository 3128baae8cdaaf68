/*
 * Moves a clip's x, y or rotation towards a target by an eased share of the clock time that has
 * passed. Starting a tween only records it; update() then writes the values and drops tweens whose
 * clip or owner has gone. Completions run last, from a list of their own, once the running tweens
 * have been gone through.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>

namespace platform {

double ease(Ease e, double t) {
  t = std::clamp(t, 0.0, 1.0);
  switch (e) {
    case Ease::SineIn:
      return 1.0 - std::cos(t * M_PI / 2.0);
    case Ease::QuadOut:
      return t * (2.0 - t);
    case Ease::Linear:
      return t;
  }
  return t;
}

namespace {
double get(const Clip& c, TweenProp p) {
  switch (p) {
    case TweenProp::X:
      return c.x();
    case TweenProp::Y:
      return c.y();
    case TweenProp::Rotation:
      return c.rotation();
  }
  return 0;
}
void set(Clip& c, TweenProp p, double v) {
  switch (p) {
    case TweenProp::X:
      c.setX(v);
      break;
    case TweenProp::Y:
      c.setY(v);
      break;
    case TweenProp::Rotation:
      c.setRotation(v);
      break;
  }
}
}  // namespace

void Tweener::to(OwnerRef owner, const ClipPtr& clip, TweenProp prop, double target, double ms,
                 Ease e, std::function<void()> done, Motion motion) {
  if (!clip) return;
  if (motion == Motion::Cosmetic) ms = cosmeticMs(ms);
  // At most one tween per clip and property stays. get() below reads where the replaced one left
  // the clip, so the new move starts without a jump.
  std::erase_if(tweens_, [&](const Item& t) { return t.clip.lock() == clip && t.prop == prop; });
  tweens_.push_back(Item{std::move(owner), clip, prop, get(*clip, prop), target, clock_.now(),
                         std::max<Micros>(0, msToMicros(ms)), e, std::move(done)});
}

void Tweener::update(Micros now) {
  // Completions may start new tweens: work on what was running when this update began.
  std::vector<Item> finished;
  for (size_t i = 0; i < tweens_.size();) {
    Item& t = tweens_[i];
    auto clip = t.clip.lock();
    if (!clip || !alive(t.owner)) {
      tweens_.erase(tweens_.begin() + i);
      continue;
    }
    // A zero duration counts as finished, which also avoids a division by zero. With start 1000
    // and duration 200, now = 1050 gives f = 0.25.
    double f = t.duration > 0 ? double(now - t.start) / double(t.duration) : 1.0;
    if (f >= 1.0) {
      set(*clip, t.prop, t.to);
      finished.push_back(std::move(t));
      tweens_.erase(tweens_.begin() + i);
    } else {
      set(*clip, t.prop, t.from + (t.to - t.from) * ease(t.ease, f));
      ++i;
    }
  }
  // The owner is checked again because an earlier completion in this loop may have ended it.
  for (auto& t : finished)
    if (t.done && alive(t.owner)) t.done();
}

void Tweener::stop(const Clip* clip) {
  std::erase_if(tweens_, [&](const Item& t) { return t.clip.lock().get() == clip; });
}

bool Tweener::busy(const Clip* clip) const {
  for (auto& t : tweens_)
    if (t.clip.lock().get() == clip) return true;
  return false;
}

}  // namespace platform
