// Value tweens of a clip's x, y or rotation, updated once per frame from the clock's time.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/clip.h"
#include "platform/clock.h"

namespace platform {

enum class TweenProp { X, Y, Rotation };
enum class Ease { SineIn, QuadOut, Linear };

double ease(Ease e, double t);  // t in 0..1

// Whether a tween only shows a move (a flight, a shake) or the game waits on its time.
enum class Motion { Needed, Cosmetic };

class Tweener {
 public:
  explicit Tweener(const Clock& clock) : clock_(clock) {}
  // Tweens `prop` of the clip from its current value to `to` over ms. A new tween of the same
  // property of the same clip replaces the running one, whose completion then never runs.
  // The completion runs once the time is up, unless the owner is gone. A cosmetic tween is
  // shortened with less motion (below).
  void to(OwnerRef owner, const ClipPtr& clip, TweenProp prop, double to, double ms, Ease e,
          std::function<void()> done = {}, Motion motion = Motion::Needed);
  // Less motion, for a player whom moving pictures trouble (the system's reduced-motion
  // setting, --reduced-motion): a cosmetic tween lands on its value at the next update and
  // completes then, as it would have at its end. Game time and what is stored do not change.
  void setReducedMotion(bool on) { reduced_ = on; }
  bool reducedMotion() const { return reduced_; }
  // How long a cosmetic change of `ms` lasts now (for what the game animates by itself, as a
  // fade): `ms`, or nothing with less motion.
  double cosmeticMs(double ms) const { return reduced_ ? 0 : ms; }
  // Brings every tween to the value of time `now`; completions run in the order the tweens
  // were started.
  void update(Micros now);
  // Ends every tween of the clip where it stands: no completion runs.
  void stop(const Clip* clip);
  size_t active() const { return tweens_.size(); }
  bool busy(const Clip* clip) const;

 private:
  struct Item {
    OwnerRef owner;
    std::weak_ptr<Clip> clip;
    TweenProp prop;
    double from, to;
    Micros start, duration;
    Ease ease;
    std::function<void()> done;
  };
  const Clock& clock_;
  std::vector<Item> tweens_;
  bool reduced_ = false;
};

}  // namespace platform
