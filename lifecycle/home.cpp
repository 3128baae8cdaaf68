// Hint, Home and the network watch of a level in play.
#include "lifecycle/level.h"

namespace lifecycle {

using platform::Clip;

// Runs from setUp() each time a level enters play, once the clip stands on a scene frame. A clip
// that lacks HomeMc, or one of its buttons, simply goes without that handler.
void LevelController::wireHintAndHome() {
  levelButton("HOME_BTN", "HOME_CLICK_FUN", [this] { home(); });
  if (Clip* home = clip().child("HomeMc")) {
    auto wire = [&](const char* name, const char* handler, std::function<void()> fn) {
      if (Clip* b = home->child(name)) {
        // fn is moved into the armed handler, because the wire lambda and its arguments are gone
        // by the time a click comes.
        b->arm(owner(), handler, [fn = std::move(fn)](const platform::PointerEvent&) { fn(); });
      }
    };
    wire("hmeYesBtn", "HOME_YES_FUN", [this] { homeYes(); });
    wire("hmeNoBtn", "HOME_NO_FUN", [this] { homeNo(); });
  }
  levelButton("HINT_BTN", "HINT_CLICK_FUN", [this] { hint(); });
  watchNetwork();
  // The watch only reports changes, so the state at the start has to be read once here.
  checkNetwork();
}

void LevelController::hint() {
  shell_.playSound("Button");
  shell_.openHint();
  if (Clip* v = clip().child("watch_vid")) v->setVisible(false);
}

void LevelController::home() {
  shell_.playSound("Button");
  shell_.homePrompt(true);
  if (Clip* h = clip().child("HomeMc")) h->setVisible(true);
}

// The save comes before the return to level select, since the controller and its room do not
// outlive that call.
void LevelController::homeYes() {
  shell_.playSound("Button");
  save();
  if (Clip* h = clip().child("HomeMc")) h->setVisible(false);
  shell_.backToLevelSelect(*this);  // this controller is dropped
}

void LevelController::homeNo() {
  shell_.playSound("Button");
  shell_.homePrompt(false);
  if (Clip* h = clip().child("HomeMc")) h->setVisible(false);
}

void LevelController::watchNetwork() {
  if (Clip* pop = clip().child("popUp")) {
    pop->setVisible(false);
    if (Clip* ok = pop->child("okBtn")) {
      ok->arm(owner(), "okBtnFun", [this](const platform::PointerEvent&) { quitOffline(); });
    }
  }
  if (svc_.network)
    svc_.network->changed.connect(owner(), "onNetwork_ChangeHandler", [this] { checkNetwork(); });
}

// online_ ends as the state of the first active interface, or of the last one read when none is
// active: lo off then eth0 on gives false, then true, and stops. With no service, no list or an
// empty list it keeps its earlier value, which starts false.
void LevelController::checkNetwork() {
  if (svc_.network)
    if (auto list = svc_.network->interfaces())
      for (const auto& i : *list) {
        online_ = i.active;
        if (i.active) break;
      }
  if (online_) {
    if (Clip* pop = clip().child("popUp")) pop->setVisible(false);
    shell_.networkBack();
  } else if (clip().currentFrame() != 1) {
    // The shell hears of the loss at once, while the popup and the silence follow a second later.
    // On frame 1 a loss goes unreported.
    shell_.networkLost();
    rt_.clock().after(owner(), 1000, [this] {
      if (svc_.sound) svc_.sound->stopAll();
      if (Clip* pop = clip().child("popUp")) pop->setVisible(true);
    });
  }
}

void LevelController::quitOffline() {
  shell_.playSound("Button");
  // Quitting from the offline popup keeps what was played since the last save, as the exit
  // dialog's Yes does.
  save();
  if (svc_.lifecycle) svc_.lifecycle->quit();
}

}  // namespace lifecycle
