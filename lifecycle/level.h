// The level controller: one per level in play. It owns the level's room (engine/room.h) and
// hosts it, binds the level clip, runs the level's start page (new game or continue), sets a
// level up, keeps time and score, saves and loads the level, and ends it on its
// level-complete page. Every level runs this one class on the data of its room.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/room.h"
#include "engine/room_list.h"
#include "lifecycle/shell_contract.h"
#include "platform/assets.h"
#include "platform/clock.h"
#include "platform/services.h"
#include "platform/store.h"

namespace lifecycle {

// What a controller is made with besides its room and level clip.
struct LevelContext {
  ShellContract& shell;
  platform::Runtime& runtime;
  platform::Services services;
  platform::StoreFolder& stores;
};

class LevelController : private engine::RoomHost {
 public:
  LevelController(const engine::RoomData& room, platform::ClipPtr levelClip, LevelContext ctx);
  ~LevelController() override;
  LevelController(const LevelController&) = delete;
  LevelController& operator=(const LevelController&) = delete;

  int level() const { return room_.data().level; }

  // --- what the shell calls ------------------------------------------------------------
  void SAVE_FUN();
  // A look at what reacts in the room (the keyboard's reveal key): outlines, nothing else.
  void reveal();
  // The end of the advert pause: the level stops, then shows its level-complete page.
  void REMOVE_LIST();
  void FINAL_PAGE_FUN();
  // Ends everything this controller scheduled or attached; the shell calls it when it drops
  // the controller, which may be while one of the controller's own handlers runs.
  void silence();
  bool silenced() const { return room_.silenced(); }

  // --- its saved game --------------------------------------------------------------------
  platform::Store& store() { return *GAME_SO; }
  // The first fault of the saved set ("KEY what is wrong"), or nothing when it can be loaded.
  std::optional<std::string> checkSave() const;
  // Restores the 17 saved fields; false (the store's file kept aside, nothing changed) when the
  // saved set is damaged.
  bool LOAD_FUN();

  // --- reading the level in play (tools and tests; the driver's dump holds it all) -------
  engine::RoomView room() const { return room_.view(); }
  int timeLeft() const { return TIMECNT; }
  int score() const { return Score; }
  bool inPlay() const { return GME_STARTED && !GameComplete; }
  platform::Clip& levelClip() const { return room_.levelClip(); }

  // --- setting a stage up without playing to it (tools and tests) ------------------------
  // They leave the room's tables as the player's own moves would; nothing else changes.
  void setFlag(int id) { room_.setFlag(id); }
  // Item k taken and shown in the panel, after the items already there.
  void give(int k);
  // Zoom n's scene-state script once more, as a later scene entry runs it (the guards that
  // make a second run harmless are tested with it).
  void rerunSceneState(int zoom) { room_.Z_CLIP_FUN_1(zoom); }

  // Every field by its name in the code, tables in their stored shapes.
  nlohmann::json dump() const;
  // The saved keys as the store would hold them (the driver's dump).
  void dumpSaved(nlohmann::json& out) const;

 // One saved key: its name, stored shape and field (lifecycle/save.cpp).
  struct SavedKey;

 private:
  struct SavedState;
  static const std::vector<SavedKey>& savedKeys();

  // --- what the room asks of its host ----------------------------------------------------
  bool homePromptOpen() const override { return shell_.flags().HOME_PRESSED; }
  void CLIP_PROCESS_FUN() override;
  void HINT_HOME_FUN() override;
  // The exit door's steps that reach the level's end (door labels "a2", "a3", "a4"):
  // the door starts to open, the door stands open (the advert pause starts), and the door is
  // built again already open (straight to the level-complete page).
  void doorOpening(int doorOpenFlag) override;
  void doorOpen() override;
  void doorAlreadyOpen() override;
  void playRoomSound(const char* name) override { shell_.playRoomSound(name); }
  void trace(const std::string& line) override { shell_.trace(line); }
  // Kept on every change: a pickup, a use or a flag saves the level in play (save.cpp).
  void progressMade() override;

  // --- start page and set-up -------------------------------------------------------------
  void CLIP_PLAY_FUN();
  void Play_level_Fun();
  void LOADBTN_Fun();
  void INIT_FUN();
  void GAME_RESET_FUN();
  std::optional<std::string> checkSave(SavedState* out) const;
  // The store holds other values than a save would write now, the clocks (time and score,
  // which move every second) aside.
  bool saveIsBehind() const;

  // --- timer, score and level end --------------------------------------------------------
  void gametimer();
  void timerFun();
  void AGAINBTN_FUN();
  void NextLevelFun();
  bool tickCounts() const;
  void startTimers();
  void stopTimers();

  // --- hint, home and connectivity (home.cpp) -------------------------------------------
  void HINT_CLICK_FUN();
  void HOME_CLICK_FUN();
  void HOME_YES_FUN();
  void HOME_NO_FUN();
  void INTERNETCHECKFUN();
  void isConnectionOn();
  void okBtnFun();

  // GME_VIS_BTNARR as the level clip's current frame holds it: entries 1..4.
  std::array<platform::ClipPtr, 5> directionButtons() const;
  platform::Clip* levelButton(const char* name, const char* handler, std::function<void()> onClick);
  const platform::Owner& owner() const { return room_.owner(); }
  platform::Clip& clip() const { return room_.levelClip(); }

  ShellContract& shell_;
  platform::Runtime& rt_;
  platform::Services svc_;
  engine::Room room_;
  std::shared_ptr<platform::Store> GAME_SO;  // GAME_SO_1 / _2 / _3
  int TIMECNT = 480;
  int Score = 0;
  platform::Clock::TaskId gid = 0;   // score timer
  platform::Clock::TaskId tInt = 0;  // countdown timer
  bool GME_STARTED = false;
  bool GME_FINKEY = false;
  bool GameComplete = false;
  bool hasWifi = false;
};

// What a level controller binds on its level clip (reached by `path` from the main timeline).
std::vector<platform::Binding> levelBindings(const engine::RoomData& room, const std::string& path);

// The rooms the game ships with (rooms/ is the level layer's to choose).
const engine::RoomList& shippedRooms();

}  // namespace lifecycle
