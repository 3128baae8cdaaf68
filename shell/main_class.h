// MainClass: the application shell. It is the main timeline's script: start-up, the five
// screens and how one leads to the next, the level select with its locks, the game screen
// that creates a level controller, the advert pause that ends a level, and the button sound.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lifecycle/level.h"
#include "lifecycle/shell_contract.h"
#include "platform/runtime.h"
#include "platform/services.h"
#include "platform/store.h"
#include "shell/settings.h"

namespace shell {

class MainClass : public lifecycle::ShellContract {
 public:
  MainClass(platform::Runtime& rt, platform::Services services, platform::StoreFolder& stores,
            const Settings& settings, std::function<void(const std::string&)> trace = {});
  ~MainClass() override;

  // --- fields --------------------------------------------------------------------------
  platform::Clip* GAME_MC = nullptr;  // the main timeline
  platform::ClipPtr GAME_MC_SUB;      // StartGameMc
  platform::ClipPtr LOADPANCLIP;      // Loadpan_mc
  platform::ClipPtr SELECT_CLIP;      // the level button last clicked
  platform::ClipPtr GAME_MC_SUB_LEVEL1, GAME_MC_SUB_LEVEL2, GAME_MC_SUB_LEVEL3;
  std::unique_ptr<lifecycle::Level1> Obj1;
  std::unique_ptr<lifecycle::Level2> Obj2;
  std::unique_ptr<lifecycle::Level3> Obj3;
  bool GAME_ONCE = false;
  bool LevelAdShow2 = false, LevelAdShow3 = false;
  std::string subSoundClass;  // the button sound last played
  int subSoundChannel = 0;
  // Lifecycle and system keys.
  bool isBackground = false, BackPressed = false, onLoaderStart = false, LoadOnce = false,
       OnLoaderComplete = false;
  // Adverts.
  bool OnAdComplete = false, addisposed = false, FinalAdShow = false, ExitAdShow = false,
       LevelAdShow = false;
  // Settings supplied with the build.
  std::string _privacyPolicyUrl, _adUnitId, _interstitialUnitId, _rewardedVideoAdUnitId;
  std::vector<std::string> WalkIdArr;
  // The advert objects: the banner view, the interstitial (dropped when disposed) and the
  // rewarded video (kept once created).
  std::shared_ptr<platform::AdBanner> _bannerView;
  std::shared_ptr<platform::AdObject> _interstitial;
  std::shared_ptr<platform::AdObject> _rewardedVideo;

  // --- shell contract ----------------------------------------------------------------
  platform::Clip& mainTimeline() override { return *GAME_MC; }
  void playSound(const std::string& name) override;
  void Main_DisabledFunc() override;
  void Main_EnabledFunc() override;
  void Level_next() override;
  void HINT_CHECK_FUN() override;
  void preloadInterstitialAd() override;
  void destroyAd() override;
  void banner_new() override;
  void dropLevel(lifecycle::LevelController& level) override;
  void trace(const std::string& line) override;

  // --- start-up and screens ------------------------------------------------------------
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
  void nextBtnFun();
  void rateBtnFun();
  void SELECT_LEVEL_FUN(int n, platform::Clip& button);  // level button L<n>
  void GAMELEVEL_START_FUN();
  void LEVEL_1_FUN();
  void LEVEL_2_FUN();
  void LEVEL_3_FUN();
  void LOADPANCLIP_1();
  void LOADPANCLIP_2();
  void LOADPANCLIP_3();
  void LOADPANCLIP_4();

  // --- the advert pause that ends a level ----------------------------------------------
  void GAME_AD_FUN();
  void ADSCLIP_1();
  void ADSCLIP_2();
  void ADS_SUBCLIP_1();
  void ADS_SUBCLIP_2();
  void ADS_SUBCLIP_3();
  void ADS_SUBCLIP_4();
  void FinalPlayGoFun();

  // --- lifecycle and system keys ---------------------------------------------------------
  // Saves the first live level controller (at most one is live), as going to the background
  // and the exit dialog do.
  void saveLiveLevel();
  void handleActivate();
  void onResume();
  void handleDeactivate();
  void handleKeys(platform::KeyEvent& e);
  // The window was closed: the live level is saved, as the exit dialog's Yes does, and the
  // game quits. A game that already quits is left alone.
  void handleCloseRequest();
  void ExitAdFun();
  void ETween1();
  void ETween2();
  void ETween3();

  // --- adverts -------------------------------------------------------------------------
  void AdMobExample();
  void createInterstitial();
  // Asks for the interstitial and schedules the follow-ups; false when the request does not
  // go ahead (no advert network, the exit dialog open, the app in the background).
  bool showPendingInterstitial();
  void PlayGoFun();
  void disposeInterstitial();
  void InterstitialAdFun();
  void createRewardAd();
  void preloadRewardAd();
  void showPendingReward();
  void Ad_Show_Func();
  void Yes_Tween();
  void No_Tween();

  // What the shell binds in the assets, for the --validate check.
  static std::vector<platform::Binding> bindings();

  // The live controller of level n (1..3), or null.
  lifecycle::LevelController* level(int n) const;
  // Every field by its name in the code.
  nlohmann::json dump() const;

 private:
  using Handler = void (MainClass::*)();
  // Label binding: one script per label the code names, each running that handler.
  void bindLabels(platform::Clip& clip, std::initializer_list<std::pair<const char*, Handler>> labels);
  platform::Clip* child(const char* name) const;
  platform::Clip* button(platform::Clip* c, const char* handler, std::function<void()> onClick);
  void unbutton(platform::Clip* c, const char* handler);
  template <typename L>
  void startLevel(int n, const char* clipName, platform::ClipPtr& field, std::unique_ptr<L>& slot);
  bool adPauseRunning() const;
  bool on(const char* screen) const { return GAME_MC->standsAt(screen); }
  platform::Clip* loader() const { return GAME_MC->child("mainloadmc"); }
  bool loadPanelFrom2() const;

  platform::Runtime& rt_;
  platform::Services svc_;
  platform::StoreFolder& stores_;
  std::function<void(const std::string&)> trace_;
  // Controllers dropped while their own code may still be running; freed on the next turn.
  std::vector<std::unique_ptr<lifecycle::LevelController>> dropped_;
  platform::Owner owner_;  // last: destroyed first
};

}  // namespace shell
