#include "app/game.h"

#include <iostream>

#include "app/icon.h"
#include "engine/sounds.h"
#include "lifecycle/level.h"

namespace app {

namespace {
// Marks a message for the translators' template; the catalogue gives it when it is said.
constexpr const char* tr(const char* english) { return english; }

std::function<void(const std::string&)> traceSink(bool debug) {
  if (!debug) return {};
  return [](const std::string& line) { std::cerr << "trace: " << line << "\n"; };
}
}  // namespace

std::string ScreenNames::screenName() const {
  static const std::pair<const char*, const char*> names[] = {
      {"a1", tr("Loading")},        {"a2", tr("Escape the Room")}, {"a3", tr("How to play")},
      {"a4", tr("Choose a level")}, {"a5", tr("Level")},
  };
  std::string label = stage_.root().currentLabel();
  for (auto& [l, name] : names)
    if (label == l) return stage_.catalogue().tr(name);
  return {};
}

ShellGame::ShellGame(Session& s, const engine::RoomList& rooms)
    : shell_(s.runtime(), s.services(), s.stores(), s.settings(), rooms,
             // Read when Hint first asks (--validate checks them all); a broken one is told here.
             shell::StepLists(s.options().assets / "walkthrough", rooms,
                              [](const std::string& fault) { std::cerr << "escape-room: " << fault << "\n"; }),
             traceSink(s.options().debug)),
      screens_(s.stage()) {
  s.runtime().focus().addSource(owner_, screens_);
  if (const auto& aside = s.options().preferencesKeptAside; !aside.empty())
    shell_.tellKeptAside(platform::Preferences::kStoreName,
                         s.stores().dir() / (std::string(platform::Preferences::kStoreName) + ".json"), aside);
}

nlohmann::json ShellGame::dumpLevel() const {
  const auto* lvl = shell_.liveLevel();
  return lvl ? lvl->dump() : nlohmann::json(nullptr);
}

const engine::RoomList& shippedRooms() { return lifecycle::shippedRooms(); }

std::vector<platform::Binding> gameBindings(const engine::RoomList& rooms) {
  auto b = shell::MainClass::bindings(rooms);
  b.push_back({std::string("@") + kIconSymbol, {}, {}, "app::drawIcon"});
  b.push_back({std::string("@") + kMaskableIconSymbol, {}, {}, "app::drawIcon"});
  return b;
}

std::vector<std::string> gameSounds() {
  std::vector<std::string> names = {"Button"};
  names.insert(names.end(), engine::sounds::all.begin(), engine::sounds::all.end());
  return names;
}

std::unique_ptr<Game> makeGame(Session& session) {
  return std::make_unique<ShellGame>(session, session.rooms());
}

}  // namespace app
