// The level select: a button per room of the list, the locks of the rooms that open after a
// rewarded video, the unlock prompt in front of a locked one, and the level chosen. A part of
// the shell (main_class.h).
#pragma once

#include <map>
#include <nlohmann/json.hpp>

#include "engine/room_list.h"
#include "shell/context.h"

namespace shell {

class GameScreen;
class ShellSound;

class LevelSelect {
 public:
  LevelSelect(ShellContext& ctx, const engine::RoomList& rooms, GameScreen& game, ShellSound& sound)
      : ctx_(ctx), rooms_(rooms), game_(game), sound_(sound) {}

  // The page arrives (its label "a4"): no level in play; the banner on the first visit; the
  // adverts readied; each level's button armed and showing whether it is locked.
  void show();
  // The level chosen last (LEVEL_NUM), 0 before any.
  int chosen() const { return chosen_; }
  // Level n may be played: it is open, or unlocked in this run of the app (never stored).
  bool unlocked(int n) const;

  // SELECT_CLIP, LEVEL_NUM, GAME_ONCE and each locked level's LevelAdShow<n> as the driver
  // dumps them.
  void dump(nlohmann::json& out) const;

 private:
  void choose(int n, platform::Clip& button);  // SELECT_LEVEL_FUN
  void showPrompt();                          // the unlock prompt (Ad_Show_Func)
  void promptYes();
  void promptNo();
  void unlock(int n);

  ShellContext& ctx_;
  const engine::RoomList& rooms_;
  GameScreen& game_;
  ShellSound& sound_;
  std::map<int, bool> unlocked_;   // LevelAdShow<n>: unlocked in this run
  bool bannerMade_ = false;        // GAME_ONCE: the first visit has made the banner
  platform::ClipPtr lastButton_;   // SELECT_CLIP: the level button last clicked
  int chosen_ = 0;                 // LEVEL_NUM
};

}  // namespace shell
