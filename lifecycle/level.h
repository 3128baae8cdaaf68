// The level controller: one per level in play. It owns the level's room (engine/room.h) and
// hosts it, binds the level clip, runs the level's start page (new game or continue), sets a
// level up, keeps time and score, saves and loads the level, and ends it on its
// level-complete page. Every level runs this one class on the data of its room.
#pragma once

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
  // Writes the level's state into its store and the store out, once that state is a game:
  // the one loaded on the start page, or one the player started or continued. Before (from
  // the controller's making to its start page, or on a start page that found no game) it
  // writes nothing, so that no blank game takes the place of a saved one or appears where
  // none was.
  void save();
  // A look at what reacts in the room (the keyboard's reveal key): outlines, nothing else.
  void reveal();
  // The end of the advert pause: the level stops, then shows its level-complete page.
  void stop();
  void showCompletePage();
  // Ends everything this controller scheduled or attached; the shell calls it when it drops
  // the controller, which may be while one of the controller's own handlers runs.
  void silence();
  bool silenced() const { return room_.silenced(); }

  // --- its saved game --------------------------------------------------------------------
  platform::Store& store() { return *store_; }
  // The first fault of the saved set ("KEY what is wrong"), or nothing when it can be loaded.
  std::optional<std::string> checkSave() const { return room_.checkSaved(*store_); }
  // Restores the saved fields; false (the store's file kept aside, nothing
  // changed) when the saved set is damaged.
  bool load();

  // --- reading the level in play (tools and tests; the driver's dump holds it all) -------
  engine::RoomView room() const { return room_.view(); }
  int timeLeft() const { return room_.state().run.timeLeft; }
  int score() const { return room_.state().run.score; }
  bool inPlay() const { return room_.state().run.started && !room_.state().run.complete; }
  platform::Clip& levelClip() const { return room_.levelClip(); }

  // --- setting a stage up without playing to it (tools and tests) ------------------------
  // They leave the room's tables as the player's own moves would; nothing else changes.
  void setFlag(int id) { room_.setFlag(id); }
  // Item k taken and shown in the panel, after the items already there.
  void give(int k) { room_.give(k); }
  // Zoom n's scene-state script once more, as a later scene entry runs it (the guards that
  // make a second run harmless are tested with it).
  void rerunSceneState(int zoom) { room_.rerunSceneState(zoom); }

  // Every field by its name in the dump, tables in their stored shapes.
  nlohmann::json dump() const;
  // The saved keys as the live level holds them (the driver's dump).
  void dumpSaved(nlohmann::json& out) const { room_.dump(out, true); }

 private:
  // --- what the room asks of its host ----------------------------------------------------
  bool homePromptOpen() const override { return shell_.homePromptOpen(); }
  void bindLevelLabels() override;
  void wireHintAndHome() override;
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
  void showStartPage();
  void newGame();
  void continueGame();
  void setUp();
  void reset();
  // The store holds other values than a save would write now, the clocks (time and score,
  // which move every second) aside.
  bool saveIsBehind() const;

  // --- timer, score and level end --------------------------------------------------------
  void scoreTick();
  void countdownTick();
  void again();
  void nextLevel();
  void startTimers();
  void stopTimers();

  // --- hint, home and connectivity (home.cpp) -------------------------------------------
  void hint();
  void home();
  void homeYes();
  void homeNo();
  void watchNetwork();
  void checkNetwork();
  void quitOffline();

  platform::Clip* levelButton(const char* name, const char* handler, std::function<void()> onClick);
  const platform::Owner& owner() const { return room_.owner(); }
  platform::Clip& clip() const { return room_.levelClip(); }
  engine::LevelRun& run() { return room_.run(); }

  ShellContract& shell_;
  platform::Runtime& rt_;
  platform::Services svc_;
  engine::Room room_;
  std::shared_ptr<platform::Store> store_;  // GAME_SO_<n>
  platform::Clock::TaskId scoreTimer_ = 0;      // gid
  platform::Clock::TaskId countdownTimer_ = 0;  // tInt
  bool online_ = false;                         // hasWifi: the last network check
  bool holdsAGame_ = false;                     // see save()
};

// What a level controller binds on its level clip (reached by `path` from the main timeline).
std::vector<platform::Binding> levelBindings(const engine::RoomData& room, const std::string& path);

// The rooms the game ships with (rooms/ is the level layer's to choose).
const engine::RoomList& shippedRooms();

}  // namespace lifecycle
