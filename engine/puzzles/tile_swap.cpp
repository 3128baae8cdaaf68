// The tile swap: a tap chooses a tile, a tap on one of its partners slides the two into each
// other's place, and once every tile shows its target picture the swap is solved.
#include <algorithm>

#include "engine/puzzles/tile_swap.h"

#include "engine/puzzles/puzzle.h"
#include "engine/sounds.h"

namespace engine {

using platform::Clip;

namespace {

constexpr double kSlideMs = 400;
constexpr double kLetGoDelay = 50;

class TileSwapRun final : public PuzzleRun {
 public:
  TileSwapRun(PuzzleContext& ctx, int zoom, const TileSwap& swap)
      : ctx_(ctx), zoom_(zoom), swap_(swap), pieces_{"m", swap.tiles, swap.prefix + "fun1", "tile"} {}

  void arm(Clip& interior, const std::string&) override { setUp(interior); }

 private:
  TileSwap::State& state() { return std::any_cast<TileSwap::State&>(ctx_.state(zoom_)); }

  // Every tile on its start picture, at home, unlit and tappable.
  void setUp(Clip& interior) {
    state() = {};
    const TileSwap& s = swap_;
    if (int(s.startFrames.size()) != s.tiles || int(s.targets.size()) != s.tiles)
      ctx_.fault(s.prefix + "MoveFun1: " + std::to_string(s.tiles) + " tiles with " +
                 std::to_string(s.startFrames.size()) + " start pictures and " +
                 std::to_string(s.targets.size()) + " targets");
    armPieces(
        ctx_, interior, pieces_, [this](int, Clip& tile) { tap(tile); },
        [&s](int t, Clip& c) {
          c.gotoAndStop(t <= int(s.startFrames.size()) ? s.startFrames[t - 1] : t);
          c.setGlow(std::nullopt);
          c.setAttr("num", t);
          c.setAttr("dx", c.x());  // home: where the tile returns after every slide
          c.setAttr("dy", c.y());
        });
  }

  // A tap on a tile.
  void tap(Clip& tile) {
    Clip* interior = tile.parent();
    if (!interior) return;
    TileSwap::State& s = state();
    platform::ClipPtr t = tile.shared_from_this();
    if (!s.partner) ctx_.playSound(sounds::Press);
    if (!s.chosen) {
      s.chosen = t;
      s.taps = 1;
      tile.setGlow(ctx_.glow());
      raiseAboveTiles(*interior, tile);
      return;
    }
    if (s.partner) return;  // a swap is running (input is blocked then)
    s.taps = 2;
    std::vector<int> partners = swap_.partnersOf(int(s.chosen->attr("num")));
    if (std::find(partners.begin(), partners.end(), int(tile.attr("num"))) == partners.end()) {
      // Not a partner (the chosen tile itself): let the choice go.
      check(*interior);
      ctx_.blockInput();
      ctx_.clock().after(ctx_.owner(), kLetGoDelay, [this] {
        TileSwap::State& now = state();
        if (now.chosen) now.chosen->setGlow(std::nullopt);
        now.chosen = nullptr;
        ctx_.restoreInput();
      });
      return;
    }
    s.partner = t;
    s.chosenPicture = s.chosen->currentFrame();
    s.partnerPicture = tile.currentFrame();
    tile.setGlow(ctx_.glow());
    ctx_.blockInput();
    // Exactly one pair of slides: each tile to where the other stands now.
    auto& tw = ctx_.tweens();
    using platform::TweenProp;
    const platform::ClipPtr& a = s.chosen;
    double ax = a->x(), ay = a->y(), bx = t->x(), by = t->y();
    auto ended = [this] { slideEnded(); };
    tw.to(ctx_.owner(), a, TweenProp::X, bx, kSlideMs, platform::Ease::QuadOut);
    tw.to(ctx_.owner(), a, TweenProp::Y, by, kSlideMs, platform::Ease::QuadOut, ended);
    tw.to(ctx_.owner(), t, TweenProp::X, ax, kSlideMs, platform::Ease::QuadOut);
    tw.to(ctx_.owner(), t, TweenProp::Y, ay, kSlideMs, platform::Ease::QuadOut, ended);
  }

  // The chosen tile is drawn over the other tiles, so that its glow shows on all four edges
  // (beneath a later neighbour, two edges of it were covered).
  void raiseAboveTiles(Clip& interior, Clip& tile) {
    int top = interior.childIndex(&tile);
    for (int i = 1; i <= swap_.tiles; ++i)
      top = std::max(top, interior.childIndex(interior.child("m" + std::to_string(i))));
    interior.setChildIndex(&tile, top);
  }

  // One slide has ended; after both, the tiles go home and trade pictures.
  void slideEnded() {
    TileSwap::State& s = state();
    if (++s.slidesEnded < 2) return;
    platform::ClipPtr a = s.chosen, b = s.partner;
    s.slidesEnded = 0;
    if (!a || !b) return;
    // The clips go home and trade pictures: each tile stays where it belongs.
    for (const platform::ClipPtr& c : {a, b}) {
      c->setPosition(c->attr("dx"), c->attr("dy"));
      c->setGlow(std::nullopt);
    }
    a->gotoAndStop(s.partnerPicture);
    b->gotoAndStop(s.chosenPicture);
    ctx_.pieceChanged(*a);
    ctx_.pieceChanged(*b);
    ctx_.restoreInput();
    s.chosen = s.partner = nullptr;
    if (Clip* interior = a->parent(); interior && a->onStage()) check(*interior);
  }

  // Every tile on its target picture solves the swap.
  void check(Clip& interior) {
    for (int t = 1; t <= swap_.tiles; ++t) {
      Clip* c = interior.child("m" + std::to_string(t));
      if (!c || t > int(swap_.targets.size()) || c->currentFrame() != swap_.targets[t - 1]) return;
    }
    ctx_.blockInput();
    ctx_.playSound(sounds::Unlock);
    ctx_.setFlag(swap_.solved);
    disarmPieces(ctx_, interior, pieces_);
    interior.gotoAndPlay(swap_.solveLabel);
  }

  PuzzleContext& ctx_;
  int zoom_;
  const TileSwap& swap_;
  Pieces pieces_;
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

void TileSwap::dump(const State& s, nlohmann::json& o) const {
  o[prefix + "temp"] = clipPath(s.chosen);
  o[prefix + "secondclip"] = clipPath(s.partner);
  o[prefix + "correctCount"] = s.slidesEnded;
  o[prefix + "GlowCount"] = s.taps;
  o[prefix + "frmArr"] = withPlaceholder(startFrames);
  nlohmann::json next = nlohmann::json::array({""});
  for (int t = 1; t <= tiles; ++t) next.push_back(withPlaceholder(partnersOf(t)));
  o[prefix + "nextArr"] = next;
  o[targetsName] = withPlaceholder(targets);
}

std::unique_ptr<PuzzleRun> TileSwap::run(PuzzleContext& ctx, int zoom) const {
  return std::make_unique<TileSwapRun>(ctx, zoom, *this);
}

}  // namespace engine
