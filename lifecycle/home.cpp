// Hint, Home and the network watch of a level in play.
#include "lifecycle/level.h"

namespace lifecycle {

using platform::Clip;

// The Yes and No buttons sit inside HomeMc, not on the level clip itself, so they are armed here
// directly instead of through levelButton. The last call checks the connection once by hand,
// because the network signal only reports later changes.
void LevelController::HINT_HOME_FUN() {
  levelButton("HOME_BTN", "HOME_CLICK_FUN", [this] { HOME_CLICK_FUN(); });
  if (Clip* home = clip().child("HomeMc")) {
    auto wire = [&](const char* name, const char* handler, std::function<void()> fn) {
      if (Clip* b = home->child(name)) {
        b->arm(owner(), handler, [fn = std::move(fn)](const platform::PointerEvent&) { fn(); });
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
  shell_.playSound("Button");
  // While this flag is set tickCounts() is false, so score and countdown stand still. This handler
  // leaves it set.
  shell_.flags().HINT_PRESSED = true;
  shell_.HINT_CHECK_FUN();
  if (Clip* v = clip().child("watch_vid")) v->setVisible(false);
}

void LevelController::HOME_CLICK_FUN() {
  shell_.playSound("Button");
  // Stays set until Yes or No is clicked; until then the clocks skip their ticks and reveal() does
  // nothing.
  shell_.flags().HOME_PRESSED = true;
  if (Clip* h = clip().child("HomeMc")) h->setVisible(true);
}

// The save comes first, while the controller still holds the level's values. After dropLevel no
// member may be touched, which is why the flags and the timeline are reached through the local
// reference.
void LevelController::HOME_YES_FUN() {
  shell_.playSound("Button");
  SAVE_FUN();
  if (Clip* h = clip().child("HomeMc")) h->setVisible(false);
  ShellContract& shell = shell_;  // this controller is dropped by the next line
  shell.dropLevel(*this);
  shell.flags().HOME_PRESSED = false;
  shell.flags().GAME_STARTED = false;
  shell.mainTimeline().gotoAndStop("a4");
}

void LevelController::HOME_NO_FUN() {
  shell_.playSound("Button");
  shell_.flags().HOME_PRESSED = false;
  if (Clip* h = clip().child("HomeMc")) h->setVisible(false);
}

void LevelController::INTERNETCHECKFUN() {
  if (Clip* pop = clip().child("popUp")) {
    pop->setVisible(false);
    if (Clip* ok = pop->child("okBtn")) {
      ok->arm(owner(), "okBtnFun", [this](const platform::PointerEvent&) { okBtnFun(); });
    }
  }
  if (svc_.network)
    svc_.network->changed.connect(owner(), "onNetwork_ChangeHandler", [this] { isConnectionOn(); });
}

// The loop stops at the first active interface, so a list of inactive "lo" and active "eth0" gives
// false, then true. With no service, no list or an empty one, hasWifi keeps its last value, which
// starts as false.
void LevelController::isConnectionOn() {
  if (svc_.network)
    if (auto list = svc_.network->interfaces())
      for (const auto& i : *list) {
        hasWifi = i.active;
        if (i.active) break;
      }
  if (hasWifi) {
    if (Clip* pop = clip().child("popUp")) pop->setVisible(false);
    // Runs once per pause: the flag is cleared first, then the banner is replaced by a new one.
    if (shell_.flags().gameInterPause) {
      shell_.flags().gameInterPause = false;
      shell_.destroyAd();
      shell_.banner_new();
    }
  } else if (clip().currentFrame() != 1) {
    // The flag stops the clocks at once; silence and the popup follow a second later. Frame 1 of
    // the level clip is exempt from the pause.
    shell_.flags().gameInterPause = true;
    rt_.clock().after(owner(), 1000, [this] {
      if (svc_.sound) svc_.sound->stopAll();
      if (Clip* pop = clip().child("popUp")) pop->setVisible(true);
    });
  }
}

void LevelController::okBtnFun() {
  shell_.playSound("Button");
  // Quitting from the offline popup keeps what was played since the last save, as the exit
  // dialog's Yes does.
  SAVE_FUN();
  if (svc_.lifecycle) svc_.lifecycle->quit();
}

}  // namespace lifecycle
