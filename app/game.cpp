/*
 * Joins the shell to a session, names its buttons and screens for the focus, and lists the
 * bindings and sounds that the code expects of the assets. The names stay in English in static
 * tables and are looked up in the stage's catalogue at each query, so the answer follows the
 * catalogue in use at that moment.
 */
#include "app/game.h"

#include <iostream>

#include "app/icon.h"
#include "engine/sounds.h"
#include "lifecycle/level.h"

namespace app {

namespace {
// Marks a message for the translators' template; the catalogue gives it when it is said.
constexpr const char* tr(const char* english) { return english; }

// Without debug the result is an empty std::function. Calling that would throw
// std::bad_function_call, so its user has to test it first.
std::function<void(const std::string&)> traceSink(bool debug) {
  if (!debug) return {};
  return [](const std::string& line) { std::cerr << "trace: " << line << "\n"; };
}
}  // namespace

// The shell's buttons and the level's own pages, by their instance names.
void ScreenNames::focusTargets(std::vector<platform::FocusTarget>& targets) {
  static const std::pair<const char*, const char*> names[] = {
      {"play_btn", tr("Play")},          {"langBtn", tr("Language")},
      {"soundBtn", tr("Sound on or off")}, {"rateBtn", tr("Rate the game")},
      {"PrivacyClip", tr("Privacy policy")}, {"next_btns", tr("Next")},
      {"L1", tr("Level 1")},             {"L2", tr("Level 2")},
      {"L3", tr("Level 3")},             {"Play_level", tr("Play")},
      {"LOADBTN", tr("Continue")},       {"HOME_BTN", tr("Home")},
      {"HINT_BTN", tr("Hint")},          {"hmeYesBtn", tr("Yes")},
      {"hmeNoBtn", tr("No")},            {"exYes", tr("Yes")},
      {"exNo", tr("No")},                {"levelYes", tr("Yes")},
      {"levelNo", tr("No")},             {"okBtn", tr("OK")},
      {"again_btn", tr("Play again")},   {"NextLevel", tr("Next level")},
  };
  // A name is replaced only while it still equals the clip's instance name, so a name already set
  // to something else is kept. A target without a clip is passed over, and an instance missing
  // from the table keeps its raw name.
  for (platform::FocusTarget& t : targets)
    for (auto& [instance, name] : names)
      if (t.clip && t.name == t.clip->name() && t.clip->name() == instance) t.name = stage_.catalogue().tr(name);
}

std::string ScreenNames::screenName() const {
  static const std::pair<const char*, const char*> names[] = {
      {"a1", tr("Loading")},        {"a2", tr("Escape the Room")}, {"a3", tr("How to play")},
      {"a4", tr("Choose a level")}, {"a5", tr("Level")},
  };
  std::string label = stage_.root().currentLabel();
  // A level's own pages before and after its walls (the room names its walls itself).
  if (label == "a5")
    if (const platform::Clip* holder = stage_.root().child("StartGameMc"))
      for (const platform::Clip* level : holder->children()) {
        // A hidden level clip may also stand on one of these pages, so only visible ones decide
        // the name.
        if (!level->visible()) continue;
        if (level->currentLabel() == "PLAYPAGE") return stage_.catalogue().tr(tr("Level start"));
        if (level->currentLabel() == "FinalPage") return stage_.catalogue().tr(tr("Level complete"));
      }
  // "a5" also gets here when no visible level is on either page, and is then called "Level". A
  // label outside the table gives an empty string.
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
  // owner_ is declared last in the class, so it is destroyed first, while screens_ and shell_
  // still exist. Keep that order, since the source is registered under owner_ and refers to
  // screens_.
  s.runtime().focus().addSource(owner_, screens_);
  // An empty path means that no preferences file was set aside. Otherwise the shell is told both
  // the store's usual file, its name plus ".json" in the stores' directory, and the path of the
  // one kept aside.
  if (const auto& aside = s.options().preferencesKeptAside; !aside.empty())
    shell_.tellKeptAside(platform::Preferences::kStoreName,
                         s.stores().dir() / (std::string(platform::Preferences::kStoreName) + ".json"), aside);
}

nlohmann::json ShellGame::dumpLevel() const {
  // With no live level the dump is JSON null rather than an empty object, so a reader can tell the
  // two apart.
  const auto* lvl = shell_.liveLevel();
  return lvl ? lvl->dump() : nlohmann::json(nullptr);
}

const engine::RoomList& shippedRooms() { return lifecycle::shippedRooms(); }

std::vector<platform::Binding> gameBindings(const engine::RoomList& rooms) {
  // The icon symbols are drawn by app::drawIcon, outside the shell, so they are added to the
  // shell's own bindings here.
  auto b = shell::MainClass::bindings(rooms);
  b.push_back({std::string("@") + kIconSymbol, {}, {}, "app::drawIcon"});
  b.push_back({std::string("@") + kMaskableIconSymbol, {}, {}, "app::drawIcon"});
  return b;
}

std::vector<std::string> gameSounds() {
  // The button click goes in ahead of the engine's list; the two are joined without removing
  // duplicates.
  std::vector<std::string> names = {"Button"};
  names.insert(names.end(), engine::sounds::all.begin(), engine::sounds::all.end());
  return names;
}

std::unique_ptr<Game> makeGame(Session& session) {
  return std::make_unique<ShellGame>(session, session.rooms());
}

}  // namespace app
