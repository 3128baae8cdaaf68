// The spot search: each tap reveals one hidden spot; once every spot is found the interior
// plays on.
#include "engine/puzzles/spot_search.h"

#include "engine/puzzles/puzzle.h"
#include "engine/sounds.h"

namespace engine {

using platform::Clip;

namespace {

constexpr double kRevealDelay = 500;
constexpr double kSolveDelay = 100;
constexpr int kFound = 3;  // frame 1 not found, 2 being revealed, 3 found

class SpotSearchRun final : public PuzzleRun {
 public:
  SpotSearchRun(PuzzleContext& ctx, int zoom, const SpotSearch& search)
      : ctx_(ctx), zoom_(zoom), search_(search), pieces_{"a", search.spots, search.handler, "spot"} {}

  // Every spot back to not found, and tappable.
  void arm(Clip& interior, const std::string&) override {
    state().revealing = 0;
    armPieces(ctx_, interior, pieces_, [this](int i, Clip& spot) { reveal(i, spot); });
  }

 private:
  SpotSearch::State& state() { return std::any_cast<SpotSearch::State&>(ctx_.state(zoom_)); }

  // A tap on spot a<spot>: it is revealed for a while with input blocked, then found.
  void reveal(int spot, Clip& clip) {
    state().revealing = spot;
    ctx_.playSound(sounds::Press);
    ctx_.blockInput();
    clip.gotoAndStop(2);
    std::weak_ptr<Clip> weak = clip.shared_from_this();
    ctx_.clock().after(ctx_.owner(), kRevealDelay, [this, weak] {
      auto c = weak.lock();
      if (!c) return;
      c->gotoAndStop(kFound);
      ctx_.pieceChanged(*c);
      c->disarm(ctx_.owner(), search_.handler);  // a found spot no longer reacts
      state().revealing = 0;
      found(c->onStage() ? c->parent() : nullptr);
    });
  }

  // Input back; once every spot is found the interior plays from the solve label.
  void found(Clip* interior) {
    ctx_.restoreInput();
    if (!interior) return;
    for (int i = 1; i <= search_.spots; ++i) {
      Clip* c = interior->child("a" + std::to_string(i));
      if (!c || c->currentFrame() != kFound) return;
    }
    ctx_.trace("success");
    ctx_.playSound(sounds::Unlock);
    ctx_.blockInput();
    playLater(ctx_, *interior, kSolveDelay, search_.solveLabel);
  }

  PuzzleContext& ctx_;
  int zoom_;
  const SpotSearch& search_;
  Pieces pieces_;
};

}  // namespace

std::vector<std::string> SpotSearch::pieceNames() const { return numbered("a", spots); }

void SpotSearch::dump(const State& s, nlohmann::json& o) const { o[counter] = s.revealing; }

std::unique_ptr<PuzzleRun> SpotSearch::run(PuzzleContext& ctx, int zoom) const {
  return std::make_unique<SpotSearchRun>(ctx, zoom, *this);
}

}  // namespace engine
