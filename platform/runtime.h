// Runtime: one clock driving delays, timers, tweens, the frames of the display tree and the
// focus that follows them.
// The headless backend feeds it virtual time; the desktop feeds it real time. Either way the
// order is the same (docs/runtime.md).
#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/focus.h"
#include "platform/stage.h"
#include "platform/tween.h"

namespace platform {

class Runtime {
 public:
  explicit Runtime(std::shared_ptr<const AssetLibrary> assets);

  Stage& stage() { return stage_; }
  Clock& clock() { return clock_; }
  Tweener& tweens() { return tweens_; }
  Focus& focus() { return focus_; }
  const AssetLibrary& assets() const { return *assets_; }
  int frameRate() const { return assets_->frameRate; }
  Micros now() const { return clock_.now(); }

  // Moves time forward, running every task and frame that falls due on the way, in time
  // order; a task due at the same instant as a frame runs first.
  void advanceTo(Micros t);
  void advance(double ms) { advanceTo(now() + msToMicros(ms)); }
  void advanceFrames(int n);  // up to and including the n-th next frame
  uint64_t framesRun() const { return frames_; }
  Micros nextFrameTime() const { return frameTime(frames_ + 1); }

 private:
  Micros frameTime(uint64_t k) const {
    return static_cast<Micros>(k * 1'000'000ull / static_cast<uint64_t>(frameRate()));
  }
  void frame();

  std::shared_ptr<const AssetLibrary> assets_;
  Stage stage_;
  Clock clock_;
  Tweener tweens_;  // after clock_: it reads the clock
  Focus focus_;     // after stage_: it watches the stage's presses
  uint64_t frames_ = 0;
};

}  // namespace platform
