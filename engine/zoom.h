// How a room describes its zoom views: which role each label of an interior plays, what the
// in-scene indicator shows, the tap handler's steps and the zoom's puzzle (puzzles/kind.h). The engine runs
// these descriptions (zoom_scripts.cpp); docs/rooms.md explains them to a room author.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/puzzles/kind.h"

namespace engine {

// One step of a label script, run in the order the room lists them.
struct Step {
  enum Kind {
    EntryTest,   // flag set: move to `label` (running its script) and stop here; else stop at this label
    Stop,        // stop at this label (a resting label of an item stage)
    ArmTap,      // clickmc reacts to taps with the zoom's tap handler
    ArmLock,     // arm the zoom's puzzle (wheels, sequence, switch grid, tile swap or spot search)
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

struct ExitDoor {
  int finalUse = 0;  // F
  int closed = 0;    // C
  int open = 0;      // D
};

// A thing in a close-up that does nothing for the game yet answers a tap all the same (a
// locked handle that rattles, a lever that will not move without its coin), so that no press
// goes unanswered: a tap on `part`, a child of the interior, plays `sound`; for `holdMs` the
// part shows its frame 2 (a little movement), when it has one, and the interior's child
// `says` (a word on a plain backing, hidden otherwise) is shown.
struct Answer {
  std::string part{};
  std::string label{};  // the interior's label it answers at; empty: at every label
  std::string says{};   // empty: no word
  const char* sound = "Press";
  double holdMs = 400;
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
  Puzzle puzzle{};  // armed by the ArmLock step
  std::optional<ExitDoor> door{};
  std::vector<Answer> answers{};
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
