// The tile swap as a room describes it: its fields by name, the state its run keeps while its
// interior is shown, the pieces it binds, how the driver dumps that state, and its run
// (tile_swap.cpp). A zoom view holds it as its Puzzle (kind.h); only what writes one includes
// this header.
#pragma once

#include <string>
#include <vector>

#include "engine/puzzles/kind.h"

namespace engine {

// A tile swap: tiles m1..mK in the interior, each showing one picture (frame). A tap chooses a
// tile (it glows), a tap on a tile it may swap with slides the two to each other's place over
// 0.4 s and they trade pictures; a second tap on the chosen tile lets it go. When every tile
// shows its target the swap sets the solved flag and plays the interior from the solve label.
struct TileSwap {
  std::string prefix{};                      // "Z_14_CLIP_": its fields and handlers carry it
  std::string targetsName{};                 // Z14_FIN_ARR: the name the driver dumps them under
  int tiles = 0;                             // K
  std::vector<int> startFrames{};            // <prefix>frmArr: each tile's picture at set-up
  std::vector<std::vector<int>> partners{};  // <prefix>nextArr: the tiles each may swap with;
                                             // empty: every other tile
  std::vector<int> targets{};                // the solved picture of each tile, no placeholder
  int solved = 0;                            // set by the swap itself once solved
  std::string solveLabel = "a5";

  struct State {
    platform::ClipPtr chosen;   // <prefix>temp: the first chosen tile
    platform::ClipPtr partner;  // <prefix>secondclip: its partner while a swap runs
    int slidesEnded = 0;  // <prefix>correctCount: slides of the swap that have ended
    int taps = 0;         // <prefix>GlowCount: 1 a tile chosen, 2 a second tap judged
    int chosenPicture = 0, partnerPicture = 0;  // what the two showed when the swap began
  };
  // The tiles tile t (1-based) may be swapped with.
  std::vector<int> partnersOf(int t) const;
  std::vector<std::string> pieceNames() const;
  void dump(const State& state, nlohmann::json& out) const;
  std::unique_ptr<PuzzleRun> run(PuzzleContext& ctx, int zoom) const;
};

}  // namespace engine
