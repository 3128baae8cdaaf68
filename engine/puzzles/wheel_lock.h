// The digit-wheel lock as a room describes it: its fields by name, the state its run keeps
// while its interior is shown, the pieces it binds, how the driver dumps that state, and its
// run (wheel_lock.cpp). A zoom view holds it as its Puzzle (kind.h); only what writes one
// includes this header.
#pragma once

#include <string>
#include <vector>

#include "engine/puzzles/kind.h"

namespace engine {

// A digit-wheel lock: K wheels c1..cK of W positions, tested after every turn.
struct WheelLock {
  std::string targetsName{};   // Z5_FIN_ARR: the name the driver dumps the targets under
  int wheels = 0;              // K
  int positions = 0;           // W: frames 1..W
  std::vector<int> targets{};  // frame of each wheel, without placeholder
  int gate = 0;
  int solved = 0;
  int useUp = 0;  // item used up on solving, 0: none
  std::string solveLabel = "a3";

  // Its run keeps nothing: the wheels' frames are the whole of its state.
  std::vector<std::string> pieceNames() const;
  void dump(nlohmann::json& out) const;  // the targets
  std::unique_ptr<PuzzleRun> run(PuzzleContext& ctx, int zoom) const;
};

}  // namespace engine
