// The digit-wheel lock: every tap turns a wheel one position on; the lock opens once every
// wheel shows its target while the gate flag is set.
#include "engine/puzzles/wheel_lock.h"

#include "engine/puzzles/puzzle.h"
#include "engine/sounds.h"

namespace engine {

using platform::Clip;

namespace {

constexpr double kSolveDelay = 140;

class WheelLockRun final : public PuzzleRun {
 public:
  WheelLockRun(PuzzleContext& ctx, int zoom, const WheelLock& lock)
      : ctx_(ctx), lock_(lock), pieces_{"c", lock.wheels, "NUM_CHANGE_FUN_" + std::to_string(zoom), "wheel"} {}

  void arm(Clip& interior, const std::string&) override {
    armPieces(ctx_, interior, pieces_, [this](int, Clip& wheel) { turn(wheel); });
  }

 private:
  // One wheel turned, then the whole lock tested.
  void turn(Clip& wheel) {
    Clip* interior = wheel.parent();
    if (!interior) return;
    wheel.nextFrame();
    if (wheel.currentFrame() == lock_.positions + 1) wheel.gotoAndStop(1);
    ctx_.playSound(sounds::Turn);
    if (!onTargets(*interior)) return;
    if (ctx_.flag(lock_.gate) != 1) {
      ctx_.stuck();
      return;
    }
    ctx_.playSound(sounds::Open);
    disarmPieces(ctx_, *interior, pieces_);
    ctx_.blockInput();
    if (lock_.useUp) ctx_.useUp(lock_.useUp);
    playLater(ctx_, *interior, kSolveDelay, lock_.solveLabel);
  }

  // Every wheel shows its target (the gate is the caller's to judge).
  bool onTargets(const Clip& interior) const {
    int count = 0;
    for (int i = 1; i <= lock_.wheels && i <= int(lock_.targets.size()); ++i)
      if (Clip* c = interior.child("c" + std::to_string(i)); c && c->currentFrame() == lock_.targets[i - 1])
        ++count;
    return count == lock_.wheels;
  }

  PuzzleContext& ctx_;
  const WheelLock& lock_;
  Pieces pieces_;
};

}  // namespace

std::vector<std::string> WheelLock::pieceNames() const { return numbered("c", wheels); }

void WheelLock::dump(nlohmann::json& o) const { o[targetsName] = withPlaceholder(targets); }

std::unique_ptr<PuzzleRun> WheelLock::run(PuzzleContext& ctx, int zoom) const {
  return std::make_unique<WheelLockRun>(ctx, zoom, *this);
}

}  // namespace engine
