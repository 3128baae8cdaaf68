// The switch grid: each tap steps one switch a position on; the grid opens once every switch
// stands on its target while the gate flag is set.
#include "engine/puzzles/switch_grid.h"

#include "engine/puzzles/puzzle.h"
#include "engine/sounds.h"

namespace engine {

using platform::Clip;

namespace {

constexpr double kSolveDelay = 100;

class SwitchGridRun final : public PuzzleRun {
 public:
  SwitchGridRun(PuzzleContext& ctx, const SwitchGrid& grid)
      : ctx_(ctx), grid_(grid), pieces_{"c", grid.switches, grid.handler, "switch"} {}

  // Stop at the arming label, restore input, every switch on frame 1 and tappable.
  void arm(Clip& interior, const std::string& label) override {
    interior.gotoAndStop(label);
    ctx_.restoreInput();
    armPieces(ctx_, interior, pieces_, [this](int, Clip& sw) { step(sw); });
    // A grid whose gate is still closed says so on its caption `stuck` (where the art has
    // one): its clue may be read before it counts, and a right pattern refused in silence
    // reads as a wrong one.
    if (Clip* stuck = interior.child("stuck"))
      stuck->setVisible(grid_.gate != 0 && ctx_.flag(grid_.gate) != 1);
  }

 private:
  // The switch steps on, then the grid is checked.
  void step(Clip& sw) {
    Clip* interior = sw.parent();
    if (!interior) return;
    // The number of positions is the switch clip's own frame count.
    if (sw.currentFrame() < sw.totalFrames())
      sw.nextFrame();
    else
      sw.gotoAndStop(1);
    ctx_.playSound(sounds::Turn);
    ctx_.pieceChanged(sw);
    if (!solved(*interior)) return;
    // A pattern entered while the gate was closed is not remembered: only a tap made once the
    // gate is open can solve the grid.
    if (grid_.gate != 0 && ctx_.flag(grid_.gate) != 1) {
      ctx_.stuck();
      return;
    }
    // The switches stay armed; input stays blocked until the solve animation restores it.
    ctx_.playSound(sounds::Unlock);
    ctx_.blockInput();
    playLater(ctx_, *interior, kSolveDelay, grid_.solveLabel);
  }

  // Every switch stands on its target frame.
  bool solved(const Clip& interior) const {
    if (int(grid_.targets.size()) != grid_.switches) {
      ctx_.fault(grid_.check + ": " + std::to_string(grid_.targets.size()) + " targets for " +
                 std::to_string(grid_.switches) + " switches");
      return false;
    }
    for (int i = 1; i <= grid_.switches; ++i) {
      Clip* c = interior.child("c" + std::to_string(i));
      if (!c || c->currentFrame() != grid_.targets[i - 1]) return false;
    }
    return true;
  }

  PuzzleContext& ctx_;
  const SwitchGrid& grid_;
  Pieces pieces_;
};

}  // namespace

std::vector<std::string> SwitchGrid::pieceNames() const { return numbered("c", switches); }

std::unique_ptr<PuzzleRun> SwitchGrid::run(PuzzleContext& ctx, int) const {
  return std::make_unique<SwitchGridRun>(ctx, *this);
}

}  // namespace engine
