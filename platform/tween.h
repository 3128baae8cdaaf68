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

class Tweener {
 public:
  explicit Tweener(const Clock& clock) : clock_(clock) {}
  // Tweens `prop` of the clip from its current value to `to` over ms. A new tween of the same
  // property of the same clip replaces the running one, whose completion then never runs.
  // The completion runs once the time is up, unless the owner is gone.
  void to(OwnerRef owner, const ClipPtr& clip, TweenProp prop, double to, double ms, Ease e,
          std::function<void()> done = {});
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
};

}  // namespace platform
