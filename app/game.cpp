#include "app/game.h"

#include <iostream>

namespace app {

namespace {
std::function<void(const std::string&)> traceSink(bool debug) {
  if (!debug) return {};
  return [](const std::string& line) { std::cerr << "trace: " << line << "\n"; };
}
}  // namespace

ShellGame::ShellGame(Session& s)
    : shell_(s.runtime(), s.services(), s.stores(), s.settings(), traceSink(s.options().debug)) {}

nlohmann::json ShellGame::dumpLevel() const {
  for (int n = 1; n <= 3; ++n)
    if (auto* lvl = shell_.level(n)) return lvl->dump();
  return nullptr;
}

std::vector<platform::Binding> gameBindings() { return shell::MainClass::bindings(); }

std::unique_ptr<Game> makeGame(Session& session) { return std::make_unique<ShellGame>(session); }

}  // namespace app
