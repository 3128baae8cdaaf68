#include "engine/puzzles/puzzle.h"

namespace engine {

using platform::Clip;

void armPieces(PuzzleContext& ctx, Clip& interior, const Pieces& p,
               std::function<void(int, Clip&)> onTap,
               const std::function<void(int, Clip&)>& setUp) {
  auto tap = std::make_shared<std::function<void(int, Clip&)>>(std::move(onTap));
  for (int i = 1; i <= p.count; ++i) {
    Clip* c = interior.child(p.prefix + std::to_string(i));
    if (!c) {
      ctx.fault(interior.path() + " has no " + p.what + " " + p.prefix + std::to_string(i));
      continue;
    }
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
  std::weak_ptr<Clip> weak = interior.shared_from_this();
  ctx.clock().after(ctx.owner(), ms, [weak, label] {
    if (auto c = weak.lock(); c && c->onStage()) c->gotoAndPlay(label);
  });
}

nlohmann::json withPlaceholder(const std::vector<int>& values) {
  nlohmann::json l = nlohmann::json::array({""});
  for (int v : values) l.push_back(v);
  return l;
}

namespace {
// `f` called on the puzzle's kind; a zoom view without a puzzle gives R's empty value.
template <class R, class F>
R onKind(const Puzzle& p, F&& f) {
  return std::visit(
      [&](const auto& kind) -> R {
        if constexpr (std::is_same_v<std::decay_t<decltype(kind)>, std::monostate>)
          return R{};
        else
          return f(kind);
      },
      p);
}
}  // namespace

std::vector<std::string> puzzlePieces(const Puzzle& p) {
  return onKind<std::vector<std::string>>(p, [](const auto& kind) { return kind.pieceNames(); });
}

PuzzleState freshState(const Puzzle& p) {
  return onKind<PuzzleState>(p, [](const auto& kind) {
    return PuzzleState{typename std::decay_t<decltype(kind)>::State{}};
  });
}

void dumpPuzzle(const Puzzle& p, const PuzzleState& state, nlohmann::json& out) {
  onKind<int>(p, [&](const auto& kind) {
    using State = typename std::decay_t<decltype(kind)>::State;
    if (const State* s = std::get_if<State>(&state)) kind.dump(*s, out);
    return 0;
  });
}

std::unique_ptr<PuzzleRun> makePuzzleRun(const Puzzle& p, PuzzleContext& ctx, int zoom) {
  return onKind<std::unique_ptr<PuzzleRun>>(p, [&](const auto& kind) { return kind.run(ctx, zoom); });
}

}  // namespace engine
