// Going to the background and coming back, the system keys, the exit flow and its dialog.
#include "shell/layout.h"
#include "shell/main_class.h"

namespace shell {

using platform::Clip;

void MainClass::saveLiveLevel() {
  if (live_) live_->save();
}

bool MainClass::loadPanelFrom2() const { return LOADPANCLIP && LOADPANCLIP->currentFrame() >= 2; }

void MainClass::handleActivate() {
  if (svc_.lifecycle) svc_.lifecycle->keepAwake(true);
}

void MainClass::handleDeactivate() {
  flags_.GAME_DEACTIVE = true;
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
  flags_.GAME_DEACTIVE = isBackground = BackPressed = false;
  if (on("a5") && adPauseRunning() && !flags_.adIsshowed && ADS_SUBCLIP) ADS_SUBCLIP->play();
  if (on("a5") && !adPauseRunning() && !flags_.LevelCompletbg) ads_.reloadIfDisposed();
  if (on("a1") && OnLoaderComplete) {
    OnLoaderComplete = false;
    if (Clip* l = loader()) l->play();
  }
  if (on("a5") && loadPanelFrom2()) LOADPANCLIP->play();
}

void MainClass::handleKeys(platform::KeyEvent& e) {
  // Keys of a keyboard for what the screen offers too; they never lead to the exit flow.
  if (e.key == platform::SystemKey::Mute) {
    setMuted(!muted_);
    return;
  }
  if (e.key == platform::SystemKey::Reveal) {
    if (live_ && on("a5")) live_->reveal();
    return;
  }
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
  if (on("a5") && !flags_.LevelCompletbg && !FinalAdShow) {
    ExitAdShow = true;
    if (showPendingInterstitial()) return;
    ExitAdShow = false;
    // Without an advert network the dialog would never follow: open it at once, as on the
    // other screens. An open dialog or the background still means nothing further.
    if (!isBackground && !flags_.GAME_DEACTIVE) {
      disposeInterstitial();
      openExitDialog();
    }
    return;
  }
  disposeInterstitial();
  openExitDialog();
}

// ETween1: the exit dialog opens over whatever screen; everything that plays stands still.
void MainClass::openExitDialog() {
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
    button(dialog->child("exYes"), "ETween2", [this] { exitYes(); });
    button(dialog->child("exNo"), "ETween3", [this] { exitNo(); });
  }
  disposeInterstitial();
}

// ETween2: Yes saves the level in play and quits.
void MainClass::exitYes() {
  isBackground = onLoaderStart = BackPressed = false;
  if (Clip* dialog = GAME_MC->child("ext_level")) {
    unbutton(dialog->child("exYes"), "ETween2");
    dialog->setPosition(0, kHiddenY);
  }
  if (on("a5")) saveLiveLevel();
  if (svc_.lifecycle) svc_.lifecycle->quit();
}

// ETween3: No closes the dialog and lets everything go on.
void MainClass::exitNo() {
  isBackground = BackPressed = false;
  if (on("a5") && loadPanelFrom2()) LOADPANCLIP->play();
  if (on("a4") || on("a5")) banner_new();
  if (on("a1") && LoadOnce) {
    LoadOnce = false;
    if (Clip* l = loader()) l->play();
  }
  if (on("a5") && !adPauseRunning() && !flags_.LevelCompletbg) ads_.reloadIfDisposed();
  if (on("a5") && adPauseRunning() && ADS_SUBCLIP) ADS_SUBCLIP->play();
  if (Clip* dialog = GAME_MC->child("ext_level")) {
    unbutton(dialog->child("exNo"), "ETween3");
    dialog->setPosition(0, kHiddenY);
  }
}

}  // namespace shell
