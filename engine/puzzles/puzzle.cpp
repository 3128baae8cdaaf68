/*
 * Finds a puzzle's numbered pieces in its interior, connects their taps to one callback, and picks
 * the kind-specific code for a puzzle description. A run passes the same Pieces to armPieces and
 * disarmPieces, since both build the clip names and the handler name from it. The functions keep
 * no state of their own; progress belongs to the run that makePuzzleRun returns.
 */
#include "engine/puzzles/puzzle.h"

#include "engine/room.h"

namespace engine {

using platform::Clip;

void armPieces(Room& room, Clip& interior, const Pieces& p,
               std::function<void(int, Clip&)> onTap,
               const std::function<void(int, Clip&)>& setUp) {
  // The pieces' handlers share one copy of the callback, which lives as long as a handler holds
  // it.
  auto tap = std::make_shared<std::function<void(int, Clip&)>>(std::move(onTap));
  for (int i = 1; i <= p.count; ++i) {
    Clip* c = interior.child(p.prefix + std::to_string(i));
    if (!c) {
      room.fault(interior.path() + " has no " + p.what + " " + p.prefix + std::to_string(i));
      continue;
    }
    // A given setUp replaces the reset to frame 1, so it must choose the frame itself.
    if (setUp)
      setUp(i, *c);
    else
      c->gotoAndStop(1);
    c->arm(room.owner(), p.handler,
           [tap, i](const platform::PointerEvent& e) { (*tap)(i, *e.current); });
  }
}

void disarmPieces(Room& room, Clip& interior, const Pieces& p) {
  // Missing pieces are passed over silently here; armPieces has reported them.
  for (int i = 1; i <= p.count; ++i)
    if (Clip* c = interior.child(p.prefix + std::to_string(i))) c->disarm(room.owner(), p.handler);
}

std::vector<std::string> numbered(const std::string& prefix, int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

void playLater(Room& room, Clip& interior, double ms, std::string label) {
  std::weak_ptr<Clip> weak = interior.shared_from_this();
  room.runtime().clock().after(room.owner(), ms, [weak, label] {
    if (auto c = weak.lock(); c && c->onStage()) c->gotoAndPlay(label);
  });
}

nlohmann::json withPlaceholder(const std::vector<int>& values) {
  nlohmann::json l = nlohmann::json::array({""});
  for (int v : values) l.push_back(v);
  return l;
}

std::vector<std::string> puzzlePieces(const Puzzle& p) {
  return std::visit(
      [](const auto& kind) -> std::vector<std::string> {
        // The choice is made at compile time because monostate has no pieceNames to call.
        if constexpr (std::is_same_v<std::decay_t<decltype(kind)>, std::monostate>)
          return {};
        else
          return kind.pieceNames();
      },
      p);
}

std::unique_ptr<PuzzleRun> makePuzzleRun(const Puzzle& p, Room& room, int zoom) {
  return std::visit(
      [&](const auto& kind) -> std::unique_ptr<PuzzleRun> {
        if constexpr (std::is_same_v<std::decay_t<decltype(kind)>, std::monostate>)
          return nullptr;
        else
          return kind.run(room, zoom);
      },
      p);
}

}  // namespace engine
