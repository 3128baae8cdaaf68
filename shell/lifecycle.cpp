// Going to the background and coming back, the system keys, the exit flow and its dialog.
#include "shell/main_class.h"

namespace shell {

using platform::Clip;

namespace {
constexpr double kHidden = -800;  // dialogs wait above the stage
}

void MainClass::saveLiveLevel() {
  for (int n = 1; n <= 3; ++n)
    if (auto* lvl = level(n)) {
      lvl->SAVE_FUN();
      return;
    }
}

bool MainClass::loadPanelFrom2() const { return LOADPANCLIP && LOADPANCLIP->currentFrame() >= 2; }

void MainClass::handleActivate() {
  if (svc_.lifecycle) svc_.lifecycle->keepAwake(true);
}

void MainClass::handleDeactivate() {
  GAME_DEACTIVE = true;
  disposeInterstitial();
  if (on("a5") && adPauseRunning() && ADS_SUBCLIP) ADS_SUBCLIP->stop();
  if (on("a5") && LOADPANCLIP && LOADPANCLIP->standsAt("a3") && LOADPANCLIP->currentFrame() >= 2 &&
      LOADPANCLIP->currentFrame() <= 75)
    LOADPANCLIP->stop();
  if (on("a1"))
    if (Clip* l = loader(); l && l->standsAt("a4")) {
      OnLoaderComplete = true;
      l->stop();
    }
  if (on("a5")) {
    saveLiveLevel();
    if (svc_.sound) svc_.sound->stopAll();
  }
}

void MainClass::onResume() {
  GAME_DEACTIVE = isBackground = BackPressed = false;
  if (on("a5") && adPauseRunning() && !adIsshowed && ADS_SUBCLIP) ADS_SUBCLIP->play();
  if (on("a5") && !adPauseRunning() && addisposed && !LevelCompletbg) {
    addisposed = false;
    preloadInterstitialAd();
  }
  if (on("a1") && OnLoaderComplete) {
    OnLoaderComplete = false;
    if (Clip* l = loader()) l->play();
  }
  if (on("a5") && loadPanelFrom2()) LOADPANCLIP->play();
}

void MainClass::handleKeys(platform::KeyEvent& e) {
  if (e.key == platform::SystemKey::Other) return;
  if (!onLoaderStart) {
    if (e.key == platform::SystemKey::Back && svc_.lifecycle) svc_.lifecycle->quit();
    return;
  }
  e.suppressDefault();
  destroyAd();
  ExitAdFun();
}

void MainClass::handleCloseRequest() {
  if (!svc_.lifecycle || svc_.lifecycle->quitRequested()) return;
  saveLiveLevel();
  svc_.lifecycle->quit();
}

void MainClass::ExitAdFun() {
  BackPressed = true;
  if (on("a5") && !LevelCompletbg && !FinalAdShow) {
    ExitAdShow = true;
    if (showPendingInterstitial()) return;
    ExitAdShow = false;
    // Without an advert network the dialog would never follow: open it at once, as on the
    // other screens. An open dialog or the background still means nothing further.
    if (!isBackground && !GAME_DEACTIVE) {
      disposeInterstitial();
      ETween1();
    }
    return;
  }
  disposeInterstitial();
  ETween1();
}

void MainClass::ETween1() {
  isBackground = true;
  if (on("a1"))
    if (Clip* l = loader(); l && l->standsAt("a4")) {
      LoadOnce = true;
      l->stop();
    }
  if (on("a5") && loadPanelFrom2()) LOADPANCLIP->stop();
  if (on("a5") && adPauseRunning() && ADS_SUBCLIP) ADS_SUBCLIP->stop();
  if (on("a5")) saveLiveLevel();
  if (svc_.sound) svc_.sound->stopAll();
  Clip* dialog = child("ext_level");
  if (dialog) dialog->setPosition(0, 0);
  Main_EnabledFunc();
  if (dialog) {
    button(dialog->child("exYes"), "ETween2", [this] { ETween2(); });
    button(dialog->child("exNo"), "ETween3", [this] { ETween3(); });
  }
  disposeInterstitial();
}

void MainClass::ETween2() {
  isBackground = onLoaderStart = BackPressed = false;
  if (Clip* dialog = GAME_MC->child("ext_level")) {
    unbutton(dialog->child("exYes"), "ETween2");
    dialog->setPosition(0, kHidden);
  }
  if (on("a5"))
    for (int n = 1; n <= 3; ++n)
      if (auto* lvl = level(n)) lvl->SAVE_FUN();
  if (svc_.lifecycle) svc_.lifecycle->quit();
}

void MainClass::ETween3() {
  isBackground = BackPressed = false;
  if (on("a5") && loadPanelFrom2()) LOADPANCLIP->play();
  if (on("a4") || on("a5")) banner_new();
  if (on("a1") && LoadOnce) {
    LoadOnce = false;
    if (Clip* l = loader()) l->play();
  }
  if (on("a5") && !adPauseRunning() && addisposed && !LevelCompletbg) {
    addisposed = false;
    preloadInterstitialAd();
  }
  if (on("a5") && adPauseRunning() && ADS_SUBCLIP) ADS_SUBCLIP->play();
  if (Clip* dialog = GAME_MC->child("ext_level")) {
    unbutton(dialog->child("exNo"), "ETween3");
    dialog->setPosition(0, kHidden);
  }
}

// --- the follow-ups of an interstitial request ---------------------------------------------

void MainClass::PlayGoFun() {
  if (on("a1") && onLoaderStart)
    if (Clip* l = loader(); l && l->standsAt("a4"))
      rt_.clock().after(owner_, 700, [this] {
        // The loader may have reached the play page by itself meanwhile, and the player gone on.
        if (!on("a1")) return;
        OnAdComplete = OnLoaderComplete = false;
        GAME_MC->gotoAndStop("a2");
      });
  if (on("a5") && ExitAdShow) {
    ExitAdShow = OnAdComplete = false;
    rt_.clock().after(owner_, 500, [this] { ETween1(); });
  }
}

}  // namespace shell
