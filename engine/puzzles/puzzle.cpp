/*
 * Binds the numbered children of an interior to one tap handler, unbinds them again, and moves the
 * interior on after a delay. Arming and disarming must be given the same prefix, count and handler
 * name.
 */
#include "engine/puzzles/puzzle.h"

namespace engine {

using platform::Clip;

void armPieces(PuzzleContext& ctx, Clip& interior, const Pieces& p,
               std::function<void(int, Clip&)> onTap,
               const std::function<void(int, Clip&)>& setUp) {
  // Each piece's lambda shares this one handler, which so outlives the call.
  auto tap = std::make_shared<std::function<void(int, Clip&)>>(std::move(onTap));
  for (int i = 1; i <= p.count; ++i) {
    Clip* c = interior.child(p.prefix + std::to_string(i));
    if (!c) {
      ctx.fault(interior.path() + " has no " + p.what + " " + p.prefix + std::to_string(i));
      continue;
    }
    // A given setUp replaces the frame 1 default, so it must choose the frame itself.
    if (setUp)
      setUp(i, *c);
    else
      c->gotoAndStop(1);
    c->arm(ctx.owner(), p.handler,
           [tap, i](const platform::PointerEvent& e) { (*tap)(i, *e.current); });
  }
}

void disarmPieces(PuzzleContext& ctx, Clip& interior, const Pieces& p) {
  for (int i = 1; i <= p.count; ++i)
    if (Clip* c = interior.child(p.prefix + std::to_string(i))) c->disarm(ctx.owner(), p.handler);
}

std::vector<std::string> numbered(const std::string& prefix, int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

void playLater(PuzzleContext& ctx, Clip& interior, double ms, std::string label) {
  // Held weakly, so a pending delay doesn't keep the interior alive.
  std::weak_ptr<Clip> weak = interior.shared_from_this();
  ctx.clock().after(ctx.owner(), ms, [weak, label] {
    if (auto c = weak.lock(); c && c->onStage()) c->gotoAndPlay(label);
  });
}

nlohmann::json withPlaceholder(const std::vector<int>& values) {
  // The leading entry makes indexes 1-based: {3, 1} puts 3 at index 1.
  nlohmann::json l = nlohmann::json::array({""});
  for (int v : values) l.push_back(v);
  return l;
}

}  // namespace engine
