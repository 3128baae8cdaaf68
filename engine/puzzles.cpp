// The switch grid, the tile swap and the spot search, run from the room's descriptions.
#include "engine/puzzles.h"

#include <algorithm>

#include "engine/room.h"

namespace engine {

using nlohmann::json;
using platform::Clip;

namespace {
constexpr double kSwitchSolveDelay = 100;
constexpr double kTileSlideMs = 400;
constexpr double kTileCancelDelay = 50;
constexpr double kSpotRevealDelay = 500;
constexpr double kSpotSolveDelay = 100;
// The frame a found spot rests on. The clips' own frames record the progress of the search;
// find_fin_func compares them with this value.
constexpr int kSpotFound = 3;

std::string num(int n) { return std::to_string(n); }

// Plays the interior from `label` after `ms`, unless it has left the stage by then.
void playLater(platform::Runtime& rt, const platform::Owner& owner, Clip& interior, double ms,
               std::string label) {
  // The timer holds only a weak reference, so a waiting delay does not keep the interior alive.
  std::weak_ptr<Clip> weak = interior.shared_from_this();
  rt.clock().after(owner, ms, [weak, label] {
    if (auto c = weak.lock(); c && c->onStage()) c->gotoAndPlay(label);
  });
}

// The empty string takes index 0, so that entry i belongs to piece i: {3, 1} becomes ["", 3, 1].
json placeholderList(const std::vector<int>& values) {
  json l = json::array({""});
  for (int v : values) l.push_back(v);
  return l;
}
}  // namespace

// A table row is read at t - 1, and a number outside the table has no partners. Without a table
// each tile may swap with every other one: of 4 tiles, tile 2 gets 1, 3 and 4.
std::vector<int> tilePartners(const TileSwap& s, int t) {
  if (!s.partners.empty())
    return t >= 1 && t <= int(s.partners.size()) ? s.partners[t - 1] : std::vector<int>{};
  std::vector<int> all;
  for (int i = 1; i <= s.tiles; ++i)
    if (i != t) all.push_back(i);
  return all;
}

std::vector<std::string> puzzlePieces(const ZoomView& z) {
  std::vector<std::string> out;
  if (z.switches)
    for (int i = 1; i <= z.switches->switches; ++i) out.push_back("c" + num(i));
  if (z.tileSwap)
    for (int t = 1; t <= z.tileSwap->tiles; ++t) out.push_back("m" + num(t));
  if (z.spotSearch)
    for (int s = 1; s <= z.spotSearch->spots; ++s) out.push_back("a" + num(s));
  return out;
}

const ZoomView* Puzzles::zoom(int n) const { return room_.zoomView(n); }

// The kinds do not exclude each other: a zoom that has several gets each of them armed. Only the
// switch grid uses the label and stops the interior there.
void Puzzles::arm(Clip& interior, const std::string& label, const ZoomView& z) {
  if (z.switches) armSwitches(interior, label, z);
  if (z.tileSwap) MoveFun1(z.n, interior);
  if (z.spotSearch) func(z.n, interior);
}

// --- switch grid -----------------------------------------------------------------------------

void Puzzles::armSwitches(Clip& interior, const std::string& label, const ZoomView& z) {
  const SwitchGrid& g = *z.switches;
  interior.gotoAndStop(label);
  room_.EnabledFunc();
  int n = z.n;
  for (int i = 1; i <= g.switches; ++i) {
    Clip* c = interior.child("c" + num(i));
    if (!c) {
      // A missing switch is reported and skipped. The others still react, but Function then cannot
      // find a full match.
      room_.fault(g.handler + ": " + interior.path() + " has no switch c" + num(i));
      continue;
    }
    c->gotoAndStop(1);
    // The handler keeps the zoom number, and CLICK_FUNCTION looks up the description again at each
    // tap.
    c->arm(room_.owner(), g.handler,
           [this, n](const platform::PointerEvent& e) { CLICK_FUNCTION(n, *e.current); });
  }
}

void Puzzles::CLICK_FUNCTION(int n, Clip& sw) {
  const ZoomView* z = zoom(n);
  Clip* interior = sw.parent();
  if (!z || !z->switches || !interior) return;
  const SwitchGrid& g = *z->switches;
  // The number of positions is the switch clip's own frame count.
  if (sw.currentFrame() < sw.totalFrames())
    sw.nextFrame();
  else
    sw.gotoAndStop(1);
  if (!Function(g, *interior)) return;
  // A pattern entered while the gate was closed is not remembered: only a tap made once the
  // gate is open can solve the grid.
  if (g.gate != 0 && room_.flag(g.gate) != 1) return;
  // The switches stay armed; input stays blocked until the solve animation restores it.
  room_.DisabledFunc();
  playLater(room_.runtime(), room_.owner(), *interior, kSwitchSolveDelay, g.solveLabel);
}

bool Puzzles::Function(const SwitchGrid& g, const Clip& interior) const {
  // The sizes are compared first because the loop reads targets[i - 1] for each switch. Targets
  // {2, 1} ask for c1 on frame 2 and c2 on frame 1.
  if (int(g.targets.size()) != g.switches) {
    room_.fault(g.check + ": " + num(int(g.targets.size())) + " targets for " + num(g.switches) +
                " switches");
    return false;
  }
  for (int i = 1; i <= g.switches; ++i) {
    Clip* c = interior.child("c" + num(i));
    if (!c || c->currentFrame() != g.targets[i - 1]) return false;
  }
  return true;
}

// --- tile swap -------------------------------------------------------------------------------

void Puzzles::MoveFun1(int n, Clip& interior) {
  const ZoomView* z = zoom(n);
  if (!z || !z->tileSwap) return;
  const TileSwap& s = *z->tileSwap;
  // Drops a choice left from an earlier arming; with an old temp the first tap would be judged as
  // a second one.
  tiles_[n] = TileSwapState{};
  if (int(s.startFrames.size()) != s.tiles || int(s.targets.size()) != s.tiles)
    room_.fault(s.prefix + "MoveFun1: " + num(s.tiles) + " tiles with " +
                num(int(s.startFrames.size())) + " start pictures and " +
                num(int(s.targets.size())) + " targets");
  for (int t = 1; t <= s.tiles; ++t) {
    Clip* c = interior.child("m" + num(t));
    if (!c) {
      room_.fault(interior.path() + " has no tile m" + num(t));
      continue;
    }
    // A tile beyond the end of the start list shows the frame of its own number: with 3 start
    // pictures, tile 4 stops on frame 4.
    c->gotoAndStop(t <= int(s.startFrames.size()) ? s.startFrames[t - 1] : t);
    c->setGlow(std::nullopt);
    // fun1 receives only the clip, so the clip carries its tile number for the partner test.
    c->setAttr("num", t);
    // Read from the clip at each arming, so the tiles must stand at home when this runs.
    c->setAttr("dx", c->x());  // home: where the tile returns after every slide
    c->setAttr("dy", c->y());
    c->arm(room_.owner(), s.prefix + "fun1",
           [this, n](const platform::PointerEvent& e) { fun1(n, *e.current); });
  }
}

// The first tap only stores the tile in temp and makes it glow. The second is judged against it:
// either the choice is let go after a short delay, or two slides start and endFun completes the
// swap.
void Puzzles::fun1(int n, Clip& tile) {
  const ZoomView* z = zoom(n);
  Clip* interior = tile.parent();
  if (!z || !z->tileSwap || !interior) return;
  const TileSwap& s = *z->tileSwap;
  TileSwapState& st = tiles_[n];
  platform::ClipPtr t = tile.shared_from_this();
  st.tapped = t;
  if (!st.temp) {
    st.temp = t;
    st.GlowCount = 1;
    tile.setGlow(room_.glow);
    return;
  }
  if (st.secondclip) return;  // a swap is running (input is blocked then)
  st.GlowCount = 2;
  // Partners are read from the chosen tile's side only. If tile 1 lists 2 but 2 does not list 1,
  // tapping 1 and then 2 swaps them, while 2 and then 1 lets the choice go.
  std::vector<int> partners = tilePartners(s, int(st.temp->attr("num")));
  if (std::find(partners.begin(), partners.end(), int(tile.attr("num"))) == partners.end()) {
    // Not a partner (the chosen tile itself): let the choice go.
    checkFun(n, *interior);
    room_.DisabledFunc();
    room_.runtime().clock().after(room_.owner(), kTileCancelDelay, [this, n] {
      // The state is looked up afresh, and temp may be null by now if an arming has reset it
      // during the delay.
      TileSwapState& now = tiles_[n];
      if (now.temp) now.temp->setGlow(std::nullopt);
      now.temp = nullptr;
      room_.EnabledFunc();
    });
    return;
  }
  st.secondclip = t;
  // Both pictures are noted before the slides, for endFun to exchange.
  st.tempFrame = st.temp->currentFrame();
  st.secondFrame = tile.currentFrame();
  tile.setGlow(room_.glow);
  room_.DisabledFunc();
  // Exactly one pair of slides: each tile to where the other stands now.
  auto& tw = room_.runtime().tweens();
  using platform::TweenProp;
  const platform::ClipPtr& a = st.temp;
  // All four coordinates are read before a tween starts, so each slide aims at where the other
  // tile stood.
  double ax = a->x(), ay = a->y(), bx = t->x(), by = t->y();
  auto ended = [this, n] { endFun(n); };
  tw.to(room_.owner(), a, TweenProp::X, bx, kTileSlideMs, platform::Ease::QuadOut);
  // Only the Y slide of each tile reports its end. That makes two calls per swap, the number
  // endFun waits for.
  tw.to(room_.owner(), a, TweenProp::Y, by, kTileSlideMs, platform::Ease::QuadOut, ended);
  tw.to(room_.owner(), t, TweenProp::X, ax, kTileSlideMs, platform::Ease::QuadOut);
  tw.to(room_.owner(), t, TweenProp::Y, ay, kTileSlideMs, platform::Ease::QuadOut, ended);
}

void Puzzles::endFun(int n) {
  TileSwapState& st = tiles_[n];
  // The first slide to end is only counted; the second carries on and completes the swap.
  if (++st.correctCount < 2) return;
  platform::ClipPtr a = st.temp, b = st.secondclip;
  st.correctCount = 0;
  if (!a || !b) return;
  // The clips go home and trade pictures: each tile stays where it belongs.
  for (const platform::ClipPtr& c : {a, b}) {
    // If tile 1 showed picture 3 and tile 2 picture 5, tile 1 is now back at its own place with 5,
    // and tile 2 at its own with 3.
    c->setPosition(c->attr("dx"), c->attr("dy"));
    c->setGlow(std::nullopt);
  }
  a->gotoAndStop(st.secondFrame);
  b->gotoAndStop(st.tempFrame);
  // Input comes back before checkFun, which blocks it again when the tiles are solved. In the
  // opposite order the solve animation would run with input open.
  room_.EnabledFunc();
  st.temp = st.secondclip = nullptr;
  if (Clip* interior = a->parent(); interior && a->onStage()) checkFun(n, *interior);
}

// Tile t must show targets[t - 1]; a missing tile or target counts as unsolved.
void Puzzles::checkFun(int n, Clip& interior) {
  const ZoomView* z = zoom(n);
  if (!z || !z->tileSwap) return;
  const TileSwap& s = *z->tileSwap;
  for (int t = 1; t <= s.tiles; ++t) {
    Clip* c = interior.child("m" + num(t));
    if (!c || t > int(s.targets.size()) || c->currentFrame() != s.targets[t - 1]) return;
  }
  room_.DisabledFunc();
  room_.setFlag(s.solved);
  // Disarming needs the same owner and handler name that MoveFun1 armed the tiles with.
  for (int t = 1; t <= s.tiles; ++t)
    if (Clip* c = interior.child("m" + num(t))) c->disarm(room_.owner(), s.prefix + "fun1");
  // Unlike the other two kinds, the tile swap plays its solve label at once, with no delay.
  interior.gotoAndPlay(s.solveLabel);
}

// --- spot search -----------------------------------------------------------------------------

void Puzzles::func(int n, Clip& interior) {
  const ZoomView* z = zoom(n);
  if (!z || !z->spotSearch) return;
  const SpotSearch& s = *z->spotSearch;
  spotCounts_[n] = 0;
  for (int i = 1; i <= s.spots; ++i) {
    Clip* c = interior.child("a" + num(i));
    if (!c) {
      room_.fault(interior.path() + " has no spot a" + num(i));
      continue;
    }
    // Spots found before this arming are hidden again, so the search starts over.
    c->gotoAndStop(1);
    c->arm(room_.owner(), s.handler,
           [this, n, i](const platform::PointerEvent& e) { find_func(n, i, *e.current); });
  }
}

void Puzzles::find_func(int n, int spot, Clip& clip) {
  spotCounts_[n] = spot;
  find_glow_func(n, clip);
}

void Puzzles::find_glow_func(int n, Clip& clip) {
  const ZoomView* z = zoom(n);
  if (!z || !z->spotSearch) return;
  // Copied, so that the delayed step can disarm the spot without looking up the description again.
  std::string handler = z->spotSearch->handler;
  room_.DisabledFunc();
  clip.gotoAndStop(2);
  std::weak_ptr<Clip> weak = clip.shared_from_this();
  room_.runtime().clock().after(room_.owner(), kSpotRevealDelay, [this, n, weak, handler] {
    auto c = weak.lock();
    if (!c) return;
    c->gotoAndStop(kSpotFound);
    c->disarm(room_.owner(), handler);  // a found spot no longer reacts
    spotCounts_[n] = 0;
    // For a spot that has left the stage the interior is passed as null: input is still restored,
    // but the search is not judged.
    find_fin_func(n, c->onStage() ? c->parent() : nullptr);
  });
}

void Puzzles::find_fin_func(int n, Clip* interior) {
  // Done before the early returns, so that an unfinished search can go on; a finished one blocks
  // input again below.
  room_.EnabledFunc();
  const ZoomView* z = zoom(n);
  if (!z || !z->spotSearch || !interior) return;
  const SpotSearch& s = *z->spotSearch;
  for (int i = 1; i <= s.spots; ++i) {
    Clip* c = interior->child("a" + num(i));
    // A spot still on frame 2 is being revealed and does not count as found.
    if (!c || c->currentFrame() != kSpotFound) return;
  }
  room_.host().trace("success");
  room_.DisabledFunc();
  playLater(room_.runtime(), room_.owner(), *interior, kSpotSolveDelay, s.solveLabel);
}

int Puzzles::diff_count(int n) const {
  // Uses find because a const method cannot let operator[] add an entry; a zoom that was not armed
  // reads as 0.
  auto it = spotCounts_.find(n);
  return it == spotCounts_.end() ? 0 : it->second;
}

// --- the driver's view -----------------------------------------------------------------------

void Puzzles::dump(json& o) const {
  // Zoom numbers start at 1, so slot 0 is passed over.
  for (int n = 1; n < int(room_.data().zoomViews.size()); ++n) {
    const ZoomView* z = zoom(n);
    if (!z) continue;
    if (z->tileSwap) {
      const TileSwap& s = *z->tileSwap;
      auto it = tiles_.find(n);
      // A tile swap that has not been armed is dumped with empty fields, so its names are present
      // in the output either way.
      TileSwapState st = it == tiles_.end() ? TileSwapState{} : it->second;
      o[s.prefix + "temp"] = clipPath(st.temp);
      o[s.prefix + "secondclip"] = clipPath(st.secondclip);
      o[s.prefix + "correctCount"] = st.correctCount;
      o[s.prefix + "GlowCount"] = st.GlowCount;
      o[s.prefix + "frmArr"] = placeholderList(s.startFrames);
      json next = json::array({""});
      // Three tiles without a partner table give ["", ["", 2, 3], ["", 1, 3], ["", 1, 2]].
      for (int t = 1; t <= s.tiles; ++t) next.push_back(placeholderList(tilePartners(s, t)));
      o[s.prefix + "nextArr"] = next;
      o[s.targetsName] = placeholderList(s.targets);
    }
    if (z->spotSearch) o[z->spotSearch->counter] = diff_count(n);
  }
}

}  // namespace engine
