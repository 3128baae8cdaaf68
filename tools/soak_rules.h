// The rules the soak checks after every line (soak_play.cpp), each a function of the tables it
// reads, so that a test can feed them a broken state (tests/soak_rules_test.cpp) and see each
// one fail: a rule that cannot fail checks nothing.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace soak {

// What one state of a level holds: its event flags and taken flags (1-based, element 0 unused)
// and the inventory order.
struct Tables {
  std::vector<int> flags, taken, panel;
  // Any flag or pickup set.
  bool progress() const;
  // Every flag and pickup of `than` is set here too.
  bool holdsAllOf(const Tables& than) const;
};

// The tables of a saved set, keys as the store and dumpSaved name them.
Tables tablesOf(const nlohmann::json& keys);

// Within a game a flag only goes from 0 to 1; `now` all zero is a new game.
std::optional<std::string> flagFell(const std::vector<int>& before, const std::vector<int>& now);

// The inventory holds distinct items of the room, each taken.
std::optional<std::string> panelFault(const Tables& t);

// A save reloaded (relaunch, Continue) holds what the file held: each key that differs.
std::optional<std::string> reloadDiff(const nlohmann::json& saved, const nlohmann::json& reloaded);

// The level's saved game, from one line to the next: it may be thrown away (emptied, or
// replaced by one that holds less) only where the player throws it away (a new game, the
// level's end); elsewhere that is a lost saved game. `before`/`now`: the store's tables, or
// nothing when it holds no game.
std::optional<std::string> savedGameLost(const std::optional<Tables>& before, const std::optional<Tables>& now,
                                         bool playerThrewItAway);

}  // namespace soak
