// The spot search: each tap reveals one hidden spot; once every spot is found the interior
// plays on.
#include <map>

#include "engine/puzzles/puzzle.h"
#include "engine/room.h"
#include "engine/sounds.h"

namespace engine {

using platform::Clip;

namespace {

constexpr double kRevealDelay = 500;
constexpr double kSolveDelay = 100;
constexpr int kFound = 3;  // frame 1 not found, 2 being revealed, 3 found

class SpotSearchRun final : public PuzzleRun {
 public:
  SpotSearchRun(Room& room, const SpotSearch& search)
      : room_(room), search_(search), pieces_{"a", search.spots, search.handler, "spot"} {}

  // Z_<n>_CLIP_func: every spot back to not found, and tappable.
  void arm(Clip& interior, const std::string&) override {
    diff_count_ = 0;
    armPieces(room_, interior, pieces_, [this](int i, Clip& spot) { find_func(i, spot); });
  }

  void dump(nlohmann::json& o) const override { o[search_.counter] = diff_count_; }

 private:
  // A tap on spot a<spot>: it is revealed for a while with input blocked, then found.
  void find_func(int spot, Clip& clip) {
    diff_count_ = spot;
    room_.host().playRoomSound(sounds::Press);
    room_.DisabledFunc();
    clip.gotoAndStop(2);
    std::weak_ptr<Clip> weak = clip.shared_from_this();
    room_.runtime().clock().after(room_.owner(), kRevealDelay, [this, weak] {
      auto c = weak.lock();
      if (!c) return;
      c->gotoAndStop(kFound);
      c->disarm(room_.owner(), search_.handler);  // a found spot no longer reacts
      diff_count_ = 0;
      find_fin_func(c->onStage() ? c->parent() : nullptr);
    });
  }

  // Input back; once every spot is found the interior plays from the solve label.
  void find_fin_func(Clip* interior) {
    room_.EnabledFunc();
    if (!interior) return;
    for (int i = 1; i <= search_.spots; ++i) {
      Clip* c = interior->child("a" + std::to_string(i));
      if (!c || c->currentFrame() != kFound) return;
    }
    room_.host().trace("success");
    room_.host().playRoomSound(sounds::Open);
    room_.DisabledFunc();
    playLater(room_, *interior, kSolveDelay, search_.solveLabel);
  }

  Room& room_;
  const SpotSearch& search_;
  Pieces pieces_;
  int diff_count_ = 0;  // the spot being revealed, 0: none
};

}  // namespace

std::vector<std::string> SpotSearch::pieceNames() const { return numbered("a", spots); }

std::unique_ptr<PuzzleRun> SpotSearch::run(Room& room, int) const {
  return std::make_unique<SpotSearchRun>(room, *this);
}

}  // namespace engine
