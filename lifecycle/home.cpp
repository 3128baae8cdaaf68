// Hint, Home and the network watch of a level in play.
#include "lifecycle/level.h"

namespace lifecycle {

using platform::Clip;

void LevelController::HINT_HOME_FUN() {
  levelButton("HOME_BTN", "HOME_CLICK_FUN", [this] { HOME_CLICK_FUN(); });
  if (Clip* home = levelClip_->child("HomeMc")) {
    auto wire = [&](const char* name, const char* handler, std::function<void()> fn) {
      if (Clip* b = home->child(name)) {
        b->arm(owner_, handler, [fn = std::move(fn)](const platform::PointerEvent&) { fn(); });
      }
    };
    wire("hmeYesBtn", "HOME_YES_FUN", [this] { HOME_YES_FUN(); });
    wire("hmeNoBtn", "HOME_NO_FUN", [this] { HOME_NO_FUN(); });
  }
  levelButton("HINT_BTN", "HINT_CLICK_FUN", [this] { HINT_CLICK_FUN(); });
  INTERNETCHECKFUN();
  isConnectionOn();
}

void LevelController::HINT_CLICK_FUN() {
  ctx_.shell.playSound("Button");
  ctx_.shell.HINT_PRESSED = true;
  ctx_.shell.HINT_CHECK_FUN();
  if (Clip* v = levelClip_->child("watch_vid")) v->setVisible(false);
}

void LevelController::HOME_CLICK_FUN() {
  ctx_.shell.playSound("Button");
  ctx_.shell.HOME_PRESSED = true;
  if (Clip* h = levelClip_->child("HomeMc")) h->setVisible(true);
}

void LevelController::HOME_YES_FUN() {
  ctx_.shell.playSound("Button");
  SAVE_FUN();
  if (Clip* h = levelClip_->child("HomeMc")) h->setVisible(false);
  ShellContract& shell = ctx_.shell;  // this controller is dropped by the next line
  shell.dropLevel(*this);
  shell.HOME_PRESSED = false;
  shell.GAME_STARTED = false;
  shell.mainTimeline().gotoAndStop("a4");
}

void LevelController::HOME_NO_FUN() {
  ctx_.shell.playSound("Button");
  ctx_.shell.HOME_PRESSED = false;
  if (Clip* h = levelClip_->child("HomeMc")) h->setVisible(false);
}

void LevelController::INTERNETCHECKFUN() {
  if (Clip* pop = levelClip_->child("popUp")) {
    pop->setVisible(false);
    if (Clip* ok = pop->child("okBtn")) {
      ok->arm(owner_, "okBtnFun", [this](const platform::PointerEvent&) { okBtnFun(); });
    }
  }
  if (svc_.network)
    svc_.network->changed.connect(owner_, "onNetwork_ChangeHandler", [this] { isConnectionOn(); });
}

void LevelController::isConnectionOn() {
  if (svc_.network)
    if (auto list = svc_.network->interfaces())
      for (const auto& i : *list) {
        hasWifi = i.active;
        if (i.active) break;
      }
  if (hasWifi) {
    if (Clip* pop = levelClip_->child("popUp")) pop->setVisible(false);
    if (ctx_.shell.gameInterPause) {
      ctx_.shell.gameInterPause = false;
      ctx_.shell.destroyAd();
      ctx_.shell.banner_new();
    }
  } else if (levelClip_->currentFrame() != 1) {
    ctx_.shell.gameInterPause = true;
    rt_.clock().after(owner_, 1000, [this] {
      if (svc_.sound) svc_.sound->stopAll();
      if (Clip* pop = levelClip_->child("popUp")) pop->setVisible(true);
    });
  }
}

void LevelController::okBtnFun() {
  ctx_.shell.playSound("Button");
  // Quitting from the offline popup keeps what was played since the last save, as the exit
  // dialog's Yes does.
  SAVE_FUN();
  if (svc_.lifecycle) svc_.lifecycle->quit();
}

}  // namespace lifecycle
