// The soak of one level (soak_play.cpp): seeded play through the headless driver, checking the
// game's rules after every line. The escape-room-soak tool runs it for every level of the room
// list, and a test for a room added to it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

#include "soak_game.h"

namespace soak {

struct SoakOptions {
  int level = 1;
  uint64_t seed = 1;
  long actions = 1000;
  std::string mode = "deep";  // deep: follow the room's chains with detours; random: press anything
  // A folder of play-throughs (room<L>*.txt) or a step list (.json) to follow; a room with
  // neither is followed along its own step list (assets/walkthrough/level<L>.json).
  std::filesystem::path chains;
  size_t keep = 5000;  // lines kept for a replay before the soak relaunches the game
  int minEnds = 0;     // fail unless the level-complete page is reached this many times
  std::filesystem::path storeDir;  // empty: a fresh temporary one
  std::filesystem::path replay;    // a list of lines to run instead
};

// Soaks o.level of `setup`, writing its report to `out` and any fault (with the file of lines
// that reproduce it) to `err`. Returns 0 when clean, 1 when a rule broke or too few level ends
// came, 2 when the soak could not run.
int soakLevel(const Setup& setup, const SoakOptions& o, std::ostream& out, std::ostream& err);

}  // namespace soak
