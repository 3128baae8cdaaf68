// Session: one running game: the runtime with its clock, the platform services, the stores,
// the settings and the game on top of them. The headless driver uses the headless services it
// holds; the desktop window hands in its own, and any it leaves out stay headless.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/room_list.h"
#include "shell/settings.h"
#include "headless/headless.h"
#include "platform/languages.h"
#include "platform/owner.h"
#include "platform/runtime.h"
#include "headless/sim_ads.h"

namespace platform {
class AssetFolderReader;
class StoreFolder;
struct AssetLibrary;
}

namespace app {

struct Options {
  std::filesystem::path assets;    // the asset folder (clips/, settings.json, sounds/)
  std::filesystem::path storeDir;  // empty: the default data folder
  std::filesystem::path settings;  // empty: settings.json of the asset folder
  std::filesystem::path pages;     // the game's own pages; empty: found (findPageDir)
  std::filesystem::path languages; // the catalogues; empty: found (findLanguageDir)
  std::string lang;                // --lang: the language of this run (app/language.h)
  std::vector<std::string> deviceLanguages;  // what the device asks for, best first
  // Fetches a catalogue the folder lacks (the web page); none on a desktop.
  platform::CatalogueFolder::Fetch fetchCatalogue;
  std::string ads = "unsupported";
  std::optional<bool> network;     // --network: forced on or off; unset: the device's own state
  bool debug = false;
  bool reducedMotion = false;      // --reduced-motion (a page: the browser's own setting)
  // The damaged preferences file kept aside as this launch began, before the game was made
  // (the window and the page read the stage's scale first), for the game to tell; empty: none.
  std::filesystem::path preferencesKeptAside;
  // The rooms the game offers (tests, tools); null: the rooms it ships with.
  const engine::RoomList* rooms = nullptr;
  // The levels' art (isLevelArt) is read while the loader plays, a step every half frame, so
  // that the first picture waits only for the shell's (the window and the page); else all of
  // it is read before the game starts (the driver, the tools). Either way no level starts
  // before its art is in (platform::AssetFolderReader).
  bool levelArtLater = false;
  // Told once every asset file is in (the window checks the code's bindings then).
  std::function<void(const platform::AssetLibrary&)> whenArtIn;
};

// The levels' art: the files named level*.json (level1.json, level1_scene1.json, level_ui.json,
// ...). The rest (the shell and its loader, the icon) is what the first picture needs.
bool isLevelArt(const std::string& fileName);

// The folder of the shipped assets, found from the running executable (see findAssetDir).
// Throws std::runtime_error naming every place searched when none holds assets.
std::filesystem::path defaultAssetDir();

// Where an executable at `exe` finds its assets: `assets/` beside it, else
// `../share/escape-room/assets` (the installed layout, the binary in bin/ or games/), else, only
// when a folder above it holds kBuildTreeMarker (the build tree writes one), the source asset
// folder the marker names on its first line that is neither blank nor a `#` comment. A folder
// counts when it holds clips/. Throws std::runtime_error naming every place searched when none
// does.
inline constexpr const char* kBuildTreeMarker = "escape-room-build-tree.txt";
std::filesystem::path findAssetDir(const std::filesystem::path& exe);
// The game's own folder name in the account's data folder (its saved games).
inline constexpr const char* kAppFolder = "escape-room";
// Where an executable at `exe` with its assets in `assetDir` finds the game's own pages (the
// walkthroughs and the privacy statement, which the build makes): `pages/` of its build tree
// when a folder above it holds kBuildTreeMarker, else `pages` beside the asset folder (the
// installed layout: share/escape-room/pages). The folder need not exist: a page that is not
// there is not opened.
std::filesystem::path findPageDir(const std::filesystem::path& exe, const std::filesystem::path& assetDir);
// The same for the catalogues the build makes: `lang/` of the build tree, else `lang` beside the
// asset folder (share/escape-room/lang).
std::filesystem::path findLanguageDir(const std::filesystem::path& exe,
                                      const std::filesystem::path& assetDir);
// Where this executable finds the catalogues for the asset folder.
std::filesystem::path defaultLanguageDir(const std::filesystem::path& assetDir);

class Session;

// What the game on top of the runtime shows the driver. The shell fills it in.
class Game {
 public:
  virtual ~Game() = default;
  virtual nlohmann::json dumpShell() const { return nlohmann::json::object(); }
  virtual nlohmann::json dumpLevel() const { return nullptr; }
};
using GameFactory = std::function<std::unique_ptr<Game>(Session&)>;

class Session {
 public:
  // Throws platform::AssetError or SettingsError with a message naming the file at fault.
  // `backend` replaces the headless services it names (those not null). `clips`, when given,
  // is the clips folder already loaded (tools that make many sessions load it once).
  Session(const Options& options, const GameFactory& makeGame, platform::Services backend = {},
          std::shared_ptr<const platform::AssetLibrary> clips = nullptr);
  ~Session();

  // Every asset file is in.
  bool artIn() const;
  // What was wrong with a file of the levels' art read after the start (the game then quits;
  // the message went to stderr), or empty.
  const std::string& artFault() const { return artFault_; }

  const Options& options() const { return options_; }
  platform::Runtime& runtime() { return *runtime_; }
  platform::Stage& stage() { return runtime_->stage(); }
  const shell::Settings& settings() const { return settings_; }
  // The rooms the game offers: those of the options, else the shipped ones.
  const engine::RoomList& rooms() const;
  platform::StoreFolder& stores() { return *stores_; }
  // The languages the game has, and the catalogue in use: runtime().stage().catalogue().
  platform::CatalogueFolder& languages() { return *languages_; }
  // What the game is given: the backend's services, the headless ones in the gaps.
  platform::Services services();
  Game* game() { return game_.get(); }

  headless::HeadlessLifecycle lifecycle;
  headless::HeadlessKeys keys;
  headless::HeadlessNetwork network;
  headless::HeadlessSound sound;
  headless::HeadlessBrowser browser;
  headless::HeadlessSpeech speech;
  // The advert bridge the device reports: unsupported, or the simulated network (--ads,
  // and the driver's `ads` command).
  headless::SwitchableAds& ads() { return *ads_; }

 private:
  void readArtLater();

  std::unique_ptr<headless::SwitchableAds> ads_;
  Options options_;
  platform::Owner owner_;  // of the art's reading steps
  std::unique_ptr<platform::AssetFolderReader> art_;
  std::string artFault_;
  platform::Services backend_;
  shell::Settings settings_;
  std::unique_ptr<platform::Runtime> runtime_;
  std::unique_ptr<platform::StoreFolder> stores_;
  std::unique_ptr<platform::CatalogueFolder> languages_;
  std::unique_ptr<Game> game_;
};

}  // namespace app
