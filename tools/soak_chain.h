// The chains the deep soak follows: play-throughs of a room from Play to its level-complete
// page, cut into steps and charted once on a game of their own, so that the soak can leave a
// chain between any two steps, come back to where it left and tell whether it did.
//
// Where chains come from is one small piece: the finger play-throughs of tests/fixtures/walks
// (driver scripts from launch) now, step lists (one JSON file a level, the driver lines of each
// step from the state the previous left, starting on wall 1 right after Play) as well.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "soak_game.h"

namespace soak {

struct Chain {
  std::string name;
  std::vector<std::string> lines;  // driver lines
  bool fromLaunch = false;         // the lines start at launch (else right after Play)
};

// Every tests/fixtures/walks/room<L>*.txt for level L, in name order.
std::vector<Chain> walkChains(const std::filesystem::path& dir, int level);
// A walkthrough step list of `room` (docs/walkthrough.md), read and checked as the game reads
// it: its actions in order as one chain. Throws std::runtime_error naming the file and the fault.
Chain stepListChain(const std::filesystem::path& file, const engine::RoomData& room);

// One step of a chain: a press (a tap, or a press, moves and the release) with the waits after
// it, or a wait alone.
struct Step {
  std::vector<std::string> lines;
  // A press that starts on the panel icon of this item: pressed where the icon stands in the
  // live game, which a detour may have paged or reordered (0: none).
  int item = 0;
  bool scroll = false;  // a press on the panel's arrows: the live game pages by itself
  View before, after;   // in the charting game
  bool effect = false;  // it set a flag or took an item
  int opened = -1;      // the step that opened before.zoom (-1: no zoom open before it)
  // The chain may be left before this step and found again: nothing moves or plays, no window or
  // sub-view is open, no door has opened, and the open zoom (if any) can be opened again, not
  // being finished once it closes.
  bool leavable = false;
};

struct Chart {
  std::string name;
  std::vector<Step> steps;
  bool reachesEnd = false;  // the level-complete page after the last step
  int effects = 0;          // steps with an effect: the chain's stages
};

// Plays the chain once on a fresh game (its store in `scratch`) and charts every step.
// Throws std::runtime_error when the chain does not enter the level.
Chart chartOf(const Chain& chain, const Setup& setup, int level, const std::filesystem::path& scratch);

// Runs one driver line (or one of the soak's own), as the soak logs and checks it.
using Run = std::function<void(const std::string&)>;

// Plays step s in the live game `g` as charted, with a press on a panel icon made where the
// icon stands now (after paging to it); nothing for a press on the panel's arrows or for an
// item no longer in the panel.
void playStep(const Step& s, Game& g, const Run& run);

// From the level select to the level's start page, unlocking a locked level through a
// simulated video first.
void enterLevel(Game& g, const Run& run);
// From launch to the level's start page.
void launchToStartPage(Game& g, const Run& run);

}  // namespace soak
