// How a room describes its zoom views: which role each label of an interior plays, what the
// in-scene indicator shows, the tap handler's steps and the lock of the zoom. The engine runs
// these descriptions (zoom_script.cpp); docs/rooms.md explains them to a room author.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// One step of a label script, run in the order the room lists them.
struct Step {
  enum Kind {
    EntryTest,   // flag set: move to `label` (running its script) and stop here; else stop at this label
    Stop,        // stop at this label (a resting label of an item stage)
    ArmTap,      // clickmc reacts to taps with the zoom's tap handler
    ArmLock,     // arm the zoom's lock (wheels, sequence, switch grid, tile swap or spot search)
    StartMark,   // set `flag`, then block input
    SetFlag,     // set `flag` only
    BlockMark,   // block input
    Restore,     // restore input
    EndMark,     // stop, restore input, offer `items`
    ReplayMark,  // `flag` set: play on from this label
    ClueMark,    // stop and set `flag` (the player has seen a clue)
    ClearDown,   // the sub-view is over: Down closes the zoom view again
    ExitClose,   // exit interior's last label: stop; `flag` (closed flag) clear: 120 ms later set
                 // it, restore input and close the zoom view
  };
  Kind kind = Stop;
  int flag = 0;
  std::string label{};
  std::vector<int> items{};
};

struct LabelScript {
  std::string label{};
  std::vector<Step> steps{};
};

// The tap handler's steps on clickmc, in this order: set a stage flag, disarm, set DOWN_CLIP,
// then go to "a2" and stop or play from "a2".
struct TapHandler {
  int setFlag = 0;  // 0: none
  bool setDown = false;
  bool play = false;  // false: go to `to` and stop; true: play from `to`
  std::string to = "a2";
};

// A digit-wheel lock: K wheels c1..cK of W positions, tested after every turn.
struct WheelLock {
  std::string targetsName{};   // Z5_FIN_ARR: the name the driver dumps the targets under
  int wheels = 0;            // K
  int positions = 0;         // W: frames 1..W
  std::vector<int> targets{};  // frame of each wheel, without placeholder
  int gate = 0;
  int solved = 0;
  int useUp = 0;             // item used up on solving, 0: none
  std::string solveLabel = "a3";
};

// A tap-sequence lock: K pieces c1..cK; each tap is tested against the next target.
struct SequenceLock {
  std::string handler{};       // the pieces' handler name: Z2_ORDER_CLICK, Z_6_CLIP_ORDER_CLICK
  std::string prefix{};        // "Z2_" or "Z_6_CLIP_": the lock's counters carry it
  int pieces = 0;            // K
  std::vector<int> targets{};  // T[1..N], without placeholder: the piece (its `num`) of each tap
  int gate = 0;              // 0: the lock has no gate flag
  bool restartOnMiss = false;  // false: keep counting and judge after N taps
  bool lights = false;         // a tapped piece shows its frame 2
  bool turnsWheel = false;     // c1 turns the interior's `wheel` back, c2 forward
  int useUp = 0;               // item used up on solving, 0: none
  int solved = 0;
  std::string solveLabel{};
};

struct ExitDoor {
  int finalUse = 0;  // F
  int closed = 0;    // C
  int open = 0;      // D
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
};

// A tile swap: tiles m1..mK in the interior, each showing one picture (frame). A tap chooses a
// tile (it glows), a tap on a tile it may swap with slides the two to each other's place over
// 0.4 s and they trade pictures; a second tap on the chosen tile lets it go. When every tile
// shows its target the swap sets the solved flag and plays the interior from the solve label.
struct TileSwap {
  std::string prefix{};        // "Z_14_CLIP_": its fields and handlers carry it (<prefix>fun1)
  std::string targetsName{};   // Z14_FIN_ARR: the name the driver dumps the targets under
  int tiles = 0;               // K
  std::vector<int> startFrames{};            // <prefix>frmArr: each tile's picture at set-up
  std::vector<std::vector<int>> partners{};  // <prefix>nextArr: the tiles each may swap with;
                                             // empty: every other tile
  std::vector<int> targets{};  // the solved picture of each tile, without placeholder
  int solved = 0;              // set by the swap itself once solved
  std::string solveLabel = "a5";
};

// A spot search: spots a1..aK in the interior (frame 1 not found, 2 being revealed, 3 found).
// A tap reveals its spot for 500 ms with input blocked, after which it stays found and ignores
// taps; once all are found, 100 ms later the interior plays from the solve label.
struct SpotSearch {
  std::string handler = "find_func";  // the spots' tap handler
  std::string counter = "diff_count";  // the number of the spot being revealed, 0: none
  int spots = 0;                       // K
  int solved = 0;                      // set by the solve label's start mark, not by the search
  std::string solveLabel = "a2";
};

struct ZoomView {
  int n = 0;
  // The in-scene indicator m<n>_2: flags tested in order, the first set one chooses the label;
  // none set: "a1". Empty: the zoom has no indicator.
  std::vector<std::pair<int, std::string>> indicator{};
  // Items whose picture obj<k>_0 stands on the hotspot's own frame "a1" (no indicator).
  std::vector<int> hotspotItems{};
  std::vector<LabelScript> labels{};  // the interior m<n>_1
  std::optional<TapHandler> tap{};
  std::optional<WheelLock> wheels{};
  std::optional<SequenceLock> sequence{};
  std::optional<ExitDoor> door{};
  std::optional<SwitchGrid> switches{};
  std::optional<TileSwap> tileSwap{};
  std::optional<SpotSearch> spotSearch{};
  // Items the interior offers (their pictures in the indicator hide once taken).
  std::vector<int> offers() const;
};

// An inspected item's view in_<i>: its labels carry scripts like an interior's.
struct InspectionView {
  int frame = 0;
  std::vector<LabelScript> labels{};
  std::optional<TapHandler> tap{};  // Z_IN_WIN_CLIP_in_<i>_CLICK
};

// Short forms for label scripts.
inline Step entry(int flag, std::string to) { return {Step::EntryTest, flag, std::move(to), {}}; }
inline Step stopHere() { return {Step::Stop, 0, {}, {}}; }
inline Step armTap() { return {Step::ArmTap, 0, {}, {}}; }
inline Step armLock() { return {Step::ArmLock, 0, {}, {}}; }
inline Step startMark(int flag) { return {Step::StartMark, flag, {}, {}}; }
inline Step setFlag(int flag) { return {Step::SetFlag, flag, {}, {}}; }
inline Step blockMark() { return {Step::BlockMark, 0, {}, {}}; }
inline Step restore() { return {Step::Restore, 0, {}, {}}; }
inline Step endMark(std::vector<int> items = {}) { return {Step::EndMark, 0, {}, std::move(items)}; }
inline Step replayMark(int flag) { return {Step::ReplayMark, flag, {}, {}}; }
inline Step clueMark(int flag) { return {Step::ClueMark, flag, {}, {}}; }
inline Step clearDown() { return {Step::ClearDown, 0, {}, {}}; }
inline Step exitClose(int closedFlag) { return {Step::ExitClose, closedFlag, {}, {}}; }

}  // namespace engine
