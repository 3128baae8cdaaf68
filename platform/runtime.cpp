/*
 * Steps the clock to each due task or frame up to the asked time; a frame updates tweens, then the
 * stage, then focus.
 */
#include "platform/runtime.h"

namespace platform {

// assets_ is declared before stage_, so it is copied before the parameter is moved from.
Runtime::Runtime(std::shared_ptr<const AssetLibrary> assets)
    : assets_(assets), stage_(std::move(assets)), tweens_(clock_), focus_(stage_) {}

void Runtime::frame() {
  ++frames_;
  tweens_.update(clock_.now());
  stage_.tick();
  focus_.frame();
}

void Runtime::advanceTo(Micros t) {
  for (;;) {
    Micros frameAt = nextFrameTime();
    Micros taskAt = clock_.nextDue();
    if (taskAt >= 0 && taskAt <= frameAt && taskAt <= t) {
      clock_.runNext(taskAt);
      continue;
    }
    if (frameAt > t) break;
    clock_.advanceTo(frameAt);
    frame();
  }
  clock_.advanceTo(t);
}

void Runtime::advanceFrames(int n) {
  if (n > 0) advanceTo(frameTime(frames_ + static_cast<uint64_t>(n)));
}

}  // namespace platform
