// The app's lifecycle as the shell sees it: going to the background and coming back, the
// system keys (back, menu, search; the keyboard's mute and reveal), closing the window, and the
// exit flow with its dialog, the only way to quit once the loader has passed its third label.
// A part of the shell (main_class.h).
#pragma once

#include <nlohmann/json.hpp>

#include "platform/services.h"
#include "shell/context.h"

namespace shell {

class AdvertPause;
class GameScreen;
class Screens;
class ShellSound;

class SystemKeys {
 public:
  SystemKeys(ShellContext& ctx, Screens& screens, GameScreen& game, AdvertPause& pause, ShellSound& sound)
      : ctx_(ctx), screens_(screens), game_(game), pause_(pause), sound_(sound) {}

  // Listens to the app's lifecycle and keys (from start-up on).
  void connect();
  // The app is activated: the screen is kept awake while it is in front.
  void activate();

  bool inBackground() const { return background_; }  // GAME_DEACTIVE
  bool dialogOpen() const { return dialogOpen_; }     // isBackground
  // No exit flow is under way, no dialog open, the app in front: the loader and the advert
  // pause may ask for an interstitial.
  bool undisturbed() const { return !dialogOpen_ && !exitUnderWay_ && !background_; }

  // 700 ms after an interstitial was asked for: the exit flow, if it asked, opens its dialog
  // 500 ms later.
  void followUp();

  // GAME_DEACTIVE, isBackground, BackPressed and ExitAdShow as the driver dumps them.
  void dump(nlohmann::json& out) const;

 private:
  void toBackground();  // handleDeactivate
  void toFront();       // onResume
  void key(platform::KeyEvent& e);
  // The window was closed: the live level is saved, as the exit dialog's Yes does, and the
  // game quits. A game that already quits is left alone.
  void closeRequested();
  void startExit();   // ExitAdFun
  void openDialog();  // ETween1
  void tellDialog(const platform::Clip& dialog);
  void yes();         // ETween2
  void no();          // ETween3

  ShellContext& ctx_;
  Screens& screens_;
  GameScreen& game_;
  AdvertPause& pause_;
  ShellSound& sound_;
  bool background_ = false;     // the app is in the background
  bool dialogOpen_ = false;     // the exit dialog is open
  bool exitUnderWay_ = false;   // a system key started the exit flow (BackPressed)
  bool exitAskedAdvert_ = false;  // the exit flow asked for an interstitial (ExitAdShow)
};

}  // namespace shell
