// What a level controller reaches in the shell: the shell's shared flags and the few shell
// operations it calls. The shell (MainClass) implements it; a controller holds a reference.
#pragma once

#include <string>

#include "platform/clip.h"

namespace lifecycle {

class LevelController;

struct ShellContract {
  virtual ~ShellContract() = default;

  // Shared flags (their meaning is the shell's; the controller reads and sets them).
  bool GAME_STARTED = false;    // a level is in play
  bool HOME_PRESSED = false;    // the home prompt is open
  bool HINT_PRESSED = false;    // set and cleared within one hint press
  bool GAME_DEACTIVE = false;   // the app is in the background
  bool gameInterPause = false;  // paused for lack of a network
  bool LevelCompletbg = false;  // an exit door opened; cleared by the next Play
  bool adIsshowed = false;      // the level-end advert has been shown
  int LEVEL_NUM = 0;            // the chosen level, 1..3

  // The advert pause clip `nMc` and, once bound, its inner clip `ins`.
  platform::ClipPtr ADSCLIP;
  platform::ClipPtr ADS_SUBCLIP;

  virtual platform::Clip& mainTimeline() = 0;
  virtual void playSound(const std::string& name) = 0;
  virtual void Main_DisabledFunc() = 0;
  virtual void Main_EnabledFunc() = 0;
  virtual void Level_next() = 0;
  virtual void HINT_CHECK_FUN() = 0;
  virtual void preloadInterstitialAd() = 0;
  virtual void destroyAd() = 0;
  virtual void banner_new() = 0;
  // Clears the shell's slot of that controller (Obj1..Obj3). The controller is silenced at once
  // and destroyed once the code now running has returned.
  virtual void dropLevel(LevelController& level) = 0;
  // The developer's trace (never shown to the player).
  virtual void trace(const std::string& line) = 0;
};

}  // namespace lifecycle
