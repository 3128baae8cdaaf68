// The tap-sequence lock as a room describes it: its fields by name, the state its run keeps
// while its interior is shown, the pieces it binds, how the driver dumps that state, and its
// run (sequence_lock.cpp). A zoom view holds it as its Puzzle (kind.h); only what writes one
// includes this header.
#pragma once

#include <string>
#include <vector>

#include "engine/puzzles/kind.h"

namespace engine {

// A tap-sequence lock: K pieces c1..cK; each tap is tested against the next target.
struct SequenceLock {
  std::string handler{};       // the pieces' handler name: Z2_ORDER_CLICK, Z_6_CLIP_ORDER_CLICK
  std::string prefix{};        // "Z2_" or "Z_6_CLIP_": the lock's counters carry it
  int pieces = 0;              // K
  std::vector<int> targets{};  // T[1..N], without placeholder: the piece (its `num`) of each tap
  int gate = 0;                // 0: the lock has no gate flag
  bool restartOnMiss = false;  // false: keep counting and judge after N taps
  bool lights = false;         // a tapped piece shows its frame 2
  bool turnsWheel = false;     // c1 turns the interior's `wheel` back, c2 forward
  int useUp = 0;               // item used up on solving, 0: none
  int solved = 0;
  std::string solveLabel{};

  struct State {
    int taps = 0;                          // <prefix>CLICK_COUNT: taps since the arming
    int hits = 0;                          // <prefix>ORDER_COUNT: those that matched
    int rightPieces = 0;                   // taps on the answer's piece, gate or not
    platform::ClipPtr last;                // <prefix>ORDER_CLIP: the piece tapped last
  };
  std::vector<std::string> pieceNames() const;
  void dump(const State& state, nlohmann::json& out) const;
  std::unique_ptr<PuzzleRun> run(PuzzleContext& ctx, int zoom) const;
};

}  // namespace engine
