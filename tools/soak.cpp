// escape-room-soak: seeded play of the game's levels through the headless driver, checking the
// game's rules after every action (soak_play.cpp says which). Every level of the room list in
// turn, level L with the seed SEED + L - 1, or the one --level names.
//
//   escape-room-soak [--level N] --seed 7 --actions 5000 [--mode deep|random] [--replay FILE]
#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>

#include "soak_play.h"

int main(int argc, char** argv) {
  const soak::Setup setup = soak::shipped();
  const int levels = setup.rooms.size();
  CLI::App cli{"escape-room-soak: seeded play of the game's levels, checking the game's rules"};
  soak::SoakOptions o;
  o.chains = ER_SOURCE_DIR "/tests/fixtures/walks";
  int level = 0;
  cli.add_option("--level", level,
                 "the level to play, 1 to " + std::to_string(levels) + " (default: every level in turn)")
      ->check(CLI::Range(1, levels));
  cli.add_option("--seed", o.seed, "seed of the random choices (of level 1; each later level the next)");
  cli.add_option("--actions", o.actions, "how many actions a level")->check(CLI::Range(1L, 100'000'000L));
  cli.add_option("--mode", o.mode, "deep: follow the room's chains with detours; random: press anything")
      ->check(CLI::IsMember({"deep", "random"}));
  cli.add_option("--chains", o.chains,
                 "a folder of play-throughs (room<L>*.txt) or a step list (.json) to follow");
  cli.add_option("--keep", o.keep, "lines kept for a replay before the soak relaunches the game")
      ->check(CLI::Range(size_t(200), size_t(1'000'000)));
  cli.add_option("--min-level-ends", o.minEnds,
                 "fail unless each level reaches its level-complete page this many times");
  cli.add_option("--store-dir", o.storeDir, "store folder (default: a fresh temporary one)");
  cli.add_option("--replay", o.replay, "run this list of lines instead (needs --level)")->check(CLI::ExistingFile);
  CLI11_PARSE(cli, argc, argv);
  if (!o.replay.empty() && level == 0) {
    std::cerr << "escape-room-soak: --replay needs --level\n";
    return 2;
  }

  int rc = 0;
  const uint64_t seed = o.seed;
  for (int n = level ? level : 1; n <= (level ? level : levels); ++n) {
    o.level = n;
    o.seed = seed + uint64_t(level ? 0 : n - 1);
    rc = std::max(rc, soak::soakLevel(setup, o, std::cout, std::cerr));
  }
  return rc;
}
