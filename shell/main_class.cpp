#include "shell/main_class.h"


namespace shell {

using platform::Clip;
using platform::PointerKind;

MainClass::MainClass(platform::Runtime& rt, platform::Services services,
                     platform::StoreFolder& stores, const Settings& settings,
                     std::function<void(const std::string&)> trace)
    : rt_(rt), svc_(services), stores_(stores), trace_(std::move(trace)) {
  _privacyPolicyUrl = settings.privacyPolicyUrl;
  WalkIdArr = settings.walkthroughUrls;
  _adUnitId = settings.adUnitId;
  _interstitialUnitId = settings.interstitialUnitId;
  _rewardedVideoAdUnitId = settings.rewardedVideoAdUnitId;
  GAME_MC = &rt_.stage().root();
  GAME_MC->stop();
  GAME_MC->setPosition(0, 0);
  // The main timeline is the stage's root, so it is on the stage from the start.
  StageInit();
}

MainClass::~MainClass() {
  owner_.revoke();
  Obj1.reset();
  Obj2.reset();
  Obj3.reset();
  dropped_.clear();
}

Clip* MainClass::child(const char* name) const {
  Clip* c = GAME_MC->child(name);
  if (!c)
    const_cast<MainClass*>(this)->trace(std::string("main timeline has no ") + name + " on " +
                                        GAME_MC->currentLabel());
  return c;
}

Clip* MainClass::button(Clip* c, const char* handler, std::function<void()> onClick) {
  if (!c) return nullptr;
  c->arm(owner_, handler, [fn = std::move(onClick)](const platform::PointerEvent&) { fn(); });
  return c;
}

void MainClass::unbutton(Clip* c, const char* handler) {
  if (!c) return;
  c->disarm(owner_, handler);
}

void MainClass::trace(const std::string& line) {
  if (trace_) trace_(line);
}

// --- start-up ----------------------------------------------------------------------------

void MainClass::StageInit() {
  if (svc_.lifecycle) {
    svc_.lifecycle->activated.connect(owner_, "onResume", [this] { onResume(); });
    svc_.lifecycle->activated.connect(owner_, "handleActivate", [this] { handleActivate(); });
    svc_.lifecycle->deactivated.connect(owner_, "handleDeactivate", [this] { handleDeactivate(); });
    svc_.lifecycle->closeRequested.connect(owner_, "handleCloseRequest",
                                           [this] { handleCloseRequest(); });
  }
  if (svc_.keys)
    svc_.keys->keyDown.connect(owner_, "handleKeys",
                               [this](platform::KeyEvent& e) { handleKeys(e); });
  handleActivate();
  AdMobExample();
  GAME_START_FUN();
}

void MainClass::bindLabels(Clip& clip,
                           std::initializer_list<std::pair<const char*, Handler>> labels) {
  for (auto& [label, handler] : labels)
    clip.setLabelScript(label, owner_, [this, h = handler] { (this->*h)(); });
}

void MainClass::GAME_START_FUN() {
  bindLabels(*GAME_MC, {{"a1", &MainClass::MAIN_LOADER_FUN},
                        {"a2", &MainClass::PLAY_PAGE_FUN},
                        {"a3", &MainClass::INSTRUCTION_PAGE_FUN},
                        {"a4", &MainClass::LEVEL_SELECT_PAGE_FUN},
                        {"a5", &MainClass::GAME_PROCESS_FUN}});
}

void MainClass::MAIN_LOADER_FUN() {
  GAME_MC->gotoAndStop("a1");
  Clip* loader = child("mainloadmc");
  if (!loader) return;
  bindLabels(*loader, {{"a1", &MainClass::loader_FUN1},
                       {"a2", &MainClass::loader_FUN2},
                       {"a3", &MainClass::loader_FUN3},
                       {"a4", &MainClass::loader_FUN4},
                       {"a5", &MainClass::loader_FUN5}});
}

void MainClass::loader_FUN1() {
  Clip* loader = GAME_MC->child("mainloadmc");
  if (!loader) return;
  loader->gotoAndStop("a1");
  if (!onLoaderStart)
    rt_.clock().after(owner_, 1000, [this] {
      // The loader belongs to "a1": once the player has left it, there is nothing to play.
      if (Clip* l = GAME_MC->child("mainloadmc")) l->gotoAndPlay("a2");
    });
}

void MainClass::loader_FUN2() {
  Main_DisabledFunc();
  if (svc_.ads && svc_.ads->networkSupported()) createInterstitial();
}

void MainClass::loader_FUN3() { onLoaderStart = true; }

void MainClass::loader_FUN4() {
  if (!isBackground && !BackPressed && !GAME_DEACTIVE) showPendingInterstitial();
}

void MainClass::loader_FUN5() {
  Main_EnabledFunc();
  disposeInterstitial();
  GAME_MC->gotoAndStop("a2");
  InterstitialAdFun();
}

// --- screens -----------------------------------------------------------------------------

void MainClass::PLAY_PAGE_FUN() {
  GAME_MC->gotoAndStop("a2");
  disposeInterstitial();
  Main_EnabledFunc();
  button(child("play_btn"), "PLAY_FUN", [this] { PLAY_FUN(); });
  button(child("rateBtn"), "rateBtnFun", [this] { rateBtnFun(); });
}

void MainClass::INSTRUCTION_PAGE_FUN() {
  GAME_MC->gotoAndStop("a3");
  button(child("PrivacyClip"), "PrivacyBtnFun", [this] { PrivacyBtnFun(); });
  button(child("next_btns"), "nextBtnFun", [this] { nextBtnFun(); });
  button(child("rateBtn"), "rateBtnFun", [this] { rateBtnFun(); });
}

void MainClass::PLAY_FUN() {
  playSound("Button");
  unbutton(GAME_MC->child("play_btn"), "PLAY_FUN");
  GAME_MC->gotoAndStop("a3");
}

void MainClass::PrivacyBtnFun() {
  playSound("Button");
  if (svc_.browser && !_privacyPolicyUrl.empty()) svc_.browser->open(_privacyPolicyUrl);
}

void MainClass::nextBtnFun() {
  playSound("Button");
  unbutton(GAME_MC->child("next_btns"), "nextBtnFun");
  GAME_MC->gotoAndStop("a4");
}

void MainClass::rateBtnFun() { playSound("Button"); }

void MainClass::LEVEL_SELECT_PAGE_FUN() {
  GAME_MC->gotoAndStop("a4");
  GAME_STARTED = false;
  if (!GAME_ONCE) {
    GAME_ONCE = true;
    banner_new();
  }
  if (addisposed) {
    addisposed = false;
    preloadInterstitialAd();
  }
  preloadRewardAd();
  const bool unlocked[4] = {false, true, LevelAdShow2, LevelAdShow3};
  for (int n = 1; n <= 3; ++n) {
    std::string name = "L" + std::to_string(n);
    Clip* b = child(name.c_str());
    if (!b) continue;
    b->arm(owner_, "SELECT_LEVEL_FUN",
           [this, n](const platform::PointerEvent& e) { SELECT_LEVEL_FUN(n, *e.current); });
    b->gotoAndStop(unlocked[n] ? 1 : 2);
  }
}

void MainClass::SELECT_LEVEL_FUN(int n, platform::Clip& button) {
  SELECT_CLIP = button.shared_from_this();
  LEVEL_NUM = n;
  bool open =
      LEVEL_NUM == 1 || (LEVEL_NUM == 2 && LevelAdShow2) || (LEVEL_NUM == 3 && LevelAdShow3);
  if (open)
    GAME_MC->gotoAndStop("a5");
  else
    Ad_Show_Func();
}

void MainClass::GAME_PROCESS_FUN() {
  GAME_MC->gotoAndStop("a5");
  LOADPANCLIP = GAME_MC->childPtr("Loadpan_mc");
  if (LOADPANCLIP) {
    LOADPANCLIP->gotoAndStop("a1");
    bindLabels(*LOADPANCLIP, {{"a1", &MainClass::LOADPANCLIP_1},
                              {"a2", &MainClass::LOADPANCLIP_2},
                              {"a3", &MainClass::LOADPANCLIP_3},
                              {"a4", &MainClass::LOADPANCLIP_4}});
    LOADPANCLIP->gotoAndPlay("a2");
  } else {
    trace("main timeline has no Loadpan_mc on a5");
  }
  GAME_MC_SUB = GAME_MC->childPtr("StartGameMc");
  GAMELEVEL_START_FUN();
  GAME_AD_FUN();
}

void MainClass::LOADPANCLIP_1() { LOADPANCLIP->gotoAndStop("a1"); }
void MainClass::LOADPANCLIP_2() { Main_DisabledFunc(); }
void MainClass::LOADPANCLIP_3() { Main_EnabledFunc(); }
void MainClass::LOADPANCLIP_4() {
  LOADPANCLIP->gotoAndStop("a4");
  LOADPANCLIP->gotoAndStop("a1");
}

void MainClass::GAMELEVEL_START_FUN() {
  if (!GAME_MC_SUB) {
    trace("main timeline has no StartGameMc on a5");
    return;
  }
  bindLabels(*GAME_MC_SUB, {{"a1", &MainClass::LEVEL_1_FUN},
                            {"a2", &MainClass::LEVEL_2_FUN},
                            {"a3", &MainClass::LEVEL_3_FUN}});
  GAME_MC_SUB->gotoAndStop(LEVEL_NUM);
}

template <typename L>
void MainClass::startLevel(int n, const char* clipName, platform::ClipPtr& field,
                           std::unique_ptr<L>& slot) {
  GAME_MC_SUB->gotoAndStop("a" + std::to_string(n));
  field = GAME_MC_SUB->childPtr(clipName);
  if (slot) dropLevel(*slot);
  if (!field) {
    trace(std::string("StartGameMc has no ") + clipName);
    return;
  }
  slot = std::make_unique<L>(field, lifecycle::LevelContext{*this, rt_, svc_, stores_});
}

void MainClass::LEVEL_1_FUN() { startLevel(1, "MainGameMc1", GAME_MC_SUB_LEVEL1, Obj1); }
void MainClass::LEVEL_2_FUN() { startLevel(2, "MainGameMc2", GAME_MC_SUB_LEVEL2, Obj2); }
void MainClass::LEVEL_3_FUN() { startLevel(3, "MainGameMc3", GAME_MC_SUB_LEVEL3, Obj3); }

lifecycle::LevelController* MainClass::level(int n) const {
  switch (n) {
    case 1:
      return Obj1.get();
    case 2:
      return Obj2.get();
    case 3:
      return Obj3.get();
  }
  return nullptr;
}

void MainClass::dropLevel(lifecycle::LevelController& lvl) {
  auto take = [&](auto& slot) {
    if (slot.get() != &lvl) return false;
    slot->silence();
    dropped_.push_back(std::move(slot));
    return true;
  };
  if (!take(Obj1) && !take(Obj2) && !take(Obj3)) return;
  // The controller may be the caller: free it once the code now running has returned.
  rt_.clock().after(owner_, 0, [this] { dropped_.clear(); });
}

void MainClass::Level_next() { GAME_MC->gotoAndStop("a4"); }

void MainClass::playSound(const std::string& name) {
  subSoundClass = name;
  subSoundChannel = svc_.sound ? svc_.sound->play(name) : 0;
}

void MainClass::Main_DisabledFunc() { GAME_MC->setInputEnabled(false); }
void MainClass::Main_EnabledFunc() { GAME_MC->setInputEnabled(true); }

// --- the advert pause --------------------------------------------------------------------

void MainClass::GAME_AD_FUN() {
  ADSCLIP = GAME_MC->childPtr("nMc");
  if (!ADSCLIP) {
    trace("main timeline has no nMc on a5");
    return;
  }
  ADSCLIP->gotoAndStop("a1");
  bindLabels(*ADSCLIP, {{"a1", &MainClass::ADSCLIP_1}, {"a2", &MainClass::ADSCLIP_2}});
}

void MainClass::ADSCLIP_1() { ADSCLIP->gotoAndStop("a1"); }

void MainClass::ADSCLIP_2() {
  ADSCLIP->gotoAndStop("a2");
  if (adIsshowed) return;
  ADS_SUBCLIP = ADSCLIP->childPtr("ins");
  if (!ADS_SUBCLIP) {
    trace("nMc has no ins on a2");
    return;
  }
  bindLabels(*ADS_SUBCLIP, {{"a1", &MainClass::ADS_SUBCLIP_1},
                            {"a2", &MainClass::ADS_SUBCLIP_2},
                            {"a3", &MainClass::ADS_SUBCLIP_3},
                            {"a4", &MainClass::ADS_SUBCLIP_4}});
}

void MainClass::ADS_SUBCLIP_1() { ADS_SUBCLIP->gotoAndStop("a1"); }

void MainClass::ADS_SUBCLIP_2() {
  Main_DisabledFunc();
  FinalAdShow = true;
  ADS_SUBCLIP->play();
}

void MainClass::ADS_SUBCLIP_3() {
  if (!isBackground && !BackPressed && !GAME_DEACTIVE) showPendingInterstitial();
}

bool MainClass::adPauseRunning() const { return ADSCLIP && ADSCLIP->standsAt("a2"); }

void MainClass::ADS_SUBCLIP_4() {
  Main_EnabledFunc();
  ADS_SUBCLIP->gotoAndStop("a4");
  bool running = adPauseRunning();
  ADSCLIP->gotoAndStop("a1");
  if (auto* lvl = level(LEVEL_NUM); lvl && running) {
    lvl->REMOVE_LIST();
    lvl->FINAL_PAGE_FUN();
  }
  InterstitialAdFun();
}

void MainClass::FinalPlayGoFun() {
  if (!GAME_MC->standsAt("a5") || !FinalAdShow) return;
  rt_.clock().after(owner_, 700, [this] {
    adIsshowed = true;
    // The level is ended only once: if `ins` already reached its end, or the player has
    // gone on from the level-complete page, the pause is over and the level is left alone.
    bool running = adPauseRunning();
    if (ADSCLIP) {
      ADSCLIP->setVisible(false);
      ADSCLIP->gotoAndStop("a1");
    }
    OnAdComplete = OnLoaderComplete = FinalAdShow = false;
    if (auto* lvl = level(LEVEL_NUM); lvl && running) {
      lvl->REMOVE_LIST();
      lvl->FINAL_PAGE_FUN();
    }
  });
}

// --- lifecycle and system keys -------------------------------------------------------------

void MainClass::Ad_Show_Func() {
  Clip* prompt = child("level_ad");
  if (!prompt) return;
  prompt->setPosition(0, 0);
  Main_EnabledFunc();
  preloadRewardAd();
  button(prompt->child("levelYes"), "Yes_Tween", [this] { Yes_Tween(); });
  button(prompt->child("levelNo"), "No_Tween", [this] { No_Tween(); });
}

void MainClass::Yes_Tween() {
  bool onSelect = GAME_MC->standsAt("a4");
  if (onSelect && LEVEL_NUM == 2 && !LevelAdShow2 && !LevelAdShow) {
    showPendingReward();
    Main_DisabledFunc();
    rt_.clock().after(owner_, 1000, [this] {
      LevelAdShow2 = true;
      if (Clip* l2 = GAME_MC->child("L2")) l2->gotoAndStop(1);
      Main_EnabledFunc();
    });
  }
  if (onSelect && LEVEL_NUM == 3 && !LevelAdShow3 && !LevelAdShow) {
    LevelAdShow3 = true;
    if (Clip* l3 = GAME_MC->child("L3")) l3->gotoAndStop(1);
    showPendingReward();
  }
  if (Clip* prompt = GAME_MC->child("level_ad")) {
    prompt->setPosition(0, -800);
    unbutton(prompt->child("levelYes"), "Yes_Tween");
  }
}

void MainClass::No_Tween() {
  if (Clip* prompt = GAME_MC->child("level_ad")) {
    prompt->setPosition(0, -800);
    unbutton(prompt->child("levelNo"), "No_Tween");
  }
}

void MainClass::HINT_CHECK_FUN() {
  if (!HINT_PRESSED) return;
  HINT_PRESSED = false;
  if (svc_.browser && LEVEL_NUM >= 1 && LEVEL_NUM < int(WalkIdArr.size()))
    svc_.browser->open(WalkIdArr[LEVEL_NUM]);
}

std::vector<platform::Binding> MainClass::bindings() {
  std::vector<platform::Binding> b = {
      {"",
       {"a1", "a2", "a3", "a4", "a5"},
       {"mainloadmc", "play_btn", "rateBtn", "PrivacyClip", "next_btns", "L1", "L2", "L3",
        "level_ad", "Loadpan_mc", "StartGameMc", "nMc", "ext_level"},
       "MainClass"},
      {"mainloadmc", {"a1", "a2", "a3", "a4", "a5"}, {}, "MainClass"},
      {"L1", {}, {}, "MainClass"},
      {"L2", {}, {}, "MainClass"},
      {"L3", {}, {}, "MainClass"},
      {"level_ad", {}, {"levelYes", "levelNo"}, "MainClass"},
      {"ext_level", {}, {"exYes", "exNo"}, "MainClass"},
      {"Loadpan_mc", {"a1", "a2", "a3", "a4"}, {}, "MainClass"},
      {"StartGameMc",
       {"a1", "a2", "a3"},
       {"MainGameMc1", "MainGameMc2", "MainGameMc3"},
       "MainClass"},
      {"nMc", {"a1", "a2"}, {"ins"}, "MainClass"},
      {"nMc.ins", {"a1", "a2", "a3", "a4"}, {}, "MainClass"},
  };
  for (int n = 1; n <= 3; ++n)
    for (auto& x : lifecycle::levelBindings(lifecycle::roomOf(n),
                                            "StartGameMc.MainGameMc" + std::to_string(n)))
      b.push_back(std::move(x));
  return b;
}

// --- dump ------------------------------------------------------------------------------------

nlohmann::json MainClass::dump() const {
  const auto& clip = engine::clipPath;
  auto obj = [](const auto& slot) {
    return slot ? nlohmann::json("Level" + std::to_string(slot->level())) : nlohmann::json(nullptr);
  };
  nlohmann::json o;
  o["GAME_MC"] = "main";
  o["GAME_MC_SUB"] = clip(GAME_MC_SUB);
  o["LOADPANCLIP"] = clip(LOADPANCLIP);
  o["SELECT_CLIP"] = clip(SELECT_CLIP);
  o["LEVEL_NUM"] = LEVEL_NUM;
  o["GAME_MC_SUB_LEVEL1"] = clip(GAME_MC_SUB_LEVEL1);
  o["GAME_MC_SUB_LEVEL2"] = clip(GAME_MC_SUB_LEVEL2);
  o["GAME_MC_SUB_LEVEL3"] = clip(GAME_MC_SUB_LEVEL3);
  o["Obj1"] = obj(Obj1);
  o["Obj2"] = obj(Obj2);
  o["Obj3"] = obj(Obj3);
  o["GAME_ONCE"] = GAME_ONCE;
  o["LevelAdShow2"] = LevelAdShow2;
  o["LevelAdShow3"] = LevelAdShow3;
  o["GAME_STARTED"] = GAME_STARTED;
  o["subSoundClass"] = subSoundClass;
  o["subSoundChannel"] = subSoundChannel;
  o["HOME_PRESSED"] = HOME_PRESSED;
  o["HINT_PRESSED"] = HINT_PRESSED;
  o["GAME_DEACTIVE"] = GAME_DEACTIVE;
  o["gameInterPause"] = gameInterPause;
  o["LevelCompletbg"] = LevelCompletbg;
  o["adIsshowed"] = adIsshowed;
  o["isBackground"] = isBackground;
  o["BackPressed"] = BackPressed;
  o["onLoaderStart"] = onLoaderStart;
  o["LoadOnce"] = LoadOnce;
  o["OnLoaderComplete"] = OnLoaderComplete;
  o["OnAdComplete"] = OnAdComplete;
  o["addisposed"] = addisposed;
  o["FinalAdShow"] = FinalAdShow;
  o["ExitAdShow"] = ExitAdShow;
  o["LevelAdShow"] = LevelAdShow;
  o["ADSCLIP"] = clip(ADSCLIP);
  o["ADS_SUBCLIP"] = clip(ADS_SUBCLIP);
  o["_privacyPolicyUrl"] = _privacyPolicyUrl;
  o["WalkIdArr"] = WalkIdArr;
  o["_adUnitId"] = _adUnitId;
  o["_interstitialUnitId"] = _interstitialUnitId;
  o["_rewardedVideoAdUnitId"] = _rewardedVideoAdUnitId;
  auto held = [](const auto& p) { return p ? nlohmann::json("held") : nlohmann::json(nullptr); };
  o["_bannerView"] = held(_bannerView);
  o["_interstitial"] = held(_interstitial);
  o["_rewardedVideo"] = held(_rewardedVideo);
  return o;
}

}  // namespace shell
