// A room's walkthrough: its step list (assets/walkthrough/level<N>.json, docs/walkthrough.md),
// read and checked against the room when Hint first needs it (shell/step_lists.h) and all at
// once by --validate. Hint opens the level's page at the
// first step the player has not done yet; the replay (app/walkthrough_replay.h) plays the steps
// to prove them, and the page build draws each step's picture from that replay.
#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/room_list.h"

namespace engine {
class RoomView;
struct RoomData;
}  // namespace engine

namespace shell {

struct WalkthroughError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What marks a step done: an event flag set, or an item picked up.
struct StepDone {
  enum Kind { Flag, Taken };
  Kind kind = Flag;
  int n = 0;
  bool holds(const engine::RoomView& room) const;
  bool operator==(const StepDone&) const = default;
};
// "flag 12", "item 3 (light bulb)".
std::string describe(const StepDone& done, const engine::RoomData& room);

struct WalkStep {
  std::string title;   // a few words naming what the step does, so a player can find their place
  std::string nudge;   // points the way without solving
  std::string answer;  // the solution, in the game's voice
  StepDone done;
  int at = 0;          // the zoom view open when the step is done (0: a wall)
  std::vector<std::string> actions;  // driver command lines (docs/driver.md)
};

// The driver commands a step may use: what a finger and the clock can do, nothing that writes
// files, reads the game's state or changes the device.
const std::vector<std::string>& stepCommands();

struct Walkthrough {
  int level = 0;
  std::vector<WalkStep> steps;

  // The number (from 1) of the first step not done in the room as it stands; 0 when every
  // step is done.
  int currentStep(const engine::RoomView& room) const;
  // What the level's page is to show for the room as it stands, as Hint adds it to the page's
  // name: the steps done, in order and out of it, as a query the page's script reads
  // ("?done=1-4,7"; none while no step is done), and the first step not done as the anchor the
  // page opens at ("#step-5"; none once all are done). "?done=1-4,7#step-5".
  std::string pageState(const engine::RoomView& room) const;

  // Throws WalkthroughError naming the file, the step (from 1) and the field at fault.
  static Walkthrough parse(const std::string& text, const std::string& file,
                           const engine::RoomData& room);
  static Walkthrough load(const std::filesystem::path& file, const engine::RoomData& room);
};

// Each level's walkthrough, by level number.
using Walkthroughs = std::map<int, Walkthrough>;

// The step list of every room in `dir` (level<N>.json). A room without a file has none (its
// Hint opens its page at the top); a file of no room is an error, as is any broken file.
Walkthroughs loadWalkthroughs(const std::filesystem::path& dir, const engine::RoomList& rooms);

// Level n's walkthrough page among the game's own pages, and the anchor of step s on it.
std::string walkthroughPage(int level);
std::string stepAnchor(int step);

}  // namespace shell
