// The tile swap: a tap chooses a tile, a tap on one of its partners slides the two into each
// other's place, and once every tile shows its target picture the swap is solved.
#include <algorithm>

#include "engine/puzzles/puzzle.h"
#include "engine/room.h"
#include "engine/sounds.h"

namespace engine {

using platform::Clip;

namespace {

constexpr double kSlideMs = 400;
constexpr double kLetGoDelay = 50;

class TileSwapRun final : public PuzzleRun {
 public:
  TileSwapRun(Room& room, const TileSwap& swap)
      : room_(room), swap_(swap), pieces_{"m", swap.tiles, swap.prefix + "fun1", "tile"} {}

  void arm(Clip& interior, const std::string&) override { MoveFun1(interior); }

  void dump(nlohmann::json& o) const override {
    const std::string& p = swap_.prefix;
    o[p + "temp"] = clipPath(temp_);
    o[p + "secondclip"] = clipPath(secondclip_);
    o[p + "correctCount"] = correctCount_;
    o[p + "GlowCount"] = GlowCount_;
    o[p + "frmArr"] = withPlaceholder(swap_.startFrames);
    nlohmann::json next = nlohmann::json::array({""});
    for (int t = 1; t <= swap_.tiles; ++t) next.push_back(withPlaceholder(swap_.partnersOf(t)));
    o[p + "nextArr"] = next;
    o[swap_.targetsName] = withPlaceholder(swap_.targets);
  }

 private:
  // <prefix>MoveFun1: every tile on its start picture, at home, unlit and tappable.
  void MoveFun1(Clip& interior) {
    temp_ = secondclip_ = nullptr;
    correctCount_ = GlowCount_ = tempFrame_ = secondFrame_ = 0;
    const TileSwap& s = swap_;
    if (int(s.startFrames.size()) != s.tiles || int(s.targets.size()) != s.tiles)
      room_.fault(s.prefix + "MoveFun1: " + std::to_string(s.tiles) + " tiles with " +
                  std::to_string(s.startFrames.size()) + " start pictures and " +
                  std::to_string(s.targets.size()) + " targets");
    armPieces(
        room_, interior, pieces_, [this](int, Clip& tile) { fun1(tile); },
        [&s](int t, Clip& c) {
          c.gotoAndStop(t <= int(s.startFrames.size()) ? s.startFrames[t - 1] : t);
          c.setGlow(std::nullopt);
          c.setAttr("num", t);
          c.setAttr("dx", c.x());  // home: where the tile returns after every slide
          c.setAttr("dy", c.y());
        });
  }

  // <prefix>fun1: a tap on a tile.
  void fun1(Clip& tile) {
    Clip* interior = tile.parent();
    if (!interior) return;
    platform::ClipPtr t = tile.shared_from_this();
    if (!secondclip_) room_.host().playRoomSound(sounds::Press);
    if (!temp_) {
      temp_ = t;
      GlowCount_ = 1;
      tile.setGlow(room_.glow);
      return;
    }
    if (secondclip_) return;  // a swap is running (input is blocked then)
    GlowCount_ = 2;
    std::vector<int> partners = swap_.partnersOf(int(temp_->attr("num")));
    if (std::find(partners.begin(), partners.end(), int(tile.attr("num"))) == partners.end()) {
      // Not a partner (the chosen tile itself): let the choice go.
      checkFun(*interior);
      room_.DisabledFunc();
      room_.runtime().clock().after(room_.owner(), kLetGoDelay, [this] {
        if (temp_) temp_->setGlow(std::nullopt);
        temp_ = nullptr;
        room_.EnabledFunc();
      });
      return;
    }
    secondclip_ = t;
    tempFrame_ = temp_->currentFrame();
    secondFrame_ = tile.currentFrame();
    tile.setGlow(room_.glow);
    room_.DisabledFunc();
    // Exactly one pair of slides: each tile to where the other stands now.
    auto& tw = room_.runtime().tweens();
    using platform::TweenProp;
    const platform::ClipPtr& a = temp_;
    double ax = a->x(), ay = a->y(), bx = t->x(), by = t->y();
    auto ended = [this] { endFun(); };
    tw.to(room_.owner(), a, TweenProp::X, bx, kSlideMs, platform::Ease::QuadOut);
    tw.to(room_.owner(), a, TweenProp::Y, by, kSlideMs, platform::Ease::QuadOut, ended);
    tw.to(room_.owner(), t, TweenProp::X, ax, kSlideMs, platform::Ease::QuadOut);
    tw.to(room_.owner(), t, TweenProp::Y, ay, kSlideMs, platform::Ease::QuadOut, ended);
  }

  // <prefix>endFun: one slide has ended; after both, the tiles go home and trade pictures.
  void endFun() {
    if (++correctCount_ < 2) return;
    platform::ClipPtr a = temp_, b = secondclip_;
    correctCount_ = 0;
    if (!a || !b) return;
    // The clips go home and trade pictures: each tile stays where it belongs.
    for (const platform::ClipPtr& c : {a, b}) {
      c->setPosition(c->attr("dx"), c->attr("dy"));
      c->setGlow(std::nullopt);
    }
    a->gotoAndStop(secondFrame_);
    b->gotoAndStop(tempFrame_);
    room_.EnabledFunc();
    temp_ = secondclip_ = nullptr;
    if (Clip* interior = a->parent(); interior && a->onStage()) checkFun(*interior);
  }

  // <prefix>checkFun: every tile on its target picture solves the swap.
  void checkFun(Clip& interior) {
    for (int t = 1; t <= swap_.tiles; ++t) {
      Clip* c = interior.child("m" + std::to_string(t));
      if (!c || t > int(swap_.targets.size()) || c->currentFrame() != swap_.targets[t - 1]) return;
    }
    room_.DisabledFunc();
    room_.host().playRoomSound(sounds::Open);
    room_.setFlag(swap_.solved);
    disarmPieces(room_, interior, pieces_);
    interior.gotoAndPlay(swap_.solveLabel);
  }

  Room& room_;
  const TileSwap& swap_;
  Pieces pieces_;
  platform::ClipPtr temp_;        // <prefix>temp: the first chosen tile
  platform::ClipPtr secondclip_;  // <prefix>secondclip: its partner while a swap runs
  int correctCount_ = 0;          // <prefix>correctCount: slides of the swap that have ended
  int GlowCount_ = 0;             // <prefix>GlowCount: 1 a tile chosen, 2 a second tap judged
  int tempFrame_ = 0;             // the pictures the two tiles showed when the swap began
  int secondFrame_ = 0;
};

}  // namespace

std::vector<int> TileSwap::partnersOf(int t) const {
  if (!partners.empty())
    return t >= 1 && t <= int(partners.size()) ? partners[t - 1] : std::vector<int>{};
  std::vector<int> all;
  for (int i = 1; i <= tiles; ++i)
    if (i != t) all.push_back(i);
  return all;
}

std::vector<std::string> TileSwap::pieceNames() const { return numbered("m", tiles); }

std::unique_ptr<PuzzleRun> TileSwap::run(Room& room, int) const {
  return std::make_unique<TileSwapRun>(room, *this);
}

}  // namespace engine
