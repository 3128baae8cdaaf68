// The digit-wheel lock: every tap turns a wheel one position on (a swipe down, one back); the lock opens once every
// wheel shows its target while the gate flag is set.
#include "engine/puzzles/wheel_lock.h"

#include "engine/puzzles/puzzle.h"
#include "engine/sounds.h"

namespace engine {

using platform::Clip;

namespace {

constexpr double kSolveDelay = 140;
// How far down a press must travel before its release to be a swipe that turns the wheel back
// rather than a tap that turns it on (a finger's tap wanders a few units).
constexpr double kSwipe = 24;

class WheelLockRun final : public PuzzleRun {
 public:
  WheelLockRun(PuzzleContext& ctx, int zoom, const WheelLock& lock)
      : ctx_(ctx), lock_(lock), pieces_{"c", lock.wheels, "NUM_CHANGE_FUN_" + std::to_string(zoom), "wheel"} {}

  // A tap turns a wheel on (the next digit comes up); a downward swipe on it, or the mouse
  // wheel turned towards the player, turns it back; the mouse wheel turned away turns it on.
  void arm(Clip& interior, const std::string&) override {
    armPieces(ctx_, interior, pieces_, [this](int, Clip& wheel) { tapped(wheel); });
    for (int i = 1; i <= lock_.wheels; ++i) {
      Clip* c = interior.child("c" + std::to_string(i));
      if (!c) continue;
      c->on(PointerKind::Down, ctx_.owner(), pieces_.handler + "_DOWN", [this](const platform::PointerEvent& e) {
        pressed_ = e.current->shared_from_this();
        pressY_ = e.y;
        swiped_ = false;
      });
      c->on(PointerKind::Wheel, ctx_.owner(), pieces_.handler + "_WHEEL",
            [this](const platform::PointerEvent& e) { wheeled(*e.current, e.notches); });
    }
    // The release of a swipe may land anywhere on the close-up, on the wheel or below it.
    interior.on(PointerKind::Up, ctx_.owner(), pieces_.handler + "_SWIPE",
                [this](const platform::PointerEvent& e) { released(e.y); });
  }

 private:
  using PointerKind = platform::PointerKind;

  void tapped(Clip& wheel) {
    if (!swiped_) turn(wheel, 1);  // else the release of a swipe, already turned back
  }

  void released(double y) {
    auto wheel = pressed_.lock();
    pressed_.reset();
    if (!wheel || y - pressY_ < kSwipe || !wheel->onStage()) return;
    swiped_ = true;
    turn(*wheel, -1);
  }

  // A position for each whole notch; a touchpad's fractions add up (on the same wheel).
  void wheeled(Clip& wheel, double notches) {
    if (wheeled_.lock().get() != &wheel) notches_ = 0;
    wheeled_ = wheel.shared_from_this();
    notches_ += notches;
    while (notches_ >= 1 || notches_ <= -1) {
      int way = notches_ > 0 ? 1 : -1;
      notches_ -= way;
      if (!turn(wheel, way)) return;
    }
  }

  // One wheel turned a position on (+1) or back (-1), then the whole lock tested; false once
  // the wheel no longer turns (the lock has opened).
  bool turn(Clip& wheel, int way) {
    Clip* interior = wheel.parent();
    if (!interior || !wheel.hasHandler(PointerKind::Click, ctx_.owner(), pieces_.handler)) return false;
    int frame = wheel.currentFrame() + way;
    wheel.gotoAndStop(frame > lock_.positions ? 1 : frame < 1 ? lock_.positions : frame);
    ctx_.playSound(sounds::Turn);
    ctx_.pieceChanged(wheel);
    if (!onTargets(*interior)) return true;
    if (ctx_.flag(lock_.gate) != 1) {
      ctx_.stuck();
      return true;
    }
    ctx_.playSound(sounds::Unlock);
    disarmPieces(ctx_, *interior, pieces_);
    ctx_.blockInput();
    if (lock_.useUp) ctx_.useUp(lock_.useUp);
    playLater(ctx_, *interior, kSolveDelay, lock_.solveLabel);
    return false;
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
  std::weak_ptr<Clip> pressed_;  // the wheel the pointer went down on
  double pressY_ = 0;
  bool swiped_ = false;  // this press was a swipe: its click turns nothing more
  std::weak_ptr<Clip> wheeled_;  // the wheel the mouse wheel turns
  double notches_ = 0;           // its notches not yet turned
};

}  // namespace

std::vector<std::string> WheelLock::pieceNames() const { return numbered("c", wheels); }

void WheelLock::dump(nlohmann::json& o) const { o[targetsName] = withPlaceholder(targets); }

std::unique_ptr<PuzzleRun> WheelLock::run(PuzzleContext& ctx, int zoom) const {
  return std::make_unique<WheelLockRun>(ctx, zoom, *this);
}

}  // namespace engine
