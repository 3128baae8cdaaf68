// What the player is told about the saved games, at the foot of the screen: a save that could
// not be written (for a while), the store folder that cannot be written (from the loader until
// a level is entered), and a saved game kept aside as damaged (on its level's start page). A
// part of the shell (main_class.h).
#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/room_list.h"
#include "platform/store.h"
#include "shell/context.h"

namespace shell {

class GameScreen;

class Notices {
 public:
  Notices(ShellContext& ctx, platform::StoreFolder& stores, const engine::RoomList& rooms, const GameScreen& game)
      : ctx_(ctx), stores_(stores), rooms_(rooms), game_(game) {}
  ~Notices();

  // Listens to the store folder: a save that fails, a file kept aside.
  void listen();
  // Tries one write in the store folder now, while the player can still choose (not at the
  // first save, which may be the last, as the window closes).
  void probe();
  // What the player is told on screen when a store's file was damaged and kept aside (`aside`
  // its new name, empty when it could not be moved from `file`): a level's saved game on that
  // level's start page, the preferences from the start until a level is entered.
  void tellKeptAside(const std::string& store, const std::filesystem::path& file,
                     const std::filesystem::path& aside);

  // saveNoticeShown and storeNotice as the driver dumps them.
  void dump(nlohmann::json& out) const;

 private:
  // A save could not be written: the notice is on screen for a while.
  void showSaveNotice();
  // A notice about the saved games (storeNotice, moved right by x), shown while `stays` holds:
  // the screen on which the player chooses what to do about it. One that does not hold at
  // once stays as long as the save notice.
  void showStoreNotice(const std::string& text, double x, std::function<bool()> stays);
  void hideStoreNotice();
  void tellUnwritableStore(const std::string& why);

  ShellContext& ctx_;
  platform::StoreFolder& stores_;
  const engine::RoomList& rooms_;
  const GameScreen& game_;
  bool saveNoticeShown_ = false;
  std::string storeNotice_;  // the text of the store notice on screen, "" when none
};

}  // namespace shell
