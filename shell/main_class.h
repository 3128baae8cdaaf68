// MainClass: the application shell. It is the main timeline's script: start-up, the five
// screens and how one leads to the next, the level select with its locks, the game screen
// that creates a level controller for the chosen room, the advert pause that ends a level,
// going to the background and the system keys, and the button sound. Level controllers reach
// it through the shell contract; everything else of it is its own.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/room_list.h"
#include "lifecycle/level.h"
#include "lifecycle/shell_contract.h"
#include "platform/preferences.h"
#include "platform/runtime.h"
#include "platform/services.h"
#include "platform/store.h"
#include "shell/adverts.h"
#include "shell/language.h"
#include "shell/settings.h"
#include "shell/walkthrough.h"

namespace shell {

class MainClass : private lifecycle::ShellContract {
 public:
  using Trace = std::function<void(const std::string&)>;
  MainClass(platform::Runtime& rt, platform::Services services, platform::StoreFolder& stores,
            const Settings& settings, const engine::RoomList& rooms,
            Walkthroughs walkthroughs = {}, Trace trace = {});
  ~MainClass() override;

  // The live level controller (at most one is live), or null.
  const lifecycle::LevelController* liveLevel() const { return live_.get(); }
  lifecycle::LevelController* liveLevel() { return live_.get(); }
  // Every field by its name in the code.
  nlohmann::json dump() const;
  // What Hint opens now: the level's walkthrough link from the settings, and when that is the
  // level's own walkthrough page, at the first step the player has not done
  // ("walkthrough/level1.html#step-3"). Empty without a level.
  std::string hintLink() const;
  // What the shell binds in the assets, for the --validate check.
  static std::vector<platform::Binding> bindings(const engine::RoomList& rooms);

  // The follow-up of an interstitial request 700 ms on, for the advert pause: the level ends
  // once, whichever of the pause's end and this follow-up comes second.
  void FinalPlayGoFun();

  // The player's sound switch: the speaker button, the keyboard's mute key. Kept in the
  // preferences, so that it holds across launches. Muted, no sound is heard, the button
  // click's record (subSoundClass) still kept.
  bool muted() const { return muted_; }
  void setMuted(bool on);

  // What the player is told on screen when a store's file was damaged and kept aside (`aside`
  // its new name, empty when it could not be moved from `file`): a level's saved game on that
  // level's start page, the preferences from the start until a level is entered. The folder
  // tells the shell; the app tells it of a file kept aside before the shell was made (the
  // window reads the preferences first).
  void tellKeptAside(const std::string& store, const std::filesystem::path& file,
                     const std::filesystem::path& aside);

 private:
  // --- the shell contract (what a level controller calls) -----------------------------
  lifecycle::ShellFlags& flags() override { return flags_; }
  platform::Clip& mainTimeline() override { return *GAME_MC; }
  void playSound(const std::string& name) override;
  void playRoomSound(const std::string& name) override;
  void Level_next() override;
  void HINT_CHECK_FUN() override;
  void preloadInterstitialAd() override { ads_.loadInterstitial(); }
  void destroyAd() override { ads_.destroyBanner(); }
  void banner_new() override { ads_.newBanner(); }
  void readyAdvertPause() override;
  void startAdvertPause() override;
  void dropLevel(lifecycle::LevelController& level) override;
  void trace(const std::string& line) override;

  // --- start-up and screens (main_class.cpp) -------------------------------------------
  void StageInit();
  void GAME_START_FUN();
  void MAIN_LOADER_FUN();
  void loader_FUN1();
  void loader_FUN2();
  void loader_FUN3();
  void loader_FUN4();
  void loader_FUN5();
  void PLAY_PAGE_FUN();
  void INSTRUCTION_PAGE_FUN();
  void LEVEL_SELECT_PAGE_FUN();
  void GAME_PROCESS_FUN();
  void PLAY_FUN();
  void PrivacyBtnFun();
  // Opens a link of the settings: a web address, or a page of the game's own.
  void openLink(const std::string& link);
  void nextBtnFun();
  void rateBtnFun();
  // The speaker button of the screen shown: armed, and on the frame that says how it stands.
  void SOUND_BTN_FUN();
  // A sound is heard now: not muted, the app in front.
  bool audible() const;
  void SELECT_LEVEL_FUN(int n, platform::Clip& button);  // level button L<n>
  void GAMELEVEL_START_FUN();
  void startLevel(int n);  // LEVEL_<n>_FUN
  void LOADPANCLIP_1();
  void LOADPANCLIP_2();
  void LOADPANCLIP_3();
  void LOADPANCLIP_4();
  void Main_DisabledFunc();
  void Main_EnabledFunc();
  // A save could not be written: the notice is on screen for a while.
  void showSaveNotice();
  // A notice about the saved games at the foot of the screen (storeNotice, moved right by x),
  // shown while `stays` holds: the screen on which the player chooses what to do about it.
  // One that does not hold at once stays as long as the save notice.
  void showStoreNotice(const std::string& text, double x, std::function<bool()> stays);
  void hideStoreNotice();
  // What the player is told at start when the store folder cannot be written.
  void tellUnwritableStore(const std::string& why);

  // --- the advert pause that ends a level (ad_pause.cpp) -------------------------------
  void GAME_AD_FUN();
  void ADSCLIP_1();
  void ADSCLIP_2();
  void ADS_SUBCLIP_1();
  void ADS_SUBCLIP_2();
  void ADS_SUBCLIP_3();
  void ADS_SUBCLIP_4();
  bool adPauseRunning() const;
  void endLevelAfterPause();

  // --- lifecycle, system keys and the exit dialog (lifecycle.cpp) ----------------------
  void saveLiveLevel();
  void handleActivate();
  void onResume();
  void handleDeactivate();
  void handleKeys(platform::KeyEvent& e);
  // The window was closed: the live level is saved, as the exit dialog's Yes does, and the
  // game quits. A game that already quits is left alone.
  void handleCloseRequest();
  void ExitAdFun();
  void openExitDialog();  // ETween1
  void exitYes();         // ETween2
  void exitNo();          // ETween3
  void PlayGoFun();

  // --- adverts as the flow asks for them -------------------------------------------------
  // Asks for the interstitial and schedules the follow-ups; false when the request does not
  // go ahead (no advert network, the exit dialog open, the app in the background).
  bool showPendingInterstitial();
  void disposeInterstitial() { ads_.disposeInterstitial(); }
  void InterstitialAdFun();
  void preloadRewardAd() { ads_.loadReward(); }
  void Ad_Show_Func();
  void Yes_Tween();
  void No_Tween();
  void unlockLevel(int n);

  using Handler = void (MainClass::*)();
  // Label binding: one script per label the code names, each running that handler.
  void bindLabels(platform::Clip& clip, std::initializer_list<std::pair<const char*, Handler>> labels);
  platform::Clip* child(const char* name) const;
  platform::Clip* button(platform::Clip* c, const char* handler, std::function<void()> onClick);
  void unbutton(platform::Clip* c, const char* handler);
  bool on(const char* screen) const { return GAME_MC->standsAt(screen); }
  platform::Clip* loader() const { return GAME_MC->child("mainloadmc"); }
  bool loadPanelFrom2() const;
  bool unlocked(int n) const;

  platform::Runtime& rt_;
  platform::Services svc_;
  platform::StoreFolder& stores_;
  const engine::RoomList& rooms_;
  Trace trace_;
  lifecycle::ShellFlags flags_;
  Adverts ads_;

  platform::Clip* GAME_MC = nullptr;  // the main timeline
  platform::ClipPtr GAME_MC_SUB;      // StartGameMc
  platform::ClipPtr LOADPANCLIP;      // Loadpan_mc
  platform::ClipPtr SELECT_CLIP;      // the level button last clicked
  platform::ClipPtr ADSCLIP;          // nMc, the advert pause
  platform::ClipPtr ADS_SUBCLIP;      // its inner clip ins
  // GAME_MC_SUB_LEVEL<n>: the level clip last handed to level n's controller.
  std::map<int, platform::ClipPtr> levelClips_;
  std::unique_ptr<lifecycle::LevelController> live_;  // Obj<n>
  // Levels unlocked for this run of the app (LevelAdShow<n>); never stored.
  std::map<int, bool> unlocked_;
  bool GAME_ONCE = false;
  std::string subSoundClass;  // the button sound last played
  int subSoundChannel = 0;
  std::optional<platform::Preferences> prefs_;  // opened once the store notices are wired
  bool muted_ = false;
  std::optional<LanguageChoice> language_;  // the title screen's button; made with prefs_
  // Lifecycle and system keys.
  bool isBackground = false, BackPressed = false, onLoaderStart = false, LoadOnce = false,
       OnLoaderComplete = false;
  // The flow's advert flags.
  bool FinalAdShow = false, ExitAdShow = false;
  // Settings supplied with the build.
  std::string _privacyPolicyUrl;
  std::vector<std::string> WalkIdArr;
  Walkthroughs walkthroughs_;
  bool saveNoticeShown = false;
  std::string storeNotice;  // the text of the store notice on screen, "" when none
  // Controllers dropped while their own code may still be running; freed on the next turn.
  std::vector<std::unique_ptr<lifecycle::LevelController>> dropped_;
  platform::Owner owner_;  // last: destroyed first
};

}  // namespace shell
