// MainClass: the application shell, the main timeline's script. It is made of its parts, each
// a class with state of its own: the screens (screens.h: the loader, the play page, the
// instructions, and how the timeline's labels lead on), the level select with its locks
// (level_select.h), the game screen with the level in play and all a level asks of the shell
// (game_screen.h), the advert pause that ends a level (advert_pause.h), the system keys, the
// background and the exit dialog (system_keys.h), the notices about saved games (notices.h)
// and the sound (sound.h). It wires them together, coordinates the interstitial requests they
// make, and dumps them.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/room_list.h"
#include "platform/assets.h"
#include "platform/runtime.h"
#include "platform/services.h"
#include "platform/store.h"
#include "shell/advert_pause.h"
#include "shell/adverts.h"
#include "shell/context.h"
#include "shell/game_screen.h"
#include "shell/language.h"
#include "shell/level_select.h"
#include "shell/notices.h"
#include "shell/screens.h"
#include "shell/settings.h"
#include "shell/sound.h"
#include "shell/system_keys.h"
#include "shell/step_lists.h"

namespace shell {

class MainClass {
 public:
  using Trace = ShellContext::Trace;
  MainClass(platform::Runtime& rt, platform::Services services, platform::StoreFolder& stores,
            const Settings& settings, const engine::RoomList& rooms,
            StepLists walkthroughs = {}, Trace trace = {});
  ~MainClass();
  MainClass(const MainClass&) = delete;
  MainClass& operator=(const MainClass&) = delete;

  // The live level controller (at most one is live), or null.
  const lifecycle::LevelController* liveLevel() const { return game_.live(); }
  lifecycle::LevelController* liveLevel() { return game_.live(); }
  // Every field by its name in the dump.
  nlohmann::json dump() const;
  // What Hint opens now (game_screen.h).
  std::string hintLink() const { return game_.hintLink(); }
  // What the shell binds in the assets, for the --validate check.
  static std::vector<platform::Binding> bindings(const engine::RoomList& rooms);

  // The advert pause's part of an interstitial's follow-up, 700 ms on: the level ends once,
  // whichever of the pause's end and this follow-up comes second.
  void advertPauseFollowUp() { pause_.followUp(); }

  // The player's sound switch: the speaker button, the keyboard's mute key. Kept in the
  // preferences, so that it holds across launches. Muted, no sound is heard, the button
  // click's record still kept.
  bool muted() const { return sound_.muted(); }
  void setMuted(bool on) { sound_.setMuted(on); }

  // A store's file kept aside before the shell was made (the window reads the preferences
  // first), told as the shell tells those it hears of itself (notices.h).
  void tellKeptAside(const std::string& store, const std::filesystem::path& file,
                     const std::filesystem::path& aside) {
    notices_.tellKeptAside(store, file, aside);
  }

 private:
  // Asks for the interstitial; 700 ms later each part that may have asked hears of it.
  bool requestInterstitial();

  Adverts ads_;
  ShellContext ctx_;
  // Opened once the store notices listen: a damaged file is told on screen, not only on stderr.
  std::optional<platform::Preferences> prefs_;
  std::optional<LanguageChoice> language_;  // the title screen's button; made with prefs_
  ShellSound sound_;
  LevelSelect select_;
  AdvertPause pause_;
  GameScreen game_;
  Screens screens_;
  SystemKeys keys_;
  Notices notices_;
};

}  // namespace shell
