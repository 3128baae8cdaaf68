// Going to the background and coming back, the system keys, the exit flow and its dialog.
#include "shell/system_keys.h"

#include "platform/focus.h"
#include "shell/advert_pause.h"
#include "shell/game_screen.h"
#include "shell/layout.h"
#include "shell/screens.h"
#include "shell/sound.h"

namespace shell {

using platform::Clip;

void SystemKeys::connect() {
  const platform::Services& svc = ctx_.services();
  if (svc.lifecycle) {
    svc.lifecycle->activated.connect(ctx_.owner(), "onResume", [this] { toFront(); });
    svc.lifecycle->activated.connect(ctx_.owner(), "handleActivate", [this] { activate(); });
    svc.lifecycle->deactivated.connect(ctx_.owner(), "handleDeactivate", [this] { toBackground(); });
    svc.lifecycle->closeRequested.connect(ctx_.owner(), "handleCloseRequest", [this] { closeRequested(); });
  }
  if (svc.keys)
    svc.keys->keyDown.connect(ctx_.owner(), "handleKeys", [this](platform::KeyEvent& e) { key(e); });
}

void SystemKeys::activate() {
  if (ctx_.services().lifecycle) ctx_.services().lifecycle->keepAwake(true);
}

void SystemKeys::toBackground() {
  background_ = true;
  ctx_.ads().disposeInterstitial();
  const bool game = ctx_.on(Screen::Game);
  if (game && pause_.running()) pause_.freeze();
  if (game) screens_.freezePanelInBackground();
  if (ctx_.on(Screen::Loading)) screens_.freezeLoaderInBackground();
  if (game) {
    game_.saveLiveLevel();
    if (ctx_.services().sound) ctx_.services().sound->stopAll();
  }
}

void SystemKeys::toFront() {
  background_ = dialogOpen_ = exitUnderWay_ = false;
  const bool game = ctx_.on(Screen::Game);
  if (game && pause_.running() && !pause_.advertShown()) pause_.resume();
  if (game && !pause_.running() && !game_.exitDoorHasOpened()) ctx_.ads().reloadIfDisposed();
  if (ctx_.on(Screen::Loading)) screens_.resumeLoaderFromBackground();
  if (game) screens_.resumePanel();
}

void SystemKeys::key(platform::KeyEvent& e) {
  // Keys of a keyboard for what the screen offers too; they never lead to the exit flow.
  if (e.key == platform::SystemKey::Mute) {
    sound_.setMuted(!sound_.muted());
    return;
  }
  if (e.key == platform::SystemKey::Reveal) {
    // The look outlines the room; the dialog over it hides the room.
    if (ctx_.on(Screen::Game) && !dialogOpen_) game_.reveal();
    return;
  }
  if (e.key == platform::SystemKey::Other) return;
  // Back on the open dialog is its safe answer, as on every dialog: without it Back, Tab,
  // Enter could quit.
  if (dialogOpen_ && e.key == platform::SystemKey::Back) {
    e.suppressDefault();
    no();
    return;
  }
  if (!screens_.loaderPassedThird()) {
    if (e.key == platform::SystemKey::Back && ctx_.services().lifecycle) ctx_.services().lifecycle->quit();
    return;
  }
  e.suppressDefault();
  ctx_.ads().destroyBanner();
  startExit();
}

void SystemKeys::closeRequested() {
  platform::Lifecycle* lifecycle = ctx_.services().lifecycle;
  if (!lifecycle || lifecycle->quitRequested()) return;
  game_.saveLiveLevel();
  lifecycle->quit();
}

void SystemKeys::startExit() {
  exitUnderWay_ = true;
  if (ctx_.on(Screen::Game) && !game_.exitDoorHasOpened() && !pause_.advertAsked()) {
    exitAskedAdvert_ = true;
    if (ctx_.requestInterstitial()) return;
    exitAskedAdvert_ = false;
    // Without an advert network the dialog would never follow: open it at once, as on the
    // other screens. An open dialog or the background still means nothing further.
    if (!dialogOpen_ && !background_) {
      ctx_.ads().disposeInterstitial();
      openDialog();
    }
    return;
  }
  ctx_.ads().disposeInterstitial();
  openDialog();
}

void SystemKeys::followUp() {
  if (!ctx_.on(Screen::Game) || !exitAskedAdvert_) return;
  exitAskedAdvert_ = false;
  ctx_.ads().forgetRequest();
  ctx_.clock().after(ctx_.owner(), 500, [this] { openDialog(); });
}

// The exit dialog opens over whatever screen; everything that plays stands still.
void SystemKeys::openDialog() {
  dialogOpen_ = true;
  const bool game = ctx_.on(Screen::Game);
  if (ctx_.on(Screen::Loading)) screens_.freezeLoaderUnderDialog();
  if (game) screens_.freezePanel();
  if (game && pause_.running()) pause_.freeze();
  if (game) game_.saveLiveLevel();
  if (ctx_.services().sound) ctx_.services().sound->stopAll();
  Clip* dialog = ctx_.child("ext_level");
  if (dialog) dialog->setPosition(0, 0);
  ctx_.restoreInput();
  if (dialog) {
    ctx_.button(dialog->child("exYes"), "ETween2", [this] { yes(); });
    ctx_.button(dialog->child("exNo"), "ETween3", [this] { no(); });
  }
  ctx_.ads().disposeInterstitial();
  if (dialog) tellDialog(*dialog);
}

// The question is said, and the focus starts on the answer that loses nothing.
void SystemKeys::tellDialog(const Clip& dialog) {
  platform::Focus& focus = ctx_.runtime().focus();
  const platform::Catalogue& words = ctx_.runtime().stage().catalogue();
  focus.say(words.tr("Leave the game?") + " " + words.tr("The rooms will wait for you."));
  if (const Clip* no = dialog.child("exNo")) focus.placeOn(*no);
}

// Yes saves the level in play and quits.
void SystemKeys::yes() {
  dialogOpen_ = exitUnderWay_ = false;
  screens_.forgetLoaderPassedThird();
  if (Clip* dialog = ctx_.main().child("ext_level")) {
    ctx_.unbutton(dialog->child("exYes"), "ETween2");
    dialog->setPosition(0, kHiddenY);
  }
  if (ctx_.on(Screen::Game)) game_.saveLiveLevel();
  if (ctx_.services().lifecycle) ctx_.services().lifecycle->quit();
}

// No closes the dialog and lets everything go on.
void SystemKeys::no() {
  dialogOpen_ = exitUnderWay_ = false;
  const bool game = ctx_.on(Screen::Game);
  if (game) screens_.resumePanel();
  if (ctx_.on(Screen::LevelSelect) || game) ctx_.ads().newBanner();
  if (ctx_.on(Screen::Loading)) screens_.resumeLoaderFromDialog();
  if (game && !pause_.running() && !game_.exitDoorHasOpened()) ctx_.ads().reloadIfDisposed();
  if (game && pause_.running()) pause_.resume();
  if (Clip* dialog = ctx_.main().child("ext_level")) {
    ctx_.unbutton(dialog->child("exNo"), "ETween3");
    dialog->setPosition(0, kHiddenY);
  }
}

void SystemKeys::dump(nlohmann::json& o) const {
  o["GAME_DEACTIVE"] = background_;
  o["isBackground"] = dialogOpen_;
  o["BackPressed"] = exitUnderWay_;
  o["ExitAdShow"] = exitAskedAdvert_;
}

}  // namespace shell

