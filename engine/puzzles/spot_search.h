// The spot search as a room describes it: its fields by name, the state its run keeps while its
// interior is shown, the pieces it binds, how the driver dumps that state, and its run
// (spot_search.cpp). A zoom view holds it as its Puzzle (kind.h); only what writes one includes
// this header.
#pragma once

#include <string>
#include <vector>

#include "engine/puzzles/kind.h"

namespace engine {

// A spot search: spots a1..aK in the interior (frame 1 not found, 2 being revealed, 3 found).
// A tap reveals its spot for 500 ms with input blocked, after which it stays found and ignores
// taps; once all are found, 100 ms later the interior plays from the solve label.
struct SpotSearch {
  std::string handler = "find_func";   // the spots' tap handler
  std::string counter = "diff_count";  // the number of the spot being revealed, 0: none
  int spots = 0;                       // K
  int solved = 0;                      // set by the solve label's start mark, not by the search
  std::string solveLabel = "a2";

  struct State {
    int revealing = 0;  // <counter>: the spot being revealed, 0: none
  };
  std::vector<std::string> pieceNames() const;
  void dump(const State& state, nlohmann::json& out) const;
  std::unique_ptr<PuzzleRun> run(PuzzleContext& ctx, int zoom) const;
};

}  // namespace engine
