// The digit-wheel lock: every tap turns a wheel one position on; the lock opens once every
// wheel shows its target while the gate flag is set.
#include "engine/puzzles/puzzle.h"
#include "engine/room.h"
#include "engine/sounds.h"

namespace engine {

using platform::Clip;

namespace {

constexpr double kSolveDelay = 140;

class WheelLockRun final : public PuzzleRun {
 public:
  WheelLockRun(Room& room, int zoom, const WheelLock& lock)
      : room_(room), lock_(lock), pieces_{"c", lock.wheels, "NUM_CHANGE_FUN_" + std::to_string(zoom), "wheel"} {}

  void arm(Clip& interior, const std::string&) override {
    armPieces(room_, interior, pieces_, [this](int, Clip& wheel) { NUM_CHANGE_FUN(wheel); });
  }

  void dump(nlohmann::json& o) const override { o[lock_.targetsName] = withPlaceholder(lock_.targets); }

 private:
  // NUM_CHANGE_FUN_<n>: one wheel turned, then the whole lock tested.
  void NUM_CHANGE_FUN(Clip& wheel) {
    Clip* interior = wheel.parent();
    if (!interior) return;
    wheel.nextFrame();
    if (wheel.currentFrame() == lock_.positions + 1) wheel.gotoAndStop(1);
    room_.host().playRoomSound(sounds::Turn);
    if (!opened(*interior)) return;
    room_.host().playRoomSound(sounds::Open);
    disarmPieces(room_, *interior, pieces_);
    room_.DisabledFunc();
    if (lock_.useUp) room_.inventory.OBJECT_SPLICE_FUN(lock_.useUp);
    playLater(room_, *interior, kSolveDelay, lock_.solveLabel);
  }

  bool opened(const Clip& interior) const {
    if (room_.flag(lock_.gate) != 1) return false;
    int count = 0;
    for (int i = 1; i <= lock_.wheels && i <= int(lock_.targets.size()); ++i)
      if (Clip* c = interior.child("c" + std::to_string(i)); c && c->currentFrame() == lock_.targets[i - 1])
        ++count;
    return count == lock_.wheels;
  }

  Room& room_;
  const WheelLock& lock_;
  Pieces pieces_;
};

}  // namespace

std::vector<std::string> WheelLock::pieceNames() const { return numbered("c", wheels); }

std::unique_ptr<PuzzleRun> WheelLock::run(Room& room, int zoom) const {
  return std::make_unique<WheelLockRun>(room, zoom, *this);
}

}  // namespace engine
