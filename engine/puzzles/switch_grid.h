// The switch grid as a room describes it: its fields by name, the state its run keeps while its
// interior is shown, the pieces it binds, how the driver dumps that state, and its run
// (switch_grid.cpp). A zoom view holds it as its Puzzle (kind.h); only what writes one includes
// this header.
#pragma once

#include <string>
#include <vector>

#include "engine/puzzles/kind.h"

namespace engine {

// A switch grid: switches c1..cN, each tap steps the tapped one a frame on (from its last frame
// back to 1); after every tap the frames are compared with the targets, and a full match while
// the gate flag is set blocks input and plays the interior from the solve label 100 ms later.
struct SwitchGrid {
  std::string handler{};       // the switches' tap handler: CLICK_Z_1_CLIP_FUNCTION
  std::string check{};         // the check after each tap: Z_1_CLIP_Function
  int switches = 0;            // N
  std::vector<int> targets{};  // frame of each switch, without placeholder
  int gate = 0;                // 0: the grid has no gate flag
  int solved = 0;              // set by the solve label's start mark, not by the grid
  std::string solveLabel = "a3";

  // Its run keeps nothing, and the driver shows nothing of it: the switches' frames are the
  // whole of its state.
  std::vector<std::string> pieceNames() const;
  std::unique_ptr<PuzzleRun> run(PuzzleContext& ctx, int zoom) const;
};

}  // namespace engine
