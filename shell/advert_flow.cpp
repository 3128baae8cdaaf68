// The screen flow around adverts: the interstitial requests and their follow-ups, the unlock
// prompt in front of a locked level, and the advert pause that ends a level.
#include "shell/layout.h"
#include "shell/main_class.h"

namespace shell {

using platform::Clip;

// --- interstitial requests ---------------------------------------------------------------

bool MainClass::showPendingInterstitial() {
  if (!ads_.network() || isBackground || flags_.GAME_DEACTIVE) {
    trace("showPendingInterstitial: not asked");
    return false;
  }
  ads_.showInterstitial();
  rt_.clock().after(owner_, 700, [this] {
    PlayGoFun();
    FinalPlayGoFun();
  });
  return true;
}

void MainClass::InterstitialAdFun() {
  Main_EnabledFunc();
  ads_.afterInterstitial();
}

// The follow-ups of an interstitial request: the loader goes on to the play page, and the
// exit flow opens its dialog.
void MainClass::PlayGoFun() {
  if (on("a1") && onLoaderStart)
    if (Clip* l = loader(); l && l->standsAt("a4"))
      rt_.clock().after(owner_, 700, [this] {
        // The loader may have reached the play page by itself meanwhile, and the player gone on.
        if (!on("a1")) return;
        ads_.forgetRequest();
        OnLoaderComplete = false;
        GAME_MC->gotoAndStop("a2");
      });
  if (on("a5") && ExitAdShow) {
    ExitAdShow = false;
    ads_.forgetRequest();
    rt_.clock().after(owner_, 500, [this] { openExitDialog(); });
  }
}

// --- the unlock prompt -------------------------------------------------------------------

void MainClass::Ad_Show_Func() {
  Clip* prompt = child("level_ad");
  if (!prompt) return;
  prompt->setPosition(0, 0);
  Main_EnabledFunc();
  preloadRewardAd();
  button(prompt->child("levelYes"), "Yes_Tween", [this] { Yes_Tween(); });
  button(prompt->child("levelNo"), "No_Tween", [this] { No_Tween(); });
}

void MainClass::unlockLevel(int n) {
  unlocked_[n] = true;
  if (Clip* b = GAME_MC->child("L" + std::to_string(n))) b->gotoAndStop(1);
}

void MainClass::Yes_Tween() {
  int n = flags_.LEVEL_NUM;
  const engine::RoomEntry* row = rooms_.find(n);
  if (row && GAME_MC->standsAt("a4") && !unlocked(n) && !ads_.rewardShowing()) {
    switch (row->unlock) {
      case engine::Unlock::AfterReward:
        ads_.showReward();
        Main_DisabledFunc();
        rt_.clock().after(owner_, 1000, [this, n] {
          unlockLevel(n);
          Main_EnabledFunc();
        });
        break;
      case engine::Unlock::AtRewardPrompt:
        unlockLevel(n);
        ads_.showReward();
        break;
      case engine::Unlock::Open:
        break;
    }
  }
  if (Clip* prompt = GAME_MC->child("level_ad")) {
    prompt->setPosition(0, kHiddenY);
    unbutton(prompt->child("levelYes"), "Yes_Tween");
  }
}

void MainClass::No_Tween() {
  if (Clip* prompt = GAME_MC->child("level_ad")) {
    prompt->setPosition(0, kHiddenY);
    unbutton(prompt->child("levelNo"), "No_Tween");
  }
}

// --- the advert pause that ends a level ----------------------------------------------------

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
  if (flags_.adIsshowed) return;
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
  if (!isBackground && !BackPressed && !flags_.GAME_DEACTIVE) showPendingInterstitial();
}

bool MainClass::adPauseRunning() const { return ADSCLIP && ADSCLIP->standsAt("a2"); }

void MainClass::endLevelAfterPause() {
  if (live_ && live_->level() == flags_.LEVEL_NUM) {
    live_->stop();
    live_->showCompletePage();
  }
}

void MainClass::ADS_SUBCLIP_4() {
  Main_EnabledFunc();
  ADS_SUBCLIP->gotoAndStop("a4");
  bool running = adPauseRunning();
  ADSCLIP->gotoAndStop("a1");
  if (running) endLevelAfterPause();
  InterstitialAdFun();
}

void MainClass::FinalPlayGoFun() {
  if (!GAME_MC->standsAt("a5") || !FinalAdShow) return;
  rt_.clock().after(owner_, 700, [this] {
    flags_.adIsshowed = true;
    // The level is ended only once: if `ins` already reached its end, or the player has
    // gone on from the level-complete page, the pause is over and the level is left alone.
    bool running = adPauseRunning();
    if (ADSCLIP) {
      ADSCLIP->setVisible(false);
      ADSCLIP->gotoAndStop("a1");
    }
    ads_.forgetRequest();
    OnLoaderComplete = FinalAdShow = false;
    if (running) endLevelAfterPause();
  });
}

// The level-complete page makes the pause ready for the next level end.
void MainClass::readyAdvertPause() {
  if (!ADSCLIP) return;
  ADSCLIP->gotoAndStop("a1");
  ADSCLIP->setVisible(true);
}

// The exit door stands open: the pause plays (its script binds the inner clip as ADS_SUBCLIP).
void MainClass::startAdvertPause() {
  if (!ADSCLIP) return;
  ADSCLIP->setVisible(true);
  ADSCLIP->gotoAndStop("a2");
  if (ADS_SUBCLIP) ADS_SUBCLIP->gotoAndPlay("a2");
}

}  // namespace shell
