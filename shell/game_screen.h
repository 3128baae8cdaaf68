// The game screen: the level holder StartGameMc, the level controller made for the chosen
// room on each arrival, and all a level asks of the shell and tells it (the shell contract,
// lifecycle/shell_contract.h), with the flags behind it. A part of the shell (main_class.h).
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/room_list.h"
#include "lifecycle/shell_contract.h"
#include "platform/store.h"
#include "shell/context.h"
#include "shell/step_lists.h"

namespace shell {

class AdvertPause;
class LevelSelect;
class ShellSound;
class SystemKeys;

class GameScreen final : public lifecycle::ShellContract {
 public:
  GameScreen(ShellContext& ctx, platform::StoreFolder& stores, const engine::RoomList& rooms,
             std::vector<std::string> walkthroughLinks, StepLists walkthroughs, const LevelSelect& select,
             AdvertPause& pause, ShellSound& sound, const SystemKeys& keys);
  ~GameScreen() override;

  // The game screen arrives: the level holder shows the chosen level's frame, whose label
  // makes that level's controller (GAMELEVEL_START_FUN).
  void enter();

  // The live level controller (at most one is live), or null.
  lifecycle::LevelController* live() const { return live_.get(); }
  void saveLiveLevel();
  void reveal();  // a look at what reacts in the live level
  // The end of the advert pause: the chosen level, if live, stops and shows its
  // level-complete page.
  void endLevelAfterPause();
  // An exit door has opened, until the next Play (LevelCompletbg).
  bool exitDoorHasOpened() const { return doorOpened_; }
  // What Hint opens now: the level's walkthrough link from the settings, and when that is the
  // level's own walkthrough page, at the first step the player has not done
  // ("walkthrough/level1.html#step-3"). Empty without a level.
  std::string hintLink() const;

  // The game screen's fields by their names in the dump.
  void dump(nlohmann::json& out) const;

  // --- the shell contract ----------------------------------------------------------------
  platform::Clip& mainTimeline() override { return ctx_.main(); }
  bool homePromptOpen() const override { return homeOpen_; }
  bool offlinePaused() const override { return offline_; }
  bool clocksRun() const override;
  void levelInPlay(bool inPlay) override { inPlay_ = inPlay; }
  void homePrompt(bool open) override { homeOpen_ = open; }
  void openHint() override;
  void networkLost() override { offline_ = true; }
  void networkBack() override;
  void exitDoorOpened() override { doorOpened_ = true; }
  void newGameStarted() override { doorOpened_ = false; }
  void levelReset() override;
  void readyAdvertPause() override;
  void startAdvertPause() override;
  void backToLevelSelect(lifecycle::LevelController& level) override;
  void playSound(const std::string& name) override;
  void playRoomSound(const std::string& name) override;
  void trace(const std::string& line) override { ctx_.trace(line); }

 private:
  void startLevel(int n);  // LEVEL_<n>_FUN
  // Clears the shell's hold on that controller: it is silenced at once and destroyed once the
  // code now running has returned.
  void drop(lifecycle::LevelController& level);

  ShellContext& ctx_;
  platform::StoreFolder& stores_;
  const engine::RoomList& rooms_;
  std::vector<std::string> links_;  // WalkIdArr
  StepLists walkthroughs_;
  const LevelSelect& select_;
  AdvertPause& pause_;
  ShellSound& sound_;
  const SystemKeys& keys_;
  platform::ClipPtr holder_;  // GAME_MC_SUB: StartGameMc
  // GAME_MC_SUB_LEVEL<n>: the level clip last handed to level n's controller.
  std::map<int, platform::ClipPtr> levelClips_;
  std::unique_ptr<lifecycle::LevelController> live_;  // Obj<n>
  // Controllers dropped while their own code may still be running; freed on the next turn.
  std::vector<std::unique_ptr<lifecycle::LevelController>> dropped_;
  bool inPlay_ = false;      // GAME_STARTED: a level is in play
  bool homeOpen_ = false;    // HOME_PRESSED: the home prompt is open
  bool offline_ = false;     // gameInterPause: paused for lack of a network
  bool doorOpened_ = false;  // LevelCompletbg: an exit door opened; cleared by the next Play
};

}  // namespace shell
