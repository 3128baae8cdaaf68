// The game on top of a session: the shell on a list of rooms, and what the code binds in the
// assets.
#pragma once

#include <memory>
#include <vector>

#include "app/session.h"
#include "engine/room_list.h"
#include "lifecycle/level.h"  // what liveLevel() hands out
#include "platform/assets.h"
#include "shell/main_class.h"

namespace app {

// The names of the shell's screens, said as each is entered: the main timeline's labels.
class ScreenNames : public platform::FocusSource {
 public:
  explicit ScreenNames(const platform::Stage& stage) : stage_(stage) {}
  void focusTargets(std::vector<platform::FocusTarget>& targets) override;
  std::string screenName() const override;

 private:
  const platform::Stage& stage_;
};

// The shell on top of a session: what the driver dumps.
class ShellGame : public Game {
 public:
  ShellGame(Session& session, const engine::RoomList& rooms);
  nlohmann::json dumpShell() const override { return shell_.dump(); }
  nlohmann::json dumpLevel() const override;
  shell::MainClass& shell() { return shell_; }
  const shell::MainClass& shell() const { return shell_; }

 private:
  shell::MainClass shell_;
  ScreenNames screens_;
  platform::Owner owner_;
};

// The rooms the game ships with.
const engine::RoomList& shippedRooms();
// Every sound the game plays (assets/sounds/<name>.wav): the button click and the room's.
std::vector<std::string> gameSounds();
// Everything the code binds by name and label, for the --validate check.
std::vector<platform::Binding> gameBindings(const engine::RoomList& rooms = shippedRooms());
// The game on the session's rooms (the shipped ones unless its options name others).
std::unique_ptr<Game> makeGame(Session& session);

}  // namespace app
