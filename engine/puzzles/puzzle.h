// What every puzzle kind's run shares: the helpers its kinds use to arm and disarm their
// pieces and to play the interior on, through their context.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/puzzles/context.h"
#include "engine/puzzles/kind.h"
#include "engine/tables.h"
#include "platform/clip.h"
#include "platform/clock.h"
#include "platform/tween.h"

namespace engine {

// A kind's pieces in an interior: <prefix>1..<prefix><count>, tapped under `handler`.
struct Pieces {
  std::string prefix;   // "c", "m" or "a"
  int count = 0;
  std::string handler;  // the name their tap handler is known by
  const char* what;     // "wheel", "piece", ...: how a missing one is reported
};

// Sets up every piece (by default: on frame 1) and arms it with `onTap(i, piece)`; a missing
// piece is an asset fault naming it.
void armPieces(PuzzleContext& ctx, platform::Clip& interior, const Pieces& pieces,
               std::function<void(int i, platform::Clip& piece)> onTap,
               const std::function<void(int i, platform::Clip& piece)>& setUp = {});
void disarmPieces(PuzzleContext& ctx, platform::Clip& interior, const Pieces& pieces);
// "c1".."c<count>", for a kind's pieceNames().
std::vector<std::string> numbered(const std::string& prefix, int count);
// Plays the interior from `label` after `ms`, unless it has left the stage by then.
void playLater(PuzzleContext& ctx, platform::Clip& interior, double ms, std::string label);
// ["", v1, v2, ...]: a list without placeholder as the driver dumps tables.
nlohmann::json withPlaceholder(const std::vector<int>& values);

}  // namespace engine
