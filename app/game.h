// The game on top of a session: the shell and what the code binds in the assets.
#pragma once

#include <memory>
#include <vector>

#include "app/session.h"
#include "platform/assets.h"
#include "shell/main_class.h"

namespace app {

// The shell on top of a session: what the driver dumps.
class ShellGame : public Game {
 public:
  explicit ShellGame(Session& session);
  nlohmann::json dumpShell() const override { return shell_.dump(); }
  nlohmann::json dumpLevel() const override;
  shell::MainClass& shell() { return shell_; }

 private:
  shell::MainClass shell_;
};

// Everything the code binds by name and label, for the --validate check.
std::vector<platform::Binding> gameBindings();
std::unique_ptr<Game> makeGame(Session& session);

}  // namespace app
