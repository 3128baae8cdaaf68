// The level controller: one per level in play. It binds the level clip, runs the level's
// start page (new game or continue), sets a level up, keeps time and score, and ends the
// level on its level-complete page. Level1, Level2 and Level3 differ only in their room.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/room.h"
#include "lifecycle/shell_contract.h"
#include "platform/assets.h"
#include "platform/clock.h"
#include "platform/store.h"

namespace lifecycle {

// What a controller is made with besides its level clip.
struct LevelContext {
  ShellContract& shell;
  platform::Runtime& runtime;
  platform::Services services;
  platform::StoreFolder& stores;
};

// The controller hosts its room: it is the room's RoomHost, and reaches the shell for it.
class LevelController : public engine::RoomHost, public engine::Room {
 public:
  LevelController(const engine::RoomData& room, platform::ClipPtr levelClip, LevelContext ctx);
  ~LevelController() override;

  // --- binding and run ---------------------------------------------------------------
  std::shared_ptr<platform::Store> GAME_SO;  // GAME_SO_1 / _2 / _3
  int TIMECNT = 480;
  int Score = 0;
  platform::Clock::TaskId gid = 0;   // score timer
  platform::Clock::TaskId tInt = 0;  // countdown timer
  bool GME_STARTED = false;
  bool GME_FINKEY = false;
  bool GameComplete = false;
  bool hasWifi = false;

  int level() const { return data().level; }

  // --- what the room asks of its host ----------------------------------------------------
  bool homePromptOpen() const override { return ctx_.shell.HOME_PRESSED; }
  void disableInput() override { ctx_.shell.Main_DisabledFunc(); }
  void enableInput() override { ctx_.shell.Main_EnabledFunc(); }

  // --- start page and set-up ---------------------------------------------------------
  void CLIP_PROCESS_FUN() override;
  void CLIP_PLAY_FUN();
  void Play_level_Fun();
  void LOADBTN_Fun();
  void INIT_FUN();
  void GAME_RESET_FUN();
  void SAVE_FUN();
  // Restores the 17 saved fields; false (the store's file kept aside, nothing changed) when the
  // saved set is damaged.
  bool LOAD_FUN();

  // A saved set, once checked: every key as its field keeps it.
  struct SavedState;
  // The first fault of the saved set ("KEY what is wrong"), or nothing when it can be loaded.
  std::optional<std::string> checkSave(SavedState* out = nullptr) const;

  // --- timer, score and level end ------------------------------------------------------
  void gametimer();
  void timerFun();
  void REMOVE_LIST();
  void FINAL_PAGE_FUN();
  void AGAINBTN_FUN();
  void NextLevelFun();

  // The exit door's steps that reach the level's end (door labels "a2", "a3", "a4"):
  // the door starts to open, the door stands open (the advert pause starts), and the door is
  // built again already open (straight to the level-complete page).
  void doorOpening(int doorOpenFlag) override;
  void doorOpen() override;
  void doorAlreadyOpen() override;
  void trace(const std::string& line) override;

  // --- hint, home and connectivity -----------------------------------------------------
  void HINT_HOME_FUN() override;
  void HINT_CLICK_FUN();
  void HOME_CLICK_FUN();
  void HOME_YES_FUN();
  void HOME_NO_FUN();
  void INTERNETCHECKFUN();
  void isConnectionOn();
  void okBtnFun();

  // Ends everything this controller scheduled or attached; the shell calls it when it drops
  // the controller, which may be while one of the controller's own handlers runs.
  void silence() { owner_.revoke(); }
  bool silenced() const { return owner_.revoked(); }

  // Every field by its name in the code, tables in their stored shapes.
  nlohmann::json dump() const;
  // The saved keys as the store would hold them (the driver's dump).
  void dumpSaved(nlohmann::json& out) const;

 protected:
  // GME_VIS_BTNARR as the level clip's current frame holds it: entries 1..4.
  std::array<platform::ClipPtr, 5> directionButtons() const;
  bool tickCounts() const;
  void startTimers();
  void stopTimers();
  platform::Clip* levelButton(const char* name, const char* handler,
                              std::function<void()> onClick);

  LevelContext ctx_;
};

class Level1 : public LevelController {
 public:
  Level1(platform::ClipPtr levelClip, LevelContext ctx);
};
class Level2 : public LevelController {
 public:
  Level2(platform::ClipPtr levelClip, LevelContext ctx);
};
class Level3 : public LevelController {
 public:
  Level3(platform::ClipPtr levelClip, LevelContext ctx);
};

}  // namespace lifecycle

namespace lifecycle {
// The room of level n (1..3): the rooms are the level layer's to choose.
const engine::RoomData& roomOf(int level);
// What a level controller binds on its level clip (reached by `path` from the main timeline).
std::vector<platform::Binding> levelBindings(const engine::RoomData& room, const std::string& path);
}  // namespace lifecycle
