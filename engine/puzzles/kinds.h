// The puzzle kinds a zoom view may hold, as a room describes them: digit wheels, tap
// sequences, switch grids, tile swaps and spot searches. Each kind names the pieces it binds
// in the interior (the --validate check), the state it keeps while its interior is shown (in
// the room's state, never saved), how the driver dumps that state, and makes the run that arms
// and plays it (engine/puzzles/<kind>.cpp) through its context (context.h). A new kind is a
// struct here, one more alternative of `Puzzle` and `PuzzleState`, its file and a builder
// (engine/builders.h).
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <variant>
#include <vector>

namespace platform {
class Clip;
}  // namespace platform

namespace engine {

class PuzzleContext;
class PuzzleRun;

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

  struct State {};  // the wheels' frames are the whole of it
  std::vector<std::string> pieceNames() const;
  void dump(const State& state, nlohmann::json& out) const;
  std::unique_ptr<PuzzleRun> run(PuzzleContext& ctx, int zoom) const;
};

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
    std::shared_ptr<platform::Clip> last;  // <prefix>ORDER_CLIP: the piece tapped last
  };
  std::vector<std::string> pieceNames() const;
  void dump(const State& state, nlohmann::json& out) const;
  std::unique_ptr<PuzzleRun> run(PuzzleContext& ctx, int zoom) const;
};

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

  struct State {};  // the switches' frames are the whole of it
  std::vector<std::string> pieceNames() const;
  void dump(const State& state, nlohmann::json& out) const;
  std::unique_ptr<PuzzleRun> run(PuzzleContext& ctx, int zoom) const;
};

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
    std::shared_ptr<platform::Clip> chosen;   // <prefix>temp: the first chosen tile
    std::shared_ptr<platform::Clip> partner;  // <prefix>secondclip: its partner while a swap runs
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

// The puzzle of a zoom view, if it has one, and the state its run keeps: the same alternative.
using Puzzle = std::variant<std::monostate, WheelLock, SequenceLock, SwitchGrid, TileSwap, SpotSearch>;
using PuzzleState = std::variant<std::monostate, WheelLock::State, SequenceLock::State,
                                 SwitchGrid::State, TileSwap::State, SpotSearch::State>;

// The children a zoom's puzzle names in its interior, its state before its first arming, its
// state as the driver dumps it, and the run that plays it (null: none).
std::vector<std::string> puzzlePieces(const Puzzle& p);
PuzzleState freshState(const Puzzle& p);
void dumpPuzzle(const Puzzle& p, const PuzzleState& state, nlohmann::json& out);
std::unique_ptr<PuzzleRun> makePuzzleRun(const Puzzle& p, PuzzleContext& ctx, int zoom);

}  // namespace engine
